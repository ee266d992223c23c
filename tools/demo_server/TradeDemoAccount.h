#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "tools/demo_server/DemoHttpServer.h"

namespace demo {

// The one customer of the demo trade, fund and Hong Kong connect servlets,
// and the session their trade login hands out. Sessions follow from the
// seed and the account, so every servlet can check one without sharing
// state: a request carries the session in the path parameter
// ";jsessionid=" and in "sessionid", "fund_account" and "cust_code".
struct TradeDemoAccount {
  // Log-in: the fund account (or the customer code) and this password.
  static constexpr const char *kFundAccount = "31000012345";
  static constexpr const char *kCustCode = "3100001234";
  static constexpr const char *kPassword = "123456";
  static constexpr const char *kClientName = "林晓川";
  static constexpr const char *kBranchNo = "3101";
  static constexpr const char *kMobile = "13800138000";
  // The verification code every demo phone receives.
  static constexpr const char *kVerificationCode = "246810";
  // Shanghai and Shenzhen stock accounts; the Hong Kong connect trades on
  // the Shanghai one.
  static constexpr const char *kShanghaiAccount = "A612345678";
  static constexpr const char *kShenzhenAccount = "0212345678";

  explicit TradeDemoAccount(uint64_t seed);

  const std::string &jsessionid() const { return jsessionid_; }
  const std::string &sessionId() const { return sessionId_; }
  // The platform login's session, which the pages keep as "jsessionid".
  const std::string &platformSession() const { return platformSession_; }
  const std::string &authId() const { return authId_; }

  // The paths of a servlet that requests carrying a session arrive on: the
  // bare path with ";jsessionid=" and nothing, and with the trade session.
  std::vector<std::string> sessionPaths(const std::string &path) const;
  // True when the request carries this account's trade session.
  bool hasSession(const DemoRequest &request) const;
  // The stock account of an exchange type ("1" Shanghai, "2" Shenzhen).
  static std::string stockAccount(const std::string &exchangeType);

  // The session value of a request's path (after ";jsessionid="), "" when
  // the path has none.
  static std::string pathSession(const std::string &path);

 private:
  std::string jsessionid_;
  std::string sessionId_;
  std::string platformSession_;
  std::string authId_;
};

// Texts of the servlets' rows.
namespace tradetext {

// Fixed decimals: "1234.50".
std::string fixed(double value, int decimals = 2);
// yyyymmdd and hhmmss of an instant (seconds since 1970) in China time.
int today(double now);
std::string date(int yyyymmdd);
std::string time(double now);
// A date parameter "yyyymmdd" or "yyyy-mm-dd"; 0 when it is neither.
int parseDate(const std::string &text);
// The trading days from `begin` to `end` (yyyymmdd, both included), at
// most `limit` of the latest.
std::vector<int> tradingDays(int begin, int end, size_t limit);

}  // namespace tradetext

// The servlet replies of the demo trade servlets.
nlohmann::json servletRows(nlohmann::json rows);
nlohmann::json servletFailure(const std::string &errorNo, const std::string &errorInfo);
// The reply to a request without a valid session.
nlohmann::json sessionExpired();

// Registers each function number on every path of the server, answered by
// `answer` (modules that share a servlet path register their own numbers).
void registerFunctions(DemoHttpServer &server, const std::vector<std::string> &paths,
                       const std::vector<std::string> &numbers,
                       const std::function<nlohmann::json(const DemoRequest &)> &answer);

}  // namespace demo
