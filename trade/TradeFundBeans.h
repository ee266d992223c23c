/*
 * Gives each kind of fund reply row a plain struct of strings and lets general code reach its
 * fields by name. The static fields() of a record pairs a key text with a pointer to the matching
 * member, so code that holds the list can read or fill a record without naming its members. The
 * records share no base class and do not refer to one another; what they have in common is the
 * pattern of members, list and defaulted comparison. A new field therefore goes into both the
 * struct and its list, with the array size raised to match.
 */
#pragma once

#include <array>
#include <string>

#include "trade/BeanFields.h"

// The records of the trade servlet's fund replies: one reply row each, every
// field a text ("" when the row had no value). Each record lists its fields
// by name in declared order.

// One fund holding.
struct FundPositionData {
  // fund_code and fund_company are the two texts TradeFundService::getFundInfo takes, so a holding
  // can be followed to the details of its fund.
  std::string fund_company;
  std::string company_name;
  std::string fund_code;
  std::string fund_name;
  // Numbers stay texts, so a value such as "1.2345" keeps its exact digits. Convert before
  // calculating and deal with "" first: std::stod, for one, throws std::invalid_argument on it.
  std::string nav;
  std::string enable_shares;
  std::string market_value;
  std::string cost_price;
  std::string income_balance;
  std::string fund_account;
  std::string current_amount;
  // Separate from enable_shares above: nothing in this record derives one from the other, so code
  // must pick the field it means.
  std::string enable_redeem_share;
  // The key is written without an underscore between its words, unlike most keys here. The code
  // and its _name text are independent fields, so one may be "" while the other has a value.
  std::string dividendmethod;
  std::string dividendmethod_name;

  // Hands out a reference to one list shared by all callers instead of building an array per call.
  // The size 14 is part of the return type, so it must be changed here and on the static together;
  // if the two differ, the return does not compile.
  static const std::array<BeanField<FundPositionData>, 14>& fields() {
    // Built on the first call, which C++ makes thread-safe for a local static. The key text and
    // the member pointer are not checked against each other: all members are std::string, so a
    // swapped pointer would compile and put a value in the wrong field.
    static const std::array<BeanField<FundPositionData>, 14> list{
        {{"fund_company", &FundPositionData::fund_company},
         {"company_name", &FundPositionData::company_name},
         {"fund_code", &FundPositionData::fund_code},
         {"fund_name", &FundPositionData::fund_name},
         {"nav", &FundPositionData::nav},
         {"enable_shares", &FundPositionData::enable_shares},
         {"market_value", &FundPositionData::market_value},
         {"cost_price", &FundPositionData::cost_price},
         {"income_balance", &FundPositionData::income_balance},
         {"fund_account", &FundPositionData::fund_account},
         {"current_amount", &FundPositionData::current_amount},
         {"enable_redeem_share", &FundPositionData::enable_redeem_share},
         {"dividendmethod", &FundPositionData::dividendmethod},
         {"dividendmethod_name", &FundPositionData::dividendmethod_name}}};
    // The list is static, so the reference stays valid after the call and may be kept.
    return list;
  }
  // Compares the members themselves, not the entries of fields(), so a member left out of the list
  // still counts. The match is by exact text: "1.0" and "1.00" are unequal although the numbers
  // are the same. C++20 derives != from this.
  bool operator==(const FundPositionData&) const = default;
};

// The details of one fund.
struct FundInfo {
  // Shares the keys fund_company, company_name, fund_code, fund_name and nav with
  // FundPositionData, but fund_status comes before nav here. Look fields up by name, not by a
  // position taken from the other record.
  std::string fund_company;
  std::string company_name;
  std::string fund_code;
  std::string fund_name;
  std::string fund_status;
  std::string nav;
  // The limits, units and minimums below are texts as well. Comparing them as strings goes wrong:
  // "1000" sorts before "200", so convert both sides first.
  std::string redeem_limitshare;
  std::string sub_unit;
  std::string total_share;
  std::string fund_type;
  std::string fund_risklevel;
  std::string fund_risklevel_name;
  std::string open_share;
  std::string minsize;
  // The 2 belongs to the key; there is no min_share beside it in this record.
  std::string min_share2;
  std::string min_timer_balance;
  std::string trans_limitshare;
  std::string hold_minshare;
  std::string income_unit;
  std::string income_ratio;
  std::string redemption_unit;

