#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "trade/BeanFields.h"

// The login result records. Both archive as a dictionary of texts under the
// field names; a key missing from an archive leaves its field empty.

// The trade login answer for one account, and the stored login session
// (archived under "userInfo"). The login converter fills the first sixteen
// fields; the last five come only from an archive.
struct TradeLoginResults {
  std::string cust_code;
  std::string client_name;
  std::string fund_account;
  std::string branch_no;
  std::string last_login_time;
  std::string risk_level;
  std::string risk_flag;
  std::string exchange_type;
  std::string stock_account;
  std::string holder_kind;
  std::string main_flag;
  std::string holder_status;
  std::string holder_rights;
  std::string session_id;
  std::string jsessionid;
  std::string clientinfo;
  std::string market_val;
  std::string enable_balance;
  std::string fetch_balance;
  std::string assetVal;
  std::string mobileNo;

  static const std::array<BeanField<TradeLoginResults>, 21>& fields() {
    static const std::array<BeanField<TradeLoginResults>, 21> list{
        {{"cust_code", &TradeLoginResults::cust_code},
         {"client_name", &TradeLoginResults::client_name},
         {"fund_account", &TradeLoginResults::fund_account},
         {"branch_no", &TradeLoginResults::branch_no},
         {"last_login_time", &TradeLoginResults::last_login_time},
         {"risk_level", &TradeLoginResults::risk_level},
         {"risk_flag", &TradeLoginResults::risk_flag},
         {"exchange_type", &TradeLoginResults::exchange_type},
         {"stock_account", &TradeLoginResults::stock_account},
         {"holder_kind", &TradeLoginResults::holder_kind},
         {"main_flag", &TradeLoginResults::main_flag},
         {"holder_status", &TradeLoginResults::holder_status},
         {"holder_rights", &TradeLoginResults::holder_rights},
         {"session_id", &TradeLoginResults::session_id},
         {"jsessionid", &TradeLoginResults::jsessionid},
         {"clientinfo", &TradeLoginResults::clientinfo},
         {"market_val", &TradeLoginResults::market_val},
         {"enable_balance", &TradeLoginResults::enable_balance},
         {"fetch_balance", &TradeLoginResults::fetch_balance},
         {"assetVal", &TradeLoginResults::assetVal},
         {"mobileNo", &TradeLoginResults::mobileNo}}};
    return list;
  }
  // Keyed archive: every field as a text under its own name.
  void encodeWithCoder(nlohmann::json& coder) const;
  // The record of an archive; nothing when the archive is not a dictionary.
  static std::optional<TradeLoginResults> initWithCoder(const nlohmann::json& coder);

  bool operator==(const TradeLoginResults&) const = default;
};

// The platform login answer.
struct PlatLoginResults {
  std::string alias_name;
  std::string auth_id;
  std::string auth_level_no;
  std::string auth_user_type;
  std::string client_id;
  std::string last_ip_address;
  std::string last_login_date;
  std::string last_login_station;
  std::string real_name;
  std::string today_login_times;
  std::string user_name;
  std::string branch_no;

  static const std::array<BeanField<PlatLoginResults>, 12>& fields() {
    static const std::array<BeanField<PlatLoginResults>, 12> list{
        {{"alias_name", &PlatLoginResults::alias_name},
         {"auth_id", &PlatLoginResults::auth_id},
         {"auth_level_no", &PlatLoginResults::auth_level_no},
         {"auth_user_type", &PlatLoginResults::auth_user_type},
         {"client_id", &PlatLoginResults::client_id},
         {"last_ip_address", &PlatLoginResults::last_ip_address},
         {"last_login_date", &PlatLoginResults::last_login_date},
         {"last_login_station", &PlatLoginResults::last_login_station},
         {"real_name", &PlatLoginResults::real_name},
         {"today_login_times", &PlatLoginResults::today_login_times},
         {"user_name", &PlatLoginResults::user_name},
         {"branch_no", &PlatLoginResults::branch_no}}};
    return list;
  }
  // Keyed archive: every field as a text under its own name.
  void encodeWithCoder(nlohmann::json& coder) const;
  // The record of an archive; nothing when the archive is not a dictionary.
  static std::optional<PlatLoginResults> initWithCoder(const nlohmann::json& coder);

  bool operator==(const PlatLoginResults&) const = default;
};
