#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "trade/TradeFundBeans.h"
#include "trade/TradeGGBeans.h"
#include "trade/TradeLoginBeans.h"
#include "trade/TradeStockBeans.h"

// Turns the rows of a trade servlet reply into records. A list operation
// takes the reply's rows and returns one record per row, in row order (an
// empty list for no rows or for a value that is not a list); a one-row
// operation takes one row. A field takes the row's value under its key (the
// field's own name unless noted), as text; a missing key leaves it empty and
// keys the operation does not name are ignored.
//
// Keyed rows must be dictionaries and positional rows lists: a row of
// another kind is left out with a log line. The converter keeps no state.
class TradeDataTransfer {
 public:
  using Json = nlohmann::json;

  // Trade login ("DataSet" rows): the first sixteen fields, cust_code to
  // clientinfo; market_val, enable_balance, fetch_balance, assetVal and
  // mobileNo stay empty.
  std::vector<TradeLoginResults> tradeResultsToArray(const Json& rows) const;
  PlatLoginResults parsePlatLoginResult(const Json& row) const;

  std::vector<_trade_securities_positions> stockPostionToArray(const Json& rows) const;
  std::vector<_trade_capital_account> fundSelectToArray(const Json& rows) const;
  _trade_max_buy_quantity getStockMaxBuy(const Json& row) const;
  _trade_common_delegate stockTradeOrder(const Json& row) const;
  std::vector<_trade_check_delegate> stockTodayCancelOrderToArray(const Json& rows) const;
  std::vector<_trade_funds_flow> parseFundsFlow(const Json& rows) const;

  // Stock search rows [name, market, code, ...]: one suggestion per row,
  // code as main text, name as sub text.
  std::vector<TradeStockSuggestion> parseStockList(const Json& rows) const;
  // One quote row: stockname from entry 0, price from entry 2 and stkType
  // from entry 10, as text. Missing entries leave their fields empty.
  _trade_StockList parseStockInfo(const Json& row) const;

  std::vector<StockTodayTrusts> parseStockTrusts(const Json& rows) const;
  std::vector<StockTodayTrade> parseStockTrade(const Json& rows) const;
  std::vector<TransferQueryAccount> parseTransferQueryAccounts(const Json& rows) const;
  std::vector<TransferQuery> parseTransferQueryList(const Json& rows) const;
  TransferSubmitObj parseTransferSubmit(const Json& row) const;
  // info_id comes from the key "id".
  std::vector<tabBarInfo> parseTransferTabBarInfo(const Json& rows) const;

  std::vector<FundPositionData> parseFundPositionData(const Json& rows) const;
  FundInfo parseFundInfo(const Json& row) const;
  std::vector<FundTrust> parseFundTrust(const Json& rows) const;
  std::vector<FundCancelOrder> parseFundCancelOrder(const Json& rows) const;
  std::vector<TradeFundTrade> parseFundTrade(const Json& rows) const;
  std::vector<FundHasCompany> parseFundHasCompany(const Json& rows) const;
  std::vector<FundCompany> parseFundCompany(const Json& rows) const;

  std::vector<TradeGGPostion> parseGGPositionData(const Json& rows) const;
};
