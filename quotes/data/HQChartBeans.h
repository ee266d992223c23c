#pragma once

#include <cstdint>
#include <string>

// Beans of the chart, trade-detail and order-book replies. Prices, amounts
// and volumes are single-precision as the server sends them.

// One time-line point.
struct _HQ_stock_time {
  int32_t date = 0;  // trading day
  int32_t minute = 0;
  float curPri = 0;
  float avePri = 0;  // average price
  float count = 0;   // volume of the minute
  float lastEndPri = 0;
};

// One ex-rights event.
struct _HQ_stock_Ex_right {
  std::string stkMarket;
  std::string stkCode;
  std::string stkEx_time;  // yyyymmdd
  float stkGiveNum = 0;    // bonus shares; fractional counts such as 2.7 occur
  float stkAllotmentNum = 0;
  float stkAllotmentPri = 0;
  float stkDividend = 0;
};

// One K-line bar.
struct _HQ_stock_his {
  std::string date;  // yyyymmdd
  float startPri = 0;
  float endPri = 0;
  float highPri = 0;
  float lowPri = 0;
  float totalCount = 0;
  float totalPri = 0;
  float MA5 = 0;
  float MA10 = 0;
  float MA20 = 0;
  float MA30 = 0;
  float MA60 = 0;
};

// One trade detail.
struct _HQ_trade_his {
  int32_t minute = 0;
  float pri = 0;
  float count = 0;
  std::string flag;  // direction mark as sent
};

// The five-level quote of one stock.
struct _HQ_trade_info {
  std::string stkCode;
  std::string stkName;
  std::string market;
  std::string type;
  std::string time;
  int32_t minute = 0;
  float sell5 = 0, sell5Count = 0;
  float sell4 = 0, sell4Count = 0;
  float sell3 = 0, sell3Count = 0;
  float sell2 = 0, sell2Count = 0;
  float sell1 = 0, sell1Count = 0;
  float buy1 = 0, buy1Count = 0;
  float buy2 = 0, buy2Count = 0;
  float buy3 = 0, buy3Count = 0;
  float buy4 = 0, buy4Count = 0;
  float buy5 = 0, buy5Count = 0;
  float lastPri = 0;
  float startPri = 0;
  float highPri = 0;
  float lowPri = 0;
  float curPri = 0;
  float totalCount = 0;
  float totalPri = 0;
  float outCount = 0;
  float inCount = 0;
  float change = 0;
  float changePer = 0;
  float dealCount = 0;
  float lb = 0;
  float pe = 0;
  std::string pinyin;
};
