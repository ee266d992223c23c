/*
 * Checks the indicator functions against small hand-worked series, a computed fixture and series
 * with missing values. Calls that take bars get them from barsOf, which narrows its numbers to
 * float; the others are fed the double arrays directly. Results then go through one of two
 * comparers: expectSeries demands finite numbers throughout, while expectWithHoles wants NaN
 * exactly where the expected series has it. The tests share no mutable state and can run in any
 * order, but the fixture test needs the source tree at run time.
 */
#include "quotes/charts/StockHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/testing/TestHome.h"

namespace stock_helper_test {

// The cast to float in barsOf keeps this a NaN, so one constant marks a missing value both in bars
// and in plain arrays.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Makes as many bars as the longest list has entries. Where a list is shorter, the remaining bars
// keep that field as a new KLineSimpleItem has it, so a test names just the fields its indicator
// reads.
std::vector<KLineSimpleItem> barsOf(const std::vector<double>& closes, const std::vector<double>& highs = {},
                                    const std::vector<double>& lows = {}, const std::vector<double>& vols = {}) {
  const std::size_t n = std::max({closes.size(), highs.size(), lows.size(), vols.size()});
  std::vector<KLineSimpleItem> bars(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The narrowing matters to exact comparisons: a result computed from bars can equal one
    // computed from the same doubles to the bit when a float holds those doubles exactly, as it
    // does for small whole numbers.
    if (i < closes.size()) bars[i].endPrice = static_cast<float>(closes[i]);
    if (i < highs.size()) bars[i].highPrice = static_cast<float>(highs[i]);
    if (i < lows.size()) bars[i].lowPrice = static_cast<float>(lows[i]);
    if (i < vols.size()) bars[i].vol = static_cast<float>(vols[i]);
  }
  return bars;
}

// The ASSERT macros return from this helper alone, not from the calling test, so a table-driven
// test goes on with its next series after a fatal mismatch here. `what` names the series in the
// failure message.
void expectSeries(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance,
                  const std::string& what) {
  // Must come before the loop, which indexes `actual` by the expected size.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Fatal, so a series that has turned to NaN is reported once at the first bad index instead of
    // again for the values after it.
    ASSERT_TRUE(std::isfinite(actual[i])) << what << " [" << i << "]";
    EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
  }
}

TEST(StockHelper, EMAIsSeededWithTheFirstValue) {
  struct Case {
    const char* name;
    std::vector<double> input;
    int32_t n;
    std::vector<double> expected;
  };
  // For span 3 the weight of the new value is 2 / (3 + 1) = 1/2. Traced: 1, then 0.5 + 1 = 1.5,
  // then 0.75 + 1.5 = 2.25, then 1.125 + 1.5 = 2.625. The constant case shows that seeding with
  // the first value leaves no run-in from zero.
  const std::vector<Case> cases = {
      {"empty input", {}, 12, {}},
      {"one value", {7.5}, 12, {7.5}},
      // n = 3: E = E' / 2 + x / 2.
      {"span 3", {1, 2, 3, 3}, 3, {1, 1.5, 2.25, 2.625}},
      {"constant", {4, 4, 4, 4}, 26, {4, 4, 4, 4}},
  };
  for (const auto& c : cases) expectSeries(StockHelper::EMAWithArr(c.input, c.n), c.expected, 1e-12, c.name);
}

