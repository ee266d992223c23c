/*
 * Answers the fund requests of the demo trade servlet from an in-memory book of holdings, orders,
 * fund accounts and cash. Control enters through answer, which checks the session, takes the mutex
 * and picks a handler by funcNo; the handler filters or changes the book and returns rows or a
 * numbered failure. Orders placed while running are kept in orders_, which today's lists,
 * cancellation and the redeemable share count read. Daily net asset values and the orders of
 * earlier days are not stored but derived from the seed and the date, so repeated queries agree.
 */
#include "tools/demo_server/FundServlet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/demo_server/DemoCalendar.h"
#include "tools/demo_server/DemoRandom.h"

namespace demo {

namespace {

using Json = nlohmann::json;
using tradetext::fixed;

struct Company {
  const char *code;
  const char *name;
};
// Rows of companies and accounts come out in this order. The codes must match the company column
// in funds(), because companyName and the account check in order join on them.
constexpr Company kCompanies[] = {
    {"80000222", "澄川基金管理有限公司"},
    {"80000223", "远航基金管理有限公司"},
    {"80000224", "北辰基金管理有限公司"},
};

// Indexed by the digit in a fund's risk field, so the empty first entry puts "1" at 低风险 and "5" at
// 高风险. A risk above 5 in funds() would read past the end of the table.
const char *const kRiskNames[] = {"", "低风险", "中低风险", "中风险", "中高风险", "高风险"};

// The last return serves "022" and also catches unknown flags, so a new flag needs its own case to
// show under its own name.
std::string flagName(const std::string &flag) {
  if (flag == "020") return "认购";
  if (flag == "024") return "赎回";
  return "申购";
}

std::string statusName(const std::string &status) {
  if (status == "6") return "已撤单";
  if (status == "8") return "确认成功";
  return "已报";
}

// Returns -1 for empty text, trailing characters, infinity and NaN, so callers need no separate
// error path: "12abc" becomes -1 and fails both the positive-shares test and the 10.00 minimum in
// order.
double fundNumber(const std::string &text) {
  char *end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && !text.empty() && std::isfinite(value) ? value : -1;
}

}  // namespace

// The list is built once and never changes, because holdings and orders keep pointers into it and
// compare funds by address. Only 001122 has status "1", so it is the one fund that takes "020"
// orders and refuses "022" and "024".
const std::vector<FundServlet::Fund> &FundServlet::funds() {
  static const std::vector<Fund> list = {
      {"000311", "澄川沪深300指数A", "80000222", "4", "4", "0", 1.3862},
      {"000312", "澄川稳健债券A", "80000222", "1", "2", "0", 1.0745},
      {"000585", "远航成长混合", "80000223", "3", "4", "0", 2.2150},
      {"000586", "远航货币A", "80000223", "2", "1", "0", 1.0000},
      {"001120", "北辰新兴产业股票", "80000224", "0", "5", "0", 1.7420},
      {"001122", "北辰科技先锋混合", "80000224", "3", "4", "1", 1.0000},
  };
  return list;
}

// start passes this list to registerFunctions, while answer has its own chain of comparisons, so a
// new function number has to be added in both places.
const std::vector<std::string> &FundServlet::functions() {
  static const std::vector<std::string> numbers = {"302012", "302005", "302008", "302006", "302007",
                                                   "302019", "302009", "302011", "302014", "302013",
                                                   "302015", "302001", "302004", "302030"};
  return numbers;
}

void FundServlet::start(DemoEnvironment &environment) {
  // The handler captures this shared pointer by value, which keeps the servlet and its book alive
  // after start returns.
  auto servlet = std::make_shared<FundServlet>(environment.seed(), environment.sharedClock());
  registerFunctions(environment.server(kHost), servlet->account_.sessionPaths(kPath), functions(),
                    [servlet](const DemoRequest &request) { return servlet->answer(request); });
}

FundServlet::FundServlet(uint64_t seed, std::shared_ptr<const DemoClock> clock)
    : account_(seed), seed_(seed), clock_(std::move(clock)) {
  // Both holdings belong to the companies entered in accounts_ below, so they can be redeemed
  // without opening an account first. Their codes must exist in funds(), since the holdings
  // handler dereferences the pointers without a null check.
  holdings_.push_back({find("000311"), 12000.00, 1.2530});
  holdings_.push_back({find("000585"), 5000.00, 2.1040});
  accounts_ = {"80000222", "80000223"};
}

int FundServlet::today() const { return tradetext::today(clock_->now()); }

// Gives null for an unknown code, which info and order turn into a failure reply. Otherwise the
// pointer stays valid for the whole run, as it refers to the static list.
const FundServlet::Fund *FundServlet::find(const std::string &code) {
  for (const auto &fund : funds()) {
    if (code == fund.code) return &fund;
  }
  return nullptr;
}

// An empty result means the company is unknown. openAccount uses that as its existence test, so a
// name in kCompanies must not be empty.
std::string FundServlet::companyName(const std::string &company) {
  for (const auto &c : kCompanies) {
    if (company == c.code) return c.name;
  }
  return "";
}

// Draws one normal deviate from the seed, fund code and date, and moves the usual value by 1% per
// unit of it. With a deviate of 1.5, 1.3862 becomes 1.3862 * 1.015 = 1.4070. Days do not build on
// each other, so the value for a date can be computed alone and is the same in holdings, order
// rows and trade rows.
double FundServlet::navOf(const Fund &fund, int date) const {
  if (std::string(fund.type) == "2" || std::string(fund.status) == "1") return fund.nav;  // money market, offer
  double move = rnd::normal(rnd::hash(seed_, {rnd::tag("fund nav"), rnd::tag(fund.code), static_cast<uint64_t>(date)}));
  return rnd::roundTo(fund.nav * (1 + 0.01 * move), 4);
}

// The session is tested before the lock is taken, so a request without one never reaches the book.
// The handlers take no lock themselves and rely on the one held here; as mutex_ is not recursive,
// none of them may call answer.
Json FundServlet::answer(const DemoRequest &r) {
  if (!account_.hasSession(r)) return sessionExpired();
  std::string f = r.param("funcNo");
  std::lock_guard lock(mutex_);
  if (f == "302012") return holdings(r);
  if (f == "302005") return info(r);
  if (f == "302008") return order(r, "024");
  if (f == "302006") return order(r, "020");
  if (f == "302007") return order(r, "022");
  if (f == "302019") return cancellable(r);
  if (f == "302009") return cancel(r);
  if (f == "302011") return todayOrders(r);
  if (f == "302014") return history(r, false);
  if (f == "302013") return servletRows(Json::array());  // confirmed from the next trading day on
  if (f == "302015") return history(r, true);
  if (f == "302001") return accounts(r);
  if (f == "302004") return companies(r);
  if (f == "302030") return openAccount(r);
  return servletFailure("-999", "不支持的功能号:" + f);
}

Json FundServlet::holdings(const DemoRequest &r) const {
  std::string code = r.param("fund_code"), company = r.param("fundCompany");
  Json rows = Json::array();
  for (const auto &h : holdings_) {
    // An empty filter matches everything, here and in the order lists; filters that are given must
    // all match.
    if (h.shares <= 0 || (!code.empty() && code != h.fund->code) || (!company.empty() && company != h.fund->company)) {
      continue;
    }
    double nav = navOf(*h.fund, today());
    // Shares in reported redemptions are still owned but already promised. They lower the two
    // enabled figures, not current_amount or market_value: 12000 held with 2000 waiting shows
    // 10000 enabled.
    double frozen = 0;
    for (const auto &o : orders_) {
      if (o.fund == h.fund && o.flag == "024" && o.status == "2") frozen += o.shares;
    }
    rows.push_back({{"fund_account", TradeDemoAccount::kFundAccount},
                    {"fund_company", h.fund->company},
                    {"company_name", companyName(h.fund->company)},
                    {"fund_code", h.fund->code},
                    {"fund_name", h.fund->name},
                    {"nav", fixed(nav, 4)},
                    {"enable_shares", fixed(h.shares - frozen)},
                    {"market_value", fixed(h.shares * nav)},
                    {"cost_price", fixed(h.cost, 4)},
                    {"income_balance", fixed((nav - h.cost) * h.shares)},
                    {"current_amount", fixed(h.shares)},
                    {"enable_redeem_share", fixed(h.shares - frozen)},
                    {"dividendmethod", "1"},
                    {"dividendmethod_name", "红利再投资"}});
  }
  return servletRows(std::move(rows));
}

Json FundServlet::info(const DemoRequest &r) const {
  const Fund *fund = find(r.param("fund_code"));
  if (!fund) return servletFailure("-1", "基金代码不存在");
  // Used as the index into kRiskNames, so the risk field has to stay a plain digit.
  int risk = std::atoi(fund->risk);
  bool money = std::string(fund->type) == "2";
  return servletRows(Json::array({{{"fund_company", fund->company},
                                   {"company_name", companyName(fund->company)},
                                   {"fund_code", fund->code},
                                   {"fund_name", fund->name},
                                   {"fund_status", fund->status},
                                   {"nav", fixed(navOf(*fund, today()), 4)},
                                   {"redeem_limitshare", "10.00"},
                                   {"sub_unit", "1.00"},
                                   {"total_share", money ? "2563000000.00" : "856000000.00"},
                                   {"fund_type", fund->type},
                                   {"fund_risklevel", fund->risk},
                                   {"fund_risklevel_name", kRiskNames[risk]},
                                   {"open_share", "1000.00"},
                                   {"minsize", money ? "0.01" : "10.00"},
                                   {"min_share2", "100.00"},
                                   {"min_timer_balance", "100.00"},
                                   {"trans_limitshare", "100.00"},
                                   {"hold_minshare", "10.00"},
                                   {"income_unit", money ? "0.6132" : ""},
                                   {"income_ratio", money ? "2.2410" : ""},
                                   {"redemption_unit", "1.00"}}}));
}

// Serves subscription, purchase and redemption, told apart by flag. All checks come before the
// first change to cash_ or orders_, so a refused order leaves the book as it was and uses up no
// entrust number.
Json FundServlet::order(const DemoRequest &r, const std::string &flag) {
  const Fund *fund = find(r.param("fund_code"));
  if (!fund || (!r.param("fundCompany").empty() && r.param("fundCompany") != fund->company)) {
    return servletFailure("-1", "基金代码不存在");
  }
  if (!accounts_.count(fund->company)) return servletFailure("-30", "请先开立该基金公司的基金账户");
  bool offer = std::string(fund->status) == "1";
  // The two tests split the funds by period: one in its offer period takes "020" alone, an open
  // one takes "022" and "024" alone.
  if (flag == "020" && !offer) return servletFailure("-31", "该基金不在认购期");
  if (flag != "020" && offer) return servletFailure("-32", "该基金尚在认购期，暂不能申购赎回");
  Order o;
  o.fund = fund;
  o.flag = flag;
  o.status = std::string("2");
  o.date = today();
  o.time = tradetext::time(clock_->now());
  if (flag == "024") {
    double shares = fundNumber(r.param("amount"));
    if (shares <= 0) return servletFailure("-33", "赎回份额不正确");
    // Stays 0 when the customer does not hold the fund, so such a redemption ends in -34. The
    // assignment below expects at most one holding per fund.
    double enable = 0;
    for (const auto &h : holdings_) {
      if (h.fund == fund) enable = h.shares;
    }
    // Subtracts the redemptions still waiting, by the same rule as the holdings list, so that
    // several orders together cannot exceed the holding. Cancelled ones have status "6" and drop
    // out of the sum.
    for (const auto &other : orders_) {
      if (other.fund == fund && other.flag == "024" && other.status == "2") enable -= other.shares;
    }
    // The small tolerance lets a redemption of the full remainder pass when the subtractions above
    // leave a rounding error.
    if (shares > enable + 1e-9) return servletFailure("-34", "可赎回份额不足");
    o.shares = shares;
  } else {
    double balance = fundNumber(r.param("balance"));
    if (balance < 10) return servletFailure("-35", "申购金额不能低于10.00元");
    if (balance > cash_) return servletFailure("-36", "可用资金不足");
    // The money is taken when the order is placed, not on confirmation: a purchase of 2000 leaves
    // 98000 of the starting 100000. cancel gives back the same amount from o.balance.
    cash_ -= balance;
    o.balance = balance;
  }
  o.entrustNo = std::to_string(nextEntrust_++);
  orders_.push_back(o);
  Json reply = servletRows(Json::array({{{"entrust_no", o.entrustNo}}}));
  reply["error_info"] = flagName(flag) + "委托已提交";
  return reply;
}

// The dealt figures stay 0 unless the status is "8". A purchase then converts its balance to
// shares at the order date's net asset value, and a redemption converts its shares to money.
Json FundServlet::orderRow(const Order &o) const {
  bool done = o.status == "8";
  double nav = navOf(*o.fund, o.date);
  return {{"entrust_no", o.entrustNo},
          {"entrust_date", tradetext::date(o.date)},
          {"entrust_time", o.time},
          {"fund_company", o.fund->company},
          {"company_name", companyName(o.fund->company)},
          {"fund_code", o.fund->code},
          {"fund_name", o.fund->name},
          {"business_flag", o.flag},
          {"business_name", flagName(o.flag)},
          {"money_type", "0"},
          {"money_type_name", "人民币"},
          {"balance", fixed(o.balance)},
          {"shares", fixed(o.shares)},
          {"fund_account", TradeDemoAccount::kFundAccount},
          {"deal_share", fixed(done ? (o.flag == "024" ? o.shares : o.balance / nav) : 0)},
          {"deal_balance", fixed(done ? (o.flag == "024" ? o.shares * nav : o.balance) : 0)},
          {"entrust_status", o.status},
          {"entrust_status_mame", statusName(o.status)},
          {"trans_code", "TA" + o.entrustNo}};
}

Json FundServlet::tradeRow(const Order &o) const {
  double nav = navOf(*o.fund, o.date);
  bool redeem = o.flag == "024";
  double balance = redeem ? o.shares * nav : o.balance;
  // A redemption pays 0.5% of its proceeds. A purchase fee is contained in the amount paid, hence
  // the division by 1.012: 1000.00 gives 1000 * 0.012 / 1.012 = 11.86, and the remaining 988.14
  // buys shares. The result is rounded to cents.
  double fee = std::round(balance * (redeem ? 0.005 : 0.012) / (redeem ? 1 : 1.012) * 100) / 100;
  return {{"entrust_no", o.entrustNo},
          {"business_date", tradetext::date(o.date)},
          {"business_time", o.time},
          {"fund_company", o.fund->company},
          {"company_name", companyName(o.fund->company)},
          {"fund_code", o.fund->code},
          {"fund_name", o.fund->name},
          {"business_flag", o.flag},
          {"business_name", flagName(o.flag)},
          {"money_type", "0"},
          {"money_type_name", "人民币"},
          {"balance", fixed(balance)},
          {"shares", fixed(redeem ? o.shares : (o.balance - fee) / nav)},
          {"trans_code", "TA" + o.entrustNo},
          {"fund_account", TradeDemoAccount::kFundAccount},
          {"nav", fixed(nav, 4)},
          {"fare_sx", fixed(fee)}};
}

Json FundServlet::cancellable(const DemoRequest &r) const {
  std::string code = r.param("fund_code"), company = r.param("fundCompany"), flag = r.param("business_flag");
  Json rows = Json::array();
  for (const auto &o : orders_) {
    // Cancellation has the same two conditions, reported status and today's date, so an order
    // listed here is accepted by cancel.
    if (o.date != today() || o.status != "2" || (!code.empty() && code != o.fund->code) ||
        (!company.empty() && company != o.fund->company) || (!flag.empty() && flag != o.flag)) {
      continue;
    }
    rows.push_back(orderRow(o));
  }
  return servletRows(std::move(rows));
}

// Searches orders_ alone, so the number of a generated order from an earlier day ends in -42. The
// fund code is compared only when the request sends one.
Json FundServlet::cancel(const DemoRequest &r) {
  for (auto &o : orders_) {
    if (o.entrustNo != r.param("entrust_no")) continue;
    if (o.status != "2" || o.date != today()) return servletFailure("-40", "该委托已确认或已撤单，不能撤单");
    if (!r.param("fund_code").empty() && r.param("fund_code") != o.fund->code) {
      return servletFailure("-41", "基金代码与委托不符");
    }
    o.status = std::string("6");
    // Redemptions carry a balance of 0, so this line leaves cash unchanged for them; their shares
    // become available again through the status change above.
    cash_ += o.balance;
    Json reply = servletRows(Json::array());
    reply["error_info"] = "撤单成功";
    return reply;
  }
  return servletFailure("-42", "委托编号不存在");
}

Json FundServlet::todayOrders(const DemoRequest &r) const {
  std::string code = r.param("fund_code"), company = r.param("fundCompany"), flag = r.param("business_flag");
  Json rows = Json::array();
  for (const auto &o : orders_) {
    // Unlike cancellable there is no status test, so cancelled orders stay in the day's list.
    if (o.date != today() || (!code.empty() && code != o.fund->code) ||
        (!company.empty() && company != o.fund->company) || (!flag.empty() && flag != o.flag)) {
      continue;
    }
    rows.push_back(orderRow(o));
  }
  return servletRows(std::move(rows));
}

// Rebuilds the order of a past day from a hash of seed and date, giving none or one. The fields
// are read from different shifts of the same hash, so nothing has to be stored and 302014 and
// 302015 see identical orders.
std::vector<FundServlet::Order> FundServlet::ordersOfDay(int date) const {
  std::vector<Order> out;
  uint64_t h = rnd::hash(seed_, {rnd::tag("fund day"), static_cast<uint64_t>(date)});
  if (h % 4 != 0) return out;  // about one order a week
  Order o;
  // These funds belong to the two companies whose accounts exist from the start, and none is in
  // its offer period, which fits the flags "022" and "024" used below.
  const Fund *choices[] = {find("000311"), find("000585"), find("000312"), find("000586")};
  o.fund = choices[(h >> 8) % std::size(choices)];
  o.flag = std::string((h >> 12) % 3 == 0 ? "024" : "022");
  o.date = date;
  char time[8];
  std::snprintf(time, sizeof time, "%02d%02d%02d", 9 + static_cast<int>((h >> 16) % 6),
                static_cast<int>((h >> 20) % 60), static_cast<int>((h >> 26) % 60));
  o.time = time;
  // Unique within a century because a day has at most one order: 20260313 gives 260313 * 10 + 9 =
  // 2603139.
  o.entrustNo = std::to_string(date % 1000000 * 10 + 9);
  if (o.flag == "024") {
    o.shares = static_cast<double>(1 + (h >> 32) % 20) * 100;
  } else {
    o.balance = static_cast<double>(1 + (h >> 32) % 10) * 1000;
  }
  // One hash value in eight makes a cancelled order; the others are confirmed and also appear as
  // trades.
  o.status = std::string((h >> 40) % 8 == 0 ? "6" : "8");
  out.push_back(o);
  return out;
}

Json FundServlet::history(const DemoRequest &r, bool trades) const {
  int begin = tradetext::parseDate(r.param("begin_date"));
  int end = tradetext::parseDate(r.param("end_date"));
  if (begin == 0 || end == 0) return servletFailure("-2", "起止日期格式不正确");
  // Today is left to the handlers that read orders_. Stepping back through epoch days keeps the
  // date real across a month's start: 20260301 becomes 20260228, where subtracting 1 from the
  // number would not give a date.
  end = std::min(end, dateOfEpochDay(epochDayOfDate(today()) - 1));
  std::string code = r.param("fund_code"), company = r.param("fundCompany"), flag = r.param("business_flag");
  Json rows = Json::array();
  for (int date : tradetext::tradingDays(begin, end, 250)) {
    for (const auto &o : ordersOfDay(date)) {
      // Trades drop the cancelled orders; the order list keeps them.
      if ((trades && o.status != "8") || (!code.empty() && code != o.fund->code) ||
          (!company.empty() && company != o.fund->company) || (!flag.empty() && flag != o.flag)) {
        continue;
      }
      rows.push_back(trades ? tradeRow(o) : orderRow(o));
    }
  }
  return servletRows(std::move(rows));
}

Json FundServlet::accounts(const DemoRequest &r) const {
  std::string company = r.param("fund_company");
  Json rows = Json::array();
  for (const auto &c : kCompanies) {
    if (!accounts_.count(c.code) || (!company.empty() && company != c.code)) continue;
    // The pointer offset in trans_account skips the first four characters of the company code, so
    // 80000222 yields TA02220012345.
    rows.push_back({{"fund_company", c.code},
                    {"company_name", c.name},
                    {"fund_account", TradeDemoAccount::kFundAccount},
                    {"trans_account", std::string("TA") + (c.code + 4) + "0012345"},
                    {"client_type", "1"},
                    {"holder_status", "0"},
                    {"holder_name", TradeDemoAccount::kClientName},
                    {"open_date", "20240506"},
                    {"id_kind", "0"},
                    {"id_no", "3101************12"}});
  }
  return servletRows(std::move(rows));
}

Json FundServlet::companies(const DemoRequest &r) const {
  std::string company = r.param("fund_company");
  Json rows = Json::array();
  for (const auto &c : kCompanies) {
    if (!company.empty() && company != c.code) continue;
    rows.push_back({{"fund_company", c.code}, {"company_name", c.name}, {"status", "0"}});
  }
  return servletRows(std::move(rows));
}

// Takes effect at once: after the insert, order no longer answers -30 for this company's funds and
// accounts lists it. A second request for the same company fails with -43 and changes nothing.
Json FundServlet::openAccount(const DemoRequest &r) {
  std::string company = r.param("fund_company");
  if (companyName(company).empty()) return servletFailure("-1", "基金公司不存在");
  if (accounts_.count(company)) return servletFailure("-43", "已开立该基金公司的基金账户");
  accounts_.insert(company);
  Json reply = servletRows(Json::array());
  reply["error_info"] = "开户申请已受理";
  return reply;
}

}  // namespace demo
