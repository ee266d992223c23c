/*
 * Plain records of texts, each paired with a table that names its fields and points at them.
 * fields() hands back that table, so generic code such as toJson of the test support can walk a
 * record through `bean.*field.member` without knowing its type. The defaulted operator== compares
 * the members themselves and does not use the table. A new member therefore has to be declared,
 * entered in the table and counted in the array size, which is written twice. TradeStockSuggestion
 * stands apart: it has no table and holds a whole _trade_StockList.
 */
#pragma once

#include <array>
#include <string>

#include "trade/BeanFields.h"

// The records of the trade servlet's stock-trading and bank-transfer
// replies: one reply row each, every field a text ("" when the row had no
// value). Each record lists its fields by name in declared order.

// One holding of the stock position query.
struct _trade_securities_positions {
  // Kept as text, so a code such as "000001" keeps the leading zeros that a number would lose.
  std::string stock_code;
  std::string stock_name;
  std::string exchange_type;
  // A member ending in _name goes with the member before it. The two are separate texts, and
  // nothing in the record keeps them in step.
  std::string exchange_type_name;
  std::string stock_account;
  std::string enable_amount;
  std::string last_price;
  std::string cost_price;
  std::string market_value;
  // Despite the word float in the name this is a std::string, as is float_yk_per; arithmetic needs
  // a conversion that copes with "".
  std::string float_yk;
  std::string float_yk_per;
  std::string cost_balance;
  std::string share_otd;
  std::string cost_amount;

  // The table is a local static: built on the first call, once even when several threads race for
  // it, and shared by later calls. The returned reference stays valid after the call, and the
  // const keeps callers from changing the entries.
  static const std::array<BeanField<_trade_securities_positions>, 14>& fields() {
    // The compiler checks the size one way only. A fifteenth entry is rejected, while a missing
    // one leaves the last place value-initialized if BeanField allows that, and a walk over the
    // table then meets an entry that describes no member. Change the 14 here and in the return
    // type together with the entries.
    static const std::array<BeanField<_trade_securities_positions>, 14> list{
        {{"stock_code", &_trade_securities_positions::stock_code},
         {"stock_name", &_trade_securities_positions::stock_name},
         {"exchange_type", &_trade_securities_positions::exchange_type},
         {"exchange_type_name", &_trade_securities_positions::exchange_type_name},
         {"stock_account", &_trade_securities_positions::stock_account},
         {"enable_amount", &_trade_securities_positions::enable_amount},
         {"last_price", &_trade_securities_positions::last_price},
         {"cost_price", &_trade_securities_positions::cost_price},
         {"market_value", &_trade_securities_positions::market_value},
         {"float_yk", &_trade_securities_positions::float_yk},
         {"float_yk_per", &_trade_securities_positions::float_yk_per},
         {"cost_balance", &_trade_securities_positions::cost_balance},
         {"share_otd", &_trade_securities_positions::share_otd},
         {"cost_amount", &_trade_securities_positions::cost_amount}}};
    return list;
  }
  // Compares the 14 texts character by character, not by value: "10.5" and "10.50" are unequal. A
  // new member joins the comparison as soon as it is declared, even without a table entry.
  bool operator==(const _trade_securities_positions&) const = default;
};

// One currency line of the capital account query ("assert_val" is the
// servlet's spelling of the total asset value).
struct _trade_capital_account {
  // Tells this line from the reply's lines in other currencies; balances of two records can be
  // added or compared only when their money_type agrees.
  std::string money_type;
  std::string money_type_name;
  std::string current_balance;
  std::string enable_balance;
  std::string fetch_balance;
  std::string frozen_balance;
  // The table repeats this spelling, and toJson uses the table's name as its key, so changing it
  // there changes the key under which the value is written.
  std::string assert_val;
  // Spelled market_val here but market_value in _trade_securities_positions, so code that picks
  // fields by name cannot use one key for both.
  std::string market_val;

