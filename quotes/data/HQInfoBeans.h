#pragma once

#include <cstdint>
#include <string>

// Beans of the sector quote, finance, server-time and detailed-quote replies.

// A sector quote with its leading stock.
struct _HQ_bk_info {
  std::string bkCode;
  std::string bkName;
  float curPri = 0;
  float highPri = 0;
  float lowPri = 0;
  float startPri = 0;
  float lastEndPri = 0;
  float totalPri = 0;
  float totalCount = 0;
  float stkChangePerc = 0;
  std::string stkCode;
  float change = 0;
  float changePerc = 0;
  std::string stkName;
};

// The finance summary of one stock.
struct _HQ_finance {
  float jlr = 0;
  float jzc = 0;
  float ltag = 0;
  float zgb = 0;
  int32_t season = 0;  // reporting month: 3, 6, 9 or 12

  // "第一季度" ... "第四季度"; every month but 3, 6 and 9 is the fourth.
  std::string seasonDesc() const;
};

// The quote server's time.
struct _HQ_time {
  int32_t stockNum = 0;
  std::string HQDate;
  std::string tranMTime;
  std::string clienServerTime;
};

// A detailed quote.
struct _HQ_detail_info {
  std::string stkCode;
  std::string stkName;
  std::string market;
  std::string type;
  float huanShou = 0;
  float zhenFu = 0;
  float totalMarketCap = 0;
  float circulateValue = 0;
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
  float pe = 0;
};
