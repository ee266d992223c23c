#pragma once

#include <cstdint>

// One minute of the intraday time line. Values only; the chart and the
// panels rewrite points in place when they tidy a series.
struct TimeLineSimpleChartItem {
  int32_t curMinute = 0;  // minute of the day: hours * 60 + minutes (570 is 09:30)
  float curPrice = 0;     // last price in that minute
  float totalPrice = 0;   // turnover amount (0 for server rows)
  float avePrice = 0;     // average price of the day so far
  float volNum = 0;       // volume of the minute
  float position = 0;     // 0..100, drawn in the volume pane when the last point's is above 0

  static TimeLineSimpleChartItem initWithCurmin(int32_t curmin, float price, float totalPrice, float avePrice,
                                                float vol) {
    TimeLineSimpleChartItem item;
    item.curMinute = curmin;
    item.curPrice = price;
    item.totalPrice = totalPrice;
    item.avePrice = avePrice;
    item.volNum = vol;
    return item;
  }
  static TimeLineSimpleChartItem initWithCurmin(int32_t curmin, float price, float totalPrice, float avePrice,
                                                float vol, float position) {
    TimeLineSimpleChartItem item = initWithCurmin(curmin, price, totalPrice, avePrice, vol);
    item.position = position;
    return item;
  }

  bool operator==(const TimeLineSimpleChartItem&) const = default;
};