  // Being static, it needs no record: a template can ask Bean::fields() of the type alone, before
  // any row exists.
  static const std::array<BeanField<_trade_capital_account>, 8>& fields() {
    static const std::array<BeanField<_trade_capital_account>, 8> list{
        {{"money_type", &_trade_capital_account::money_type},
         {"money_type_name", &_trade_capital_account::money_type_name},
         {"current_balance", &_trade_capital_account::current_balance},
         {"enable_balance", &_trade_capital_account::enable_balance},
         {"fetch_balance", &_trade_capital_account::fetch_balance},
         {"frozen_balance", &_trade_capital_account::frozen_balance},
         {"assert_val", &_trade_capital_account::assert_val},
         {"market_val", &_trade_capital_account::market_val}}};
    return list;
  }
  bool operator==(const _trade_capital_account&) const = default;
};

// The terms for buying one stock.
struct _trade_max_buy_quantity {
  std::string point;
  std::string price_step;
  std::string buy_unit;
  std::string stock_code;
  std::string stock_name;
  std::string exchange_type;
  std::string stock_type;
  // Convert both limits before comparing an order price with them. Compared as texts, "9.80" comes
  // after "10.20", because '9' is greater than '1'.
  std::string up_limit;
  std::string down_limit;
  // _trade_capital_account and _trade_funds_flow have a member of this name too. They are separate
  // texts, and nothing here copies one to another.
  std::string enable_balance;
  std::string stock_account;
  std::string stock_max_amount;
  std::string price;

  // tradeMaxBuyQuantitySuc receives this record in an optional. No record and a record of 13 empty
  // texts are thus different results: toJson writes null for the first and a dictionary of 13 ""
  // values for the second.
  static const std::array<BeanField<_trade_max_buy_quantity>, 13>& fields() {
    static const std::array<BeanField<_trade_max_buy_quantity>, 13> list{
        {{"point", &_trade_max_buy_quantity::point},
         {"price_step", &_trade_max_buy_quantity::price_step},
         {"buy_unit", &_trade_max_buy_quantity::buy_unit},
         {"stock_code", &_trade_max_buy_quantity::stock_code},
         {"stock_name", &_trade_max_buy_quantity::stock_name},
         {"exchange_type", &_trade_max_buy_quantity::exchange_type},
         {"stock_type", &_trade_max_buy_quantity::stock_type},
         {"up_limit", &_trade_max_buy_quantity::up_limit},
         {"down_limit", &_trade_max_buy_quantity::down_limit},
         {"enable_balance", &_trade_max_buy_quantity::enable_balance},
         {"stock_account", &_trade_max_buy_quantity::stock_account},
         {"stock_max_amount", &_trade_max_buy_quantity::stock_max_amount},
         {"price", &_trade_max_buy_quantity::price}}};
    return list;
  }
  bool operator==(const _trade_max_buy_quantity&) const = default;
};

// The receipt of a placed order.
struct _trade_common_delegate {
  // The other order and deal records have a member of this name as well. Matching by it compares
  // texts, so "12" and "0012" do not match.
  std::string entrust_no;
  std::string batch_no;
  std::string report_no;

  // The receipt has no success flag of its own; tradeCommonDelegateSuc passes that beside the
  // record.
  static const std::array<BeanField<_trade_common_delegate>, 3>& fields() {
    static const std::array<BeanField<_trade_common_delegate>, 3> list{
        {{"entrust_no", &_trade_common_delegate::entrust_no},
         {"batch_no", &_trade_common_delegate::batch_no},
         {"report_no", &_trade_common_delegate::report_no}}};
    return list;
  }
  bool operator==(const _trade_common_delegate&) const = default;
};

