// Time lines, K-lines, ex-rights, trade details, the order book and the
// server time.
#include <gtest/gtest.h>

#include <cmath>

#include "quotes/data/HQTestSupport.h"
#include "quotes/data/_HQDataConvert_.h"

using Json = nlohmann::json;

TEST(HQChartConvert, TimeLineRowsByLength) {
  hqtest::LogCapture log;
  _HQData_<_HQ_stock_time> data;
  _HQDataConvert_::convTimeData(hqtest::fixture("time_line.json"), data);
  ASSERT_EQ(data.data.size(), 4u);

  const _HQ_stock_time& four = data.data[0];
  EXPECT_EQ(four.date, 0);
  EXPECT_EQ(four.minute, 931);
  EXPECT_FLOAT_EQ(four.curPri, 10.5f);
  EXPECT_FLOAT_EQ(four.avePri, 10.45f);
  EXPECT_FLOAT_EQ(four.count, 12000.0f);
  EXPECT_FLOAT_EQ(four.lastEndPri, 0.0f);

  const _HQ_stock_time& five = data.data[1];
  EXPECT_EQ(five.date, 20240105);
  EXPECT_EQ(five.minute, 932);
  EXPECT_FLOAT_EQ(five.curPri, 10.6f);
  EXPECT_FLOAT_EQ(five.avePri, 10.5f);
  EXPECT_FLOAT_EQ(five.count, 8000.0f);
  EXPECT_FLOAT_EQ(five.lastEndPri, 0.0f);

  const _HQ_stock_time& six = data.data[2];
  EXPECT_EQ(six.date, 20240105);
  EXPECT_FLOAT_EQ(six.lastEndPri, 10.4f);
  EXPECT_EQ(six.minute, 933);
  EXPECT_FLOAT_EQ(six.curPri, 10.55f);
  EXPECT_FLOAT_EQ(six.avePri, 10.52f);
  EXPECT_FLOAT_EQ(six.count, 6000.0f);

  // The 3- and 7-entry rows add no point at minute 0 and price 0.
  EXPECT_EQ(data.data[3].minute, 936);
  EXPECT_EQ(log.count("[ERROR]分时数据结构化数据出现异常:["), 2u);
  EXPECT_EQ(log.lines[0], "[ERROR]分时数据结构化数据出现异常:[[934,10.5,10.5]]");
}

namespace {

// One A-share day's time line: a point a minute, 09:30-11:30 and 13:00-15:00.
Json aShareDay(int32_t date) {
  Json rows = Json::array();
  for (int32_t minute = 570; minute <= 900; ++minute) {
    if (minute > 690 && minute < 780) continue;
    rows.push_back({date, 10.0, minute, 10.0 + minute / 1000.0, 10.1, 100});
  }
  return rows;
}

Json repeated(const Json& rows, int copies) {
  Json all = Json::array();
  for (int i = 0; i < copies; ++i) {
    for (const Json& row : rows) all.push_back(row);
  }
  return all;
}

}  // namespace

