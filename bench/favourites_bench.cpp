// The favourites page with 50 favourites, shown in a 320 x 480 point
// window: one quote reply of 50 beans handed to the page, which writes the
// quotes into the favourites store, reads the list back and shows it, then
// the next 640 x 960 pixel frame laid out, drawn and painted
// (BM_FavouritesReplyToFrame); the same without painting
// (BM_FavouritesReplyRecordOnly).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/ImageContext.h"
#include "platform/ui/Window.h"
#include "quotes/data/PriceChooseCach.h"
#include "quotes/data/_HQStockPool_.h"
#include "quotes/screens/PriceChooseViewController.h"
#include "store/VXSqlDBManager.h"

namespace {

constexpr int kFavourites = 50;

std::string code(int i) { return pf::format("%06d", 600000 + i * 7); }

// A fresh home whose favourites store holds 50 Shanghai shares.
std::string freshHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "juyue-favourites-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  pf::Folders::setHome(pattern);
  VXSqlDBManager::shareInstance()->clearAllCacheDB();
  PriceChooseCach::resetInstance();
  _HQStockPool_::resetShared();
  PriceChooseCach::Beans list;
  for (int i = 0; i < kFavourites; ++i) {
    auto bean = std::make_shared<_HQ_stock_info>();
    bean->setMarket("SH");
    bean->setStkCode(code(i));
    bean->setStkName(i % 2 ? "浦发银行" : "招商银行");
    bean->setType("0");
    list.push_back(bean);
  }
  PriceChooseCach::instance()->insertCachChooseHQList(list);
  return pattern;
}

// A reply as the quote service converts it, with fresh figures each round.
_HQDataService_delegate::StockInfos reply(int round) {
  _HQDataService_delegate::StockInfos beans;
  for (int i = 0; i < kFavourites; ++i) {
    auto bean = std::make_shared<_HQ_stock_info>();
    bean->setMarket("SH");
    bean->setStkCode(code(i));
    bean->setStkName(i % 2 ? "浦发银行" : "招商银行");
    bean->setType("0");
    bean->setCurPri(10.0f + 0.37f * static_cast<float>(i + round % 7));
    bean->setChangePer(static_cast<float>((i * 7 + round) % 21 - 10) * 0.3f);
    bean->setChange(bean->changePer() / 10);
    bean->setTotalMarketCap(1.5e10f + static_cast<float>(i) * 1e8f);
    beans.push_back(bean);
  }
  return beans;
}

void run(benchmark::State& state, bool paint) {
  auto previous = pf::setLogSink([](std::string_view) {});
  const std::string home = freshHome();
  {
    auto window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
    auto page = std::make_shared<PriceChooseViewController>();
    page->init(nullptr);
    pf::ViewController::setRootViewController(window, page);
    window->makeKeyAndVisible();
    pf::runViewUpdates();
    std::vector<_HQDataService_delegate::StockInfos> rounds;
    for (int i = 0; i < 8; ++i) rounds.push_back(reply(i));
    pf::ImageContext frame({320, 480}, true, 2);
    size_t round = 0;
    for (auto _ : state) {
      page->hqDataServiceSucStksInfoData(true, rounds[round++ % rounds.size()], "");
      pf::runViewUpdates();
      if (paint) window->renderInContext(frame);
    }
    state.counters["rows"] = static_cast<double>(page->dataList().size());
    // The page's timer and requests end with it.
    page->beginAppearanceTransition(false, false);
    page->endAppearanceTransition();
  }
  VXSqlDBManager::shareInstance()->clearAllCacheDB();
  PriceChooseCach::resetInstance();
  std::filesystem::remove_all(home);
  pf::setLogSink(previous);
}

void BM_FavouritesReplyToFrame(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_FavouritesReplyToFrame)->Unit(benchmark::kMillisecond);

void BM_FavouritesReplyRecordOnly(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_FavouritesReplyRecordOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