// One order of the day that can still be cancelled.
struct _trade_check_delegate {
  // These 20 members also occur in StockTodayTrusts, which adds entrust_type and entrust_type_name
  // after entrust_name. The two are unrelated types without a conversion, so code that serves both
  // has to be a template or go by field name.
  std::string entrust_bs;
  std::string entrust_name;
  std::string entrust_state;
  std::string entrust_state_name;
  std::string exchange_type;
  std::string exchange_type_name;
  std::string stock_account;
  std::string entrust_date;
  std::string entrust_time;
  std::string stock_code;
  std::string stock_name;
  std::string report_no;
  std::string entrust_no;
  // The prefixes entrust_ and business_ keep two sets of price and amount apart. Both sets are
  // texts, so using the wrong one still compiles.
  std::string entrust_price;
  std::string entrust_amount;
  std::string business_price;
  std::string business_amount;
  std::string business_balance;
  std::string cancel_amount;
  // A text, not a bool: "0" is not empty, so a test for emptiness says only whether the row had a
  // value.
  std::string cancel_flag;

  static const std::array<BeanField<_trade_check_delegate>, 20>& fields() {
    // Each entry points at a std::string, so a name paired with the wrong member compiles. If
    // entrust_price pointed at business_price, toJson would write the wrong value under that name
    // while operator== went on working.
    static const std::array<BeanField<_trade_check_delegate>, 20> list{
        {{"entrust_bs", &_trade_check_delegate::entrust_bs},
         {"entrust_name", &_trade_check_delegate::entrust_name},
         {"entrust_state", &_trade_check_delegate::entrust_state},
         {"entrust_state_name", &_trade_check_delegate::entrust_state_name},
         {"exchange_type", &_trade_check_delegate::exchange_type},
         {"exchange_type_name", &_trade_check_delegate::exchange_type_name},
         {"stock_account", &_trade_check_delegate::stock_account},
         {"entrust_date", &_trade_check_delegate::entrust_date},
         {"entrust_time", &_trade_check_delegate::entrust_time},
         {"stock_code", &_trade_check_delegate::stock_code},
         {"stock_name", &_trade_check_delegate::stock_name},
         {"report_no", &_trade_check_delegate::report_no},
         {"entrust_no", &_trade_check_delegate::entrust_no},
         {"entrust_price", &_trade_check_delegate::entrust_price},
         {"entrust_amount", &_trade_check_delegate::entrust_amount},
         {"business_price", &_trade_check_delegate::business_price},
         {"business_amount", &_trade_check_delegate::business_amount},
         {"business_balance", &_trade_check_delegate::business_balance},
         {"cancel_amount", &_trade_check_delegate::cancel_amount},
         {"cancel_flag", &_trade_check_delegate::cancel_flag}}};
    return list;
  }
  bool operator==(const _trade_check_delegate&) const = default;
};

// The number of an order to cancel or a cancelled order.
struct _trade_cancel_delegate {
  // Even this single number is wrapped in a record, which gives it the same fields() and
  // operator== that generic code expects.
  std::string entrust_no;

  static const std::array<BeanField<_trade_cancel_delegate>, 1>& fields() {
    // One entry still takes three levels of braces: the std::array, the C array inside it and the
    // entry.
    static const std::array<BeanField<_trade_cancel_delegate>, 1> list{
        {{"entrust_no", &_trade_cancel_delegate::entrust_no}}};
    return list;
  }
  bool operator==(const _trade_cancel_delegate&) const = default;
};

// One movement of the capital account.
struct _trade_funds_flow {
  // The record has a date but no time, so movements of one day cannot be put in order by their
  // members; keep the order of the list if it matters.
  std::string business_date;
  std::string business_flag;
  std::string business_name;
  std::string enable_balance;
  std::string occur_balance;
  std::string money_type;
  std::string money_type_name;
  std::string remark;
  std::string fund_account;

  // Take the number of fields from size() of the returned array: it is 9 here and ranges from 1 to
  // 22 among these records.
  static const std::array<BeanField<_trade_funds_flow>, 9>& fields() {
    static const std::array<BeanField<_trade_funds_flow>, 9> list{
        {{"business_date", &_trade_funds_flow::business_date},
         {"business_flag", &_trade_funds_flow::business_flag},
         {"business_name", &_trade_funds_flow::business_name},
         {"enable_balance", &_trade_funds_flow::enable_balance},
         {"occur_balance", &_trade_funds_flow::occur_balance},
         {"money_type", &_trade_funds_flow::money_type},
         {"money_type_name", &_trade_funds_flow::money_type_name},
         {"remark", &_trade_funds_flow::remark},
         {"fund_account", &_trade_funds_flow::fund_account}}};
    return list;
  }
  bool operator==(const _trade_funds_flow&) const = default;
};

