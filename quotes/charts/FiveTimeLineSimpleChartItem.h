#pragma once

#include <cstdint>

// One minute of the five-day time line; the chart groups points by `date`.
struct FiveTimeLineSimpleChartItem {
  int32_t curMinute = 0;  // minute of the day: hours * 60 + minutes
  float curPrice = 0;     // last price in that minute
  float totalPrice = 0;   // turnover amount (the screens store 0)
  float avePrice = 0;     // average price of that day so far
  float volNum = 0;       // volume of the minute
  int32_t date = 0;       // trading day as the quote server gives it, printed unchanged
  float lastEndPri = 0;   // previous close of that trading day

  static FiveTimeLineSimpleChartItem initWithCurmin(int32_t curmin, float price, float totalPrice, float avePrice,
                                                    float vol, int32_t date, float lastEndPri) {
    FiveTimeLineSimpleChartItem item;
    item.curMinute = curmin;
    item.curPrice = price;
    item.totalPrice = totalPrice;
    item.avePrice = avePrice;
    item.volNum = vol;
    item.date = date;
    item.lastEndPri = lastEndPri;
    return item;
  }

  bool operator==(const FiveTimeLineSimpleChartItem&) const = default;
};
