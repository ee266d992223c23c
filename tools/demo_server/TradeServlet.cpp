/*
 * Plays a broker's trade servlet for one demo customer: log-ins, orders, positions, cash and bank
 * transfers. Requests enter through answer, which picks a method by function number; account
 * functions first pass the session check and then run under one mutex. Orders reserve cash or
 * shares when placed, and a fill or a cancellation settles that reservation, so cash_, frozen_,
 * holdings_ and orders_ have to change together. Trades of earlier days are not stored but
 * computed again from the seed and the date for each query.
 */
#include "tools/demo_server/TradeServlet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/demo_server/CaptchaImage.h"
#include "tools/demo_server/DemoCalendar.h"
#include "tools/demo_server/DemoMarket.h"
#include "tools/demo_server/DemoRandom.h"

namespace demo {

namespace {

using Json = nlohmann::json;
using tradetext::fixed;

struct BankAccount {
  const char *code;
  const char *name;
  const char *account;
};
constexpr BankAccount kBanks[] = {
    {"1002", "中国工商银行", "6222021001****5678"},
    {"1005", "中国建设银行", "6227001234****4321"},
};

// Returns a pointer into the constant table, or null for an unknown code. submitTransfer stores a
// transfer only after this lookup succeeds, which is why the listing methods can dereference the
// result for stored transfers without a test.
const BankAccount *bankOf(const std::string &code) {
  for (const auto &bank : kBanks) {
    if (code == bank.code) return &bank;
  }
  return nullptr;
}

bool isMobile(const std::string &phone) {
  return phone.size() == 11 && phone[0] == '1' &&
         std::all_of(phone.begin(), phone.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The text must have at least 7 characters, or substr throws; sendCode therefore calls isMobile
// first. "13800138000" becomes "138****8000".
std::string masked(const std::string &phone) { return phone.substr(0, 3) + "****" + phone.substr(7); }

std::string exchangeType(const DemoSecurity &s) { return s.market == "SZ" ? "2" : "1"; }
std::string exchangeName(const DemoSecurity &s) { return s.market == "SZ" ? "深圳A股" : "上海A股"; }
std::string bsName(const std::string &bs) { return bs == "2" ? "卖出" : "买入"; }
// An order starts at "2" and moves once, to "8" when filled or "6" when cancelled. Both are final,
// since cancelOrder accepts only "2".
std::string stateName(const std::string &state) {
  if (state == "8") return "已成";
  if (state == "6") return "已撤";
  return "已报";
}

// Commission (at least 5 yuan), stamp duty on sales, transfer fee.
struct Fees {
  double commission = 0;
  double stamp = 0;
  double transfer = 0;
  double total() const { return commission + stamp + transfer; }
};
Fees feesOf(const std::string &bs, double value) {
  Fees f;
  f.commission = std::max(5.0, std::round(value * 0.00025 * 100) / 100);
  f.stamp = bs == "2" ? std::round(value * 0.0005 * 100) / 100 : 0;
  f.transfer = std::round(value * 0.00001 * 100) / 100;
  return f;
}

// The whole text has to be a finite number; empty text, trailing characters, "inf" and "nan" give
// -1. Callers reject everything that is not above 0, so this mark and a negative input end in the
// same failure reply.
double number(const std::string &text) {
  char *end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && !text.empty() && std::isfinite(value) ? value : -1;
}

std::string hhmmss(int minuteOfDay, int second = 0) {
  // Room for any int, so an odd minute can never cut the text short.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", minuteOfDay / 60, minuteOfDay % 60, second);
  return buf;
}

}  // namespace

void TradeServlet::start(DemoEnvironment &environment) {
  // The handlers share ownership of the servlet through the captured pointer, so it outlives this
  // function, and all paths work on the same cash and orders.
  auto servlet = std::make_shared<TradeServlet>(environment.seed(), environment.market());
  DemoHttpServer &server = environment.server(kHost);
  auto answer = [servlet](const DemoRequest &request) { return servlet->answer(request); };
  std::vector<std::string> tradePaths = servlet->account().sessionPaths(kTradePath);
  // With the bare path added there are three trade paths. The 19 trade functions are registered on
  // each, which makes 57 handlers.
  tradePaths.insert(tradePaths.begin(), kTradePath);
  registerFunctions(server, tradePaths, tradeFunctions(), answer);
  std::string loginSession = std::string(kLoginPath) + ";jsessionid=";
  registerFunctions(server, {kLoginPath, loginSession, loginSession + servlet->account().platformSession()},
                    loginFunctions(), answer);
  // The picture is drawn from the digits that captchaDigits derives from "mobileKey". tradeLogin
  // derives them again from the same key, so nothing has to be remembered between the picture and
  // the log-in.
  server.route(kCaptchaPath, [](const DemoRequest &request) {
    return DemoReply::text(captchaPng(captchaDigits(request.param("mobileKey"))), "image/png");
  });
}

// This list both registers the functions and filters them in answer. A new number needs a branch
// in answer as well: without one it passes the filter and falls through to submitTransfer at the
// end.
const std::vector<std::string> &TradeServlet::tradeFunctions() {
  static const std::vector<std::string> numbers = {
      "901932", "901933", "901930", "1000000", "301503", "301504", "301514", "301501", "301515", "301502",
      "301505", "301508", "301509", "301510",  "301511", "300101", "300200", "300203", "300202"};
  return numbers;
}

const std::vector<std::string> &TradeServlet::loginFunctions() {
  static const std::vector<std::string> numbers = {"300100", "800300", "800107"};
  return numbers;
}

TradeServlet::TradeServlet(uint64_t seed, std::shared_ptr<const DemoMarket> market)
    : account_(seed), seed_(seed), market_(std::move(market)) {
  // Two Shanghai shares, a Shenzhen main-board, an SME and a ChiNext share.
  int want[] = {0, 0, 2, 9, 18};
  std::vector<bool> taken(std::size(want), false);
  for (const DemoSecurity &s : market_->securities()) {
    for (size_t i = 0; i < std::size(want); ++i) {
      // A security takes the first free slot of its type and the break stops it from filling the
      // second slot of type 0 as well. The pool follows the market's order, not the order of
      // `want`, and stays shorter when a type is not found.
      if (!taken[i] && s.type == want[i] && s.isStock() && !s.isHongKong() &&
          std::find(pool_.begin(), pool_.end(), &s) == pool_.end()) {
        taken[i] = true;
        pool_.push_back(&s);
        break;
      }
    }
  }
  const double amounts[] = {1000, 2000, 500, 300};
  // Only the first four pool shares become holdings; a fifth appears just in the computed history.
  // The loop also ends early when the pool is smaller.
  for (size_t i = 0; i < pool_.size() && i < std::size(amounts); ++i) {
    DemoQuote q = market_->quote(*pool_[i]);
    // The cost price is the previous close times 0.85 plus 0.3 of a draw. A draw of 0.5 gives a
    // factor of 1.00, so a close of 10.00 becomes a cost of 10.000. Seed and index fix the draw,
    // so the same seed gives the same factors again.
    double factor = 0.85 + 0.3 * rnd::uniform(rnd::hash(seed, {rnd::tag("trade cost"), i}));
    Holding h;
    h.security = pool_[i];
    // The starting shares are held from before today, so all of them can be sold at once.
    h.amount = h.enable = h.overnight = amounts[i];
    h.cost = rnd::roundTo(q.prevClose * factor, 3);
    holdings_.push_back(h);
  }
}

int TradeServlet::today() const { return tradetext::today(market_->now()); }

Json TradeServlet::answer(const DemoRequest &r) {
  std::string f = r.param("funcNo");
  // A prefix test, because the path may go on with ";jsessionid=" and a value. Login functions are
  // answered here, ahead of the trade session check, since a client has no trade session before it
  // logs in.
  if (r.path.rfind(kLoginPath, 0) == 0) {
    if (f == "300100") return tradeLogin(r);
    if (f == "800300") return platformLogin(r);
    if (f == "800107") return signedContracts(r);
    return servletFailure("-999", "不支持的功能号:" + f);
  }
  // These four also work without a session. They change no member, so they run outside the lock.
  if (f == "901932") return sendCode(r);
  if (f == "901933") return checkCode(r);
  if (f == "901930") return bindMobile(r);
  if (f == "1000000") return key();
  // Unknown numbers are turned away before the session check, so they get the "unsupported" reply
  // and not the "session expired" one.
  if (std::find(tradeFunctions().begin(), tradeFunctions().end(), f) == tradeFunctions().end()) {
    return servletFailure("-999", "不支持的功能号:" + f);
  }
  if (!account_.hasSession(r)) return sessionExpired();
  // Held until the reply is built. The methods called below read and change cash, holdings, orders
  // and transfers without locking themselves, so a new caller has to take this mutex first.
  std::lock_guard lock(mutex_);
  if (f == "301503") return positions(r);
  if (f == "301504") return capital(r);
  if (f == "301514") return maxBuy(r);
  if (f == "301501") return placeOrder(r);
  if (f == "301515") return cancellable();
  if (f == "301502") return cancelOrder(r);
  if (f == "301505") return fundsFlow(r);
  if (f == "301508") return todayOrders(r, false);
  if (f == "301509") return todayOrders(r, true);
  if (f == "301510") return historyOrders(r, false);
  if (f == "301511") return historyOrders(r, true);
  if (f == "300101") return updatePassword(r);
  if (f == "300200") return bankAccounts(r);
  if (f == "300203") return transfers(r);
  return submitTransfer(r);  // 300202
}

// Phone verification and the key.

Json TradeServlet::sendCode(const DemoRequest &r) const {
  std::string phone = r.param("phone");
  if (!isMobile(phone)) return servletFailure("-2", "手机号码格式不正确");
  Json reply = servletRows(Json::array());
  reply["error_info"] = "验证码已发送至" + masked(phone);
  return reply;
}

Json TradeServlet::checkCode(const DemoRequest &r) const {
  if (!isMobile(r.param("phone"))) return servletFailure("-2", "手机号码格式不正确");
  if (r.param("vcode") != TradeDemoAccount::kVerificationCode) return servletFailure("-3", "验证码错误或已过期");
  return servletRows(Json::array());
}

Json TradeServlet::bindMobile(const DemoRequest &r) const {
  if (!isMobile(r.param("phone"))) return servletFailure("-2", "手机号码格式不正确");
  if (r.param("hardsn").empty()) return servletFailure("-4", "设备号不能为空");
  Json reply = servletRows(Json::array());
  reply["error_info"] = "绑定成功";
  return reply;
}

Json TradeServlet::key() const {
  std::string modulus;
  // Sixteen draws of 16 digits give the 256 hexadecimal digits. They depend on the seed alone, so
  // each call returns the same key.
  for (uint64_t i = 0; modulus.size() < 256; ++i) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(rnd::hash(seed_, {rnd::tag("rsa"), i})));
    modulus += buf;
  }
  // Hexadecimal C is binary 1100, so the top bit is set. A drawn digit below 8 would leave the
  // number shorter than 1024 bits.
  modulus[0] = 'C';  // a full 1024-bit modulus
  return servletRows(Json::array({{{"modulus", modulus}, {"publicExponent", "10001"}}}));
}

// Logins.

Json TradeServlet::tradeLogin(const DemoRequest &r) const {
  std::string input = r.param("input_content");
  if (input != TradeDemoAccount::kFundAccount && input != TradeDemoAccount::kCustCode) {
    return servletFailure("-60", "客户号不存在");
  }
  // The picture code is checked only when the client sends "ticketFlag" as "1". An empty
  // "mobileKey" then fails too, so a code cannot be matched against the digits of an empty key.
  if (r.param("ticketFlag") == "1" &&
      (r.param("mobileKey").empty() || r.param("ticket") != captchaDigits(r.param("mobileKey")))) {
    return servletFailure("-62", "验证码错误");
  }
  if (r.param("password") != TradeDemoAccount::kPassword) return servletFailure("-61", "交易密码错误");
  Json dataSet = Json::array();
  // One row for each exchange, differing in exchange type and stock account. Both rows carry the
  // same two session values, which hasSession later expects in the path and in "sessionid".
  for (const char *type : {"1", "2"}) {
    dataSet.push_back({{"cust_code", TradeDemoAccount::kCustCode},
                       {"client_name", TradeDemoAccount::kClientName},
                       {"fund_account", TradeDemoAccount::kFundAccount},
                       {"branch_no", TradeDemoAccount::kBranchNo},
                       {"last_login_time", "20260313153022"},
                       {"risk_level", "3"},
                       {"risk_flag", "1"},
                       {"exchange_type", type},
                       {"stock_account", TradeDemoAccount::stockAccount(type)},
                       {"holder_kind", "0"},
                       {"main_flag", "1"},
                       {"holder_status", "0"},
                       {"holder_rights", "0c"},
                       {"session_id", account_.sessionId()},
                       {"jsessionid", account_.jsessionid()},
                       {"clientinfo", "JYIOS|" + r.param("op_station")}});
  }
  Json reply = servletRows(Json::array());
  reply["DataSet"] = std::move(dataSet);
  reply["DataSet1"] = Json::array(
      {{{"money_type", "0"}, {"money_type_name", "人民币"}, {"fund_account", TradeDemoAccount::kFundAccount}}});
  reply["DataSet2"] = Json::array({{{"client_name", TradeDemoAccount::kClientName},
                                    {"id_kind", "0"},
                                    {"id_no", "3101************12"},
                                    {"mobile_tel", masked(TradeDemoAccount::kMobile)},
                                    {"risk_level_name", "稳健型"}}});
  return reply;
}

Json TradeServlet::platformLogin(const DemoRequest &r) const {
  // The parameter name is spelled this way in the requests the servlet reads; changing it here
  // alone would make every user unknown.
  std::string user = r.param("login_acount");
  if (user != TradeDemoAccount::kFundAccount && user != TradeDemoAccount::kMobile) {
    return servletFailure("-1", "用户不存在");
  }
  return servletRows(Json::array({{{"auth_id", account_.authId()},
                                   {"alias_name", "晓川"},
                                   {"auth_level_no", "2"},
                                   {"auth_user_type", "1"},
                                   {"client_id", TradeDemoAccount::kCustCode},
                                   {"last_ip_address", "10.12.3.45"},
                                   {"last_login_date", "20260313"},
                                   {"last_login_station", "2|1|1|1|1|1|1|1|"},
                                   {"real_name", TradeDemoAccount::kClientName},
                                   {"today_login_times", "1"},
                                   {"user_name", user},
                                   {"branch_no", TradeDemoAccount::kBranchNo}}}));
}

Json TradeServlet::signedContracts(const DemoRequest &r) const {
  // The "auth_id" given out by platformLogin is the key here, not the trade session, because
  // answer serves login functions before it calls hasSession.
  if (r.param("authid") != account_.authId()) return servletFailure("-1", "授权信息无效，请重新登录");
  return servletRows(Json::array({
      {{"contract_no", "HT20240506001"},
       {"contract_name", "证券交易委托代理协议"},
       {"sign_date", "2024-05-06"},
       {"sign_status", "1"}},
      {{"contract_no", "HT20240506002"},
       {"contract_name", "网上委托协议"},
       {"sign_date", "2024-05-06"},
       {"sign_status", "1"}},
      {{"contract_no", "HT20250210003"},
       {"contract_name", "创业板投资风险揭示书"},
       {"sign_date", "2025-02-10"},
       {"sign_status", "1"}},
  }));
}

// The session's account.

const DemoSecurity *TradeServlet::findStock(const std::string &code, const std::string &exchange) const {
  for (const char *market : {"SH", "SZ"}) {
    if (!exchange.empty() && exchange != (std::string(market) == "SZ" ? "2" : "1")) continue;
    const DemoSecurity *s = market_->find(market, code);
    // An index hit does not end the search. The code 000001, for example, is an index in Shanghai
    // and a share in Shenzhen, so a search without an exchange has to go on to the second market.
    if (s && !s->isIndex()) return s;
  }
  return nullptr;
}

double TradeServlet::currentPrice(const DemoSecurity &security) const { return market_->quote(security).price; }

// Compares addresses, not codes, so the security has to be the market's own object, as found by
// findStock or kept in pool_. Null means the share has not been held; a holding sold down to 0
// stays in the list and is still found.
TradeServlet::Holding *TradeServlet::holdingOf(const DemoSecurity &security) {
  for (auto &h : holdings_) {
    if (h.security == &security) return &h;
  }
  return nullptr;
}

Json TradeServlet::positions(const DemoRequest &r) const {
  std::string code = r.param("stock_code"), account = r.param("stock_account"), type = r.param("exchange_type");
  Json rows = Json::array();
  for (const auto &h : holdings_) {
    const DemoSecurity &s = *h.security;
    // Empty filters match everything and the others must all agree. Holdings sold down to 0 shares
    // are kept in holdings_ but left out here.
    if (h.amount <= 0 || (!code.empty() && code != s.code) || (!type.empty() && type != exchangeType(s)) ||
        (!account.empty() && account != TradeDemoAccount::stockAccount(exchangeType(s)))) {
      continue;
    }
    double price = currentPrice(s);
    rows.push_back({{"stock_account", TradeDemoAccount::stockAccount(exchangeType(s))},
                    {"stock_code", s.code},
                    {"stock_name", s.name},
                    {"exchange_type", exchangeType(s)},
                    {"exchange_type_name", exchangeName(s)},
                    {"enable_amount", fixed(h.enable, 0)},
                    {"share_otd", fixed(h.overnight, 0)},
                    {"cost_amount", fixed(h.amount, 0)},
                    {"last_price", fixed(price, s.decimals)},
                    {"cost_price", fixed(h.cost, 3)},
                    {"market_value", fixed(price * h.amount)},
                    {"float_yk", fixed((price - h.cost) * h.amount)},
                    {"float_yk_per", fixed(h.cost > 0 ? (price / h.cost - 1) * 100 : 0)},
                    {"cost_balance", fixed(h.cost * h.amount)}});
  }
  return servletRows(std::move(rows));
}

Json TradeServlet::capital(const DemoRequest &r) const {
  std::string money = r.param("money_type");
  if (!money.empty() && money != "0") return servletRows(Json::array());  // no foreign currency
  double marketValue = 0;
  for (const auto &h : holdings_) marketValue += currentPrice(*h.security) * h.amount;
  // Cash set aside for open buys still counts as the customer's. With 50000 in cash and an open
  // buy of 10000, the available balance is 40000, the frozen one 10000 and the current one stays
  // 50000.
  return servletRows(Json::array({{{"money_type", "0"},
                                   {"money_type_name", "人民币"},
                                   {"current_balance", fixed(cash_ + frozen_)},
                                   {"enable_balance", fixed(cash_)},
                                   {"fetch_balance", fixed(cash_)},
                                   {"frozen_balance", fixed(frozen_)},
                                   {"market_val", fixed(marketValue)},
                                   {"assert_val", fixed(cash_ + frozen_ + marketValue)}}}));
}

Json TradeServlet::maxBuy(const DemoRequest &r) const {
  const DemoSecurity *s = findStock(r.param("stock_code"), "");
  if (!s) return servletFailure("-1", "证券代码不存在");
  DemoQuote q = market_->quote(*s);
  // A missing price means the current quote. Text that is not a number becomes -1 and is refused
  // on the next line.
  double price = r.param("entrust_price").empty() ? q.price : number(r.param("entrust_price"));
  if (price <= 0) return servletFailure("-50", "委托价格不正确");
  double most = 0;
  if (r.param("entrust_bs") == "2") {
    for (const auto &h : holdings_) {
      // Takes the sellable amount, so shares tied up in open sell orders are not offered again. A
      // share that is not held leaves the maximum at 0.
      if (h.security == s) most = h.enable;
    }
  } else {
    // Rounds down to whole lots of 100 after adding 0.03 percent to the price. Cash of 10000 at a
    // price of 10.00 gives 10000 / 10.003 = 999.7 shares, so 900 and not 1000.
    most = std::floor(cash_ / (price * 1.0003) / 100) * 100;
  }
  auto [down, up] = market_->limits(*s);
  return servletRows(Json::array({{{"stock_name", s->name},
                                   {"stock_code", s->code},
                                   {"stock_account", TradeDemoAccount::stockAccount(exchangeType(*s))},
                                   {"stock_max_amount", fixed(std::max(0.0, most), 0)},
                                   {"enable_balance", fixed(cash_)},
                                   {"stock_type", std::to_string(s->type)},
                                   {"exchange_type", exchangeType(*s)},
                                   {"up_limit", fixed(up, s->decimals)},
                                   {"down_limit", fixed(down, s->decimals)},
                                   {"price", fixed(q.price, s->decimals)},
                                   {"point", std::to_string(s->decimals)},
                                   {"buy_unit", "100"},
                                   {"price_step", "0.01"}}}));
}

// Fills the whole order at once or leaves it untouched; there are no partial fills. placeOrder
// calls it after reserving the cash or shares, and the settlement below relies on that
// reservation.
void TradeServlet::tryFill(Order &order) {
  DemoQuote q = market_->quote(*order.security);
  // A buy fills when its price is at or above the quote, a sale when it is at or below. Before the
  // market opens nothing fills and the order stays at "2".
  bool crosses = order.bs == "1" ? order.price >= q.price : order.price <= q.price;
  if (!q.opened || !crosses) return;
  order.state = std::string("8");
  // The deal is made at the quote, which may be better than the customer's price, so the two
  // prices have to be kept apart.
  order.dealPrice = q.price;
  order.dealAmount = order.amount;
  double value = q.price * order.amount;
  Fees fees = feesOf(order.bs, value);
  Holding *h = holdingOf(*order.security);
  if (order.bs == "1") {
    // Releases exactly the product that placeOrder froze. A buy of 100 at 10.10 froze 1010.00;
    // filled at 10.00 it costs 1000.00 plus 5.01 in fees, so 4.99 goes back to cash and 1005.01
    // has been spent in total.
    frozen_ -= order.price * order.amount;
    cash_ += order.price * order.amount - value - fees.total();
    if (!h) {
      holdings_.push_back(Holding{order.security, 0, 0, 0, 0});
      h = &holdings_.back();
    }
    // The average cost includes the fees: in the example above a new holding gets 1005.01 / 100 =
    // 10.0501. This line needs the old amount, so it must come before the increase below. A
    // holding at 0 shares starts a fresh average.
    h->cost = (h->cost * h->amount + value + fees.total()) / (h->amount + order.amount);
    h->amount += order.amount;  // sellable from the next trading day
  } else {
    cash_ += value - fees.total();
    // Only the total falls here, because placeOrder has already lowered the sellable amount. The
    // cost price of the remaining shares is unchanged.
    if (h) h->amount -= order.amount;
  }
}

// Every check comes before the first change to cash or shares, so a refused order leaves the
// account as it was and uses up no order number.
Json TradeServlet::placeOrder(const DemoRequest &r) {
  std::string bs = r.param("entrust_bs");
  if (bs != "1" && bs != "2") return servletFailure("-50", "买卖方向不正确");
  const DemoSecurity *s = findStock(r.param("stock_code"), r.param("exchange_type"));
  if (!s) return servletFailure("-1", "证券代码不存在");
  if (!r.param("stock_account").empty() &&
      r.param("stock_account") != TradeDemoAccount::stockAccount(exchangeType(*s))) {
    return servletFailure("-55", "股东账号与市场不符");
  }
  double price = number(r.param("entrust_price"));
  double amount = number(r.param("entrust_amount"));
  if (price <= 0) return servletFailure("-50", "委托价格不正确");
  if (amount <= 0 || std::floor(amount) != amount) return servletFailure("-54", "委托数量不正确");
  auto [down, up] = market_->limits(*s);
  // An upper limit of 0 means that no limits apply. The tolerance of 1e-9 lets an order at exactly
  // the limit price through despite binary rounding.
  if (up > 0 && (price > up + 1e-9 || price < down - 1e-9)) return servletFailure("-51", "委托价格超出涨跌停限制");
  Holding *h = holdingOf(*s);
  if (bs == "1") {
    // The lot rule is for buys alone: buying 250 shares is refused, while selling 250 is accepted
    // if that many are sellable.
    if (std::fmod(amount, 100) != 0) return servletFailure("-54", "买入数量必须是100股的整数倍");
    if (price * amount > cash_) return servletFailure("-52", "可用资金不足");
    // Moves the money from available to frozen, so a second order cannot spend it while this one
    // is open. tryFill or cancelOrder undoes the move with the same product of price and amount.
    cash_ -= price * amount;
    frozen_ += price * amount;
  } else {
    if (!h || amount > h->enable) return servletFailure("-53", "可卖数量不足");
    // Reserves the shares in the same way; the total amount stays until the sale fills.
    h->enable -= amount;
  }
  Order order;
  order.entrustNo = std::to_string(nextEntrust_++);
  order.date = today();
  order.time = tradetext::time(market_->now());
  order.security = s;
  order.bs = bs;
  order.price = price;
  order.amount = amount;
  order.state = std::string("2");
  order.reportNo = "R" + order.entrustNo;
  // The order is filled as a local object and stored afterwards, so the copy in orders_ already
  // has its final state and deal. The reply looks the same whether or not it filled; clients learn
  // the state from the order lists.
  tryFill(order);
  orders_.push_back(order);
  return servletRows(
      Json::array({{{"entrust_no", order.entrustNo}, {"batch_no", "0"}, {"report_no", order.reportNo}}}));
}

Json TradeServlet::orderRow(const Order &o) const {
  const DemoSecurity &s = *o.security;
  return {{"entrust_no", o.entrustNo},
          {"exchange_type", exchangeType(s)},
          {"exchange_type_name", exchangeName(s)},
          {"entrust_amount", fixed(o.amount, 0)},
          {"entrust_bs", o.bs},
          {"entrust_date", tradetext::date(o.date)},
          {"entrust_name", bsName(o.bs)},
          {"entrust_price", fixed(o.price, s.decimals)},
          {"entrust_state", o.state},
          {"entrust_state_name", stateName(o.state)},
          {"entrust_time", o.time},
          {"stock_account", TradeDemoAccount::stockAccount(exchangeType(s))},
          {"stock_code", s.code},
          {"stock_name", s.name},
          {"report_no", o.reportNo},
          {"business_amount", fixed(o.dealAmount, 0)},
          {"business_balance", fixed(o.dealAmount * o.dealPrice)},
          {"business_price", fixed(o.dealPrice, s.decimals)},
          {"cancel_amount", fixed(o.cancelAmount, 0)},
          {"cancel_flag", o.state == "2" ? "1" : "0"},
          {"entrust_type", "0"},
          {"entrust_type_name", "买卖"}};
}

Json TradeServlet::dealRow(const Order &o) const {
  const DemoSecurity &s = *o.security;
  double value = o.dealAmount * o.dealPrice;
  // Computes the fees again from the deal with the function tryFill used, so the fees shown agree
  // with the cash that was moved.
  Fees fees = feesOf(o.bs, value);
  return {{"entrust_no", o.entrustNo},
          {"exchange_type", exchangeType(s)},
          {"exchange_type_name", exchangeName(s)},
          {"real_status", "0"},
          {"real_status_name", "成交"},
          {"entrust_bs", o.bs},
          {"entrust_type", "0"},
          {"entrust_type_name", "买卖"},
          {"entrust_name", bsName(o.bs)},
          {"business_date", tradetext::date(o.date)},
          {"business_time", o.time},
          {"stock_account", TradeDemoAccount::stockAccount(exchangeType(s))},
          {"stock_code", s.code},
          {"stock_name", s.name},
          {"report_no", o.reportNo},
          {"business_amount", fixed(o.dealAmount, 0)},
          {"business_balance", fixed(value)},
          {"business_price", fixed(o.dealPrice, s.decimals)},
          {"fare0", fixed(fees.commission)},
          {"fare1", fixed(fees.stamp)},
          {"fare2", fixed(fees.transfer)}};
}

Json TradeServlet::cancellable() const {
  Json rows = Json::array();
  for (const auto &o : orders_) {
    if (o.date == today() && o.state == "2") rows.push_back(orderRow(o));
  }
  return servletRows(std::move(rows));
}

Json TradeServlet::cancelOrder(const DemoRequest &r) {
  for (auto &o : orders_) {
    // The number alone is not enough: the order must also be from today, or the search goes on and
    // ends in the "not found" reply.
    if (o.entrustNo != r.param("entrust_no") || o.date != today()) continue;
    if (o.state != "2") return servletFailure("-61", "该委托已成交或已撤销，不能撤单");
    o.state = std::string("6");
    o.cancelAmount = o.amount;
    if (o.bs == "1") {
      // Gives back the full reservation that placeOrder made. That is right because an order still
      // at "2" has no filled part; a sale returns its shares to the sellable amount instead.
      frozen_ -= o.price * o.amount;
      cash_ += o.price * o.amount;
    } else if (Holding *h = holdingOf(*o.security)) {
      h->enable += o.amount;
    }
    Json reply = servletRows(Json::array({{{"entrust_no", o.entrustNo}}}));
    reply["error_info"] = "撤单成功";
    return reply;
  }
  return servletFailure("-60", "委托编号不存在");
}

// Invents up to two orders for a past day. Seed and date decide everything, so historyOrders and
// fundsFlow show the same trades and repeated queries agree. These orders do not touch cash_ or
// holdings_.
std::vector<TradeServlet::Order> TradeServlet::ordersOfDay(int date) const {
  std::vector<Order> out;
  int dayIndex = market_->dayIndexOfDate(date);
  // The market has no quotes for a negative index, and an empty pool would make the modulo below
  // divide by zero.
  if (dayIndex < 0 || pool_.empty()) return out;
  uint64_t day = static_cast<uint64_t>(date);
  int count = static_cast<int>(rnd::hash(seed_, {rnd::tag("trade day"), day}) % 3);
  for (int i = 0; i < count; ++i) {
    // One hash serves the whole order: each field reads it at another shift, so share, time, side,
    // amount and state vary separately.
    uint64_t h = rnd::hash(seed_, {rnd::tag("trade order"), day, static_cast<uint64_t>(i)});
    Order o;
    o.security = pool_[h % pool_.size()];
    DemoQuote q = market_->quoteOfDay(*o.security, dayIndex);
    // For 20260313 and the second order this is 260313 * 10 + 1 = 2603131. A day has fewer than
    // ten orders, so the last digit keeps the numbers of one day and the next apart.
    o.entrustNo = std::to_string(date % 1000000 * 10 + i);
    o.date = date;
    o.time =
        hhmmss(570 + static_cast<int>((h >> 8) % 120) + ((h >> 16) % 2 ? 210 : 0), static_cast<int>((h >> 24) % 60));
    o.bs = std::string((h >> 32) % 2 ? "2" : "1");
    o.amount = static_cast<double>(1 + (h >> 36) % 8) * 100;
    // The price lies between the day's low and high, so it fits the quotes of that day.
    o.price = rnd::roundTo(q.low + (q.high - q.low) * rnd::uniform(rnd::mix(h)), o.security->decimals);
    o.reportNo = "R" + o.entrustNo;
    // About one order in six is cancelled; the others are filled completely at their own price.
    if ((h >> 40) % 6 == 0) {
      o.state = std::string("6");
      o.cancelAmount = o.amount;
    } else {
      o.state = std::string("8");
      o.dealPrice = o.price;
      o.dealAmount = o.amount;
    }
    out.push_back(o);
  }
  return out;
}

Json TradeServlet::todayOrders(const DemoRequest &r, bool dealsOnly) const {
  std::string bs = r.param("entrust_bs");
  Json rows = Json::array();
  for (const auto &o : orders_) {
    if (o.date != today() || (!bs.empty() && bs != o.bs) || (dealsOnly && o.dealAmount <= 0)) continue;
    rows.push_back(dealsOnly ? dealRow(o) : orderRow(o));
  }
  return servletRows(std::move(rows));
}

Json TradeServlet::historyOrders(const DemoRequest &r, bool dealsOnly) const {
  int begin = tradetext::parseDate(r.param("begin_time"));
  int end = tradetext::parseDate(r.param("end_time"));
  if (begin == 0 || end == 0) return servletFailure("-2", "起止日期格式不正确");
  // Goes through the day number because subtracting 1 from the date fails at a month's start:
  // 20260301 has to become 20260228, not 20260300. If `begin` is then later than `end`,
  // tradingDays returns nothing and the reply has no rows.
  if (end >= today()) end = dateOfEpochDay(epochDayOfDate(today()) - 1);  // earlier days only
  std::string bs = r.param("entrust_bs");
  Json rows = Json::array();
  // A long range is cut to its latest 120 trading days, with rows running from the oldest day to
  // the newest.
  for (int date : tradetext::tradingDays(begin, end, 120)) {
    for (const auto &o : ordersOfDay(date)) {
      if ((!bs.empty() && bs != o.bs) || (dealsOnly && o.dealAmount <= 0)) continue;
      rows.push_back(dealsOnly ? dealRow(o) : orderRow(o));
    }
  }
  return servletRows(std::move(rows));
}

// Builds the cash movements from two sources, computed trades for earlier days and the stored
// orders and transfers for today, then sorts them and works out a balance for each row.
Json TradeServlet::fundsFlow(const DemoRequest &r) const {
  std::string money = r.param("money_type");
  if (!money.empty() && money != "0") return servletRows(Json::array());
  int begin = tradetext::parseDate(r.param("begin_date"));
  int end = tradetext::parseDate(r.param("end_date"));
  if (begin == 0 || end == 0) return servletFailure("-2", "起止日期格式不正确");
  struct Move {
    int date;
    std::string time;
    std::string flag;
    std::string name;
    double amount;
    std::string remark;
  };
  std::vector<Move> moves;
  // A buy counts as negative and includes its fees, a sale is reduced by them. These are the net
  // amounts by which tryFill changes the account.
  auto addDeal = [&](const Order &o) {
    double value = o.dealAmount * o.dealPrice;
    double fees = feesOf(o.bs, value).total();
    bool buy = o.bs == "1";
    moves.push_back({o.date, o.time, buy ? "4001" : "4002", buy ? "证券买入" : "证券卖出",
                     buy ? -(value + fees) : value - fees,
                     bsName(o.bs) + " " + o.security->code + " " + o.security->name});
  };
  // The computed history stops at yesterday, so today's trades come from orders_ alone and are not
  // mixed with invented ones.
  for (int date : tradetext::tradingDays(begin, std::min(end, dateOfEpochDay(epochDayOfDate(today()) - 1)), 120)) {
    for (const auto &o : ordersOfDay(date)) {
      if (o.dealAmount > 0) addDeal(o);
    }
  }
  if (end >= today() && begin <= today()) {
    for (const auto &o : orders_) {
      if (o.date == today() && o.dealAmount > 0) addDeal(o);
    }
    for (const auto &t : transfers_) {
      bool in = t.direction == "1";
      moves.push_back({t.date, t.time, in ? "2041" : "2042", in ? "银行转存" : "银行转取", in ? t.amount : -t.amount,
                       std::string(bankOf(t.bankCode)->name)});
    }
  }
  // Times are six digits with leading zeros, so comparing them as text gives the order in time.
  // The stable sort keeps movements of the same second in the order they were added.
  std::stable_sort(moves.begin(), moves.end(),
                   [](const Move &a, const Move &b) { return a.date != b.date ? a.date < b.date : a.time < b.time; });
  // Balances run backward from today's available cash.
  double balance = cash_;
  std::vector<double> after(moves.size());
  // Each row gets the balance after its own movement. With 100000 in cash and the last movements
  // +5000 and -1005.01, the last row shows 100000.00, the one before it 101005.01, and 96005.01 is
  // carried further back. The condition lowers the unsigned index before use, so the loop ends at
  // 0 without wrapping and skips an empty list.
  for (size_t i = moves.size(); i-- > 0;) {
    after[i] = balance;
    balance -= moves[i].amount;
  }
  Json rows = Json::array();
  for (size_t i = 0; i < moves.size(); ++i) {
    const Move &m = moves[i];
    rows.push_back({{"business_date", tradetext::date(m.date)},
                    {"business_flag", m.flag},
                    {"business_name", m.name},
                    {"enable_balance", fixed(after[i])},
                    {"occur_balance", fixed(m.amount)},
                    {"money_type", "0"},
                    {"money_type_name", "人民币"},
                    {"remark", m.remark},
                    {"fund_account", TradeDemoAccount::kFundAccount}});
  }
  return servletRows(std::move(rows));
}

// Password and bank transfers.

Json TradeServlet::updatePassword(const DemoRequest &r) const {
  if (r.param("password_old") != TradeDemoAccount::kPassword) return servletFailure("-1", "原密码错误");
  const std::string &fresh = r.param("password_new");
  // The size test also refuses an empty password, which all_of alone would accept.
  if (fresh.size() != 6 || !std::all_of(fresh.begin(), fresh.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return servletFailure("-2", "新密码须为6位数字");
  }
  // The demo keeps its password, so the next log-in still works.
  Json reply = servletRows(Json::array());
  reply["error_info"] = "密码修改成功";
  return reply;
}

Json TradeServlet::bankAccounts(const DemoRequest &r) const {
  std::string code = r.param("bank_code"), money = r.param("money_type");
  Json rows = Json::array();
  if (!money.empty() && money != "0") return servletRows(std::move(rows));
  for (const auto &bank : kBanks) {
    if (!code.empty() && code != bank.code) continue;
    rows.push_back({{"bank_account", bank.account},
                    {"bank_name", bank.name},
                    {"money_type", "0"},
                    {"bank_code", bank.code},
                    {"fund_account", TradeDemoAccount::kFundAccount}});
  }
  return servletRows(std::move(rows));
}

Json TradeServlet::transfers(const DemoRequest &r) const {
  int begin = tradetext::parseDate(r.param("begin_time"));
  int end = tradetext::parseDate(r.param("end_time"));
  if (begin == 0 || end == 0) return servletFailure("-2", "起止日期格式不正确");
  std::string direction = r.param("transfer_direction");
  Json rows = Json::array();
  for (const auto &t : transfers_) {
    // Dates as yyyymmdd compare correctly as plain numbers, and both ends of the range are
    // included.
    if (t.date < begin || t.date > end || (!direction.empty() && direction != t.direction)) continue;
    const BankAccount &bank = *bankOf(t.bankCode);
    bool in = t.direction == "1";
    rows.push_back({{"entrust_no", t.serialNo},
                    {"entrust_name", in ? "银行转证券" : "证券转银行"},
                    {"money_type", "0"},
                    {"money_type_name", "人民币"},
                    {"business_date", tradetext::date(t.date)},
                    {"business_time", t.time},
                    {"tranamt", fixed(t.amount)},
                    {"bank_account", bank.account},
                    {"bank_code", bank.code},
                    {"bank_name", bank.name},
                    {"transfer_direction", t.direction},
                    {"transfer_direction_name", in ? "银行转证券" : "证券转银行"},
                    {"fund_account", TradeDemoAccount::kFundAccount},
                    {"bank_error_info", ""},
                    {"remark", "转账成功"}});
  }
  return servletRows(std::move(rows));
}

// All checks run before anything changes, so a refused transfer uses up no serial number. The bank
// is looked up first, since its code is stored for the later listings.
Json TradeServlet::submitTransfer(const DemoRequest &r) {
  const BankAccount *bank = bankOf(r.param("bank_code"));
  if (!bank) return servletFailure("-70", "未开通该银行的银证转账");
  std::string direction = r.param("transfer_direction");
  if (direction != "1" && direction != "2") return servletFailure("-71", "转账方向不正确");
  double amount = number(r.param("tranamt"));
  if (amount <= 0) return servletFailure("-72", "转账金额不正确");
  if (r.param("fund_password") != TradeDemoAccount::kPassword) return servletFailure("-73", "资金密码错误");
  if (direction == "1" && r.param("bank_password").empty()) return servletFailure("-74", "请输入银行密码");
  // Only available cash can leave. Money frozen for open buys is already outside cash_ and cannot
  // be withdrawn until the order is cancelled.
  if (direction == "2" && amount > cash_) return servletFailure("-75", "可取资金不足");
  Transfer t;
  t.serialNo = std::to_string(nextSerial_++);
  t.date = today();
  t.time = tradetext::time(market_->now());
  t.bankCode = bank->code;
  t.direction = direction;
  t.amount = amount;
  // The balance and the stored transfer change under the same lock, so a funds query cannot see
  // one without the other.
  cash_ += direction == "1" ? amount : -amount;
  transfers_.push_back(t);
  return servletRows(Json::array({{{"serial_no", t.serialNo}, {"bktrans_status", "2"}}}));
}

}  // namespace demo
