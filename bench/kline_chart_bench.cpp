// One K-line chart frame of 640 x 960 pixels (320 x 480 points at scale 2)
// in the landscape layout: 100 candles with high and low marks, four
// moving-average lines, a lower pane (MACD, volume or KDJ), the price and
// date labels and the moving-average title row. The panes log every value
// they plot; the log sink is silenced so the console is not measured.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/ui/ImageContext.h"
#include "platform/ui/RecordingContext.h"
#include "quotes/charts/KLineSimpleChartView.h"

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

struct QuietLog {
  QuietLog() {
    previous = pf::setLogSink([](std::string_view) {});
  }
  ~QuietLog() { pf::setLogSink(previous); }
  pf::LogSink previous;
};

// The whole frame painted into a kept bitmap: the chart's draw pass and the
// title row, through the view tree.
void frame(benchmark::State& state, int32_t change) {
  QuietLog quiet;
  auto chart = KLineSimpleChartView::initWithFrame({0, 0, 320, 480}, hundredBars(), "", "", 2);
  chart->change = change;
  pf::ImageContext ctx({320, 480}, true, 2);
  for (auto _ : state) {
    chart->setNeedsDisplay();
    chart->titleView->setNeedsDisplay();
    chart->renderInContext(ctx);
  }
  benchmark::DoNotOptimize(ctx.image());
}

void BM_KLineFrameMACD(benchmark::State& state) { frame(state, 1); }
void BM_KLineFrameVolume(benchmark::State& state) { frame(state, 0); }
void BM_KLineFrameKDJ(benchmark::State& state) { frame(state, 2); }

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
BENCHMARK(BM_KLineRecordMACD)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