  // Useful beyond filling a record: the size of the list is the number of fields, here 21, without
  // counting members by hand.
  static const std::array<BeanField<FundInfo>, 21>& fields() {
    // To add a 22nd field, declare the member, add its entry and write 22 in both array types.
    // With 22 entries and a size of 21 the compiler stops with too many initializers. The other
    // way round is less certain to be caught, because std::array initialises elements that have no
    // entry from empty braces.
    static const std::array<BeanField<FundInfo>, 21> list{{{"fund_company", &FundInfo::fund_company},
                                                           {"company_name", &FundInfo::company_name},
                                                           {"fund_code", &FundInfo::fund_code},
                                                           {"fund_name", &FundInfo::fund_name},
                                                           {"fund_status", &FundInfo::fund_status},
                                                           {"nav", &FundInfo::nav},
                                                           {"redeem_limitshare", &FundInfo::redeem_limitshare},
                                                           {"sub_unit", &FundInfo::sub_unit},
                                                           {"total_share", &FundInfo::total_share},
                                                           {"fund_type", &FundInfo::fund_type},
                                                           {"fund_risklevel", &FundInfo::fund_risklevel},
                                                           {"fund_risklevel_name", &FundInfo::fund_risklevel_name},
                                                           {"open_share", &FundInfo::open_share},
                                                           {"minsize", &FundInfo::minsize},
                                                           {"min_share2", &FundInfo::min_share2},
                                                           {"min_timer_balance", &FundInfo::min_timer_balance},
                                                           {"trans_limitshare", &FundInfo::trans_limitshare},
                                                           {"hold_minshare", &FundInfo::hold_minshare},
                                                           {"income_unit", &FundInfo::income_unit},
                                                           {"income_ratio", &FundInfo::income_ratio},
                                                           {"redemption_unit", &FundInfo::redemption_unit}}};
    return list;
  }
  // Two default-made records are equal, since each field is then "". Equality alone does not show
  // that a record was filled.
  bool operator==(const FundInfo&) const = default;
};

// One fund order ("entrust_status_mame" is the servlet's spelling).
struct FundTrust {
  // cancelFundOrder sends a text under this same key, together with the fund code and an allot
  // date.
  std::string entrust_no;
  std::string entrust_date;
  std::string entrust_time;
  std::string fund_company;
  std::string company_name;
  std::string fund_code;
  std::string fund_name;
  // The order queries send a business_flag too. Keep it a text: the tests pass "022", which would
  // come back as "22" after a trip through an integer.
  std::string business_flag;
  std::string business_name;
  std::string money_type;
  std::string money_type_name;
  std::string balance;
  std::string shares;
  std::string fund_account;
  std::string deal_share;
  std::string deal_balance;
  std::string entrust_status;
  // Both the member and the key below carry this spelling. The key has to agree with the reply, so
  // correcting it would leave the field without its value; the tests read the status under this
  // very name.
  std::string entrust_status_mame;
  std::string trans_code;

  // TradeFundServiceTest compares the size of this list with the number of fields its recorded
  // order shows, so an added field is followed there without editing a number.
  static const std::array<BeanField<FundTrust>, 19>& fields() {
    // The entries run in the order of the members above, entrust_no first and trans_code last.
    // Keep a new entry at the place its member has, so that the list goes on matching the
    // declaration.
    static const std::array<BeanField<FundTrust>, 19> list{{{"entrust_no", &FundTrust::entrust_no},
                                                            {"entrust_date", &FundTrust::entrust_date},
                                                            {"entrust_time", &FundTrust::entrust_time},
                                                            {"fund_company", &FundTrust::fund_company},
                                                            {"company_name", &FundTrust::company_name},
                                                            {"fund_code", &FundTrust::fund_code},
                                                            {"fund_name", &FundTrust::fund_name},
                                                            {"business_flag", &FundTrust::business_flag},
                                                            {"business_name", &FundTrust::business_name},
                                                            {"money_type", &FundTrust::money_type},
                                                            {"money_type_name", &FundTrust::money_type_name},
                                                            {"balance", &FundTrust::balance},
                                                            {"shares", &FundTrust::shares},
                                                            {"fund_account", &FundTrust::fund_account},
                                                            {"deal_share", &FundTrust::deal_share},
                                                            {"deal_balance", &FundTrust::deal_balance},
                                                            {"entrust_status", &FundTrust::entrust_status},
                                                            {"entrust_status_mame", &FundTrust::entrust_status_mame},
                                                            {"trans_code", &FundTrust::trans_code}}};
    return list;
  }
  // Takes in the status and deal fields as well, so the same order read before and after a change
  // of entrust_status compares unequal. To find an order again, compare entrust_no instead.
  bool operator==(const FundTrust&) const = default;
};

