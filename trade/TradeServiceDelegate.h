#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "trade/TradeFundBeans.h"
#include "trade/TradeGGBeans.h"
#include "trade/TradeLoginBeans.h"
#include "trade/TradeStockBeans.h"

// What the owner of a trade, fund or Hong Kong connect request service hears
// back: one callback per request, each with the success flag, the message
// and, where the request has one, the detail. Every callback is optional; an
// owner overrides those it needs. Callbacks come on the main thread.
//
// A detail is nothing on failure. On success a converted list is a list
// (empty when there were no rows), a converted row is the record of the
// first row (nothing without rows), and unconverted answers are the rows as
// a JSON list or the first row as it came (null without rows).
class TradeServiceDelegate {
 public:
  using Message = std::optional<std::string>;
  template <class Bean>
  using List = std::optional<std::vector<Bean>>;
  using Json = nlohmann::json;

  virtual ~TradeServiceDelegate() = default;

  // Login and account.
  virtual void tradeLoginSuc(bool /*success*/, const Message& /*msg*/, const List<TradeLoginResults>& /*tradeResults*/,
                             const Json& /*assetResults*/, const Json& /*custInfoResults*/) {}
  virtual void tradeUserPlatLogin(bool /*success*/, const Message& /*msg*/,
                                  const std::optional<PlatLoginResults>& /*platLoginResults*/) {}
  virtual void tradeQuerySignContractList(bool /*success*/, const Message& /*msg*/, const Json& /*rows*/) {}

  // Stock trading.
  virtual void tradeSecuritiesPositionsQuerySuc(bool /*success*/, const Message& /*msg*/,
                                                const List<_trade_securities_positions>& /*detail*/) {}
  virtual void tradeCapitalAccountSuc(bool /*success*/, const Message& /*msg*/,
                                      const List<_trade_capital_account>& /*detail*/) {}
  virtual void tradeMaxBuyQuantitySuc(bool /*success*/, const Message& /*msg*/,
                                      const std::optional<_trade_max_buy_quantity>& /*detail*/) {}
  virtual void tradeCommonDelegateSuc(bool /*success*/, const Message& /*msg*/,
                                      const std::optional<_trade_common_delegate>& /*detail*/) {}
  virtual void tradeCheckDelegateSuc(bool /*success*/, const Message& /*msg*/,
                                     const List<_trade_check_delegate>& /*detail*/) {}
  virtual void tradeCancelDelegateSuc(bool /*success*/, const Message& /*msg*/) {}
  virtual void tradeFundsFlowSuc(bool /*success*/, const Message& /*msg*/, const List<_trade_funds_flow>& /*detail*/) {}
  virtual void tradeGetStockListSuc(bool /*success*/, const Message& /*msg*/,
                                    const List<TradeStockSuggestion>& /*detail*/) {}
  virtual void tradeGetStockInfo(bool /*success*/, const Message& /*msg*/,
                                 const std::optional<_trade_StockList>& /*detail*/) {}
  virtual void tradeQueryStockTodayTrust(bool /*success*/, const Message& /*msg*/,
                                         const List<StockTodayTrusts>& /*detail*/) {}
  virtual void tradeQueryStockHistoryTrust(bool /*success*/, const Message& /*msg*/,
                                           const List<StockTodayTrusts>& /*detail*/) {}
  virtual void tradeQueryStockTodayTrade(bool /*success*/, const Message& /*msg*/,
                                         const List<StockTodayTrade>& /*detail*/) {}
  virtual void tradeQueryStockHistoryTrade(bool /*success*/, const Message& /*msg*/,
                                           const List<StockTodayTrade>& /*detail*/) {}

