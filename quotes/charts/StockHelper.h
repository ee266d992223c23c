#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "quotes/charts/KLineSimpleItem.h"

// DIF, DEA and MACD bar, one value per input value.
struct MACDSeries {
  std::vector<double> DIF;
  std::vector<double> DEA;
  std::vector<double> MACD;
};

// K, D and J. Value i belongs to bar `start` + i: bars before the first
// positive close get no value, so a chart places value i at slot start + i.
struct KDJSeries {
  std::size_t start = 0;
  std::vector<double> K;
  std::vector<double> D;
  std::vector<double> J;
};

// Indicator mathematics of the K-line chart's lower pane. Stateless; every
// call starts afresh at the first value it is given (the chart passes its
// visible window). Inputs are oldest first.
//
// A value the quote server did not give is NaN. Each indicator runs over the
// values it has: a missing value is left out of every average and window,
// and a bar that has no value of a series is NaN there (a chart leaves it
// out of what it draws); no NaN is carried into the bars after it.
class StockHelper {
 public:
  StockHelper() = delete;

  // MACD(12, 26, 9) of the bars' closing prices.
  static MACDSeries MACDRecult(std::span<const KLineSimpleItem> bars);
  // DIF = EMA(fast) - EMA(slow); DEA = EMA(count) of DIF; MACD = 2 (DIF - DEA).
  static MACDSeries MACdWithArr(std::span<const double> values, int32_t fast, int32_t slow, int32_t count);
  static std::vector<double> DIFWithArr(std::span<const double> values, int32_t fast, int32_t slow);
  // Seeded with the first known value; an empty input gives an empty
  // series. A missing value leaves the average as it was.
  static std::vector<double> EMAWithArr(std::span<const double> values, int32_t n);

  // KDJ(9, 3, 3) of the bars.
  static KDJSeries KDJResult(std::span<const KLineSimpleItem> bars);
  // Starts at the first bar whose close is above 0 (bar 0 when none is);
  // each bar's window is the n bars up to it, fewer at the start, its range
  // taken over the highs and lows it has. A window whose high equals its
  // low gives RSV 50. A bar without a close, or whose window has no high or
  // no low, has no value; the smoothing goes on from the last one.
  // Arrays of unequal length are read up to the shortest.
  static KDJSeries KDJwithCArr(std::span<const double> closes, std::span<const double> highs,
                               std::span<const double> lows, int32_t n);

  // Largest (smallest) value of the elements index - count .. index, that is
  // count + 1 elements; index 0 means the last element and count 0 the whole
  // array. Not-a-number elements are skipped; a window past the end is cut to
  // the array. A window with no number gives -2147483648 (2147483648).
  static float maxN(std::span<const double> values, int32_t index, int32_t count);
  static float minN(std::span<const double> values, int32_t index, int32_t count);

  // Moving average of the bars' volume over n bars, one value per bar; the
  // first n - 1 bars get the average of the bars so far. A window averages
  // the volumes it has, and has no value when it has none. n below 2 gives
  // an empty series.
  static std::vector<float> MAForVol(std::span<const KLineSimpleItem> bars, int32_t n);
};