TEST(StockHelper, MACDOfFlatOrShortSeriesIsZero) {
  struct Case {
    const char* name;
    std::vector<double> closes;
  };
  // Both averages are seeded with the first close, so their difference is 0 from the first bar on.
  // If they started at 0 instead, spans 12 and 26 would climb at different speeds and DIF would
  // not be flat. 9.87 is rounded to a float in the bars, but to the same one in all 60, so the
  // series stays constant.
  const std::vector<Case> cases = {
      {"no bar", {}},
      {"one bar", {12.34}},
      {"constant closes", std::vector<double>(60, 9.87)},
  };
  for (const auto& c : cases) {
    const MACDSeries macd = StockHelper::MACDRecult(barsOf(c.closes));
    const std::vector<double> zeros(c.closes.size(), 0.0);
    expectSeries(macd.DIF, zeros, 1e-12, std::string(c.name) + " DIF");
    expectSeries(macd.DEA, zeros, 1e-12, std::string(c.name) + " DEA");
    expectSeries(macd.MACD, zeros, 1e-12, std::string(c.name) + " MACD");
  }
}

// The fixture comes from testdata/make_macd_fixture.py, which computes the
// textbook EMA form independently of this code.
TEST(StockHelper, EMAAndMACDAgreeWithAnIndependentComputation) {
  const auto text = pf::files::read(pf::testing::sourceDir() + "/quotes/charts/testdata/macd_1000.csv");
  // Stops here when the file could not be read, before the result is dereferenced.
  ASSERT_TRUE(text);
  std::istringstream in(*text);
  std::string line;
  std::getline(in, line);  // header
  std::vector<double> closes, ema12, ema26, dif, dea, bar;
  for (std::vector<double>* column : {&closes, &ema12, &ema26, &dif, &dea, &bar}) column->reserve(1000);
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string cell;
    // The order of this list is the order of the columns in the file; a column moved in one place
    // has to move in the other.
    for (std::vector<double>* column : {&closes, &ema12, &ema26, &dif, &dea, &bar}) {
      // A row with too few cells ends the test; cells beyond the sixth are not looked at.
      ASSERT_TRUE(std::getline(row, cell, ','));
      column->push_back(std::stod(cell));
    }
  }
  // Guards against an empty or cut file: with no rows, the comparisons below would match empty
  // series with empty series and pass.
  ASSERT_EQ(closes.size(), 1000u);

  expectSeries(StockHelper::EMAWithArr(closes, 12), ema12, 1e-9, "EMA12");
  expectSeries(StockHelper::EMAWithArr(closes, 26), ema26, 1e-9, "EMA26");
  expectSeries(StockHelper::DIFWithArr(closes, 12, 26), dif, 1e-9, "DIF");
  // Here the closes pass through float, while the calls above use them as doubles. The 1e-9
  // tolerance and the bit-exact checks below therefore rely on fixture closes that survive the
  // conversion to float.
  const MACDSeries macd = StockHelper::MACDRecult(barsOf(closes));
  expectSeries(macd.DIF, dif, 1e-9, "DIF");
  expectSeries(macd.DEA, dea, 1e-9, "DEA");
  expectSeries(macd.MACD, bar, 1e-9, "MACD");
  // The one-pass MACD is the building blocks to the bit.
  EXPECT_EQ(macd.DIF, StockHelper::DIFWithArr(closes, 12, 26));
  // Fed with the DIF just computed, not the fixture's column: that one agrees within 1e-9, and bit
  // equality needs identical input.
  EXPECT_EQ(macd.DEA, StockHelper::EMAWithArr(macd.DIF, 9));
  EXPECT_EQ(StockHelper::MACdWithArr(closes, 12, 26, 9).MACD, macd.MACD);
}

