// Indicator mathematics over a long K-line series: what the chart recomputes
// on a draw pass when its window holds every bar.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "quotes/charts/StockHelper.h"

namespace {

constexpr int kDefaultTrimThreshold = 128 * 1024;
constexpr int kWarmTrimThreshold = 64 * 1024 * 1024;

// A seeded random walk of day bars.
std::vector<KLineSimpleItem> makeBars(std::size_t count) {
  std::vector<KLineSimpleItem> bars(count);
  uint64_t state = 20240517;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 33) / static_cast<double>(1ULL << 31);  // [0, 1)
  };
  double close = 12.34;
  for (auto& bar : bars) {
    const double open = close;
    close = close * (1.0 + (next() - 0.5) * 0.04);
    bar.startPrice = static_cast<float>(open);
    bar.endPrice = static_cast<float>(close);
    bar.highPrice = static_cast<float>(std::max(open, close) * (1.0 + next() * 0.01));
    bar.lowPrice = static_cast<float>(std::min(open, close) * (1.0 - next() * 0.01));
    bar.vol = static_cast<float>(100000.0 + next() * 900000.0);
  }
  return bars;
}

const std::vector<KLineSimpleItem>& bars() {
  static const std::vector<KLineSimpleItem> series = makeBars(10000);
  return series;
}

// All three lower panes: MACD, KDJ and the 5-, 10- and 20-bar volume
// averages, on a warm heap (see main).
void BM_LowerPanes(benchmark::State& state) {
  MACDSeries macd;
  KDJSeries kdj;
  std::vector<float> ma5, ma10, ma20;
  for (auto _ : state) {
    macd = StockHelper::MACDRecult(bars());
    kdj = StockHelper::KDJResult(bars());
    ma5 = StockHelper::MAForVol(bars(), 5);
    ma10 = StockHelper::MAForVol(bars(), 10);
    ma20 = StockHelper::MAForVol(bars(), 20);
    benchmark::DoNotOptimize(macd.MACD.data());
    benchmark::DoNotOptimize(kdj.J.data());
    benchmark::DoNotOptimize(ma5.data());
    benchmark::DoNotOptimize(ma10.data());
    benchmark::DoNotOptimize(ma20.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bars().size()));
}
BENCHMARK(BM_LowerPanes)->Unit(benchmark::kMicrosecond);

// The same with the allocator's default trimming: the results are the only
// allocations, so freeing them hands their pages back to the system and the
// next pass pays a page fault for every 4 KiB it writes.
void BM_LowerPanesFreshPages(benchmark::State& state) {
  mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
  for (auto _ : state) {
    auto macd = StockHelper::MACDRecult(bars());
    auto kdj = StockHelper::KDJResult(bars());
    auto ma5 = StockHelper::MAForVol(bars(), 5);
    auto ma10 = StockHelper::MAForVol(bars(), 10);
    auto ma20 = StockHelper::MAForVol(bars(), 20);
    benchmark::DoNotOptimize(macd.MACD.data());
    benchmark::DoNotOptimize(kdj.J.data());
    benchmark::DoNotOptimize(ma5.data());
    benchmark::DoNotOptimize(ma10.data());
    benchmark::DoNotOptimize(ma20.data());
  }
  mallopt(M_TRIM_THRESHOLD, kWarmTrimThreshold);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bars().size()));
}
BENCHMARK(BM_LowerPanesFreshPages)->Unit(benchmark::kMicrosecond);

void BM_MACD(benchmark::State& state) {
  MACDSeries macd;
  for (auto _ : state) {
    macd = StockHelper::MACDRecult(bars());
    benchmark::DoNotOptimize(macd.MACD.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bars().size()));
}
BENCHMARK(BM_MACD)->Unit(benchmark::kMicrosecond);

void BM_KDJ(benchmark::State& state) {
  KDJSeries kdj;
  for (auto _ : state) {
    kdj = StockHelper::KDJResult(bars());
    benchmark::DoNotOptimize(kdj.J.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bars().size()));
}
BENCHMARK(BM_KDJ)->Unit(benchmark::kMicrosecond);

void BM_VolumeAverages(benchmark::State& state) {
  std::vector<float> ma5, ma10, ma20;
  for (auto _ : state) {
    ma5 = StockHelper::MAForVol(bars(), 5);
    ma10 = StockHelper::MAForVol(bars(), 10);
    ma20 = StockHelper::MAForVol(bars(), 20);
    benchmark::DoNotOptimize(ma5.data());
    benchmark::DoNotOptimize(ma10.data());
    benchmark::DoNotOptimize(ma20.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bars().size()));
}
BENCHMARK(BM_VolumeAverages)->Unit(benchmark::kMicrosecond);

}  // namespace

// In the application the results are freed amid a long-lived, busy heap. Here
// they are the only allocations, and the allocator would give their pages
// back to the system after every pass; keeping them measures the arithmetic.
int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, kWarmTrimThreshold);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
