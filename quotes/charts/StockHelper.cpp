#include "quotes/charts/StockHelper.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

constexpr float kNoMaximum = -2147483648.0f;
constexpr float kNoMinimum = 2147483648.0f;

// One step of the exponential moving average over n values, in doubles:
// E = E' * (1 - 2 / (n + 1)) + (x + x) / (n + 1), the factor and the divisor
// computed once. Every EMA here goes through it, so all series agree to the bit.
class EmaStep {
 public:
  explicit EmaStep(int32_t n) : divisor_(static_cast<double>(n) + 1.0), factor_(1.0 + (-2.0 / divisor_)) {}
  double operator()(double previous, double x) const { return previous * factor_ + (x + x) / divisor_; }

 private:
  double divisor_;
  double factor_;
};

// EMA of `count` values, seeded with the first value.
template <typename Value>
std::vector<double> emaOf(std::size_t count, Value value, int32_t n) {
  std::vector<double> ema(count);
  if (count == 0) return ema;
  const EmaStep step(n);
  ema[0] = value(0);
  for (std::size_t i = 1; i < count; ++i) ema[i] = step(ema[i - 1], value(i));
  return ema;
}

// DIF, DEA and MACD in one pass: the three EMAs run side by side, so their
// dependency chains overlap instead of following one another.
template <typename Value>
MACDSeries macdOf(std::size_t count, Value value, int32_t fast, int32_t slow, int32_t signal) {
  MACDSeries result;
  if (count == 0) return result;
  result.DIF.resize(count);
  result.DEA.resize(count);
  result.MACD.resize(count);
  const EmaStep fastStep(fast), slowStep(slow), signalStep(signal);
  double fastEma = value(0);
  double slowEma = fastEma;
  double dea = fastEma - slowEma;
  result.DIF[0] = dea;
  result.DEA[0] = dea;
  result.MACD[0] = (dea - dea) + (dea - dea);
  for (std::size_t i = 1; i < count; ++i) {
    const double x = value(i);
    fastEma = fastStep(fastEma, x);
    slowEma = slowStep(slowEma, x);
    const double dif = fastEma - slowEma;
    dea = signalStep(dea, dif);
    const double d = dif - dea;
    result.DIF[i] = dif;
    result.DEA[i] = dea;
    result.MACD[i] = d + d;
  }
  return result;
}

// KDJ over `count` bars; close(i) gives a double, high(i) and low(i) floats.
template <typename Close, typename High, typename Low>
KDJSeries kdjOf(std::size_t count, Close close, High high, Low low, int32_t n) {
  KDJSeries result;
  // A window below one bar would hold nothing; one bar is the least.
  const std::size_t window = n < 1 ? 1 : static_cast<std::size_t>(n);

  std::size_t start = 0;
  while (start < count && !(close(start) > 0)) ++start;
  if (start == count) start = 0;
  result.start = start;

  const std::size_t values = count - start;
  result.K.resize(values);
  result.D.resize(values);
  result.J.resize(values);
  double k = 0;
  double d = 0;
  for (std::size_t t = start; t < count; ++t) {
    const std::size_t first = t + 1 >= window ? t + 1 - window : 0;
    float hh = high(first);
    float ll = low(first);
    for (std::size_t j = first + 1; j <= t; ++j) {
      const float h = high(j);
      const float l = low(j);
      hh = h > hh ? h : hh;
      ll = l < ll ? l : ll;
    }
    const float fromLow = static_cast<float>(close(t) - static_cast<double>(ll));
    float rsv = fromLow / (hh - ll) * 100.0f;
    // A one-price window (high = low) has no range to place the close in;
    // it reads as neutral instead of carrying 0/0 into every later value.
    if (!std::isfinite(rsv)) rsv = 50.0f;

    const std::size_t i = t - start;
    if (i == 0) {
      k = d = rsv;
      result.K[0] = result.D[0] = result.J[0] = rsv;
      continue;
    }
    // (K' * 2) / 3: doubling is exact, so this is K' / 1.5 to the bit.
    k = k / 1.5 + static_cast<double>(rsv) / 3;
    d = d / 1.5 + k / 3;
    result.K[i] = k;
    result.D[i] = d;
    result.J[i] = k * 3 - d * 2;
  }
  return result;
}

