/*
 * Sends Hong Kong connect requests and routes their answers to the delegate. Each request method
 * builds an address with its own funcNo and hands it to send() together with a name. That name
 * comes back with the reply in httpServiceDataDidBack, which looks it up in a table of branches,
 * and the branch calls the matching delegate callback. The name in send() and the key in the table
 * must therefore be spelled alike, since an answer with an unknown name is dropped silently.
 */
#include "trade/TradeGGService.h"

#include <functional>
#include <map>
#include <utility>

#include "trade/TradeAnswer.h"
#include "trade/TradeRequest.h"

using Json = nlohmann::json;

namespace {

using GGBranch = std::function<void(const TradeAnswer&, TradeServiceDelegate&)>;

// Every text from a caller passes through here before it enters a request, while the server
// address and commonInput() go in as they are. A new parameter should take the same way.
std::string ggText(std::string_view text) { return TradeRequest::value(text); }

// The table is a function-local static, so it is built once, on the first answer, and only read
// afterwards. Its branches capture nothing and get the answer and the delegate as arguments, which
// lets all service objects share it.
const std::map<std::string, GGBranch>& ggBranches() {
  static const std::map<std::string, GGBranch> table = {
      {"trade_queryGGPosition",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         // The one branch that converts its rows: each passes through parseGGPositionData, whereas
         // the order and deal queries hand over the rows as the server sent them.
         d.tradeQueryGGPosition(a.success, a.message, a.list(&TradeDataTransfer::parseGGPositionData));
       }},
      {"trade_queryGGCancelOrder",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         // Rows go out unconverted, so the receiver reads them by the server's own keys.
         d.tradeQueryGGCancelOrder(a.success, a.message, a.rows());
       }},
      {"trade_ggCancelOrder",
       [](const TradeAnswer& a, TradeServiceDelegate& d) { d.tradeGgCancelOrder(a.success, a.message); }},
      {"trade_queryGGTodayTrust",
       [](const TradeAnswer& a, TradeServiceDelegate& d) { d.tradeQueryGGTodayTrust(a.success, a.message, a.rows()); }},
      {"trade_queryGGHistoryTrust",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.tradeQueryGGHistoryTrust(a.success, a.message, a.rows());
       }},
      {"trade_queryGGTodayTrade",
       [](const TradeAnswer& a, TradeServiceDelegate& d) { d.tradeQueryGGTodayTrade(a.success, a.message, a.rows()); }},
      {"trade_queryGGHistoryTrade",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         d.tradeQueryGGHistoryTrade(a.success, a.message, a.rows());
       }},
      // The stock lookup's answer is accepted and not delivered: the
      // interface has no callback for it.
      {"trade_getGGStockList", [](const TradeAnswer&, TradeServiceDelegate&) {}},
      {"trade_getGGStockInfo",
       [](const TradeAnswer& a, TradeServiceDelegate& d) {
         // Only one row is expected here. With an empty result list the callback still reports
         // success but carries no row, so a receiver must check for that before reading the terms.
         d.tradeGetGGStockInfo(a.success, a.message, a.firstRow());
       }},
      {"trade_ggPlaceOrder",
       [](const TradeAnswer& a, TradeServiceDelegate& d) { d.tradeGgPlaceOrder(a.success, a.message, a.firstRow()); }},
  };
  return table;
}

}  // namespace

// The delegate is taken as a weak pointer, so the service does not keep it alive; whoever creates
// the service must hold the delegate for as long as answers are wanted.
std::shared_ptr<TradeGGService> TradeGGService::initWithDelegate(std::weak_ptr<TradeServiceDelegate> delegate) {
  return std::make_shared<TradeGGService>(Passkey{}, std::move(delegate));
}

// The constructor has to be public because make_shared calls it, and it takes a Passkey as its
// first argument for that reason.
TradeGGService::TradeGGService(Passkey, std::weak_ptr<TradeServiceDelegate> delegate)
    : TradeService(Passkey{}, std::move(delegate)) {}

// The values fill the %@ marks in order, so the two empty texts must keep the third and fifth
// place; leaving one out would shift the stock code into the wrong field.
void TradeGGService::queryGGPosition(const std::string& /*stockAccount*/, const std::string& stockCode,
                                     const std::string& /*exchangeType*/) {
  // Both fields go empty, as with the stock positions request.
  send(TradeRequest::fill("%@%@&stock_account=%@&funcNo=301605&stock_code=%@&exchange_type=%@",
                          {kGGServer, commonInput(), "", ggText(stockCode), ""}),
       "trade_queryGGPosition");
}

