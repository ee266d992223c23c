/*
 * Holds two Hong Kong connect records together with a table of their own fields. Each fields()
 * list pairs a name with a pointer to member, so generic code can fill, write out or count a
 * record's fields in a loop without naming them. The values stay texts from reply to screen, and
 * nothing here parses or checks them. Adding a field therefore means adding both the member and
 * its entry in the list.
 */
#pragma once

#include <array>
#include <string>

#include "trade/BeanFields.h"

// The records of the Hong Kong connect replies: every field a text ("" when
// there was no value), listed by name in declared order.

// One Hong Kong connect holding.
struct TradeGGPostion {
  // A text keeps the leading zeros that belong to the code: "00700" as a number would become 700.
  std::string stock_code;
  std::string stock_name;
  std::string exchange_type;
  std::string exchange_type_name;
  std::string stock_account;
  std::string last_price;
  std::string cost_price;
  std::string market_value;
  std::string float_yk;
  std::string float_yk_per;
  std::string cost_balance;
  std::string enable_amount;
  std::string current_amount;
  std::string hold_amount;
  std::string real_buy_amount;
  std::string real_sell_amount;
  std::string uncome_buy_amount;
  std::string uncome_sell_amount;
  std::string entrust_sell_amount;
  std::string income_balance;

  // Built on the first call and shared from then on; the returned reference stays valid until the
  // program ends, so callers may keep it.
  static const std::array<BeanField<TradeGGPostion>, 20>& fields() {
    // The 20 counts the entries below and appears in the return type too. A twenty-first entry
    // does not compile until both are raised.
    static const std::array<BeanField<TradeGGPostion>, 20> list{
        {{"stock_code", &TradeGGPostion::stock_code},
         {"stock_name", &TradeGGPostion::stock_name},
         {"exchange_type", &TradeGGPostion::exchange_type},
         {"exchange_type_name", &TradeGGPostion::exchange_type_name},
         {"stock_account", &TradeGGPostion::stock_account},
         {"last_price", &TradeGGPostion::last_price},
         {"cost_price", &TradeGGPostion::cost_price},
         {"market_value", &TradeGGPostion::market_value},
         {"float_yk", &TradeGGPostion::float_yk},
         {"float_yk_per", &TradeGGPostion::float_yk_per},
         {"cost_balance", &TradeGGPostion::cost_balance},
         {"enable_amount", &TradeGGPostion::enable_amount},
         {"current_amount", &TradeGGPostion::current_amount},
         {"hold_amount", &TradeGGPostion::hold_amount},
         {"real_buy_amount", &TradeGGPostion::real_buy_amount},
         {"real_sell_amount", &TradeGGPostion::real_sell_amount},
         {"uncome_buy_amount", &TradeGGPostion::uncome_buy_amount},
         {"uncome_sell_amount", &TradeGGPostion::uncome_sell_amount},
         {"entrust_sell_amount", &TradeGGPostion::entrust_sell_amount},
         {"income_balance", &TradeGGPostion::income_balance}}};
    return list;
  }
  // Compares the members as texts, so "10.0" and "10.00" make two records unequal although the
  // amounts are the same.
  bool operator==(const TradeGGPostion&) const = default;
};

// The trading terms of one Hong Kong connect stock. It names its price step
// `step_price` where _trade_max_buy_quantity says `price_step`.
struct TradeGGStockObj {
  std::string stock_code;
  std::string stock_name;
  std::string exchange_type;
  std::string stock_type;
  std::string up_limit;
  std::string down_limit;
  std::string enable_balance;
  std::string stock_account;
  std::string stock_max_amount;
  std::string price;
  std::string buy_unit;
  std::string step_price;
  std::string high_amount;
  std::string low_amount;

  // Works like the list of the holding record, but its pointers belong to this type, so the two
  // lists cannot be mixed up in generic code.
  static const std::array<BeanField<TradeGGStockObj>, 14>& fields() {
    static const std::array<BeanField<TradeGGStockObj>, 14> list{
        {{"stock_code", &TradeGGStockObj::stock_code},
         {"stock_name", &TradeGGStockObj::stock_name},
         {"exchange_type", &TradeGGStockObj::exchange_type},
         {"stock_type", &TradeGGStockObj::stock_type},
         {"up_limit", &TradeGGStockObj::up_limit},
         {"down_limit", &TradeGGStockObj::down_limit},
         {"enable_balance", &TradeGGStockObj::enable_balance},
         {"stock_account", &TradeGGStockObj::stock_account},
         {"stock_max_amount", &TradeGGStockObj::stock_max_amount},
         {"price", &TradeGGStockObj::price},
         {"buy_unit", &TradeGGStockObj::buy_unit},
         {"step_price", &TradeGGStockObj::step_price},
         {"high_amount", &TradeGGStockObj::high_amount},
         {"low_amount", &TradeGGStockObj::low_amount}}};
    return list;
  }
  // The defaulted comparison covers a newly added member by itself, unlike the list above, which
  // has to be extended by hand.
  bool operator==(const TradeGGStockObj&) const = default;
};
