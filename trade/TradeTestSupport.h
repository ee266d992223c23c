/*
 * Lets a trade test run against local servers and read back what the services reported. A test
 * keeps a TradeHosts alive, hands a RecordingDelegate to a service, starts requests and calls
 * waitIdle, after which `calls` holds the callbacks in order of arrival. The overrides turn their
 * arguments into a Call through the toJson overloads and add(), so records of different types can
 * be compared as plain JSON. TradeHosts and LogCapture change shared state when built and put it
 * back or clear it when destroyed, so their lifetimes have to enclose the requests and log output
 * they serve.
 */
#pragma once

// Test support of the trade tests: a delegate that records every callback
// with its detail as JSON, and one loopback server per servlet host with
// the host table pointing the service addresses at them.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HostTable.h"
#include "platform/testing/LoopbackServer.h"
#include "trade/TradeServiceDelegate.h"

namespace tradetest {

using Json = nlohmann::json;
using Message = TradeServiceDelegate::Message;

// A record as a dictionary of its fields.
template <class Bean>
Json toJson(const Bean& bean) {
  // Keys come from the table of the record and values through its member pointers. A
  // TransferSubmitObj with "7" and "1" becomes {"serial_no": "7", "bktrans_status": "1"}; an empty
  // member is written as "", not left out.
  Json out = Json::object();
  for (const auto& field : Bean::fields()) out[field.name] = bean.*field.member;
  return out;
}
// Has to stay above the list template. The records live in the global namespace, so
// argument-dependent lookup does not search tradetest, and a later overload would not be found;
// the list would then try the general template, which needs fields().
inline Json toJson(const TradeStockSuggestion& s) {
  return Json{
      {"DisplayText", s.DisplayText}, {"DisplaySubText", s.DisplaySubText}, {"CustomObject", toJson(s.CustomObject)}};
}
template <class Bean>
Json toJson(const std::optional<Bean>& bean) {
  // Keeps an absent record (null) apart from a record whose texts are empty (a dictionary).
  return bean ? toJson(*bean) : Json();
}
// A list also fits the plain optional overload above; this one is chosen because it is the more
// specialized template.
template <class Bean>
Json toJson(const std::optional<std::vector<Bean>>& list) {
  // No list gives null, while a list without records gives [], so a test can tell the two replies
  // apart.
  if (!list) return Json();
  Json out = Json::array();
  for (const auto& bean : *list) out.push_back(toJson(bean));
  return out;
}

// One callback as it arrived. `detail` is null for nothing and for the
// callbacks without a detail; lists of records are lists of dictionaries.
struct Call {
  // The method's name as each override spells it out in a string literal. Renaming a method does
  // not change it, so the literal and the expectations of the tests have to follow by hand.
  std::string callback;
  bool success = false;
  Message msg;
  Json detail;
};

class RecordingDelegate : public TradeServiceDelegate {
 public:
  // Grows by one Call per callback and is never emptied here. No lock guards it, unlike the lines
  // of LogCapture, so callbacks and reads have to happen on one thread.
  std::vector<Call> calls;

  // Null before the first callback. The pointer leads into `calls`, so a further callback may
  // invalidate it when the vector grows; fetch it again after each wait.
  const Call* last() const { return calls.empty() ? nullptr : &calls.back(); }