void TradeGGService::queryGGCancelOrder(const std::string& entrustBs) {
  send(TradeRequest::fill("%@%@&funcNo=301610&entrust_bs=%@", {kGGServer, commonInput(), ggText(entrustBs)}),
       "trade_queryGGCancelOrder");
}

// The answer brings back only success and message, no row, so a caller who wants the order's new
// state has to query again.
void TradeGGService::cancelGGOrder(const std::string& entrustNo, const std::string& batchFlag) {
  send(TradeRequest::fill("%@%@&funcNo=301604&entrust_no=%@&batch_flag=%@",
                          {kGGServer, commonInput(), ggText(entrustNo), ggText(batchFlag)}),
       "trade_ggCancelOrder");
}

void TradeGGService::queryGGTodayTrust(const std::string& entrustBs) {
  send(TradeRequest::fill("%@%@&funcNo=301606&entrust_bs=%@", {kGGServer, commonInput(), ggText(entrustBs)}),
       "trade_queryGGTodayTrust");
}

// The dates travel as begin_time and end_time exactly in the form the caller chose; keeping the
// beginning before the end is left to the caller.
void TradeGGService::queryGGHistoryTrust(const std::string& entrustBs, const std::string& beginDate,
                                         const std::string& endDate) {
  send(TradeRequest::fill("%@%@&funcNo=301608&entrust_bs=%@&begin_time=%@&end_time=%@",
                          {kGGServer, commonInput(), ggText(entrustBs), ggText(beginDate), ggText(endDate)}),
       "trade_queryGGHistoryTrust");
}

void TradeGGService::queryGGTodayTrade(const std::string& entrustBs) {
  send(TradeRequest::fill("%@%@&funcNo=301607&entrust_bs=%@", {kGGServer, commonInput(), ggText(entrustBs)}),
       "trade_queryGGTodayTrade");
}

// Differs from the order history only in funcNo, 301609 instead of 301608, and in the answer name.
// Both must change together, or deals would arrive in the callback for orders.
void TradeGGService::queryGGHistoryTrade(const std::string& entrustBs, const std::string& beginDate,
                                         const std::string& endDate) {
  send(TradeRequest::fill("%@%@&funcNo=301609&entrust_bs=%@&begin_time=%@&end_time=%@",
                          {kGGServer, commonInput(), ggText(entrustBs), ggText(beginDate), ggText(endDate)}),
       "trade_queryGGHistoryTrade");
}

void TradeGGService::getGGStockList(const std::string& stockCode) {
  // This request carries no commonInput(), so the format writes the question mark itself; the
  // other formats put commonInput() right behind the address and go on with an ampersand.
  send(TradeRequest::fill("%@?funcNo=301600&stock_code=%@", {kGGServer, ggText(stockCode)}), "trade_getGGStockList");
}

void TradeGGService::getGGStockInfo(const std::string& stockCode, const std::string& entrustBs) {
  send(TradeRequest::fill("%@%@&funcNo=301602&stock_code=%@&entrust_bs=%@",
                          {kGGServer, commonInput(), ggText(stockCode), ggText(entrustBs)}),
       "trade_getGGStockInfo");
}

// All six parameters are texts, so the compiler does not notice two swapped arguments. The values
// below must follow the order of the fields in the format: account, code, price, amount, exchange
// type, entrust_bs.
void TradeGGService::ggPlaceOrder(const std::string& stockAccount, const std::string& stockCode,
                                  const std::string& entrustPrice, const std::string& entrustAmount,
                                  const std::string& exchangeType, const std::string& entrustBs) {
  send(TradeRequest::fill("%@%@&funcNo=301603&stock_account=%@&stock_code=%@&entrust_price=%@&entrust_amount=%@"
                          "&exchange_type=%@&entrust_bs=%@",
                          {kGGServer, commonInput(), ggText(stockAccount), ggText(stockCode), ggText(entrustPrice),
                           ggText(entrustAmount), ggText(exchangeType), ggText(entrustBs)}),
       "trade_ggPlaceOrder");
}

void TradeGGService::httpServiceDataDidBack(const Json& data, const std::string& name, const Json& /*userInfo*/) {
  auto service = delegate();
  // Without a delegate there is nobody to tell, so the answer is dropped before any of it is read.
  if (!service) return;
  TradeAnswer answer(data);
  auto branch = ggBranches().find(name);
  // An inherited request's name has no entry here, so the lookup ends at end() and no callback
  // runs.
  if (branch != ggBranches().end()) branch->second(answer, *service);
}
