/*
 * Checks that both initWithCurmin factories put each argument into its own field, by reading the
 * fields back.
 */
#include "quotes/charts/TimeLineSimpleChartItem.h"

#include <gtest/gtest.h>

#include "quotes/charts/FiveTimeLineSimpleChartItem.h"

namespace time_line_simple_chart_item_test {

TEST(TimeLineSimpleChartItem, InitialisersStoreInArgumentOrder) {
  // The values all differ, so swapped arguments would fail a check, and all are exact in binary,
  // so EXPECT_EQ needs no tolerance.
  const auto point = TimeLineSimpleChartItem::initWithCurmin(570, 10.5f, 2000.0f, 10.25f, 300.0f);
  EXPECT_EQ(point.curMinute, 570);
  EXPECT_EQ(point.curPrice, 10.5f);
  EXPECT_EQ(point.totalPrice, 2000.0f);
  EXPECT_EQ(point.avePrice, 10.25f);
  EXPECT_EQ(point.volNum, 300.0f);
  EXPECT_EQ(point.position, 0.0f);  // so the chart draws no position line

  const auto withPosition = TimeLineSimpleChartItem::initWithCurmin(570, 10.5f, 2000.0f, 10.25f, 300.0f, 42.5f);
  EXPECT_EQ(withPosition.position, 42.5f);
  // With its position cleared, the copy must equal the first point: the two overloads may differ
  // in that field alone.
  TimeLineSimpleChartItem same = withPosition;
  same.position = 0;
  EXPECT_EQ(same, point);
}

TEST(FiveTimeLineSimpleChartItem, InitialiserStoresInArgumentOrder) {
  // Minutes count from midnight: 900 is 15 * 60, or 15:00.
  const auto point = FiveTimeLineSimpleChartItem::initWithCurmin(900, 10.5f, 0.0f, 10.25f, 300.0f, 20240517, 10.0f);
  EXPECT_EQ(point.curMinute, 900);
  EXPECT_EQ(point.curPrice, 10.5f);
  EXPECT_EQ(point.totalPrice, 0.0f);
  EXPECT_EQ(point.avePrice, 10.25f);
  EXPECT_EQ(point.volNum, 300.0f);
  EXPECT_EQ(point.date, 20240517);
  EXPECT_EQ(point.lastEndPri, 10.0f);
}

}  // namespace time_line_simple_chart_item_test
