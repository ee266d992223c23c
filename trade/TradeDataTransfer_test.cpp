/*
 * Tests the converters from servlet rows to records. The keyed converters are listed in one table,
 * each with its keys and a wrapper that turns its records back into JSON, so that one test can
 * check them by field name whatever their record type. The other tests cover what the table leaves
 * out: row order, dropped rows, values that are not text, and the positional rows of the stock
 * search and the quote. A new keyed converter needs a table entry to get the shared checks.
 */
#include "trade/TradeDataTransfer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "trade/TradeTestSupport.h"

namespace trade_data_transfer_test {

using Json = nlohmann::json;
using tradetest::toJson;

// One converter: the servlet keys it reads (spelled as the servlet spells
// them), the conversion of a list of rows into record dictionaries, and the
// keys that fill a field of another name.
struct ConverterCase {
  const char* operation;
  std::vector<std::string> keys;
  // Returns a list even for one-row converters, so that callers can take element 0 either way.
  std::function<Json(const Json& rows)> convert;
  // Maps servlet key to field name; a key not listed here fills the field of its own name.
  std::map<std::string, std::string> renamed = {};
};

// Erases the record type: the member pointer is captured, and each call converts with a temporary
// TradeDataTransfer, which is enough because the converter keeps no state. A row that the
// converter drops makes the result shorter than the input.
template <class Bean>
std::function<Json(const Json&)> listOf(std::vector<Bean> (TradeDataTransfer::*op)(const Json&) const) {
  return [op](const Json& rows) {
    Json out = Json::array();
    for (const auto& bean : (TradeDataTransfer().*op)(rows)) out.push_back(toJson(bean));
    return out;
  };
}

// Passes only the first row to the converter and wraps its record in a one-element list, the shape
// listOf returns. The rows must not be empty, as at(0) throws then.
template <class Bean>
std::function<Json(const Json&)> rowOf(Bean (TradeDataTransfer::*op)(const Json&) const) {
  return [op](const Json& rows) { return Json::array({toJson((TradeDataTransfer().*op)(rows.at(0)))}); };
}

// Splits at white space of any length. The key lists are joined from adjacent literals, so each
// needs a space at the break; without it "entrust_price" and "entrust_state" would fuse into one
// unknown key.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

const std::string kCheckKeys =
    "entrust_no exchange_type exchange_type_name entrust_amount entrust_bs entrust_date entrust_name entrust_price "
    "entrust_state entrust_state_name entrust_time stock_account stock_code stock_name report_no business_amount "
    "business_balance business_price cancel_amount cancel_flag";
const std::string kFundTrustKeys =
    "entrust_no entrust_date entrust_time fund_company company_name fund_code fund_name business_flag business_name "
    "money_type money_type_name balance shares fund_account deal_share deal_balance entrust_status "
    "entrust_status_mame trans_code";

const std::vector<ConverterCase>& converterCases() {
  using T = TradeDataTransfer;
  static const std::vector<ConverterCase> cases = {
      {"tradeResultsToArray",
       words("cust_code client_name fund_account branch_no last_login_time risk_level risk_flag exchange_type "
             "stock_account holder_kind main_flag holder_status holder_rights session_id jsessionid clientinfo"),
       listOf(&T::tradeResultsToArray)},
      {"parsePlatLoginResult",
       words("auth_id alias_name auth_level_no auth_user_type client_id last_ip_address last_login_date "
             "last_login_station real_name today_login_times user_name branch_no"),
       rowOf(&T::parsePlatLoginResult)},
      {"stockPostionToArray",
       words("share_otd stock_account stock_code stock_name enable_amount exchange_type exchange_type_name last_price "
             "cost_amount market_value float_yk float_yk_per cost_balance cost_price"),
       listOf(&T::stockPostionToArray)},
      {"fundSelectToArray",
       words("money_type market_val money_type_name current_balance enable_balance fetch_balance frozen_balance "
             "assert_val"),
       listOf(&T::fundSelectToArray)},
      {"getStockMaxBuy",
       words("stock_name stock_code stock_account stock_max_amount enable_balance stock_type exchange_type up_limit "
             "down_limit price point buy_unit price_step"),
       rowOf(&T::getStockMaxBuy)},
      {"stockTradeOrder", words("entrust_no batch_no report_no"), rowOf(&T::stockTradeOrder)},
      {"stockTodayCancelOrderToArray", words(kCheckKeys), listOf(&T::stockTodayCancelOrderToArray)},
      {"parseFundsFlow",
       words("business_date business_flag business_name enable_balance occur_balance money_type money_type_name "
             "remark fund_account"),
       listOf(&T::parseFundsFlow)},
      {"parseStockTrusts", words(kCheckKeys + " entrust_type entrust_type_name"), listOf(&T::parseStockTrusts)},
      {"parseStockTrade",
       words("entrust_no exchange_type exchange_type_name real_status entrust_bs entrust_type entrust_name "
             "real_status_name business_date entrust_type_name business_time stock_account stock_code stock_name "
             "report_no business_amount business_balance business_price fare0 fare1 fare2"),
       listOf(&T::parseStockTrade)},
      {"parseTransferQueryAccounts", words("bank_account bank_name money_type bank_code fund_account"),
       listOf(&T::parseTransferQueryAccounts)},
      {"parseTransferQueryList",
       words("entrust_no entrust_name money_type money_type_name business_date business_time tranamt bank_account "
             "bank_code bank_name transfer_direction transfer_direction_name fund_account bank_error_info remark"),
       listOf(&T::parseTransferQueryList)},
      {"parseTransferSubmit", words("serial_no bktrans_status"), rowOf(&T::parseTransferSubmit)},
      {"parseTransferTabBarInfo",
       words("productno link big_img small_img istop title productname id"),
       listOf(&T::parseTransferTabBarInfo),
       {{"id", "info_id"}}},
      {"parseFundPositionData",
       words("fund_account fund_company company_name fund_code fund_name nav enable_shares market_value cost_price "
             "income_balance current_amount enable_redeem_share dividendmethod dividendmethod_name"),
       listOf(&T::parseFundPositionData)},
      {"parseFundInfo",
       words("fund_company company_name fund_code fund_name fund_status nav redeem_limitshare sub_unit total_share "
             "fund_type fund_risklevel fund_risklevel_name open_share minsize min_share2 min_timer_balance "
             "trans_limitshare hold_minshare income_unit income_ratio redemption_unit"),
       rowOf(&T::parseFundInfo)},
      {"parseFundTrust", words(kFundTrustKeys), listOf(&T::parseFundTrust)},
      {"parseFundCancelOrder", words(kFundTrustKeys), listOf(&T::parseFundCancelOrder)},
      {"parseFundTrade",
       words("entrust_no business_date business_time fund_company company_name fund_code fund_name business_flag "
             "business_name money_type money_type_name balance shares trans_code fund_account nav fare_sx"),
       listOf(&T::parseFundTrade)},
      {"parseFundHasCompany",
       words("fund_company company_name fund_account trans_account client_type holder_status holder_name open_date "
             "id_kind id_no"),
       listOf(&T::parseFundHasCompany)},
      {"parseFundCompany", words("fund_company company_name status"), listOf(&T::parseFundCompany)},
      {"parseGGPositionData",
       words("stock_account stock_code stock_name enable_amount exchange_type exchange_type_name last_price "
             "market_value float_yk float_yk_per cost_balance cost_price current_amount hold_amount real_buy_amount "
             "real_sell_amount uncome_buy_amount uncome_sell_amount entrust_sell_amount income_balance"),
       listOf(&T::parseGGPositionData)},
  };
  return cases;
}

// For the tab bar case "id" becomes "info_id", while "title" comes back unchanged.
std::string fieldOf(const ConverterCase& c, const std::string& key) {
  auto it = c.renamed.find(key);
  return it == c.renamed.end() ? key : it->second;
}

TEST(TradeDataTransferTest, EveryConverterReadsItsKeysAndNothingElse) {
  for (const auto& c : converterCases()) {
    SCOPED_TRACE(c.operation);
    Json full = Json::object();
    // A different value for each key exposes swapped fields: "v-bank_code" in bank_name would
    // fail.
    for (const auto& key : c.keys) full[key] = "v-" + key;

    // Full row: every key lands in its field; fields without a key stay empty.
    Json record = c.convert(Json::array({full})).at(0);
    std::set<std::string> filled;
    for (const auto& key : c.keys) {
      // The fallback text tells a field that does not exist from one that was left empty.
      EXPECT_EQ(record.value(fieldOf(c, key), "<no such field>"), "v-" + key) << key;
      filled.insert(fieldOf(c, key));
    }
    // Walks the record rather than the keys, which finds fields that no key feeds, such as
    // market_val in the login record.
    for (auto it = record.begin(); it != record.end(); ++it) {
      if (!filled.count(it.key())) {
        EXPECT_EQ(*it, "") << it.key() << " has no key of its own";
      }
    }

    // A row missing one key: only that field is empty.
    for (const auto& key : c.keys) {
      // Starts from the full row each time, so exactly one key is missing.
      Json row = full;
      row.erase(key);
      Json expected = record;
      // Comparing the whole record also catches a converter that lets one missing key disturb
      // another field; without "id" it is info_id that must be empty.
      expected[fieldOf(c, key)] = "";
      EXPECT_EQ(c.convert(Json::array({row})).at(0), expected) << "without " << key;
    }

    // Extra keys, among them the names of fields the converter does not
    // fill, change nothing.
    Json extra = full;
    extra["not_a_servlet_key"] = "x";
    for (auto it = record.begin(); it != record.end(); ++it) {
      // For the login row this adds market_val and the other archive fields, which
      // tradeResultsToArray must not pick up.
      if (!filled.count(it.key())) extra[it.key()] = "must not be read";
    }
    EXPECT_EQ(c.convert(Json::array({extra})).at(0), record);
  }
}

TEST(TradeDataTransferTest, ListsKeepRowOrderAndLeaveOutRowsThatAreNotDictionaries) {
  TradeDataTransfer convert;
  // The doubled braces make one-member dictionaries; "junk" at index 1 is the row to be dropped.
  Json rows = Json::array({{{"stock_code", "600000"}}, "junk", {{"stock_code", "000001"}}, {{"stock_code", "300750"}}});
  tradetest::LogCapture log;
  auto beans = convert.stockPostionToArray(rows);
  ASSERT_EQ(beans.size(), 3u);
  EXPECT_EQ(beans[0].stock_code, "600000");
  EXPECT_EQ(beans[1].stock_code, "000001");
  EXPECT_EQ(beans[2].stock_code, "300750");
  // The logged index is the place in the input, here 1, although result 1 is the row after it.
  EXPECT_TRUE(log.mentions("row 1 is not a dictionary"));

  EXPECT_TRUE(convert.stockPostionToArray(Json::array()).empty());
  EXPECT_TRUE(convert.stockPostionToArray(Json::object()).empty());
  EXPECT_TRUE(convert.tradeResultsToArray(nullptr).empty());  // a login answer without "DataSet"
}

TEST(TradeDataTransferTest, ValuesOfOtherTypesAreKeptAsText) {
  // One value of each kind: an integer, a fraction and a null, which must turn into an empty text
  // and not the word null.
  Json row = {{"entrust_no", 1024}, {"batch_no", 10.5}, {"report_no", nullptr}};
  auto order = TradeDataTransfer().stockTradeOrder(row);
  EXPECT_EQ(order.entrust_no, "1024");
  EXPECT_EQ(order.batch_no, "10.5");
  EXPECT_EQ(order.report_no, "");
}

TEST(TradeDataTransferTest, StockSearchRowsBecomeSuggestions) {
  Json rows =
      Json::array({Json::array({"浦发银行", "SH", "600000", "extra"}), Json::array({"平安银行", "SZ"}), "junk"});
  auto list = TradeDataTransfer().parseStockList(rows);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].DisplayText, "600000");
  EXPECT_EQ(list[0].DisplaySubText, "浦发银行");
  // Entry 3, "extra", is not read; price and stkType are not filled from a search row and stay
  // empty.
  EXPECT_EQ(
      toJson(list[0].CustomObject),
      (Json{{"stockcode", "600000"}, {"stockname", "浦发银行"}, {"market", "SH"}, {"price", ""}, {"stkType", ""}}));
  // A short row leaves the missing entries empty.
  EXPECT_EQ(list[1].DisplayText, "");
  EXPECT_EQ(list[1].CustomObject.market, "SZ");
}