TEST(StockHelper, KDJFromSmallFixtures) {
  struct Case {
    const char* name;
    std::vector<double> closes, highs, lows;
    int32_t n;
    std::size_t start;
    std::vector<double> K, D, J;
  };
  // With n = 9, bar 0 has RSV (10 - 9) / (11 - 9) = 50, which seeds K, D and J. Bar 1 has (12 - 9)
  // / (13 - 9) = 75, so K = 50 * 2/3 + 75 / 3 = 58.3333, D = 50 * 2/3 + 58.3333 / 3 = 52.7778 and
  // J = 3K - 2D = 69.4444.
  const std::vector<double> c5 = {10, 12, 11, 14, 13}, h5 = {11, 13, 12, 15, 14}, l5 = {9, 10, 10, 12, 12};
  // The two window lengths part at bar 3: n = 3 drops bar 0's low of 9, so RSV is (14 - 10) / (15
  // - 10) = 80 instead of (14 - 9) / (15 - 9) = 83.33.
  const std::vector<Case> cases = {
      {"no bar", {}, {}, {}, 9, 0, {}, {}, {}},
      {"one bar: K = D = J = RSV", {11}, {12}, {8}, 9, 0, {75}, {75}, {75}},
      // Five bars and n = 9: every window reaches back to bar 0.
      {"five bars, n = 9",
       c5,
       h5,
       l5,
       9,
       0,
       {50, 58.3333, 55.5556, 64.8148, 65.4321},
       {50, 52.7778, 53.7037, 57.4074, 60.0823},
       {50, 69.4444, 59.2593, 79.6296, 76.1317}},
      // n = 3: bars 3 and 4 see only the last three bars.
      {"five bars, n = 3",
       c5,
       h5,
       l5,
       3,
       0,
       {50, 58.3333, 55.5556, 63.7037, 62.4691},
       {50, 52.7778, 53.7037, 57.0370, 58.8477},
       {50, 69.4444, 59.2593, 77.0370, 69.7119}},
      // Value 0 belongs to bar 2, whose window still reaches back to bar 0.
      {"two leading zero closes",
       {0, 0, 10, 12},
       {20, 20, 11, 13},
       {5, 5, 9, 10},
       9,
       2,
       {33.3333, 37.7778},
       {33.3333, 34.8148},
       {33.3333, 43.7037}},
      {"no positive close", {0, 0}, {1, 1}, {0, 0}, 9, 0, {0, 0}, {0, 0}, {0, 0}},
      // One-price bars read as RSV 50 and do not poison the bars after them.
      {"high = low",
       {10, 10, 10, 11},
       {10, 10, 10, 11},
       {10, 10, 10, 10},
       9,
       0,
       {50, 50, 50, 66.6667},
       {50, 50, 50, 55.5556},
       {50, 50, 50, 88.8889}},
      {"one-price bar alone", {10}, {10}, {10}, 9, 0, {50}, {50}, {50}},
      {"close outside a one-price window", {12}, {10}, {10}, 9, 0, {50}, {50}, {50}},
      {"arrays of unequal length",
       {10, 12, 11},
       {11, 13},
       {9, 10, 10, 4},
       9,
       0,
       {50, 58.3333},
       {50, 52.7778},
       {50, 69.4444}},
  };
  for (const auto& c : cases) {
    const KDJSeries kdj = StockHelper::KDJwithCArr(c.closes, c.highs, c.lows, c.n);
    EXPECT_EQ(kdj.start, c.start) << c.name;
    // The expected values are written to four decimals, hence the tolerance of 1e-4.
    expectSeries(kdj.K, c.K, 1e-4, std::string(c.name) + " K");
    expectSeries(kdj.D, c.D, 1e-4, std::string(c.name) + " D");
    expectSeries(kdj.J, c.J, 1e-4, std::string(c.name) + " J");
  }
}

