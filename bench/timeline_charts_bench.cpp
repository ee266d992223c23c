// One 640 x 960 px frame (a 320 x 480 pt chart at scale 2) of the intraday
// chart (241 minutes, landscape layout with its margin labels) and of the
// five-day chart (5 x 241 minutes), drawn into a kept bitmap; and the
// update that precedes a redraw when new rows arrive.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/ui/ImageContext.h"
#include "platform/ui/RecordingContext.h"
#include "quotes/charts/FiveTimeLineSimpleChart.h"
#include "quotes/charts/TimeLineSimpleChart.h"

namespace {

constexpr pf::Rect kFrame{0, 0, 320, 480};

int32_t minuteOf(int i) { return i <= 120 ? 570 + i : 780 + (i - 120); }

// A day's minute prices as a market gives them: a walk of whole ticks
// (0.01 on a price of about 10) from a seeded generator, most minutes
// moving a tick or two.
std::vector<float> walk(int day) {
  uint32_t state = 20260316u + static_cast<uint32_t>(day) * 7919u;
  std::vector<float> prices;
  int ticks = 1000;
  for (int i = 0; i < 241; ++i) {
    state = state * 1664525u + 1013904223u;
    ticks += static_cast<int>((state >> 24) % 5) - 2;
    prices.push_back(static_cast<float>(ticks) / 100);
  }
  return prices;
}

std::vector<TimeLineSimpleChartItem> dayItems() {
  std::vector<TimeLineSimpleChartItem> items;
  const std::vector<float> prices = walk(0);
  float sum = 0;
  for (int i = 0; i < 241; ++i) {
    const float p = prices[static_cast<size_t>(i)];
    sum += p;
    items.push_back(TimeLineSimpleChartItem::initWithCurmin(minuteOf(i), p, 0, sum / static_cast<float>(i + 1),
                                                            1000.0f + static_cast<float>((i * 37) % 500)));
  }
  return items;
}

std::vector<FiveTimeLineSimpleChart::Day> fiveDayItems() {
  std::vector<FiveTimeLineSimpleChart::Day> days;
  for (int k = 0; k < 5; ++k) {
    FiveTimeLineSimpleChart::Day day;
    const std::vector<float> prices = walk(k);
    float sum = 0;
    for (int i = 0; i < 241; ++i) {
      const float p = prices[static_cast<size_t>(i)];
      sum += p;
      day.push_back(FiveTimeLineSimpleChartItem::initWithCurmin(minuteOf(i), p, 0, sum / static_cast<float>(i + 1),
                                                                1000.0f + static_cast<float>((i * 37) % 500),
                                                                20260310 + k, 10));
    }
    days.push_back(std::move(day));
  }
  return days;
}

// The charts write their tidy and debugging lines; a frame should not pay
// for a console.
struct QuietLog {
  QuietLog() {
    pf::setLogSink([](std::string_view) {});
  }
  ~QuietLog() { pf::setLogSink({}); }
};

void BM_IntradayFrame(benchmark::State& state) {
  QuietLog quiet;
  auto chart = TimeLineSimpleChart::initWithFrame(kFrame, 10, dayItems(), "600000", "", true, 2);
  pf::ImageContext ctx({320, 480}, true, 2);
  for (auto _ : state) {
    ctx.saveState();
    chart->drawRect(ctx, kFrame);
    ctx.restoreState();
  }
}
BENCHMARK(BM_IntradayFrame)->Unit(benchmark::kMillisecond);

void BM_FiveDayFrame(benchmark::State& state) {
  QuietLog quiet;
  auto chart = FiveTimeLineSimpleChart::initWithFrame(kFrame, 10, fiveDayItems(), "600000", "", true, 2);
  pf::ImageContext ctx({320, 480}, true, 2);
  for (auto _ : state) {
    ctx.saveState();
    chart->drawRect(ctx, kFrame);
    ctx.restoreState();
  }
}
BENCHMARK(BM_FiveDayFrame)->Unit(benchmark::kMillisecond);

// The draw pass alone: what recording the chart costs a turn of the run
// loop, without painting a pixel.
void BM_IntradayRecordOnly(benchmark::State& state) {
  QuietLog quiet;
  auto chart = TimeLineSimpleChart::initWithFrame(kFrame, 10, dayItems(), "600000", "", true, 2);
  for (auto _ : state) {
    pf::RecordingContext rec(kFrame);
    chart->drawRect(rec, kFrame);
    benchmark::DoNotOptimize(rec.ops().size());
  }
}
BENCHMARK(BM_IntradayRecordOnly)->Unit(benchmark::kMicrosecond);

// New rows: the update (tidy, layout, scales) before the redraw.
void BM_IntradayUpdate(benchmark::State& state) {
  QuietLog quiet;
  auto chart = TimeLineSimpleChart::initWithFrame(kFrame, 10, {}, "600000", "", true, 2);
  const auto items = dayItems();
  for (auto _ : state) chart->updateItems(items);
}
BENCHMARK(BM_IntradayUpdate)->Unit(benchmark::kMicrosecond);

void BM_FiveDayUpdate(benchmark::State& state) {
  QuietLog quiet;
  auto chart = FiveTimeLineSimpleChart::initWithFrame(kFrame, 10, {}, "600000", "", true, 2);
  const auto days = fiveDayItems();
  for (auto _ : state) chart->updateItems(days);
}
BENCHMARK(BM_FiveDayUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
