#include "quotes/charts/StockHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "widgets/QuoteText.h"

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

constexpr double kNoIndicator = std::numeric_limits<double>::quiet_NaN();

// EMA of `count` values, seeded with the first known value. A missing value
// has no EMA (NaN) and leaves the average as it was: the series runs over
// the values it has.
template <typename Value>
std::vector<double> emaOf(std::size_t count, Value value, int32_t n) {
  std::vector<double> ema(count, kNoIndicator);
  const EmaStep step(n);
  bool seeded = false;
  double e = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double x = value(i);
    if (!QuoteText::has(x)) continue;
    e = seeded ? step(e, x) : x;
    seeded = true;
    ema[i] = e;
  }
  return ema;
}

// DIF, DEA and MACD in one pass: the three EMAs run side by side, so their
// dependency chains overlap instead of following one another. Like the EMA,
// they skip a missing value: its bar gets none of the three.
template <typename Value>
MACDSeries macdOf(std::size_t count, Value value, int32_t fast, int32_t slow, int32_t signal) {
  MACDSeries result;
  result.DIF.assign(count, kNoIndicator);
  result.DEA.assign(count, kNoIndicator);
  result.MACD.assign(count, kNoIndicator);
  const EmaStep fastStep(fast), slowStep(slow), signalStep(signal);
  bool seeded = false;
  double fastEma = 0, slowEma = 0, dea = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double x = value(i);
    if (!QuoteText::has(x)) continue;
    if (!seeded) {
      fastEma = slowEma = x;
      dea = fastEma - slowEma;
      seeded = true;
      result.DIF[i] = dea;
      result.DEA[i] = dea;
      result.MACD[i] = (dea - dea) + (dea - dea);
      continue;
    }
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
  result.K.assign(values, kNoIndicator);
  result.D.assign(values, kNoIndicator);
  result.J.assign(values, kNoIndicator);
  bool seeded = false;
  double k = 0;
  double d = 0;
  for (std::size_t t = start; t < count; ++t) {
    // The window's range over the highs and lows it has; a bar without a
    // close, or a window without a high or a low, has no RSV and no K, D
    // or J (NaN), and the next bar smooths on from the last values.
    const double c = close(t);
    if (!QuoteText::has(c)) continue;
    const std::size_t first = t + 1 >= window ? t + 1 - window : 0;
    bool hasHigh = false, hasLow = false;
    float hh = 0;
    float ll = 0;
    for (std::size_t j = first; j <= t; ++j) {
      const float h = high(j);
      const float l = low(j);
      if (QuoteText::has(h)) {
        hh = !hasHigh || h > hh ? h : hh;
        hasHigh = true;
      }
      if (QuoteText::has(l)) {
        ll = !hasLow || l < ll ? l : ll;
        hasLow = true;
      }
    }
    if (!hasHigh || !hasLow) continue;
    const float fromLow = static_cast<float>(c - static_cast<double>(ll));
    float rsv = fromLow / (hh - ll) * 100.0f;
    // A one-price window (high = low) has no range to place the close in;
    // it reads as neutral instead of carrying 0/0 into every later value.
    if (!std::isfinite(rsv)) rsv = 50.0f;

    const std::size_t i = t - start;
    if (!seeded) {
      seeded = true;
      k = d = rsv;
      result.K[i] = result.D[i] = result.J[i] = rsv;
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
  // A missing volume adds 0 to the sum and is not counted: each bar's
  // average is that of the volumes its window has, and missing (NaN) when
  // it has none. With every volume there, the sums are the same to the bit.
  const auto volumeOf = [bars](std::size_t i) { return QuoteText::has(bars[i].vol) ? bars[i].vol : 0.0f; };
  float sum = 0;
  std::size_t have = 0;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    have += QuoteText::has(bars[i].vol) ? 1 : 0;
    if (i < span) {
      sum = sum + volumeOf(i);
    } else {
      have -= QuoteText::has(bars[i - span].vol) ? 1 : 0;
      sum = (sum + volumeOf(i)) - volumeOf(i - span);
    }
    if (have == 0) {
      averages[i] = std::numeric_limits<float>::quiet_NaN();
    } else if (i < span) {
      averages[i] = static_cast<float>(static_cast<double>(sum) / static_cast<double>(have));
    } else {
      averages[i] = sum / static_cast<float>(have);
    }
  }
  return averages;
}