// One fund order that can still be cancelled: the fields of FundTrust.
struct FundCancelOrder {
  // A type of its own, with no conversion to or from FundTrust, although the fields agree one for
  // one. A field added to FundTrust does not appear here by itself.
  std::string entrust_no;
  std::string entrust_date;
  std::string entrust_time;
  std::string fund_company;
  std::string company_name;
  std::string fund_code;
  std::string fund_name;
  std::string business_flag;
  std::string business_name;
  std::string money_type;
  std::string money_type_name;
  std::string balance;
  std::string shares;
  std::string fund_account;
  std::string deal_share;
  std::string deal_balance;
  std::string entrust_status;
  // Spelled as in FundTrust, and for the same reason: it is the key of the reply.
  std::string entrust_status_mame;
  std::string trans_code;

  // TradeFundService passes cancellable orders on through parseFundTrust, so a change to this list
  // alone does not alter what fundQueryFundCancelOrder receives.
  static const std::array<BeanField<FundCancelOrder>, 19>& fields() {
    // The pointers must name FundCancelOrder members. One copied from FundTrust has another type,
    // and BeanField<FundCancelOrder> is made for this record.
    static const std::array<BeanField<FundCancelOrder>, 19> list{
        {{"entrust_no", &FundCancelOrder::entrust_no},
         {"entrust_date", &FundCancelOrder::entrust_date},
         {"entrust_time", &FundCancelOrder::entrust_time},
         {"fund_company", &FundCancelOrder::fund_company},
         {"company_name", &FundCancelOrder::company_name},
         {"fund_code", &FundCancelOrder::fund_code},
         {"fund_name", &FundCancelOrder::fund_name},
         {"business_flag", &FundCancelOrder::business_flag},
         {"business_name", &FundCancelOrder::business_name},
         {"money_type", &FundCancelOrder::money_type},
         {"money_type_name", &FundCancelOrder::money_type_name},
         {"balance", &FundCancelOrder::balance},
         {"shares", &FundCancelOrder::shares},
         {"fund_account", &FundCancelOrder::fund_account},
         {"deal_share", &FundCancelOrder::deal_share},
         {"deal_balance", &FundCancelOrder::deal_balance},
         {"entrust_status", &FundCancelOrder::entrust_status},
         {"entrust_status_mame", &FundCancelOrder::entrust_status_mame},
         {"trans_code", &FundCancelOrder::trans_code}}};
    return list;
  }
  // Works between two FundCancelOrder records; comparing one with a FundTrust does not compile.
  bool operator==(const FundCancelOrder&) const = default;
};

// One fund deal.
struct TradeFundTrade {
  std::string entrust_no;
  // A deal has business_date and business_time where an order has entrust_date and entrust_time,
  // so code that handles both by key must look for both pairs.
  std::string business_date;
  std::string business_time;
  std::string fund_company;
  std::string company_name;
  std::string fund_code;
  std::string fund_name;
  std::string business_flag;
  std::string business_name;
  std::string money_type;
  std::string money_type_name;
  std::string balance;
  std::string shares;
  // Here trans_code stands before fund_account, while FundTrust has it last. Counting from 0,
  // positions 3 to 12 hold the same keys in both records, but position 13 is trans_code here and
  // fund_account there.
  std::string trans_code;
  std::string fund_account;
  // nav and fare_sx have no counterpart in FundTrust, and the order's deal and status fields are
  // absent here.
  std::string nav;
  std::string fare_sx;

