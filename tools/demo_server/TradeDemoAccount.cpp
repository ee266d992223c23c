/*
 * Derives a demo customer's session ids from a seed, checks requests against them, and supplies
 * the text, date and reply helpers the demo servlets share. The ids are computed once in the
 * constructor and only read afterwards. Failed parsing is passed on as a value: parseDate gives 0,
 * which tradingDays turns into an empty list.
 */
#include "tools/demo_server/TradeDemoAccount.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "tools/demo_server/DemoCalendar.h"
#include "tools/demo_server/DemoRandom.h"

namespace demo {

namespace {

constexpr const char *kSessionMark = ";jsessionid=";

// Upper-case hexadecimal digits of two draws, like a servlet container's
// session ids.
std::string hexId(uint64_t seed, std::string_view what, size_t digits) {
  std::string out;
  // Each draw adds 16 digits and the excess is cut off, so 24 digits take two draws and 10 take
  // one. The label keeps ids from the same seed apart.
  for (uint64_t part = 0; out.size() < digits; ++part) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(rnd::hash(seed, {rnd::tag(what), part})));
    out += buf;
  }
  out.resize(digits);
  return out;
}

}  // namespace

TradeDemoAccount::TradeDemoAccount(uint64_t seed)
    : jsessionid_(hexId(seed, "trade jsessionid", 32)),
      sessionId_(hexId(seed, "trade session_id", 24)),
      platformSession_(hexId(seed, "platform jsessionid", 32)),
      authId_("AU" + hexId(seed, "platform auth", 10)) {}

std::vector<std::string> TradeDemoAccount::sessionPaths(const std::string &path) const {
  return {path + kSessionMark, path + kSessionMark + jsessionid_};
}

std::string TradeDemoAccount::pathSession(const std::string &path) {
  size_t at = path.find(kSessionMark);
  return at == std::string::npos ? std::string() : path.substr(at + std::string_view(kSessionMark).size());
}

bool TradeDemoAccount::hasSession(const DemoRequest &request) const {
  // A path without a session gives "", which cannot match the 32-digit id, so the bare path fails
  // here.
  return pathSession(request.path) == jsessionid_ && request.param("sessionid") == sessionId_ &&
         request.param("fund_account") == kFundAccount && request.param("cust_code") == kCustCode;
}

std::string TradeDemoAccount::stockAccount(const std::string &exchangeType) {
  return exchangeType == "2" ? kShenzhenAccount : kShanghaiAccount;
}

namespace tradetext {

std::string fixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

int today(double now) { return dateOfEpochDay(chinaEpochDay(now)); }

std::string date(int yyyymmdd) { return std::to_string(yyyymmdd); }

std::string time(double now) {
  int minute = chinaMinuteOfDay(now);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", minute / 60, minute % 60, chinaSecondOfMinute(now));
  return buf;
}

int parseDate(const std::string &text) {
  std::string digits;
  for (char c : text) {
    // Every dash is dropped before the check, so "2026-03-13" becomes 20260313.
    if (c != '-') digits += c;
  }
  if (digits.size() != 8 ||
      !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return 0;
  }
  return std::atoi(digits.c_str());
}

std::vector<int> tradingDays(int begin, int end, size_t limit) {
  std::vector<int> out;
  if (begin == 0 || end == 0 || begin > end) return out;
  const TradingCalendar &calendar = TradingCalendar::shared();
  // Walking back from the end makes the limit drop the oldest days; the reverse below then
  // restores ascending order.
  for (int day = epochDayOfDate(end); day >= epochDayOfDate(begin) && out.size() < limit; --day) {
    if (calendar.isTradingDay(day)) out.push_back(dateOfEpochDay(day));
  }
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace tradetext

nlohmann::json servletRows(nlohmann::json rows) {
  return {{"error_no", "0"}, {"error_info", ""}, {"results", std::move(rows)}};
}

// Failures carry an empty "results" array, so both kinds of reply have the same three fields.
nlohmann::json servletFailure(const std::string &errorNo, const std::string &errorInfo) {
  return {{"error_no", errorNo}, {"error_info", errorInfo}, {"results", nlohmann::json::array()}};
}

nlohmann::json sessionExpired() { return servletFailure("-999", "会话已失效，请重新登录"); }

void registerFunctions(DemoHttpServer &server, const std::vector<std::string> &paths,
                       const std::vector<std::string> &numbers,
                       const std::function<nlohmann::json(const DemoRequest &)> &answer) {
  for (const auto &path : paths) {
    for (const auto &number : numbers) {
      // The handler copies `answer`, because the reference parameter is gone by the time a request
      // arrives.
      server.function(path, number, [answer](const DemoRequest &request) { return DemoReply::json(answer(request)); });
    }
  }
}

}  // namespace demo