// One stock found by the stock search (name, market and code) or the quote
// of one stock (name, price and type).
struct _trade_StockList {
  // stockcode, stockname and stkType are spelled unlike stock_code, stock_name and stock_type of
  // the other records, so a lookup of "stock_code" finds nothing in this table.
  std::string stockcode;
  std::string stockname;
  // Members that a reply does not carry stay "". Going by the two uses above, a search result has
  // no price or stkType and a quote has no stockcode or market, so check a member before relying
  // on it.
  std::string market;
  std::string price;
  std::string stkType;

  static const std::array<BeanField<_trade_StockList>, 5>& fields() {
    static const std::array<BeanField<_trade_StockList>, 5> list{{{"stockcode", &_trade_StockList::stockcode},
                                                                  {"stockname", &_trade_StockList::stockname},
                                                                  {"market", &_trade_StockList::market},
                                                                  {"price", &_trade_StockList::price},
                                                                  {"stkType", &_trade_StockList::stkType}}};
    return list;
  }
  // A search result and a quote of the same stock are unequal, since each fills members that the
  // other leaves empty.
  bool operator==(const _trade_StockList&) const = default;
};

// One order of the day's or an earlier period's order query.
struct StockTodayTrusts {
  // tradeQueryStockTodayTrust and tradeQueryStockHistoryTrust both deliver this type. The record
  // does not say which query it came from; only entrust_date tells the days apart.
  std::string entrust_bs;
  std::string entrust_name;
  std::string entrust_type;
  std::string entrust_type_name;
  std::string entrust_state;
  std::string entrust_state_name;
  std::string exchange_type;
  std::string exchange_type_name;
  std::string stock_account;
  std::string entrust_date;
  std::string entrust_time;
  std::string stock_code;
  std::string stock_name;
  std::string report_no;
  std::string entrust_no;
  std::string entrust_price;
  std::string entrust_amount;
  std::string business_price;
  std::string business_amount;
  std::string business_balance;
  std::string cancel_amount;
  std::string cancel_flag;

  static const std::array<BeanField<StockTodayTrusts>, 22>& fields() {
    // Look fields up by name, not by position, when sharing code with _trade_check_delegate: index
    // 2 is entrust_type here but entrust_state there, where entrust_state stands at index 4 in
    // this table.
    static const std::array<BeanField<StockTodayTrusts>, 22> list{
        {{"entrust_bs", &StockTodayTrusts::entrust_bs},
         {"entrust_name", &StockTodayTrusts::entrust_name},
         {"entrust_type", &StockTodayTrusts::entrust_type},
         {"entrust_type_name", &StockTodayTrusts::entrust_type_name},
         {"entrust_state", &StockTodayTrusts::entrust_state},
         {"entrust_state_name", &StockTodayTrusts::entrust_state_name},
         {"exchange_type", &StockTodayTrusts::exchange_type},
         {"exchange_type_name", &StockTodayTrusts::exchange_type_name},
         {"stock_account", &StockTodayTrusts::stock_account},
         {"entrust_date", &StockTodayTrusts::entrust_date},
         {"entrust_time", &StockTodayTrusts::entrust_time},
         {"stock_code", &StockTodayTrusts::stock_code},
         {"stock_name", &StockTodayTrusts::stock_name},
         {"report_no", &StockTodayTrusts::report_no},
         {"entrust_no", &StockTodayTrusts::entrust_no},
         {"entrust_price", &StockTodayTrusts::entrust_price},
         {"entrust_amount", &StockTodayTrusts::entrust_amount},
         {"business_price", &StockTodayTrusts::business_price},
         {"business_amount", &StockTodayTrusts::business_amount},
         {"business_balance", &StockTodayTrusts::business_balance},
         {"cancel_amount", &StockTodayTrusts::cancel_amount},
         {"cancel_flag", &StockTodayTrusts::cancel_flag}}};
    return list;
  }
  bool operator==(const StockTodayTrusts&) const = default;
};