  // Funds (TradeFundService).
  virtual void fundQueryFundPositionData(bool /*success*/, const Message& /*msg*/,
                                         const List<FundPositionData>& /*detail*/) {}
  virtual void fundGetFundInfo(bool /*success*/, const Message& /*msg*/, const std::optional<FundInfo>& /*detail*/) {}
  virtual void fundSubmitFundOrder(bool /*success*/, const Message& /*msg*/) {}
  virtual void fundGetSubScriptionBuy(bool /*success*/, const Message& /*msg*/) {}
  virtual void fundGetpurchaseBuy(bool /*success*/, const Message& /*msg*/) {}
  virtual void fundQueryFundCancelOrder(bool /*success*/, const Message& /*msg*/, const List<FundTrust>& /*detail*/) {}
  virtual void fundCancelFundOrder(bool /*success*/, const Message& /*msg*/) {}
  virtual void fundQueryFundTodayTrust(bool /*success*/, const Message& /*msg*/, const List<FundTrust>& /*detail*/) {}
  virtual void fundQueryFundHistoryTrust(bool /*success*/, const Message& /*msg*/, const List<FundTrust>& /*detail*/) {}
  virtual void fundQueryFundTodayTrade(bool /*success*/, const Message& /*msg*/,
                                       const List<TradeFundTrade>& /*detail*/) {}
  virtual void fundQueryFundHistoryTrade(bool /*success*/, const Message& /*msg*/,
                                         const List<TradeFundTrade>& /*detail*/) {}
  virtual void fundGetFundHasCompany(bool /*success*/, const Message& /*msg*/, const List<FundHasCompany>& /*detail*/) {
  }
  virtual void fundGetFundCompany(bool /*success*/, const Message& /*msg*/, const List<FundCompany>& /*detail*/) {}
  virtual void fundOpenFundAccount(bool /*success*/, const Message& /*msg*/) {}

  // Password and bank transfers.
  virtual void tradeUpdatePassword(bool /*success*/, const Message& /*msg*/) {}
  virtual void tradeTransferQueryAccounts(bool /*success*/, const Message& /*msg*/,
                                          const List<TransferQueryAccount>& /*detail*/) {}
  virtual void tradeTransferQuery(bool /*success*/, const Message& /*msg*/, const List<TransferQuery>& /*detail*/) {}
  virtual void tradeTransferSubmit(bool /*success*/, const Message& /*msg*/,
                                   const std::optional<TransferSubmitObj>& /*detail*/) {}

  // Tab-bar entries, micro-news and the start-up checks.
  virtual void tabBarInfo(bool /*success*/, const Message& /*msg*/, const List<::tabBarInfo>& /*detail*/) {}
  // The rows; the first row's "data" holds the news items.
  virtual void getWeizxList(bool /*success*/, const Message& /*msg*/, const Json& /*rows*/) {}
  // The first row: the article.
  virtual void getWeizxContent(bool /*success*/, const Message& /*msg*/, const Json& /*row*/) {}
  // The first row; its "flag" is the phone-binding state.
  virtual void getIsActivedState(bool /*success*/, const Message& /*msg*/, const Json& /*row*/) {}
  // The first row; "versionsn" is the latest version, "download_url" its address.
  virtual void doAutoUpdate(bool /*success*/, const Message& /*msg*/, const Json& /*row*/) {}

  // Phone verification and the servlet key.
  virtual void tradeQueryTicketCode(bool /*success*/, const Message& /*msg*/) {}
  virtual void tradeCheckUserCode(bool /*success*/, const Message& /*msg*/) {}
  virtual void tradeBindMobile(bool /*success*/, const Message& /*msg*/) {}
  virtual void tradeKey(bool /*success*/, const Message& /*msg*/) {}

  // Hong Kong connect (TradeGGService); the unconverted answers are rows or
  // the first row as the servlet sent them.
  virtual void tradeQueryGGPosition(bool /*success*/, const Message& /*msg*/, const List<TradeGGPostion>& /*detail*/) {}
  virtual void tradeQueryGGCancelOrder(bool /*success*/, const Message& /*msg*/, const Json& /*rows*/) {}
  virtual void tradeGgCancelOrder(bool /*success*/, const Message& /*msg*/) {}
  virtual void tradeQueryGGTodayTrust(bool /*success*/, const Message& /*msg*/, const Json& /*rows*/) {}
  virtual void tradeQueryGGHistoryTrust(bool /*success*/, const Message& /*msg*/, const Json& /*rows*/) {}
  virtual void tradeQueryGGTodayTrade(bool /*success*/, const Message& /*msg*/, const Json& /*rows*/) {}
  virtual void tradeQueryGGHistoryTrade(bool /*success*/, const Message& /*msg*/, const Json& /*rows*/) {}
  virtual void tradeGetGGStockInfo(bool /*success*/, const Message& /*msg*/, const Json& /*row*/) {}
  virtual void tradeGgPlaceOrder(bool /*success*/, const Message& /*msg*/, const Json& /*row*/) {}
};