  void tradeLoginSuc(bool s, const Message& m, const List<TradeLoginResults>& t, const Json& a,
                     const Json& c) override {
    // The only callback with three details, gathered in one dictionary so that they fit the single
    // `detail`. The trade results go through toJson; the other two are JSON already and are stored
    // as they came.
    add("tradeLoginSuc", s, m, Json{{"tradeResults", toJson(t)}, {"assetResults", a}, {"custInfoResults", c}});
  }
  void tradeUserPlatLogin(bool s, const Message& m, const std::optional<PlatLoginResults>& d) override {
    add("tradeUserPlatLogin", s, m, toJson(d));
  }
  void tradeQuerySignContractList(bool s, const Message& m, const Json& d) override {
    // JSON details are recorded unconverted, so their values keep their own types instead of
    // becoming texts as in the records.
    add("tradeQuerySignContractList", s, m, d);
  }
  void tradeSecuritiesPositionsQuerySuc(bool s, const Message& m, const List<_trade_securities_positions>& d) override {
    add("tradeSecuritiesPositionsQuerySuc", s, m, toJson(d));
  }
  void tradeCapitalAccountSuc(bool s, const Message& m, const List<_trade_capital_account>& d) override {
    add("tradeCapitalAccountSuc", s, m, toJson(d));
  }
  void tradeMaxBuyQuantitySuc(bool s, const Message& m, const std::optional<_trade_max_buy_quantity>& d) override {
    add("tradeMaxBuyQuantitySuc", s, m, toJson(d));
  }
  void tradeCommonDelegateSuc(bool s, const Message& m, const std::optional<_trade_common_delegate>& d) override {
    add("tradeCommonDelegateSuc", s, m, toJson(d));
  }
  void tradeCheckDelegateSuc(bool s, const Message& m, const List<_trade_check_delegate>& d) override {
    add("tradeCheckDelegateSuc", s, m, toJson(d));
  }
  // Without a detail argument add() stores null, the same as for an absent record; tell such
  // callbacks apart by `callback`, not by `detail`.
  void tradeCancelDelegateSuc(bool s, const Message& m) override { add("tradeCancelDelegateSuc", s, m); }
  void tradeFundsFlowSuc(bool s, const Message& m, const List<_trade_funds_flow>& d) override {
    add("tradeFundsFlowSuc", s, m, toJson(d));
  }
  void tradeGetStockListSuc(bool s, const Message& m, const List<TradeStockSuggestion>& d) override {
    add("tradeGetStockListSuc", s, m, toJson(d));
  }
  void tradeGetStockInfo(bool s, const Message& m, const std::optional<_trade_StockList>& d) override {
    add("tradeGetStockInfo", s, m, toJson(d));
  }
  void tradeQueryStockTodayTrust(bool s, const Message& m, const List<StockTodayTrusts>& d) override {
    add("tradeQueryStockTodayTrust", s, m, toJson(d));
  }
  void tradeQueryStockHistoryTrust(bool s, const Message& m, const List<StockTodayTrusts>& d) override {
    add("tradeQueryStockHistoryTrust", s, m, toJson(d));
  }
  void tradeQueryStockTodayTrade(bool s, const Message& m, const List<StockTodayTrade>& d) override {
    add("tradeQueryStockTodayTrade", s, m, toJson(d));
  }
  void tradeQueryStockHistoryTrade(bool s, const Message& m, const List<StockTodayTrade>& d) override {
    add("tradeQueryStockHistoryTrade", s, m, toJson(d));
  }
  void fundQueryFundPositionData(bool s, const Message& m, const List<FundPositionData>& d) override {
    add("fundQueryFundPositionData", s, m, toJson(d));
  }
  void fundGetFundInfo(bool s, const Message& m, const std::optional<FundInfo>& d) override {
    add("fundGetFundInfo", s, m, toJson(d));
  }
  void fundSubmitFundOrder(bool s, const Message& m) override { add("fundSubmitFundOrder", s, m); }
  void fundGetSubScriptionBuy(bool s, const Message& m) override { add("fundGetSubScriptionBuy", s, m); }
  void fundGetpurchaseBuy(bool s, const Message& m) override { add("fundGetpurchaseBuy", s, m); }
  void fundQueryFundCancelOrder(bool s, const Message& m, const List<FundTrust>& d) override {
    add("fundQueryFundCancelOrder", s, m, toJson(d));
  }
  void fundCancelFundOrder(bool s, const Message& m) override { add("fundCancelFundOrder", s, m); }
  void fundQueryFundTodayTrust(bool s, const Message& m, const List<FundTrust>& d) override {
    add("fundQueryFundTodayTrust", s, m, toJson(d));
  }
  void fundQueryFundHistoryTrust(bool s, const Message& m, const List<FundTrust>& d) override {
    add("fundQueryFundHistoryTrust", s, m, toJson(d));
  }
  void fundQueryFundTodayTrade(bool s, const Message& m, const List<TradeFundTrade>& d) override {
    add("fundQueryFundTodayTrade", s, m, toJson(d));
  }
  void fundQueryFundHistoryTrade(bool s, const Message& m, const List<TradeFundTrade>& d) override {
    add("fundQueryFundHistoryTrade", s, m, toJson(d));
  }
  void fundGetFundHasCompany(bool s, const Message& m, const List<FundHasCompany>& d) override {
    add("fundGetFundHasCompany", s, m, toJson(d));
  }
  void fundGetFundCompany(bool s, const Message& m, const List<FundCompany>& d) override {
    add("fundGetFundCompany", s, m, toJson(d));
  }
  void fundOpenFundAccount(bool s, const Message& m) override { add("fundOpenFundAccount", s, m); }
  void tradeUpdatePassword(bool s, const Message& m) override { add("tradeUpdatePassword", s, m); }
  void tradeTransferQueryAccounts(bool s, const Message& m, const List<TransferQueryAccount>& d) override {
    add("tradeTransferQueryAccounts", s, m, toJson(d));
  }
  void tradeTransferQuery(bool s, const Message& m, const List<TransferQuery>& d) override {
    add("tradeTransferQuery", s, m, toJson(d));
  }
  void tradeTransferSubmit(bool s, const Message& m, const std::optional<TransferSubmitObj>& d) override {
    add("tradeTransferSubmit", s, m, toJson(d));
  }
  // The leading :: is needed: inside this class tabBarInfo names the method, which hides the
  // record type of the same name.
  void tabBarInfo(bool s, const Message& m, const List<::tabBarInfo>& d) override {
    add("tabBarInfo", s, m, toJson(d));
  }
  void getWeizxList(bool s, const Message& m, const Json& d) override { add("getWeizxList", s, m, d); }
  void getWeizxContent(bool s, const Message& m, const Json& d) override { add("getWeizxContent", s, m, d); }
  void getIsActivedState(bool s, const Message& m, const Json& d) override { add("getIsActivedState", s, m, d); }
  void doAutoUpdate(bool s, const Message& m, const Json& d) override { add("doAutoUpdate", s, m, d); }
  void tradeQueryTicketCode(bool s, const Message& m) override { add("tradeQueryTicketCode", s, m); }
  void tradeCheckUserCode(bool s, const Message& m) override { add("tradeCheckUserCode", s, m); }
  void tradeBindMobile(bool s, const Message& m) override { add("tradeBindMobile", s, m); }
  void tradeKey(bool s, const Message& m) override { add("tradeKey", s, m); }
  void tradeQueryGGPosition(bool s, const Message& m, const List<TradeGGPostion>& d) override {
    add("tradeQueryGGPosition", s, m, toJson(d));
  }
  void tradeQueryGGCancelOrder(bool s, const Message& m, const Json& d) override {
    add("tradeQueryGGCancelOrder", s, m, d);
  }
  void tradeGgCancelOrder(bool s, const Message& m) override { add("tradeGgCancelOrder", s, m); }
  void tradeQueryGGTodayTrust(bool s, const Message& m, const Json& d) override {
    add("tradeQueryGGTodayTrust", s, m, d);
  }
  void tradeQueryGGHistoryTrust(bool s, const Message& m, const Json& d) override {
    add("tradeQueryGGHistoryTrust", s, m, d);
  }
  void tradeQueryGGTodayTrade(bool s, const Message& m, const Json& d) override {
    add("tradeQueryGGTodayTrade", s, m, d);
  }
  void tradeQueryGGHistoryTrade(bool s, const Message& m, const Json& d) override {
    add("tradeQueryGGHistoryTrade", s, m, d);
  }
  void tradeGetGGStockInfo(bool s, const Message& m, const Json& d) override { add("tradeGetGGStockInfo", s, m, d); }
  void tradeGgPlaceOrder(bool s, const Message& m, const Json& d) override { add("tradeGgPlaceOrder", s, m, d); }