// One deal of the day's or an earlier period's deal query.
struct StockTodayTrade {
  std::string entrust_bs;
  std::string entrust_name;
  std::string entrust_type;
  std::string entrust_type_name;
  // Stands where StockTodayTrusts has entrust_state. The names differ, so code shared by orders
  // and deals cannot read the status under one name.
  std::string real_status;
  std::string real_status_name;
  std::string exchange_type;
  std::string exchange_type_name;
  std::string stock_account;
  std::string business_date;
  std::string business_time;
  std::string stock_code;
  std::string stock_name;
  std::string report_no;
  // One order can be filled in several deals, so this number may repeat within a list. The price
  // and amount of the order itself are not in this record, only those of the deal.
  std::string entrust_no;
  std::string business_price;
  std::string business_amount;
  std::string business_balance;
  // Nothing here adds up the three fares. A total has to convert each text first and decide what
  // "" counts as.
  std::string fare0;
  std::string fare1;
  std::string fare2;

  static const std::array<BeanField<StockTodayTrade>, 21>& fields() {
    static const std::array<BeanField<StockTodayTrade>, 21> list{
        {{"entrust_bs", &StockTodayTrade::entrust_bs},
         {"entrust_name", &StockTodayTrade::entrust_name},
         {"entrust_type", &StockTodayTrade::entrust_type},
         {"entrust_type_name", &StockTodayTrade::entrust_type_name},
         {"real_status", &StockTodayTrade::real_status},
         {"real_status_name", &StockTodayTrade::real_status_name},
         {"exchange_type", &StockTodayTrade::exchange_type},
         {"exchange_type_name", &StockTodayTrade::exchange_type_name},
         {"stock_account", &StockTodayTrade::stock_account},
         {"business_date", &StockTodayTrade::business_date},
         {"business_time", &StockTodayTrade::business_time},
         {"stock_code", &StockTodayTrade::stock_code},
         {"stock_name", &StockTodayTrade::stock_name},
         {"report_no", &StockTodayTrade::report_no},
         {"entrust_no", &StockTodayTrade::entrust_no},
         {"business_price", &StockTodayTrade::business_price},
         {"business_amount", &StockTodayTrade::business_amount},
         {"business_balance", &StockTodayTrade::business_balance},
         {"fare0", &StockTodayTrade::fare0},
         {"fare1", &StockTodayTrade::fare1},
         {"fare2", &StockTodayTrade::fare2}}};
    return list;
  }
  // Two deals of one order with the same time, price and numbers compare equal, so equality is no
  // proof that a row is a duplicate that can be dropped.
  bool operator==(const StockTodayTrade&) const = default;
};

// One bank account linked to the capital account.
struct TransferQueryAccount {
  // The five members recur in TransferQuery in a different order, so copying between the two has
  // to go by name, not by position.
  std::string bank_account;
  std::string bank_name;
  std::string money_type;
  std::string bank_code;
  std::string fund_account;

  static const std::array<BeanField<TransferQueryAccount>, 5>& fields() {
    static const std::array<BeanField<TransferQueryAccount>, 5> list{
        {{"bank_account", &TransferQueryAccount::bank_account},
         {"bank_name", &TransferQueryAccount::bank_name},
         {"money_type", &TransferQueryAccount::money_type},
         {"bank_code", &TransferQueryAccount::bank_code},
         {"fund_account", &TransferQueryAccount::fund_account}}};
    return list;
  }
  bool operator==(const TransferQueryAccount&) const = default;
};

// One record of the bank transfer query.
struct TransferQuery {
  // Shares its name with the order number of the stock records but belongs to a bank transfer; do
  // not match it against theirs.
  std::string entrust_no;
  std::string entrust_name;
  std::string money_type;
  std::string money_type_name;
  std::string business_date;
  std::string business_time;
  // The amount and its direction are separate members, so read this together with
  // transfer_direction.
  std::string tranamt;
  std::string bank_account;
  std::string bank_code;
  std::string bank_name;
  std::string transfer_direction;
  std::string transfer_direction_name;
  std::string fund_account;
  // An empty text says only that the row had no value here; it is not a status of the transfer.
  std::string bank_error_info;
  std::string remark;