// A reply holding the same day many times over gives that day's minutes
// once: drawn point by point, minutes going back would make a line up to
// the close, and the list would grow without bound.
TEST(HQChartConvert, ATimeLineHoldsAtMostItsDaysMinutes) {
  const Json day = aShareDay(20260316);
  const size_t minutes = day.size();
  ASSERT_EQ(minutes, 242u);
  struct Case {
    const char* what;
    Json rows;
    size_t oneDay;
    size_t fiveDays;
  } cases[] = {
      {"one day", day, minutes, minutes},
      {"the same day 200 times", repeated(day, 200), minutes, minutes},
      {"seven days",
       [] {
         Json rows = Json::array();
         for (int32_t date = 20260306; date <= 20260316; ++date) {
           if (date == 20260307 || date == 20260308 || date == 20260314 || date == 20260315) continue;
           for (const Json& row : aShareDay(date)) rows.push_back(row);
         }
         return rows;
       }(),
       minutes, 5 * minutes},
      {"a date going back",
       [&] {
         Json rows = aShareDay(20260316);
         for (const Json& row : aShareDay(20260313)) rows.push_back(row);
         return rows;
       }(),
       minutes, 2 * minutes},
      {"minutes outside the session",
       Json::array({{20260316, 10, 569, 10, 10, 1},
                    {20260316, 10, 570, 10, 10, 1},
                    {20260316, 10, 740, 10, 10, 1},
                    {20260316, 10, 960, 10, 10, 1},
                    {20260316, 10, 961, 10, 10, 1},
                    {20260316, 10, 1500, 10, 10, 1}}),
       2, 2},
      // Without dates a minute going back starts the next day; one day's
      // line keeps the newest.
      {"undated rows going back", Json::array({{570, 10, 10, 1}, {571, 10, 10, 1}, {570, 10, 10, 1}, {575, 10, 10, 1}}),
       2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Json reply = {{"errorNo", 0}, {"results", c.rows}};
    hqtest::LogCapture log;
    _HQData_<_HQ_stock_time> one;
    _HQDataConvert_::convTimeData(reply, one);
    _HQData_<_HQ_stock_time> five;
    _HQDataConvert_::convFiveDayTimeData(reply, five);
    EXPECT_FALSE(one.isFail());
    EXPECT_EQ(one.data.size(), c.oneDay);
    EXPECT_EQ(five.data.size(), c.fiveDays);
    for (size_t i = 1; i < one.data.size(); ++i) ASSERT_GT(one.data[i].minute, one.data[i - 1].minute);
    // Dropped rows are told, but once per reply however many there are.
    const size_t droppedLines = (c.rows.size() > c.oneDay) + (c.rows.size() > c.oneDay + 1) +
                                (c.rows.size() > c.fiveDays) + (c.rows.size() > c.fiveDays + 1);
    EXPECT_EQ(log.count("[ERROR]分时数据结构化数据出现异常:["), droppedLines);
  }
}

namespace {

// The dates a time line holds, each once, in the order of its points.
std::vector<int32_t> datesOf(const _HQData_<_HQ_stock_time>& line) {
  std::vector<int32_t> dates;
  for (const _HQ_stock_time& point : line.data) {
    if (dates.empty() || dates.back() != point.date) dates.push_back(point.date);
  }
  return dates;
}

// Three minutes of each day, the days in the order given.
Json daysInOrder(std::initializer_list<int32_t> dates) {
  Json rows = Json::array();
  for (int32_t date : dates) {
    for (int32_t minute : {570, 571, 900})
      rows.push_back({date, 10.0, minute, date % 100 + minute / 1000.0, 10.1, 100});
  }
  return rows;
}

}  // namespace

// The five-day line keeps the newest five trading days whatever the order
// of their dates, points sorted by date and minute; the day's line keeps
// the newest day.
TEST(HQChartConvert, TheFiveDayLineKeepsTheNewestFiveDays) {
  struct Case {
    const char* what;
    Json rows;
    std::vector<int32_t> fiveDays;
    int32_t oneDay;
  } cases[] = {
      {"newest first",
       daysInOrder({20261211, 20261210, 20261209, 20261208, 20261207}),
       {20261207, 20261208, 20261209, 20261210, 20261211},
       20261211},
      {"seven days in date order",
       daysInOrder({20261203, 20261204, 20261207, 20261208, 20261209, 20261210, 20261211}),
       {20261207, 20261208, 20261209, 20261210, 20261211},
       20261211},
      {"seven days shuffled",
       daysInOrder({20261209, 20261211, 20261203, 20261208, 20261210, 20261204, 20261207}),
       {20261207, 20261208, 20261209, 20261210, 20261211},
       20261211},
      {"one day", daysInOrder({20261211}), {20261211}, 20261211},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Json reply = {{"errorNo", 0}, {"results", c.rows}};
    hqtest::LogCapture log;
    _HQData_<_HQ_stock_time> five;
    _HQDataConvert_::convFiveDayTimeData(reply, five);
    EXPECT_FALSE(five.isFail());
    EXPECT_EQ(datesOf(five), c.fiveDays);
    ASSERT_EQ(five.data.size(), 3 * c.fiveDays.size());
    const int32_t minutes[] = {570, 571, 900};
    for (size_t i = 0; i < five.data.size(); ++i) {
      const _HQ_stock_time& point = five.data[i];
      EXPECT_EQ(point.minute, minutes[i % 3]);
      // Each point keeps its own values, not those of a row it was sorted past.
      EXPECT_FLOAT_EQ(point.curPri, static_cast<float>(point.date % 100 + point.minute / 1000.0));
    }
    _HQData_<_HQ_stock_time> one;
    _HQDataConvert_::convTimeData(reply, one);
    EXPECT_EQ(datesOf(one), std::vector<int32_t>{c.oneDay});
    EXPECT_EQ(one.data.size(), 3u);
  }
}

// A row dated with a day the calendar does not have is dropped: as the
// newest day it would leave the day's line that one point, and the
// five-day line a sixth day at the right with the oldest real day pushed
// out.
TEST(HQChartConvert, ATimeLineRowOfADayThatCannotBeIsDropped) {
  const Json fiveDays = daysInOrder({20240226, 20240227, 20240228, 20240229, 20240301});
  auto with = [&](std::initializer_list<Json> extra) {
    Json rows = fiveDays;
    for (const Json& row : extra) rows.push_back(row);
    return rows;
  };
  struct Case {
    const char* what;
    Json rows;
    size_t dropped;
  } cases[] = {
      {"a leap day is a day", fiveDays, 0},
      {"month 13", with({{20261399, 10.0, 900, 10.5, 10.1, 100}}), 1},
      {"a 29 February outside a leap year", with({{20250229, 10.0, 900, 10.5, 10.1, 100}}), 1},
      {"day 32, five entries", with({{20240332, 901, 10.5, 10.1, 100}}), 1},
      {"date 0", with({{0, 10.0, 901, 10.5, 10.1, 100}}), 1},
      {"a date as text", with({{"20240399", 10.0, 902, 10.5, 10.1, 100}}), 1},
      {"a year before any market", with({{10000101, 10.0, 902, 10.5, 10.1, 100}}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Json reply = {{"errorNo", 0}, {"results", c.rows}};
    _HQData_<_HQ_stock_time> five;
    {
      hqtest::LogCapture log;
      _HQDataConvert_::convFiveDayTimeData(reply, five);
      // Told like any row that cannot be read.
      EXPECT_EQ(log.count("[ERROR]分时数据结构化数据出现异常:["), c.dropped);
    }
    _HQData_<_HQ_stock_time> one;
    _HQDataConvert_::convTimeData(reply, one);
    EXPECT_FALSE(five.isFail());
    EXPECT_EQ(datesOf(five), (std::vector<int32_t>{20240226, 20240227, 20240228, 20240229, 20240301}));
    EXPECT_EQ(five.data.size(), 15u);
    EXPECT_EQ(datesOf(one), std::vector<int32_t>{20240301});
    EXPECT_EQ(one.data.size(), 3u);
  }
}

namespace {

// A day bar [date, open, high, close, low, volume, amount, MA5..MA30] with
// its prices around `close` (in cents, as sent).
Json bar(int32_t date, int close) {
  return {date, close - 10, close + 20, close, close - 20, 500000, 98765.5, close, close, close, close};
}

Json unpriced(int32_t date) { return {date, "--", "NaN", "", nullptr, "--", "--", "--", "--", "--", "--"}; }

}  // namespace

// Bars come oldest first, each date once, and only with a price: drawn as
// sent, bars out of date order would make a mirrored chart (averages going
// back and forth), a date sent twice would be drawn twice, and bars
// without a single number an empty chart on a made-up scale.
TEST(HQChartConvert, KLineBarsComeOldestFirstEachDateOnceAndOnlyWithPrices) {
  struct Case {
    const char* what;
    Json rows;
    std::vector<std::string> dates;
    std::vector<float> closes;
    size_t logged;
  } cases[] = {
      {"in order",
       {bar(20261207, 1000), bar(20261208, 1010), bar(20261209, 1020)},
       {"20261207", "20261208", "20261209"},
       {10.0f, 10.1f, 10.2f},
       0},
      {"newest first",
       {bar(20261209, 1020), bar(20261208, 1010), bar(20261207, 1000)},
       {"20261207", "20261208", "20261209"},
       {10.0f, 10.1f, 10.2f},
       0},
      {"shuffled",
       {bar(20261208, 1010), bar(20261210, 1030), bar(20261207, 1000), bar(20261209, 1020)},
       {"20261207", "20261208", "20261209", "20261210"},
       {10.0f, 10.1f, 10.2f, 10.3f},
       0},
      // The later row of a date is the bar as the day went on.
      {"a date sent again later",
       {bar(20261207, 1000), bar(20261208, 1010), bar(20261208, 1015)},
       {"20261207", "20261208"},
       {10.0f, 10.15f},
       1},
      {"a date sent three times, out of order",
       {bar(20261208, 1010), bar(20261207, 1000), bar(20261208, 1011), bar(20261208, 1012)},
       {"20261207", "20261208"},
       {10.0f, 10.12f},
       2},
      // One bar without prices among priced ones keeps its place (a gap).
      {"one bar without a number",
       {bar(20261207, 1000), unpriced(20261208), bar(20261209, 1020)},
       {"20261207", "20261208", "20261209"},
       {10.0f, NAN, 10.2f},
       0},
      {"every number unreadable", {unpriced(20261209), unpriced(20261207), unpriced(20261208)}, {}, {}, 1},
      {"no bars", Json::array(), {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hqtest::LogCapture log;
    _HQData_<_HQ_stock_his> data;
    _HQDataConvert_::convKData(Json{{"errorNo", 0}, {"results", c.rows}}, data);
    // Bars without a price take the way of an empty reply: no bars, no
    // failure.
    EXPECT_FALSE(data.isFail());
    std::vector<std::string> dates;
    for (const _HQ_stock_his& b : data.data) dates.push_back(b.date);
    EXPECT_EQ(dates, c.dates);
    EXPECT_EQ(data.data.size(), c.closes.size());
    if (data.data.size() != c.closes.size()) continue;
    for (size_t i = 0; i < c.closes.size(); ++i) {
      if (std::isnan(c.closes[i])) {
        EXPECT_TRUE(std::isnan(data.data[i].endPri)) << i;
      } else {
        EXPECT_FLOAT_EQ(data.data[i].endPri, c.closes[i]) << i;
        // Every field of a bar moves with it.
        EXPECT_FLOAT_EQ(data.data[i].MA5, c.closes[i]) << i;
        EXPECT_FLOAT_EQ(data.data[i].highPri, c.closes[i] + 0.2f) << i;
      }
    }
    EXPECT_EQ(log.count("[ERROR]股票历史数据结构化数据出现异常:["), c.logged);
  }
}

// A K-line row dated with no day of the calendar (101, 20261399) would sort
// after every real bar, and the running week or month would merge into
// it; a time-line date must not let years up to 9999 through, nor numbers
// whose year wraps in the calendar's. Both take one rule: a day of the
// calendar in the years a market can have.
TEST(HQChartConvert, RowsOfNoMarketDayAreDroppedFromTimeLinesAndKLines) {
  const std::vector<int32_t> days = {20240226, 20240227, 20240228, 20240229, 20240301};
  struct Case {
    const char* what;
    Json date;
  } cases[] = {
      {"101", 101},
      {"month 13, day 99", 20261399},
      {"a 29 February outside a leap year", 20250229},
      {"date 0", 0},
      {"a negative date", -20240304},
      {"the year before the first market year", 19891231},
      {"the year after the last", 21010101},
      {"year 9999", 99991231},
      {"a year that wraps in the calendar's (214748)", 2147481231},
      {"a date as text", "20240399"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The bad row after the real days, as a broken feed sends it: the
      // last bar again with another date.
      Json bars = Json::array();
      for (size_t i = 0; i < days.size(); ++i) bars.push_back(bar(days[i], 1000 + static_cast<int>(i) * 10));
      Json again = bars.back();
      again[0] = c.date;
      bars.push_back(again);
      hqtest::LogCapture log;
      _HQData_<_HQ_stock_his> data;
      _HQDataConvert_::convKData(Json{{"errorNo", 0}, {"results", bars}}, data);
      std::vector<std::string> dates;
      for (const _HQ_stock_his& b : data.data) dates.push_back(b.date);
      EXPECT_EQ(dates, (std::vector<std::string>{"20240226", "20240227", "20240228", "20240229", "20240301"}));
      EXPECT_EQ(log.count("[ERROR]股票历史数据结构化数据出现异常:["), 1u);
    }
    {
      Json rows = daysInOrder({20240226, 20240227, 20240228, 20240229, 20240301});
      rows.push_back({c.date, 10.0, 900, 10.5, 10.1, 100});
      const Json reply = {{"errorNo", 0}, {"results", rows}};
      _HQData_<_HQ_stock_time> five;
      hqtest::LogCapture log;
      _HQDataConvert_::convFiveDayTimeData(reply, five);
      EXPECT_EQ(datesOf(five), days);
      EXPECT_EQ(log.count("[ERROR]分时数据结构化数据出现异常:["), 1u);
      _HQData_<_HQ_stock_time> one;
      _HQDataConvert_::convTimeData(reply, one);
      EXPECT_EQ(datesOf(one), std::vector<int32_t>{20240301});
    }
  }
  // The first and the last days of the market years are days.
  _HQData_<_HQ_stock_his> edges;
  _HQDataConvert_::convKData(Json{{"errorNo", 0}, {"results", {bar(19900101, 1000), bar(21001231, 1010)}}}, edges);
  ASSERT_EQ(edges.data.size(), 2u);
  EXPECT_EQ(edges.data[0].date, "19900101");
  EXPECT_EQ(edges.data[1].date, "21001231");
}

TEST(HQChartConvert, KLineBarsArePricedInCents) {
  _HQData_<_HQ_stock_his> data;
  _HQDataConvert_::convKData(hqtest::fixture("k_line.json"), data);
  ASSERT_EQ(data.data.size(), 2u);
  const _HQ_stock_his& bar = data.data[0];
  EXPECT_EQ(bar.date, "20240104");
  EXPECT_FLOAT_EQ(bar.startPri, 12.34f);
  EXPECT_FLOAT_EQ(bar.highPri, 13.00f);
  EXPECT_FLOAT_EQ(bar.endPri, 12.50f);
  EXPECT_FLOAT_EQ(bar.lowPri, 12.00f);
  EXPECT_FLOAT_EQ(bar.totalCount, 5000.0f);
  EXPECT_FLOAT_EQ(bar.totalPri, 98765.5f);
  EXPECT_FLOAT_EQ(bar.MA5, 12.10f);
  EXPECT_FLOAT_EQ(bar.MA10, 12.20f);
  EXPECT_FLOAT_EQ(bar.MA20, 12.30f);
  EXPECT_FLOAT_EQ(bar.MA30, 12.40f);
  EXPECT_FLOAT_EQ(bar.MA60, 0.0f);

  const _HQ_stock_his& texts = data.data[1];
  EXPECT_EQ(texts.date, "20240105");
  EXPECT_FLOAT_EQ(texts.startPri, 10.10f);
  EXPECT_FLOAT_EQ(texts.lowPri, 9.90f);
  EXPECT_FLOAT_EQ(texts.totalCount, 123456.0f);
  EXPECT_FLOAT_EQ(texts.totalPri, 1.5e8f);
  EXPECT_FLOAT_EQ(texts.MA30, 9.85f);
}

TEST(HQChartConvert, ExRightsKeepFractionalBonusShares) {
  _HQData_<_HQ_stock_Ex_right> data;
  _HQDataConvert_::convEx_rightData(hqtest::fixture("ex_right.json"), data);
  ASSERT_EQ(data.data.size(), 1u);
  const _HQ_stock_Ex_right& e = data.data[0];
  EXPECT_EQ(e.stkMarket, "SH");
  EXPECT_EQ(e.stkCode, "600000");
  EXPECT_EQ(e.stkEx_time, "20230720");
  EXPECT_FLOAT_EQ(e.stkGiveNum, 2.7f);
  EXPECT_FLOAT_EQ(e.stkAllotmentNum, 1.5f);
  EXPECT_FLOAT_EQ(e.stkAllotmentPri, 8.88f);
  EXPECT_FLOAT_EQ(e.stkDividend, 0.32f);
}

TEST(HQChartConvert, TradeDetails) {
  _HQData_<_HQ_trade_his> data;
  _HQDataConvert_::convTradeHis(hqtest::fixture("trade_his.json"), data);
  ASSERT_EQ(data.data.size(), 2u);
  EXPECT_EQ(data.data[0].minute, 1455);
  EXPECT_FLOAT_EQ(data.data[0].pri, 10.52f);
  EXPECT_FLOAT_EQ(data.data[0].count, 300.0f);
  EXPECT_EQ(data.data[0].flag, "1");
  EXPECT_EQ(data.data[1].flag, "0");
}

TEST(HQChartConvert, OrderBookSellsFromTheFifthLevelDown) {
  _HQData_<_HQ_trade_info> data;
  _HQDataConvert_::convTradeInfo(hqtest::fixture("trade_info.json"), data);
  ASSERT_EQ(data.data.size(), 1u);
  const _HQ_trade_info& t = data.data[0];
  EXPECT_EQ(t.stkCode, "600000");
  EXPECT_EQ(t.stkName, "浦发银行");
  EXPECT_EQ(t.type, "9");
  EXPECT_EQ(t.market, "SH");
  EXPECT_EQ(t.time, "20240105150003");
  EXPECT_EQ(t.minute, 900);
  const float sells[] = {t.sell5, t.sell4, t.sell3, t.sell2, t.sell1};
  const float sellCounts[] = {t.sell5Count, t.sell4Count, t.sell3Count, t.sell2Count, t.sell1Count};
  const float buys[] = {t.buy1, t.buy2, t.buy3, t.buy4, t.buy5};
  const float buyCounts[] = {t.buy1Count, t.buy2Count, t.buy3Count, t.buy4Count, t.buy5Count};
  const float expectedSells[] = {10.55f, 10.54f, 10.53f, 10.52f, 10.51f};
  const float expectedSellCounts[] = {500, 400, 300, 200, 100};
  const float expectedBuys[] = {10.50f, 10.49f, 10.48f, 10.47f, 10.46f};
  const float expectedBuyCounts[] = {110, 220, 330, 440, 550};
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(sells[i], expectedSells[i]) << i;
    EXPECT_FLOAT_EQ(sellCounts[i], expectedSellCounts[i]) << i;
    EXPECT_FLOAT_EQ(buys[i], expectedBuys[i]) << i;
    EXPECT_FLOAT_EQ(buyCounts[i], expectedBuyCounts[i]) << i;
  }
  EXPECT_FLOAT_EQ(t.lastPri, 10.40f);
  EXPECT_FLOAT_EQ(t.startPri, 10.41f);
  EXPECT_FLOAT_EQ(t.highPri, 10.60f);
  EXPECT_FLOAT_EQ(t.lowPri, 10.38f);
  EXPECT_FLOAT_EQ(t.curPri, 10.50f);
  EXPECT_FLOAT_EQ(t.totalCount, 1.1e8f);
  EXPECT_FLOAT_EQ(t.totalPri, 1.2e9f);
  EXPECT_FLOAT_EQ(t.outCount, 6.1e7f);
  EXPECT_FLOAT_EQ(t.inCount, 4.9e7f);
  EXPECT_FLOAT_EQ(t.change, 0.1f);
  EXPECT_FLOAT_EQ(t.changePer, 0.96f);
  EXPECT_FLOAT_EQ(t.dealCount, 32100.0f);
  EXPECT_FLOAT_EQ(t.lb, 1.12f);
  EXPECT_FLOAT_EQ(t.pe, 6.8f);
  EXPECT_EQ(t.pinyin, "PFYH");
}

TEST(HQChartConvert, ServerTime) {
  _HQData_<_HQ_time> data;
  _HQDataConvert_::convStockTime(hqtest::fixture("server_time.json"), data);
  ASSERT_EQ(data.data.size(), 1u);
  EXPECT_EQ(data.data[0].stockNum, 4521);
  EXPECT_EQ(data.data[0].HQDate, "20240105");
  EXPECT_EQ(data.data[0].tranMTime, "150003");
  EXPECT_EQ(data.data[0].clienServerTime, "20240105150010");
}
