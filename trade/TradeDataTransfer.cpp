/*
 * Converts servlet rows into typed records along two paths. Dictionary rows in a list go through
 * keyedList, which drops unfit rows while a fill function copies the values by key; sameNameList
 * supplies fillBean for records whose keys equal their field names, and login and tab bar rows
 * bring their own fill. Positional rows are read by index through entry. Single-row conversions
 * return a default record for a row of the wrong kind, where list conversions drop and log it.
 */
#include "trade/TradeDataTransfer.h"

#include <cstddef>

#include "platform/foundation/Log.h"

using Json = nlohmann::json;

namespace {

// Every row that is a dictionary, made into a record by `fill`.
template <class Bean, class Fill>
std::vector<Bean> keyedList(const Json& rows, const char* operation, Fill fill) {
  std::vector<Bean> list;
  // A value that is no list gives an empty result without a log line; only single rows are logged.
  if (!rows.is_array()) return list;
  list.reserve(rows.size());
  // The index counts input rows, so after a dropped row it runs ahead of the place in the result:
  // with row 1 dropped, row 2 becomes record 1.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].is_object()) {
      pf::log(pf::format("TradeDataTransfer %s: row %zu is not a dictionary, left out", operation, i));
      continue;
    }
    // A fresh bean for each row keeps a value from an earlier row out of a row that lacks the key.
    Bean bean;
    fill(bean, rows[i]);
    list.push_back(std::move(bean));
  }
  return list;
}

template <class Bean>
std::vector<Bean> sameNameList(const Json& rows, const char* operation) {
  return keyedList<Bean>(rows, operation, [](Bean& bean, const Json& row) { fillBean(bean, row); });
}

template <class Bean>
Bean sameNameRow(const Json& row) {
  Bean bean;
  // fillBean does nothing for a row that is not a dictionary, so the caller then gets a default
  // record and no log line.
  fillBean(bean, row);
  return bean;
}

// Entry `index` of a positional row as text; "" when the row is shorter.
std::string entry(const Json& row, size_t index) {
  // Both checks must precede the index: on a const value a non-list throws, and an index past the
  // end is undefined behaviour.
  return row.is_array() && index < row.size() ? beanText(row[index]) : std::string();
}

}  // namespace

std::vector<TradeLoginResults> TradeDataTransfer::tradeResultsToArray(const Json& rows) const {
  // The last five fields are the archive's alone.
  constexpr size_t kLoginKeys = 16;
  return keyedList<TradeLoginResults>(rows, "tradeResultsToArray", [](TradeLoginResults& bean, const Json& row) {
    // Reads by position in fields(), so the sixteen login fields must stay in front of the archive
    // ones; a field inserted among them would push clientinfo out of the range read.
    for (size_t i = 0; i < kLoginKeys; ++i) {
      const auto& field = TradeLoginResults::fields()[i];
      if (auto it = row.find(field.name); it != row.end()) bean.*field.member = beanText(*it);
    }
  });
}

PlatLoginResults TradeDataTransfer::parsePlatLoginResult(const Json& row) const {
  return sameNameRow<PlatLoginResults>(row);
}

std::vector<_trade_securities_positions> TradeDataTransfer::stockPostionToArray(const Json& rows) const {
  return sameNameList<_trade_securities_positions>(rows, "stockPostionToArray");
}

std::vector<_trade_capital_account> TradeDataTransfer::fundSelectToArray(const Json& rows) const {
  return sameNameList<_trade_capital_account>(rows, "fundSelectToArray");
}

_trade_max_buy_quantity TradeDataTransfer::getStockMaxBuy(const Json& row) const {
  return sameNameRow<_trade_max_buy_quantity>(row);
}

_trade_common_delegate TradeDataTransfer::stockTradeOrder(const Json& row) const {
  return sameNameRow<_trade_common_delegate>(row);
}

std::vector<_trade_check_delegate> TradeDataTransfer::stockTodayCancelOrderToArray(const Json& rows) const {
  return sameNameList<_trade_check_delegate>(rows, "stockTodayCancelOrderToArray");
}

std::vector<_trade_funds_flow> TradeDataTransfer::parseFundsFlow(const Json& rows) const {
  return sameNameList<_trade_funds_flow>(rows, "parseFundsFlow");
}

