// One K-line chart frame of 640 x 960 pixels (320 x 480 points at scale 2)
// in the landscape layout: 100 candles with high and low marks, four
// moving-average lines, a lower pane (MACD, volume or KDJ), the price and
// date labels and the moving-average title row. The panes log every value
// they plot; the log sink is silenced so the console is not measured.
// The synthetic bars swing the averages across the whole price pane every
// few bars, the heaviest case for the line painting; the same frame from
// the demo market's day bars of an A-share stock is measured beside it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>

#include "platform/foundation/Log.h"
#include "platform/ui/ImageContext.h"
#include "platform/ui/RecordingContext.h"
#include "quotes/charts/KLineSimpleChartView.h"
#include "tools/demo_server/DemoClock.h"
#include "tools/demo_server/DemoMarket.h"

namespace {

std::vector<KLineSimpleItem> hundredBars() {
  std::vector<KLineSimpleItem> bars;
  float close = 10;
  for (int i = 0; i < 100; ++i) {
    const float open = close;
    close = open * (1 + 0.03f * std::sin(static_cast<float>(i) * 0.7f));
    const float high = std::max(open, close) * 1.01f;
    const float low = std::min(open, close) * 0.99f;
    const float ma = (open + close) / 2;
    bars.push_back(KLineSimpleItem::initWithD(pf::format("2024%02d%02d", 1 + i / 28, 1 + i % 28), open, close, high,
                                              low, 1e6f + 3e5f * std::cos(static_cast<float>(i)), ma * 0.99f, ma,
                                              ma * 1.01f, ma * 1.02f, 1e7f));
  }
  return bars;
}

// The newest 100 day bars of the demo market's first A-share stock, as the
// stock-detail screen hands them to the chart.
std::vector<KLineSimpleItem> demoDayBars() {
  demo::DemoMarket market(3, demo::DemoClock::fixed(*demo::DemoClock::parseChinaTime(demo::DemoClock::kDefaultTime)));
  for (const demo::DemoSecurity& s : market.securities()) {
    if (!s.isStock() || s.isHongKong() || s.listedDaysAgo != 0) continue;
    bool current = false;
    std::vector<KLineSimpleItem> bars;
    for (const demo::DemoBar& b : market.bars(s, demo::DemoPeriod::Day, 100, current)) {
      bars.push_back(KLineSimpleItem::initWithD(
          std::to_string(b.date), static_cast<float>(b.open), static_cast<float>(b.close), static_cast<float>(b.high),
          static_cast<float>(b.low), static_cast<float>(b.volume), static_cast<float>(b.ma5),
          static_cast<float>(b.ma10), static_cast<float>(b.ma20), static_cast<float>(b.ma30),
          static_cast<float>(b.amount)));
    }
    return bars;
  }
  throw std::logic_error("no A-share stock in the demo market");
}

struct QuietLog {
  QuietLog() {
    previous = pf::setLogSink([](std::string_view) {});
  }
  ~QuietLog() { pf::setLogSink(previous); }
  pf::LogSink previous;
};

// The whole frame painted into a kept bitmap: the chart's draw pass and the
// title row, through the view tree.
void frame(benchmark::State& state, int32_t change, const std::vector<KLineSimpleItem>& bars) {
  QuietLog quiet;
  auto chart = KLineSimpleChartView::initWithFrame({0, 0, 320, 480}, bars, "", "", 2);
  chart->change = change;
  pf::ImageContext ctx({320, 480}, true, 2);
  for (auto _ : state) {
    chart->setNeedsDisplay();
    chart->titleView->setNeedsDisplay();
    chart->renderInContext(ctx);
  }
  benchmark::DoNotOptimize(ctx.image());
}

void BM_KLineFrameMACD(benchmark::State& state) { frame(state, 1, hundredBars()); }
void BM_KLineFrameVolume(benchmark::State& state) { frame(state, 0, hundredBars()); }
void BM_KLineFrameKDJ(benchmark::State& state) { frame(state, 2, hundredBars()); }
void BM_KLineFrameMACDDemoDays(benchmark::State& state) { frame(state, 1, demoDayBars()); }

// The draw pass alone, recorded: indicators, ranges, point lists and texts
// measured, nothing painted.
void BM_KLineRecordMACD(benchmark::State& state) {
  QuietLog quiet;
  auto chart = KLineSimpleChartView::initWithFrame({0, 0, 320, 480}, hundredBars(), "", "", 2);
  chart->change = 1;
  for (auto _ : state) {
    pf::RecordingContext ctx(chart->bounds());
    chart->drawRect(ctx, chart->bounds());
    benchmark::DoNotOptimize(ctx.ops().data());
  }
}

}  // namespace

BENCHMARK(BM_KLineFrameMACD)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KLineFrameVolume)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KLineFrameKDJ)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KLineFrameMACDDemoDays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KLineRecordMACD)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
