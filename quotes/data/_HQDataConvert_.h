#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "quotes/data/HQChartBeans.h"
#include "quotes/data/HQInfoBeans.h"
#include "quotes/data/HQListBeans.h"
#include "quotes/data/HQPoolBeans.h"
#include "quotes/data/HQReply.h"
#include "quotes/data/_HQData_.h"
#include "quotes/data/_HQ_stock_info.h"

// The converters of quote replies. Each takes the reply (a parsed tree or a
// document read from the reply text; no reply when none arrived) and a new
// holder, reads the envelope {"errorNo",
// "errorInfo", "results"} and turns every row of "results" into one bean.
// A row that does not fit the converter's map is dropped and logged with
// "[ERROR]"; the other rows are kept. The result (error number, text and
// beans) is read from the holder; converters never throw and keep no state,
// so they may run on any thread.
class _HQDataConvert_ {
 public:
  using Json = nlohmann::json;
  using StockInfoList = _HQData_<std::shared_ptr<_HQ_stock_info>>;

  // The envelope: no reply (no connection) gives -1 "网络不可用，请检查您的
  // 网络！"; an error status with no envelope gives -2 "行情服务器出错(HTTP
  // <status>)，请稍后再试"; a text that is no JSON (an error page, or far
  // larger than any real reply), a reply that is no envelope object, or
  // whose "errorNo" is no number or numeric text, gives -9999
  // "行情数据解析异常!请重试".
  static void convHeadtoData(HQDataHead& data, const HQReply& reply);

  // Quote lists and details.
  static void convStockInfo(const HQReply& reply, StockInfoList& data);
  static void convPerDetailInfo(const HQReply& reply, StockInfoList& data);
  static void convHKStockDetailInfo(const HQReply& reply, StockInfoList& data);
  static void convHKStockInfo(const HQReply& reply, StockInfoList& data);
  static void convServerSelStockInfo(const HQReply& reply, StockInfoList& data);
  static void convUpLeadPlat(const HQReply& reply, _HQData_<std::shared_ptr<_HQ_UpLeadingPlat_info>>& data);
  static void convDetailInfo(const HQReply& reply, _HQData_<_HQ_detail_info>& data);

  // Charts, trade details and the order book.
  // One trading day's time line, and the five-day one: the newest day (five
  // days), whatever the order their dates came in, each minute of a day
  // once, inside the sessions (09:30-12:00, 13:00-16:00); with dates on
  // every row the points are sorted by date and minute. Other rows, and
  // rows dated with a day the calendar does not have, are dropped and
  // logged.
  static void convTimeData(const HQReply& reply, _HQData_<_HQ_stock_time>& data);
  static void convFiveDayTimeData(const HQReply& reply, _HQData_<_HQ_stock_time>& data);
  // Bars oldest first whatever the order they came in, each date once (the
  // last row sent of it); bars none of which has a price are no bars.
  static void convKData(const HQReply& reply, _HQData_<_HQ_stock_his>& data);
  static void convEx_rightData(const HQReply& reply, _HQData_<_HQ_stock_Ex_right>& data);
  static void convTradeHis(const HQReply& reply, _HQData_<_HQ_trade_his>& data);
  static void convTradeInfo(const HQReply& reply, _HQData_<_HQ_trade_info>& data);
  static void convStockTime(const HQReply& reply, _HQData_<_HQ_time>& data);

  // Pools, sectors and finance.
  static void convStockBase(const HQReply& reply, _HQData_<_HQ_stock_base>& data);
  static void convHKStockBase(const HQReply& reply, _HQData_<_HQ_stock_base>& data);
  static void convBKBaseInfo(const HQReply& reply, _HQData_<_HQ_bk_base>& data);
  static void convBKDetailInfo(const HQReply& reply, _HQData_<_HQ_bk_info>& data);
  static void convFinanceInfo(const HQReply& reply, _HQData_<_HQ_finance>& data);

  // Keyed rows of the money-flow and new-share servlet.
  static void convFlowsInfo(const HQReply& reply, _HQData_<std::shared_ptr<_HQ_Flows_info_>>& data);
  static void convNewShareDateInfo(const HQReply& reply, _HQData_<std::shared_ptr<_NewShareDate_info_>>& data);
};