std::vector<TradeStockSuggestion> TradeDataTransfer::parseStockList(const Json& rows) const {
  std::vector<TradeStockSuggestion> list;
  if (!rows.is_array()) return list;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Json& row = rows[i];
    if (!row.is_array()) {
      pf::log(pf::format("TradeDataTransfer parseStockList: row %zu is not a list, left out", i));
      continue;
    }
    TradeStockSuggestion suggestion;
    // A short row still makes a suggestion: one with only a name and a market gets an empty code
    // and an empty main text.
    suggestion.CustomObject.stockname = entry(row, 0);
    suggestion.CustomObject.market = entry(row, 1);
    suggestion.CustomObject.stockcode = entry(row, 2);
    // Copied from the record after it is filled, so the shown texts and the record agree.
    suggestion.DisplayText = suggestion.CustomObject.stockcode;
    suggestion.DisplaySubText = suggestion.CustomObject.stockname;
    list.push_back(std::move(suggestion));
  }
  return list;
}

_trade_StockList TradeDataTransfer::parseStockInfo(const Json& row) const {
  _trade_StockList bean;
  // Entries are fetched one by one, so a row of three gives a price and a name and leaves stkType
  // empty; entry 1 is not read, and market stays empty.
  bean.price = entry(row, 2);
  bean.stkType = entry(row, 10);
  bean.stockname = entry(row, 0);
  return bean;
}

std::vector<StockTodayTrusts> TradeDataTransfer::parseStockTrusts(const Json& rows) const {
  return sameNameList<StockTodayTrusts>(rows, "parseStockTrusts");
}

std::vector<StockTodayTrade> TradeDataTransfer::parseStockTrade(const Json& rows) const {
  return sameNameList<StockTodayTrade>(rows, "parseStockTrade");
}

std::vector<TransferQueryAccount> TradeDataTransfer::parseTransferQueryAccounts(const Json& rows) const {
  return sameNameList<TransferQueryAccount>(rows, "parseTransferQueryAccounts");
}

std::vector<TransferQuery> TradeDataTransfer::parseTransferQueryList(const Json& rows) const {
  return sameNameList<TransferQuery>(rows, "parseTransferQueryList");
}

TransferSubmitObj TradeDataTransfer::parseTransferSubmit(const Json& row) const {
  return sameNameRow<TransferSubmitObj>(row);
}

std::vector<tabBarInfo> TradeDataTransfer::parseTransferTabBarInfo(const Json& rows) const {
  return keyedList<tabBarInfo>(rows, "parseTransferTabBarInfo", [](tabBarInfo& bean, const Json& row) {
    // Comparing member pointers singles out the one field whose key differs: a row
    // {"id":"7","info_id":"9"} gives info_id "7".
    for (const auto& field : tabBarInfo::fields()) {
      // The entry id travels as "id"; a row's "info_id" is not read.
      const char* key = field.member == &tabBarInfo::info_id ? "id" : field.name;
      if (auto it = row.find(key); it != row.end()) bean.*field.member = beanText(*it);
    }
  });
}

std::vector<FundPositionData> TradeDataTransfer::parseFundPositionData(const Json& rows) const {
  return sameNameList<FundPositionData>(rows, "parseFundPositionData");
}

FundInfo TradeDataTransfer::parseFundInfo(const Json& row) const { return sameNameRow<FundInfo>(row); }

std::vector<FundTrust> TradeDataTransfer::parseFundTrust(const Json& rows) const {
  return sameNameList<FundTrust>(rows, "parseFundTrust");
}

std::vector<FundCancelOrder> TradeDataTransfer::parseFundCancelOrder(const Json& rows) const {
  return sameNameList<FundCancelOrder>(rows, "parseFundCancelOrder");
}

std::vector<TradeFundTrade> TradeDataTransfer::parseFundTrade(const Json& rows) const {
  return sameNameList<TradeFundTrade>(rows, "parseFundTrade");
}

std::vector<FundHasCompany> TradeDataTransfer::parseFundHasCompany(const Json& rows) const {
  return sameNameList<FundHasCompany>(rows, "parseFundHasCompany");
}

std::vector<FundCompany> TradeDataTransfer::parseFundCompany(const Json& rows) const {
  return sameNameList<FundCompany>(rows, "parseFundCompany");
}

std::vector<TradeGGPostion> TradeDataTransfer::parseGGPositionData(const Json& rows) const {
  return sameNameList<TradeGGPostion>(rows, "parseGGPositionData");
}