// First and last index of a window of maxN/minN, or nothing when it holds no
// element of the array.
std::optional<std::pair<std::size_t, std::size_t>> windowOf(std::size_t size, int32_t index, int32_t count) {
  if (size == 0) return std::nullopt;
  const int64_t last = static_cast<int64_t>(size) - 1;
  int64_t end = index == 0 ? last : index;
  const int64_t span = count == 0 ? static_cast<int64_t>(size) : count;
  if (end < 0) return std::nullopt;
  end = std::min(end, last);
  const int64_t begin = std::max<int64_t>(0, end - span);
  if (begin > end) return std::nullopt;
  return std::pair{static_cast<std::size_t>(begin), static_cast<std::size_t>(end)};
}

template <typename Better>
float extremeOf(std::span<const double> values, int32_t index, int32_t count, float none, Better better) {
  const auto window = windowOf(values.size(), index, count);
  if (!window) return none;
  bool found = false;
  float best = none;
  for (std::size_t i = window->first; i <= window->second; ++i) {
    if (std::isnan(values[i])) continue;
    const float v = static_cast<float>(values[i]);
    if (!found || better(v, best)) {
      best = v;
      found = true;
    }
  }
  return best;
}

}  // namespace

std::vector<double> StockHelper::EMAWithArr(std::span<const double> values, int32_t n) {
  return emaOf(
      values.size(), [values](std::size_t i) { return values[i]; }, n);
}

std::vector<double> StockHelper::DIFWithArr(std::span<const double> values, int32_t fast, int32_t slow) {
  std::vector<double> dif = EMAWithArr(values, fast);
  const std::vector<double> slowEma = EMAWithArr(values, slow);
  for (std::size_t i = 0; i < dif.size(); ++i) dif[i] -= slowEma[i];
  return dif;
}

MACDSeries StockHelper::MACdWithArr(std::span<const double> values, int32_t fast, int32_t slow, int32_t count) {
  return macdOf(
      values.size(), [values](std::size_t i) { return values[i]; }, fast, slow, count);
}

MACDSeries StockHelper::MACDRecult(std::span<const KLineSimpleItem> bars) {
  return macdOf(
      bars.size(), [bars](std::size_t i) { return static_cast<double>(bars[i].endPrice); }, 12, 26, 9);
}

KDJSeries StockHelper::KDJwithCArr(std::span<const double> closes, std::span<const double> highs,
                                   std::span<const double> lows, int32_t n) {
  return kdjOf(
      std::min({closes.size(), highs.size(), lows.size()}), [closes](std::size_t i) { return closes[i]; },
      [highs](std::size_t i) { return static_cast<float>(highs[i]); },
      [lows](std::size_t i) { return static_cast<float>(lows[i]); }, n);
}

KDJSeries StockHelper::KDJResult(std::span<const KLineSimpleItem> bars) {
  return kdjOf(
      bars.size(), [bars](std::size_t i) { return static_cast<double>(bars[i].endPrice); },
      [bars](std::size_t i) { return bars[i].highPrice; }, [bars](std::size_t i) { return bars[i].lowPrice; }, 9);
}

float StockHelper::maxN(std::span<const double> values, int32_t index, int32_t count) {
  return extremeOf(values, index, count, kNoMaximum, [](float v, float best) { return v > best; });
}

float StockHelper::minN(std::span<const double> values, int32_t index, int32_t count) {
  return extremeOf(values, index, count, kNoMinimum, [](float v, float best) { return v < best; });
}

std::vector<float> StockHelper::MAForVol(std::span<const KLineSimpleItem> bars, int32_t n) {
  std::vector<float> averages;
  if (n < 2) return averages;
  averages.resize(bars.size());
  const std::size_t span = static_cast<std::size_t>(n);
  float sum = 0;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    if (i < span) {
      sum = sum + bars[i].vol;
      averages[i] = static_cast<float>(static_cast<double>(sum) / static_cast<double>(i + 1));
    } else {
      sum = (sum + bars[i].vol) - bars[i - span].vol;
      averages[i] = sum / static_cast<float>(n);
    }
  }
  return averages;
}
