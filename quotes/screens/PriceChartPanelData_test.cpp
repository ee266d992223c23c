#include "quotes/screens/PriceChartPanelData.h"

#include <gtest/gtest.h>

namespace price_chart_panel_data_test {

using Period = PriceChartPanelData::Period;
using Rights = PriceChartPanelData::Rights;

KLineSimpleItem bar(const char* date, float close, float ma = 0) {
  return KLineSimpleItem::initWithD(date, close, close, close, close, 1000, ma, ma, ma, ma, 5000);
}

_HQ_stock_Ex_right event(const char* date, float dividend, float give) {
  _HQ_stock_Ex_right e;
  e.stkEx_time = date;
  e.stkDividend = dividend;
  e.stkGiveNum = give;
  return e;
}

FiveTimeLineSimpleChartItem minute(int32_t date, int32_t m, float price, float average = 0) {
  return FiveTimeLineSimpleChartItem::initWithCurmin(m, price, 0, average, 10, date, 9.0f);
}

TEST(PriceChartPanelData, AdjustmentOfOneEventChangesPricesAndAveragesOnItsSideOfTheDate) {
  // Dividend 0.5 and one bonus share: 10.5 before the date is 5.0 forward,
  // 5.0 on or after it 10.5 backward.
  std::vector<_HQ_stock_Ex_right> events = {event("20240110", 0.5f, 1)};
  const PriceChartPanelData::Bars bars = {bar("20240105", 10.5f, 10.5f), bar("20240109", 10.5f),
                                          bar("20240110", 5.0f, 5.0f), bar("20240111", 5.0f, 5.0f)};
  const auto forward = PriceChartPanelData::doStandardBeforeRehabilitationDataWithRehabilitationList(events, bars);
  const auto backward = PriceChartPanelData::doStandardAfterRehabilitationDataWithRehabilitationList(events, bars);
  ASSERT_EQ(forward.size(), 4u);
  ASSERT_EQ(backward.size(), 4u);
  struct Case {
    size_t i;
    float forwardClose, forwardMa, backwardClose, backwardMa;
  };
  const Case cases[] = {
      {0, 5.0f, 5.0f, 10.5f, 10.5f},
      // No averages: none appear (0 stays 0 both ways).
      {1, 5.0f, 0.0f, 10.5f, 0.0f},
      {2, 5.0f, 5.0f, 10.5f, 10.5f},
      {3, 5.0f, 5.0f, 10.5f, 10.5f},
  };
  for (const Case& c : cases) {
    const KLineSimpleItem& f = forward[c.i];
    const KLineSimpleItem& b = backward[c.i];
    EXPECT_FLOAT_EQ(f.endPrice, c.forwardClose) << c.i;
    EXPECT_FLOAT_EQ(f.startPrice, c.forwardClose) << c.i;
    EXPECT_FLOAT_EQ(f.highPrice, c.forwardClose) << c.i;
    EXPECT_FLOAT_EQ(f.lowPrice, c.forwardClose) << c.i;
    EXPECT_FLOAT_EQ(f.ma5, c.forwardMa) << c.i;
    EXPECT_FLOAT_EQ(f.ma30, c.forwardMa) << c.i;
    EXPECT_FLOAT_EQ(b.endPrice, c.backwardClose) << c.i;
    EXPECT_FLOAT_EQ(b.ma10, c.backwardMa) << c.i;
    EXPECT_FLOAT_EQ(b.ma20, c.backwardMa) << c.i;
    // Volume, amount and date never change.
    EXPECT_EQ(f.vol, bars[c.i].vol);
    EXPECT_EQ(b.pri, bars[c.i].pri);
    EXPECT_EQ(f.date, bars[c.i].date);
  }
  // The input stays as it was.
  EXPECT_FLOAT_EQ(bars[0].endPrice, 10.5f);
  EXPECT_FLOAT_EQ(bars[3].endPrice, 5.0f);
}

TEST(PriceChartPanelData, TwoEventsApplyInDateOrderWhateverTheirOrderInTheList) {
  // Delivered latest first; forward adjusts earliest first, backward latest
  // first, so the results tell the order.
  std::vector<_HQ_stock_Ex_right> events = {event("20240120", 1.0f, 0), event("20240110", 0.5f, 1)};
  const PriceChartPanelData::Bars bars = {bar("20240105", 10.5f), bar("20240115", 10.5f), bar("20240125", 5.0f)};
  const auto forward = PriceChartPanelData::doStandardBeforeRehabilitationDataWithRehabilitationList(events, bars);
  EXPECT_EQ(events.front().stkEx_time, "20240110");
  EXPECT_FLOAT_EQ(forward[0].endPrice, 4.0f);  // (10.5 - 0.5) / 2 = 5, then 5 - 1
  EXPECT_FLOAT_EQ(forward[1].endPrice, 9.5f);  // only the later event
  EXPECT_FLOAT_EQ(forward[2].endPrice, 5.0f);
  const auto backward = PriceChartPanelData::doStandardAfterRehabilitationDataWithRehabilitationList(events, bars);
  EXPECT_EQ(events.front().stkEx_time, "20240120");
  EXPECT_FLOAT_EQ(backward[0].endPrice, 10.5f);
  EXPECT_FLOAT_EQ(backward[1].endPrice, 21.5f);  // 0.5 + 10.5 × 2
  EXPECT_FLOAT_EQ(backward[2].endPrice, 12.5f);  // 1 + 5, then 0.5 + 6 × 2
}

TEST(PriceChartPanelData, NoEventsOrABrokenEventLeaveTheBarsAsTheyAre) {
  const PriceChartPanelData::Bars bars = {bar("20240105", 10.5f), bar("20240125", 5.0f)};
  std::vector<_HQ_stock_Ex_right> none;
  EXPECT_EQ(PriceChartPanelData::doStandardBeforeRehabilitationDataWithRehabilitationList(none, bars), bars);
  EXPECT_EQ(PriceChartPanelData::doStandardAfterRehabilitationDataWithRehabilitationList(none, bars), bars);
  // A bonus count of -1 would divide by zero.
  std::vector<_HQ_stock_Ex_right> broken = {event("20240110", 0.5f, -1)};
  const auto forward = PriceChartPanelData::doStandardBeforeRehabilitationDataWithRehabilitationList(broken, bars);
  EXPECT_EQ(forward, bars);
}

TEST(PriceChartPanelData, FiveDayRowsAreRepairedSortedGroupedAndGapFilled) {
  EXPECT_TRUE(PriceChartPanelData::standardFiveTimeData({}).empty());
  // A minute that goes back within a day repeats the one before it, a
  // minute on; later days come first and are sorted back.
  const std::vector<FiveTimeLineSimpleChartItem> rows = {
      minute(20240103, 570, 0.0f),        minute(20240103, 571, 0.0f, 0),      minute(20240103, 572, 9.8f, 9.7f),
      minute(20240102, 10, 10.1f, 10.0f), minute(20240102, 11, 10.2f, 10.05f), minute(20240102, 0, 10.9f, 10.9f),
  };
  const auto days = PriceChartPanelData::standardFiveTimeData(rows);
  ASSERT_EQ(days.size(), 2u);
  ASSERT_EQ(days[0].size(), 3u);
  EXPECT_EQ(days[0][2].curMinute, 12);
  EXPECT_FLOAT_EQ(days[0][2].curPrice, 10.2f);
  EXPECT_FLOAT_EQ(days[0][2].avePrice, 10.05f);
  EXPECT_FLOAT_EQ(days[0][2].volNum, 10);
  // The second day opened without a price: it starts at the last price of
  // the day before and carries it on until a price comes.
  ASSERT_EQ(days[1].size(), 3u);
  EXPECT_EQ(days[1][0].date, 20240103);
  EXPECT_FLOAT_EQ(days[1][0].curPrice, 10.2f);
  EXPECT_FLOAT_EQ(days[1][0].avePrice, 10.05f);
  EXPECT_FLOAT_EQ(days[1][1].curPrice, 10.2f);
  EXPECT_FLOAT_EQ(days[1][2].curPrice, 9.8f);
  // A day that opens with a price keeps its zeros.
  const auto kept = PriceChartPanelData::standardFiveTimeData(
      {minute(20240102, 570, 10), minute(20240103, 570, 9.5f), minute(20240103, 571, 0)});
  EXPECT_FLOAT_EQ(kept[1][1].curPrice, 0);
}

TEST(PriceChartPanelData, AdjustedSeriesFollowNewBarsAndNewEvents) {
  PriceChartPanelData data;
  data.setBars(Period::Day, {bar("20240105", 10.5f), bar("20240111", 5.0f)});
  data.setBars(Period::Week, {bar("20240105", 10.5f)});
  // Before the events: nothing to show, or the bars where the panel wants.
  EXPECT_TRUE(data.series(Period::Day, Rights::Before, false).empty());
  EXPECT_FLOAT_EQ(data.series(Period::Day, Rights::Before, true)[0].endPrice, 10.5f);

  data.setRights({event("20240110", 0.5f, 1)});
  EXPECT_FLOAT_EQ(data.series(Period::Day, Rights::Before, false)[0].endPrice, 5.0f);
  EXPECT_FLOAT_EQ(data.series(Period::Week, Rights::After, false)[0].endPrice, 10.5f);
  EXPECT_FLOAT_EQ(data.series(Period::Day, Rights::None, false)[0].endPrice, 10.5f);

  // New day bars: the day's copy is computed again, the week's stays.
  data.setBars(Period::Day, {bar("20240105", 12.5f)});
  EXPECT_TRUE(data.beforekDataArr.empty());
  EXPECT_FALSE(data.afterkWeeDataArr.empty());
  EXPECT_FLOAT_EQ(data.series(Period::Day, Rights::Before, false)[0].endPrice, 6.0f);
  // New events: every copy again.
  data.setRights({event("20240110", 0.5f, 4)});
  EXPECT_TRUE(data.afterkWeeDataArr.empty());
  EXPECT_FLOAT_EQ(data.series(Period::Day, Rights::Before, false)[0].endPrice, 2.4f);
  // Once events are known an empty list changes nothing.
  data.setRights({});
  EXPECT_EQ(data.rightListArr.size(), 1u);
}

TEST(PriceChartPanelData, AStockWithoutEventsShowsItsBarsAsAdjusted) {
  PriceChartPanelData data;
  data.setBars(Period::Month, {bar("20240105", 10.5f)});
  data.setRights({});
  EXPECT_TRUE(data.hasRightData());
  EXPECT_EQ(data.series(Period::Month, Rights::Before, false), data.kMonthDataArr);
  EXPECT_EQ(data.series(Period::Month, Rights::After, false), data.kMonthDataArr);
}

TEST(PriceChartPanelData, KindsAndToggleTitles) {
  EXPECT_EQ(PriceChartPanelData::periodOfKind("1"), Period::Day);
  EXPECT_EQ(PriceChartPanelData::periodOfKind("7"), Period::Week);
  EXPECT_EQ(PriceChartPanelData::periodOfKind("30"), Period::Month);
  for (const char* other : {"", "5", "01", "7 "}) EXPECT_FALSE(PriceChartPanelData::periodOfKind(other)) << other;
  EXPECT_EQ(PriceChartPanelData::rightsOfTitle("除权"), Rights::None);
  EXPECT_EQ(PriceChartPanelData::rightsOfTitle("不复权"), Rights::None);
  EXPECT_EQ(PriceChartPanelData::rightsOfTitle("前复权"), Rights::Before);
  EXPECT_EQ(PriceChartPanelData::rightsOfTitle("后复权"), Rights::After);
}

}  // namespace price_chart_panel_data_test