TEST(StockHelper, KDJOfBarsUsesWindowNineAndSingleFloatsForTheFirstValue) {
  // Twelve bars: bar 11's window (bars 3..11) no longer holds bar 0's low of 1.
  std::vector<double> closes, highs, lows;
  // Whole numbers pass through float unchanged, so the series from bars can be compared with the
  // one from arrays for equality.
  for (int i = 0; i < 12; ++i) {
    closes.push_back(10 + i);
    highs.push_back(11 + i);
    lows.push_back(i == 0 ? 1 : 9 + i);
  }
  const KDJSeries fromBars = StockHelper::KDJResult(barsOf(closes, highs, lows));
  const KDJSeries nine = StockHelper::KDJwithCArr(closes, highs, lows, 9);
  EXPECT_EQ(fromBars.K, nine.K);
  EXPECT_EQ(fromBars.D, nine.D);
  EXPECT_EQ(fromBars.J, nine.J);
  // Proves that the window length shows in this data. At bar 11 nine bars give (21 - 12) / (22 -
  // 12) = 90, while twelve bars still hold the low of 1 and give (21 - 1) / (22 - 1) = 95.24.
  EXPECT_NE(StockHelper::KDJwithCArr(closes, highs, lows, 12).K.back(), nine.K.back());

  // RSV of the first value is a float: 5 / 15 * 100 in single precision.
  const std::vector<double> c = {0, 0, 10}, h = {20, 20, 11}, l = {5, 5, 9};
  const KDJSeries first = StockHelper::KDJwithCArr(c, h, l, 9);
  ASSERT_EQ(first.K.size(), 1u);
  // The first value is the RSV itself, before any smoothing, so its precision can be read straight
  // from K.
  EXPECT_EQ(first.K[0], static_cast<double>(5.0f / 15.0f * 100.0f));
  EXPECT_NE(first.K[0], 5.0 / 15.0 * 100.0);
}

TEST(StockHelper, VolumeAverages) {
  struct Case {
    const char* name;
    std::vector<double> vols;
    int32_t n;
    std::vector<float> expected;
  };
  // For n = 5, bar 2 averages the bars so far, (10 + 20 + 30) / 3 = 20, and bar 5 the last five,
  // (20 + 30 + 40 + 50 + 60) / 5 = 40. The averages are whole numbers, so the vectors can be
  // compared for equality.
  const std::vector<Case> cases = {
      {"n = 5", {10, 20, 30, 40, 50, 60}, 5, {10, 15, 20, 25, 30, 40}},
      {"n = 2", {10, 20, 30, 40}, 2, {10, 15, 25, 35}},
      {"fewer bars than n", {10, 20, 30}, 10, {10, 15, 20}},
      {"no bar", {}, 5, {}},
      {"n = 1", {10, 20}, 1, {}},
      {"n = 0", {10, 20}, 0, {}},
      {"negative n", {10, 20}, -5, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StockHelper::MAForVol(barsOf({}, {}, {}, c.vols), c.n), c.expected) << c.name;
  }
}

// Bars whose numbers came as "--" hold NaN. An indicator runs over the
// values it has: a bar without one gets none (NaN) and the bars after it
// get the finite values the series would have without that bar.
void expectWithHoles(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // NaN compares unequal even to itself, so a hole has to be tested for by isnan rather than by
    // comparison.
    if (std::isnan(expected[i])) {
      EXPECT_TRUE(std::isnan(actual[i])) << what << " [" << i << "] " << actual[i];
    } else {
      ASSERT_TRUE(std::isfinite(actual[i])) << what << " [" << i << "]";
      EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " [" << i << "]";
    }
  }
}

