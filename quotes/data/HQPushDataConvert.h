#pragma once

#include <nlohmann/json.hpp>

#include "quotes/data/HQPushBeans.h"
#include "quotes/data/_HQData_.h"

// Turns quote replies in the quote server's envelope into the push beans
// that the push channel otherwise fills from its packets. Same envelope and
// row rules as _HQDataConvert_: bad rows are dropped and logged.
class HQPushDataConvert {
 public:
  using Json = nlohmann::json;

  static void convHeadtoData(HQDataHead& data, const Json& reply);
  // Rows: code, minute, price, volume, average price, lead.
  static void convTimeData_push(const Json& reply, _HQData_<HQ_push_stock_time>& data);
  // Rows: code, minute, price, volume, buy/sell mark.
  static void convTradeHis_push(const Json& reply, _HQData_<HQ_push_trade_his>& data);
  // Rows of 29: code, high, low, now, buy, sell, bid prices 1-5, bid volumes
  // 1-5, ask prices 1-5, ask volumes 1-5, volume, amount, deal count.
  static void convTradeInfo_push(const Json& reply, _HQData_<HQ_push_trade_info>& data);
};