TEST(TradeDataTransferTest, QuoteRowGivesNamePriceAndTypeAsText) {
  // Eleven entries put the last 1 at index 10, where stkType is read; 10.5 at index 2 is the
  // price. "SH" at index 1 must not reach market.
  Json row = Json::array({"浦发银行", "SH", 10.5, 1, 2, 3, 4, 5, 6, 7, 1});
  EXPECT_EQ(toJson(TradeDataTransfer().parseStockInfo(row)),
            (Json{{"stockcode", ""}, {"stockname", "浦发银行"}, {"market", ""}, {"price", "10.5"}, {"stkType", "1"}}));
  // Too short for the type: the type stays empty; not a list: all empty.
  EXPECT_EQ(TradeDataTransfer().parseStockInfo(Json::array({"A", "SH", "9.9"})).stkType, "");
  // A text is not a list, so each entry reads as empty and the record equals a default one.
  EXPECT_EQ(TradeDataTransfer().parseStockInfo("junk"), _trade_StockList());
}

TEST(TradeDataTransferTest, FundTrustAndCancelOrderHoldTheSameValues) {
  Json row = Json::object();
  for (const auto& key : words(kFundTrustKeys)) row[key] = key + "!";
  auto trust = TradeDataTransfer().parseFundTrust(Json::array({row})).at(0);
  auto cancel = TradeDataTransfer().parseFundCancelOrder(Json::array({row})).at(0);
  // The two operations return different record types, so they are compared as JSON, which also
  // requires their field names to match.
  EXPECT_EQ(toJson(trust), toJson(cancel));
}

}  // namespace trade_data_transfer_test
