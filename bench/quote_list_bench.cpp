// A quote list page of 50 rows: 50 quote beans handed to the table base
// (refreshTableView), the table reloaded, and the next 640 x 960 pixel
// frame (320 x 480 points at scale 2) with the visible rows laid out,
// drawn and painted (BM_QuoteListRefreshToFrame); the same without
// painting (BM_QuoteListRefreshRecordOnly).
#include <benchmark/benchmark.h>

#include "platform/foundation/Log.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/ImageContext.h"
#include "platform/ui/Window.h"
#include "quotes/data/_HQ_stock_info.h"
#include "quotes/screens/PriceListTestSupport.h"

namespace {

std::vector<std::shared_ptr<HQNormalBean>> fiftyBeans(int round) {
  std::vector<std::shared_ptr<HQNormalBean>> beans;
  for (int i = 0; i < 50; ++i) {
    auto bean = std::make_shared<_HQ_stock_info>();
    bean->setStkCode(pf::format("%06d", 600000 + i));
    bean->setStkName(i % 2 ? "浦发银行" : "万科A");
    bean->setType(i % 3 ? "0" : "-2");
    bean->setCurPri(10.0f + 0.37f * static_cast<float>(i + round % 7));
    bean->setChangePer(static_cast<float>((i * 7 + round) % 21 - 10) * 0.3f);
    beans.push_back(bean);
  }
  return beans;
}

void run(benchmark::State& state, bool paint) {
  auto previous = pf::setLogSink([](std::string_view) {});
  auto window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
  window->makeKeyAndVisible();
  auto list = PriceTableBaseView::initWithFrame<price_test::SampleQuoteList>({0, 0, 320, 480}, {"涨幅榜"});
  window->addSubview(list);
  // Fresh beans each round, as each refresh brings new ones.
  std::vector<std::vector<std::shared_ptr<HQNormalBean>>> rounds;
  for (int i = 0; i < 8; ++i) rounds.push_back(fiftyBeans(i));
  pf::ImageContext frame({320, 480}, true, 2);
  size_t round = 0;
  for (auto _ : state) {
    list->refreshTableView({{"0", rounds[round++ % rounds.size()]}});
    pf::runViewUpdates();
    if (paint) window->renderInContext(frame);
  }
  state.counters["visible rows"] = static_cast<double>(list->touchTableView()->visibleCells().size());
  pf::setLogSink(previous);
}

void BM_QuoteListRefreshToFrame(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_QuoteListRefreshToFrame)->Unit(benchmark::kMillisecond);

void BM_QuoteListRefreshRecordOnly(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_QuoteListRefreshRecordOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