TEST(StockHelper, MACDAndKDJSkipBarsWithoutAClose) {
  struct Case {
    const char* name;
    std::vector<double> closes;  // with holes; at most nine bars, so every KDJ window reaches bar 0
  };
  // The nine-bar limit keeps the two runs comparable: a hole still takes up a slot in a KDJ
  // window, so in a longer series the window with holes would reach fewer closes than the one
  // without.
  const std::vector<Case> cases = {
      {"a hole inside", {10, 10.5, kNaN, 11, 10.8, 11.4}},
      {"holes at the start", {kNaN, kNaN, 10, 10.5, 9.8, 10.1}},
      {"a hole at the end", {10, 10.5, 11, 10.7, kNaN}},
      {"two holes in a row", {10, kNaN, kNaN, 10.4, 10.9, 10.2, 10.6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same bars without the holes, and where each of them went.
    std::vector<double> kept;
    // place[j] is the original slot of kept close j. For {10, 10.5, NaN, 11, ...} it begins 0, 1,
    // 3.
    std::vector<std::size_t> place;
    for (std::size_t i = 0; i < c.closes.size(); ++i) {
      if (std::isnan(c.closes[i])) continue;
      kept.push_back(c.closes[i]);
      place.push_back(i);
    }
    // Puts a series computed without the holes back on the original slots, leaving NaN at the
    // holes.
    const auto spread = [&](const std::vector<double>& dense) {
      std::vector<double> out(c.closes.size(), kNaN);
      for (std::size_t j = 0; j < dense.size(); ++j) out[place[j]] = dense[j];
      return out;
    };
    // High and low a point either side of each close; none for a missing bar.
    const auto shifted = [](const std::vector<double>& v, double by) {
      std::vector<double> out;
      // NaN plus an offset stays NaN, so a bar without a close gets no high or low either.
      for (double x : v) out.push_back(x + by);
      return out;
    };

    const MACDSeries withHoles = StockHelper::MACDRecult(barsOf(c.closes));
    const MACDSeries without = StockHelper::MACDRecult(barsOf(kept));
    expectWithHoles(withHoles.DIF, spread(without.DIF), "DIF");
    expectWithHoles(withHoles.DEA, spread(without.DEA), "DEA");
    expectWithHoles(withHoles.MACD, spread(without.MACD), "MACD");
    EXPECT_EQ(StockHelper::EMAWithArr(c.closes, 12).size(), c.closes.size());
    expectWithHoles(StockHelper::EMAWithArr(c.closes, 12), spread(StockHelper::EMAWithArr(kept, 12)), "EMA");

    const KDJSeries kdj = StockHelper::KDJResult(barsOf(c.closes, shifted(c.closes, 1), shifted(c.closes, -1.5)));
    const KDJSeries dense = StockHelper::KDJResult(barsOf(kept, shifted(kept, 1), shifted(kept, -1.5)));
    // spread takes value j as belonging to kept bar j, which holds only while the dense series
    // starts at 0.
    ASSERT_EQ(dense.start, 0u);
    // Series begin at the first bar with a close.
    ASSERT_EQ(kdj.start, place.front());
    const auto fromStart = [&](const std::vector<double>& v) {
      // The KDJ series has no entries before its start, so the expected one is cut there too; with
      // two holes in front, two slots go. The check of start above keeps the iterator inside the
      // vector.
      return std::vector<double>(v.begin() + static_cast<std::ptrdiff_t>(kdj.start), v.end());
    };
    expectWithHoles(kdj.K, fromStart(spread(dense.K)), "K");
    expectWithHoles(kdj.D, fromStart(spread(dense.D)), "D");
    expectWithHoles(kdj.J, fromStart(spread(dense.J)), "J");
  }
}

TEST(StockHelper, KDJWindowsTakeTheHighsAndLowsTheyHave) {
  // Bar 0 has a close and a low but no high: it has no value, and bar 1's
  // window (bars 0..1) takes its range from bar 1's high and bar 0's low.
  const std::vector<double> closes = {10, 11, 12}, highs = {kNaN, 12, 13}, lows = {9, 10, 11};
  // The series still starts at bar 0, whose close is positive; the missing high shows as NaN in
  // its first value, not as a later start.
  const KDJSeries kdj = StockHelper::KDJwithCArr(closes, highs, lows, 9);
  // RSV 1: (11 - 9) / 3 = 66.67 seeds K, D and J; RSV 2: (12 - 9) / 4 = 75.
  const double rsv1 = static_cast<double>(2.0f / 3.0f * 100.0f);
  // Dividing by 1.5 is the 2/3 weight of the previous value. This gives K = 44.44 + 25 = 69.44, D
  // = 44.44 + 23.15 = 67.59 and J = 73.15.
  const double k2 = rsv1 / 1.5 + 75.0 / 3;
  const double d2 = rsv1 / 1.5 + k2 / 3;
  expectWithHoles(kdj.K, {kNaN, rsv1, k2}, "K");
  expectWithHoles(kdj.D, {kNaN, rsv1, d2}, "D");
  expectWithHoles(kdj.J, {kNaN, rsv1, k2 * 3 - d2 * 2}, "J");
}

TEST(StockHelper, VolumeAveragesTakeTheVolumesTheirWindowHas) {
  const float none = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<double> vols;
    int32_t n;
    std::vector<float> expected;
  };
  // A bar without a volume of its own still gets an average when its window has others: in the
  // first case bar 2 is (10 + 20) / 2 = 15. The divisor is the number of volumes found, not n, as
  // bar 3 shows with 70 / 3.
  const std::vector<Case> cases = {
      // Bar 5's window is bars 1..5: 20, 40, 50, 60.
      {"a hole inside", {10, 20, kNaN, 40, 50, 60}, 5, {10, 15, 15, 70.0f / 3, 30, 42.5f}},
      {"a window of nothing", {kNaN, kNaN, 30, 40}, 2, {none, none, 30, 35}},
      {"a hole at the start", {kNaN, 20, 30, 40}, 2, {none, 20, 25, 35}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> got = StockHelper::MAForVol(barsOf({}, {}, {}, c.vols), c.n);
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (std::isnan(c.expected[i])) {
        EXPECT_TRUE(std::isnan(got[i])) << i;
      } else {
        // Allows a few units in the last place, since averages such as 70 / 3 are rounded.
        EXPECT_FLOAT_EQ(got[i], c.expected[i]) << i;
      }
    }
  }
}

TEST(StockHelper, WindowExtremes) {
  constexpr float kNoMax = -2147483648.0f;
  constexpr float kNoMin = 2147483648.0f;
  struct Case {
    const char* name;
    std::vector<double> values;
    int32_t index, count;
    float max, min;
  };
  const std::vector<double> v = {5, 1, 9, 3, 7, 2};
  // Index 0 with count 1 reads elements 4 and 5 (7 and 2), and index 4 with count 1 reads 3 and 4
  // (3 and 7). Index 40 with count 2 must first be moved to the last element: elements 38 to 40 do
  // not exist, while the end of the array gives 7 and 2.
  const std::vector<Case> cases = {
      {"index 0, count 0: whole array", v, 0, 0, 9, 1},
      {"index 0 is the last element", v, 0, 1, 7, 2},
      {"count + 1 elements", v, 4, 1, 7, 3},
      {"window cut at the start", v, 1, 5, 5, 1},
      {"count 0 from an index", v, 3, 0, 9, 1},
      {"one element", {4.5}, 0, 0, 4.5f, 4.5f},
      {"empty array", {}, 0, 0, kNoMax, kNoMin},
      {"no number at all", {kNaN, kNaN}, 0, 0, kNoMax, kNoMin},
      {"not-a-number at the start is skipped", {kNaN, 4, 6}, 0, 0, 6, 4},
      {"not-a-number inside is skipped", {4, kNaN, 6}, 0, 0, 6, 4},
      {"a number past the window does not count", {kNaN, kNaN, 8}, 1, 1, kNoMax, kNoMin},
      {"index past the end is cut to the array", v, 40, 2, 7, 2},
      {"negative index", v, -1, 3, kNoMax, kNoMin},
      {"negative count", v, 3, -1, kNoMax, kNoMin},
      {"values are single floats", {0.1}, 0, 0, 0.1f, 0.1f},
  };
  for (const auto& c : cases) {
    // Equality is right for floats here: an extreme is picked from the values, not calculated.
    EXPECT_EQ(StockHelper::maxN(c.values, c.index, c.count), c.max) << c.name;
    EXPECT_EQ(StockHelper::minN(c.values, c.index, c.count), c.min) << c.name;
  }
}

}  // namespace stock_helper_test