  static const std::array<BeanField<TransferQuery>, 15>& fields() {
    static const std::array<BeanField<TransferQuery>, 15> list{
        {{"entrust_no", &TransferQuery::entrust_no},
         {"entrust_name", &TransferQuery::entrust_name},
         {"money_type", &TransferQuery::money_type},
         {"money_type_name", &TransferQuery::money_type_name},
         {"business_date", &TransferQuery::business_date},
         {"business_time", &TransferQuery::business_time},
         {"tranamt", &TransferQuery::tranamt},
         {"bank_account", &TransferQuery::bank_account},
         {"bank_code", &TransferQuery::bank_code},
         {"bank_name", &TransferQuery::bank_name},
         {"transfer_direction", &TransferQuery::transfer_direction},
         {"transfer_direction_name", &TransferQuery::transfer_direction_name},
         {"fund_account", &TransferQuery::fund_account},
         {"bank_error_info", &TransferQuery::bank_error_info},
         {"remark", &TransferQuery::remark}}};
    return list;
  }
  bool operator==(const TransferQuery&) const = default;
};

// The result of a submitted bank transfer.
struct TransferSubmitObj {
  std::string serial_no;
  // Separate from the success flag that tradeTransferSubmit passes beside the record: this is a
  // text of the reply, and nothing here derives one from the other.
  std::string bktrans_status;

  static const std::array<BeanField<TransferSubmitObj>, 2>& fields() {
    // The first two braces open the std::array and the C array inside it. With only one, the first
    // entry would be taken for the whole inner array and the second rejected as surplus.
    static const std::array<BeanField<TransferSubmitObj>, 2> list{
        {{"serial_no", &TransferSubmitObj::serial_no}, {"bktrans_status", &TransferSubmitObj::bktrans_status}}};
    return list;
  }
  bool operator==(const TransferSubmitObj&) const = default;
};

// One entry of the extra tab-bar entries; `info_id` holds the servlet's "id".
struct tabBarInfo {
  std::string link;
  std::string small_img;
  std::string big_img;
  // The table lists this member as "info_id", so code that matches reply keys against the table's
  // names does not find "id"; that value has to be assigned separately.
  std::string info_id;
  std::string productno;
  std::string title;
  // A text like its neighbours, so "0" and "" are different values and neither converts to a bool
  // by itself.
  std::string istop;
  std::string productname;

  static const std::array<BeanField<tabBarInfo>, 8>& fields() {
    static const std::array<BeanField<tabBarInfo>, 8> list{{{"link", &tabBarInfo::link},
                                                            {"small_img", &tabBarInfo::small_img},
                                                            {"big_img", &tabBarInfo::big_img},
                                                            {"info_id", &tabBarInfo::info_id},
                                                            {"productno", &tabBarInfo::productno},
                                                            {"title", &tabBarInfo::title},
                                                            {"istop", &tabBarInfo::istop},
                                                            {"productname", &tabBarInfo::productname}}};
    return list;
  }
  bool operator==(const tabBarInfo&) const = default;
};

// One entry of the stock search's suggestions, in the form a completing text
// field takes: the code as main text, the name as sub text and the stock.
struct TradeStockSuggestion {
  // This and CustomObject.stockcode both hold the code, and nothing here keeps them equal; whoever
  // builds a suggestion has to set both.
  std::string DisplayText;
  std::string DisplaySubText;
  // Held by value: the suggestion owns its stock, and copying the suggestion copies the stock with
  // it.
  _trade_StockList CustomObject;

  // Compares the two texts, then the stock through the operator== of _trade_StockList. Without a
  // fields() of its own this type cannot go through templates that call Bean::fields(), so toJson
  // has an overload for it.
  bool operator==(const TradeStockSuggestion&) const = default;
};