  // Seventeen entries, two fewer than FundTrust, so the two lists cannot be walked side by side.
  static const std::array<BeanField<TradeFundTrade>, 17>& fields() {
    static const std::array<BeanField<TradeFundTrade>, 17> list{{{"entrust_no", &TradeFundTrade::entrust_no},
                                                                 {"business_date", &TradeFundTrade::business_date},
                                                                 {"business_time", &TradeFundTrade::business_time},
                                                                 {"fund_company", &TradeFundTrade::fund_company},
                                                                 {"company_name", &TradeFundTrade::company_name},
                                                                 {"fund_code", &TradeFundTrade::fund_code},
                                                                 {"fund_name", &TradeFundTrade::fund_name},
                                                                 {"business_flag", &TradeFundTrade::business_flag},
                                                                 {"business_name", &TradeFundTrade::business_name},
                                                                 {"money_type", &TradeFundTrade::money_type},
                                                                 {"money_type_name", &TradeFundTrade::money_type_name},
                                                                 {"balance", &TradeFundTrade::balance},
                                                                 {"shares", &TradeFundTrade::shares},
                                                                 {"trans_code", &TradeFundTrade::trans_code},
                                                                 {"fund_account", &TradeFundTrade::fund_account},
                                                                 {"nav", &TradeFundTrade::nav},
                                                                 {"fare_sx", &TradeFundTrade::fare_sx}}};
    return list;
  }
  // There is no deal number among the fields. Two deals of one order that agree in all 17 texts
  // are equal, so dropping duplicates by == would merge them.
  bool operator==(const TradeFundTrade&) const = default;
};

// One fund company at which the customer holds an account.
struct FundHasCompany {
  // The account requests of TradeFundService send their company under this same key, fund_company.
  std::string fund_company;
  std::string company_name;
  std::string fund_account;
  std::string trans_account;
  std::string client_type;
  std::string holder_status;
  std::string holder_name;
  std::string open_date;
  std::string id_kind;
  // holder_name, id_kind and id_no are listed in fields() like the rest, so code that writes out a
  // whole record writes the holder's details too.
  std::string id_no;

  // The first two entries have the same keys as those of FundCompany, so code working by key can
  // show the company of either record.
  static const std::array<BeanField<FundHasCompany>, 10>& fields() {
    static const std::array<BeanField<FundHasCompany>, 10> list{{{"fund_company", &FundHasCompany::fund_company},
                                                                 {"company_name", &FundHasCompany::company_name},
                                                                 {"fund_account", &FundHasCompany::fund_account},
                                                                 {"trans_account", &FundHasCompany::trans_account},
                                                                 {"client_type", &FundHasCompany::client_type},
                                                                 {"holder_status", &FundHasCompany::holder_status},
                                                                 {"holder_name", &FundHasCompany::holder_name},
                                                                 {"open_date", &FundHasCompany::open_date},
                                                                 {"id_kind", &FundHasCompany::id_kind},
                                                                 {"id_no", &FundHasCompany::id_no}}};
    return list;
  }
  // An account whose holder_status has changed compares unequal to its earlier record, which makes
  // == fit for spotting changes, not for finding the same account.
  bool operator==(const FundHasCompany&) const = default;
};

// One fund company on offer.
struct FundCompany {
  std::string fund_company;
  std::string company_name;
  // Kept as the text of the reply; this record gives its values no meaning, so a caller has to
  // interpret them.
  std::string status;

  // Follows the same pattern as the larger records, so code written against fields() needs no
  // special case for three entries.
  static const std::array<BeanField<FundCompany>, 3>& fields() {
    static const std::array<BeanField<FundCompany>, 3> list{{{"fund_company", &FundCompany::fund_company},
                                                             {"company_name", &FundCompany::company_name},
                                                             {"status", &FundCompany::status}}};
    return list;
  }
  bool operator==(const FundCompany&) const = default;
};