 private:
  // Shared end of the overrides. The braces fill Call by position, so their order has to match its
  // members; `detail` is taken by value and moved, which spares a second copy of a long list.
  void add(const char* callback, bool success, const Message& msg, Json detail = Json()) {
    calls.push_back({callback, success, msg, std::move(detail)});
  }
};

// The servlet hosts of the trade services, each on a loopback server of its
// own, with the host table sending the service addresses there.
struct TradeHosts {
  pf::testing::LoopbackServer trade;  // trade, login and captcha servlets
  pf::testing::LoopbackServer quote;
  pf::testing::LoopbackServer mobile;  // production servlet
  pf::testing::LoopbackServer weixin;  // micro-news servlet
  pf::testing::LoopbackServer mall;    // tab-bar servlet
  pf::testing::LoopbackServer ggt;     // Hong Kong connect servlet

  // The servers are members and so exist before this body runs, which lets it ask each for its
  // port. A trade server on port 5000, for instance, is entered as the loopback address followed
  // by ":5000".
  TradeHosts() {
    auto& table = pf::HostTable::shared();
    table.set("trade.juyue-sec.example", "127.0.0.1:" + std::to_string(trade.port()));
    table.set("hq.juyue-sec.example", "127.0.0.1:" + std::to_string(quote.port()));
    table.set("mobile.juyue-sec.example", "127.0.0.1:" + std::to_string(mobile.port()));
    table.set("weixin.juyue-sec.example", "127.0.0.1:" + std::to_string(weixin.port()));
    table.set("mall.juyue-sec.example", "127.0.0.1:" + std::to_string(mall.port()));
    table.set("ggt.juyue-sec.example", "127.0.0.1:" + std::to_string(ggt.port()));
  }
  // Clears the whole shared table, not just the six names set above, so two TradeHosts must not
  // overlap: the first to go would take the entries of the other. The body runs before the members
  // are destroyed, so the entries go before the servers do.
  ~TradeHosts() { pf::HostTable::shared().clear(); }
  // The destructor of a copy would clear the table while the original still depends on it.
  TradeHosts(const TradeHosts&) = delete;
  TradeHosts& operator=(const TradeHosts&) = delete;
};

// Runs the main loop until the shared queue has nothing left (every reply
// delivered).
inline bool waitIdle() {
  // Start the requests before calling this: with nothing queued the condition already holds. The
  // result of runUntil is handed on, so a test can assert it before looking at the recorded calls.
  return pf::RunLoop::main().runUntil([] { return HttpServiceFactory::shareInstance()->operationCount() == 0; }, 10.0);
}

// The log lines written while it lives.
class LogCapture {
 public:
  // Installed in the body, when the mutex and the vector already exist, so a line logged at once
  // finds both ready. The sink does not pass lines on to the previous one, which gets none from
  // here until the destructor restores it.
  LogCapture() {
    previous_ = pf::setLogSink([this](std::string_view line) {
      std::lock_guard lock(mutex_);
      // Copies the text, because the string_view need not outlive the call.
      lines_.emplace_back(line);
    });
  }
  // Restores the sink found at construction. Nested captures have to end in reverse order, or an
  // outer one would be replaced too early and a sink to a destroyed capture put back.
  ~LogCapture() { pf::setLogSink(previous_); }
  // The installed sink holds this object's address, so a copy would not receive lines and its
  // destructor would reset the sink a second time.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Returns a copy made under the lock, so the caller can walk it while other threads go on
  // logging.
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // Searches one snapshot line by line, so text split over two lines is not found. An empty text
  // matches as soon as there is one line; with no lines the answer is false.
  bool mentions(std::string_view text) const {
    for (const auto& line : lines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  // Mutable so that the const lines() can lock it.
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  pf::LogSink previous_;
};

}  // namespace tradetest
