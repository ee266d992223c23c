/*
 * Answers trade requests for Hong Kong shares against a simulated market, keeping one customer's
 * cash, holdings and orders in memory. Requests enter through answer, which picks a handler by
 * funcNo and, for all but the stock lookup, checks the session and takes the lock first. The
 * handlers don't lock, so they rely on that order. An order sets aside cash or shares when placed,
 * and then either fills at once or waits until it is cancelled. Earlier days are never stored:
 * their orders are computed from the seed and the date each time they are asked for.
 */
#include "tools/demo_server/GGServlet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/demo_server/DemoCalendar.h"
#include "tools/demo_server/DemoMarket.h"
#include "tools/demo_server/DemoRandom.h"

namespace demo {

namespace {

using Json = nlohmann::json;
using tradetext::fixed;

// Returns -1 for text that is empty, has trailing characters ("12abc") or isn't finite ("inf").
// Callers can reject it together with zero and negative input by testing for <= 0.
double ggNumber(const std::string &text) {
  char *end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && !text.empty() && std::isfinite(value) ? value : -1;
}

// Any state other than "8" and "6" reads as reported, which covers the "2" of a waiting order.
std::string ggStateName(const std::string &state) {
  if (state == "8") return "已成";
  if (state == "6") return "已撤";
  return "已报";
}

// The connect's lots cost a little more than the shares: commission,
// stamp duty, trading fee and the settlement fee, about 0.2 %.
constexpr double kCostRate = 1.002;

}  // namespace

// Serves both as the list to register and as the filter in answer, so a number missing here is
// neither routed nor accepted.
const std::vector<std::string> &GGServlet::functions() {
  static const std::vector<std::string> numbers = {"301600", "301602", "301603", "301604", "301605",
                                                   "301606", "301607", "301608", "301609", "301610"};
  return numbers;
}

// Each band's upper bound is exclusive and the bands must stay in ascending order, since the first
// match wins. A price of 9.99 steps by 0.01, but 10 already steps by 0.02. From 5000 up the step
// is 5.
double GGServlet::priceStep(double price) {
  const double bands[][2] = {{0.25, 0.001}, {0.5, 0.005}, {10, 0.01},  {20, 0.02}, {100, 0.05},
                             {200, 0.1},    {500, 0.2},   {1000, 0.5}, {2000, 1},  {5000, 2}};
  for (const auto &band : bands) {
    if (price < band[0]) return band[1];
  }
  return 5;
}

void GGServlet::start(DemoEnvironment &environment) {
  // The handler holds a shared pointer, so the servlet lives as long as the registration does.
  auto servlet = std::make_shared<GGServlet>(environment.seed(), environment.market());
  std::vector<std::string> paths = servlet->account_.sessionPaths(kPath);
  paths.insert(paths.begin(), kPath);
  registerFunctions(environment.server(kHost), paths, functions(),
                    [servlet](const DemoRequest &request) { return servlet->answer(request); });
}

// Collects the tradable shares, leaving out indices, and gives the customer holdings in the first
// two. Orders and holdings refer to securities by pointer, so market_ has to outlive them.
GGServlet::GGServlet(uint64_t seed, std::shared_ptr<const DemoMarket> market)
    : account_(seed), seed_(seed), market_(std::move(market)) {
  for (const DemoSecurity &s : market_->securities()) {
    if (s.isHongKong() && !s.isIndex()) shares_.push_back(&s);
  }
  for (size_t i = 0; i < shares_.size() && i < 2; ++i) {
    DemoQuote q = market_->quote(*shares_[i]);
    double lots = i == 0 ? 2 : 5;
    // The cost is spread around the previous close but repeats for the same seed. A draw of 0.5
    // gives a factor of 1.0, which is the close itself.
    double factor = 0.9 + 0.2 * rnd::uniform(rnd::hash(seed, {rnd::tag("gg cost"), i}));
    Holding h;
    h.security = shares_[i];
    h.amount = h.enable = lots * shares_[i]->lotSize;
    h.cost = rnd::roundTo(q.prevClose * factor, 3);
    holdings_.push_back(h);
  }
}

int GGServlet::today() const { return tradetext::today(market_->now()); }

Json GGServlet::answer(const DemoRequest &r) {
  std::string f = r.param("funcNo");
  // The lookup is answered before the session check and without the lock, because it reads only
  // shares_, which doesn't change after construction.
  if (f == "301600") return stockList(r);
  // Unknown numbers are turned away before the session check, so they get this message even
  // without a login.
  if (std::find(functions().begin(), functions().end(), f) == functions().end()) {
    return servletFailure("-999", "不支持的功能号:" + f);
  }
  if (!account_.hasSession(r)) return sessionExpired();
  // Held for the whole handler, so that checking funds and reserving them can't interleave with
  // another request. The mutex isn't recursive: a handler must not call answer.
  std::lock_guard lock(mutex_);
  if (f == "301602") return stockInfo(r);
  if (f == "301603") return placeOrder(r);
  if (f == "301604") return cancelOrder(r);
  if (f == "301605") return positions(r);
  if (f == "301606") return orders(r, false, false);
  if (f == "301607") return orders(r, true, false);
  if (f == "301608") return history(r, false);
  if (f == "301609") return history(r, true);
  // Reached by elimination. A number added to functions() without a branch above would be answered
  // as cancellable orders.
  return orders(r, false, true);  // 301610
}

const DemoSecurity *GGServlet::find(const std::string &code) const {
  for (const DemoSecurity *s : shares_) {
    if (s->code == code) return s;
  }
  return nullptr;
}

// Compares addresses, not codes. The result points into holdings_, so a push_back there can
// invalidate it.
GGServlet::Holding *GGServlet::holdingOf(const DemoSecurity &security) {
  for (auto &h : holdings_) {
    if (h.security == &security) return &h;
  }
  return nullptr;
}

Json GGServlet::stockList(const DemoRequest &r) const {
  std::string code = r.param("stock_code");
  if (code.empty()) return servletFailure("-2", "缺少参数:stock_code");
  Json rows = Json::array();
  for (const DemoSecurity *s : shares_) {
    // The text must start the code or occur anywhere in the name. Matches come in market order and
    // stop at ten.
    if (s->code.rfind(code, 0) != 0 && s->name.find(code) == std::string::npos) continue;
    rows.push_back({{"stock_code", s->code},
                    {"stock_name", s->name},
                    {"exchange_type", "G"},
                    {"exchange_type_name", "沪港通"},
                    {"stock_type", "K"}});
    if (rows.size() == 10) break;
  }
  return servletRows(std::move(rows));
}

Json GGServlet::stockInfo(const DemoRequest &r) const {
  const DemoSecurity *s = find(r.param("stock_code"));
  if (!s) return servletFailure("-1", "港股通标的不存在");
  DemoQuote q = market_->quote(*s);
  double lot = s->lotSize;
  double most = 0;
  if (r.param("entrust_bs") == "2") {
    for (const auto &h : holdings_) {
      if (h.security == s) most = h.enable;
    }
  } else if (q.price > 0) {
    // The most whole lots that cash covers with costs included. With 150000 yuan, a price of 50
    // and lots of 100, one share takes 50 * 0.9236 * 1.002 = 46.27 yuan, which allows 3241 shares,
    // so 3200 is reported. The guard on the price avoids dividing by zero.
    most = std::floor(cash_ / (q.price * kRate * kCostRate) / lot) * lot;
  }
  return servletRows(Json::array({{{"stock_code", s->code},
                                   {"stock_name", s->name},
                                   {"exchange_type", "G"},
                                   {"stock_type", "K"},
                                   {"up_limit", fixed(q.prevClose * 1.09, 3)},
                                   {"down_limit", fixed(q.prevClose * 0.91, 3)},
                                   {"enable_balance", fixed(cash_)},
                                   {"stock_account", TradeDemoAccount::kShanghaiAccount},
                                   {"stock_max_amount", fixed(most, 0)},
                                   {"price", fixed(q.price, 3)},
                                   {"buy_unit", fixed(lot, 0)},
                                   {"step_price", fixed(priceStep(q.price), 3)},
                                   {"high_amount", fixed(lot * 3000, 0)},
                                   {"low_amount", fixed(lot, 0)},
                                   {"exchange_rate", fixed(kRate, 4)}}}));
}

// Fills the whole order at the market price, or leaves it untouched if the market isn't open or
// the limit doesn't reach the price. Only placeOrder calls this, so an order that doesn't fill
// there keeps state "2" until it is cancelled.
void GGServlet::tryFill(Order &order) {
  DemoQuote q = market_->quote(*order.security);
  bool crosses = order.bs == "1" ? order.price >= q.price : order.price <= q.price;
  if (!q.opened || !crosses) return;
  order.state = std::string("8");
  order.dealPrice = q.price;
  order.dealAmount = order.amount;
  double yuan = q.price * order.amount * kRate;
  Holding *h = holdingOf(*order.security);
  if (order.bs == "1") {
    frozen_ -= order.price * order.amount * kRate * kCostRate;
    // The reserve was taken at the limit price but the deal costs the market price, so the
    // difference goes back to cash. For 100 shares with a limit of 10.02 filled at 10.00, that is
    // 2 * 0.9236 * 1.002 = 1.85 yuan.
    cash_ += order.price * order.amount * kRate * kCostRate - yuan * kCostRate;
    if (!h) {
      holdings_.push_back(Holding{order.security, 0, 0, 0, 0, 0});
      // Taken again after the push_back, as h was null until then.
      h = &holdings_.back();
    }
    // Average cost weighted by shares, in Hong Kong dollars without fees: 200 at 9 plus 100 at 12
    // gives 10. It must be computed before the amount grows.
    h->cost = (h->cost * h->amount + q.price * order.amount) / (h->amount + order.amount);
    h->amount += order.amount;
    h->boughtToday += order.amount;
  } else {
    // Costs reduce the proceeds of a sale. The enable count already dropped when the order was
    // placed, so only the amount changes below.
    cash_ += yuan / kCostRate;
    if (h) {
      h->amount -= order.amount;
      h->soldToday += order.amount;
    }
  }
}

// Makes every check before touching cash or holdings, so a refused order leaves no trace. Price
// errors are reported ahead of amount errors.
Json GGServlet::placeOrder(const DemoRequest &r) {
  std::string bs = r.param("entrust_bs");
  if (bs != "1" && bs != "2") return servletFailure("-50", "买卖方向不正确");
  const DemoSecurity *s = find(r.param("stock_code"));
  if (!s) return servletFailure("-1", "港股通标的不存在");
  if (r.param("stock_account") != TradeDemoAccount::kShanghaiAccount) return servletFailure("-55", "股东账号不正确");
  if (!r.param("exchange_type").empty() && r.param("exchange_type") != "G")
    return servletFailure("-56", "交易类别不正确");
  double price = ggNumber(r.param("entrust_price"));
  double amount = ggNumber(r.param("entrust_amount"));
  if (price <= 0) return servletFailure("-50", "委托价格不正确");
  double step = priceStep(price);
  // Steps such as 0.01 have no exact binary form, hence the tolerance. At a step of 0.02, 15.03
  // lies 0.01 from the nearest valid price and is refused.
  if (std::fabs(std::round(price / step) * step - price) > 1e-6) return servletFailure("-57", "委托价格不符合价位规则");
  if (amount <= 0 || std::fmod(amount, s->lotSize) != 0) {
    return servletFailure("-54", "委托数量必须是每手" + std::to_string(s->lotSize) + "股的整数倍");
  }
  Holding *h = holdingOf(*s);
  // Reserved at the limit price, the most a buy can cost. tryFill and cancelOrder recompute this
  // same product to release it, so the three must change together.
  double reserve = price * amount * kRate * kCostRate;
  if (bs == "1") {
    if (reserve > cash_) return servletFailure("-52", "可用资金不足");
    cash_ -= reserve;
    frozen_ += reserve;
  } else {
    if (!h || amount > h->enable) return servletFailure("-53", "可卖数量不足");
    h->enable -= amount;
  }
  Order o;
  o.entrustNo = std::to_string(nextEntrust_++);
  o.date = today();
  o.time = tradetext::time(market_->now());
  o.security = s;
  o.bs = bs;
  o.price = price;
  o.amount = amount;
  o.state = std::string("2");
  // Runs before the order is stored, so the copy in orders_ already has its final state and deal
  // figures.
  tryFill(o);
  orders_.push_back(o);
  return servletRows(Json::array({{{"entrust_no", o.entrustNo}, {"report_no", "G" + o.entrustNo}}}));
}

// Finds an order of today by number and undoes what placeOrder set aside: cash for a buy, sellable
// shares for a sale. Orders already filled or cancelled are refused, so nothing is given back
// twice.
Json GGServlet::cancelOrder(const DemoRequest &r) {
  for (auto &o : orders_) {
    if (o.entrustNo != r.param("entrust_no") || o.date != today()) continue;
    if (o.state != "2") return servletFailure("-61", "该委托已成交或已撤销，不能撤单");
    o.state = std::string("6");
    if (o.bs == "1") {
      double reserve = o.price * o.amount * kRate * kCostRate;
      frozen_ -= reserve;
      cash_ += reserve;
    } else if (Holding *h = holdingOf(*o.security)) {
      h->enable += o.amount;
    }
    Json reply = servletRows(Json::array());
    reply["error_info"] = "撤单成功";
    return reply;
  }
  return servletFailure("-60", "委托编号不存在");
}

Json GGServlet::positions(const DemoRequest &r) const {
  std::string code = r.param("stock_code");
  std::string account = r.param("stock_account");
  std::string type = r.param("exchange_type");
  Json rows = Json::array();
  // A filter for another account or market gives an empty list, not an error.
  if ((!account.empty() && account != TradeDemoAccount::kShanghaiAccount) || (!type.empty() && type != "G")) {
    return servletRows(std::move(rows));
  }
  for (const auto &h : holdings_) {
    const DemoSecurity &s = *h.security;
    // A holding sold down to zero stays in holdings_ but isn't shown.
    if (h.amount <= 0 || (!code.empty() && code != s.code)) continue;
    double price = market_->quote(s).price;
    double sellPending = 0;
    for (const auto &o : orders_) {
      if (o.security == &s && o.bs == "2" && o.state == "2") sellPending += o.amount;
    }
    rows.push_back({{"stock_account", TradeDemoAccount::kShanghaiAccount},
                    {"stock_code", s.code},
                    {"stock_name", s.name},
                    {"enable_amount", fixed(h.enable, 0)},
                    {"exchange_type", "G"},
                    {"exchange_type_name", "沪港通"},
                    {"last_price", fixed(price, 3)},
                    {"market_value", fixed(price * h.amount)},
                    {"float_yk", fixed((price - h.cost) * h.amount)},
                    {"float_yk_per", fixed(h.cost > 0 ? (price / h.cost - 1) * 100 : 0)},
                    {"cost_balance", fixed(h.cost * h.amount)},
                    {"cost_price", fixed(h.cost, 3)},
                    {"current_amount", fixed(h.amount, 0)},
                    {"hold_amount", fixed(h.amount, 0)},
                    {"real_buy_amount", fixed(h.boughtToday, 0)},
                    {"real_sell_amount", fixed(h.soldToday, 0)},
                    {"uncome_buy_amount", fixed(h.boughtToday, 0)},
                    {"uncome_sell_amount", fixed(h.soldToday, 0)},
                    {"entrust_sell_amount", fixed(sellPending, 0)},
                    {"income_balance", fixed((price - h.cost) * h.amount)}});
  }
  return servletRows(std::move(rows));
}

// Shared by today's and earlier orders. An unfilled order has deal price and amount 0, so its
// balances are 0 too. business_balance is in Hong Kong dollars, settle_balance in yuan without
// costs.
Json GGServlet::orderRow(const Order &o) const {
  const DemoSecurity &s = *o.security;
  return {{"entrust_no", o.entrustNo},
          {"entrust_date", tradetext::date(o.date)},
          {"entrust_time", o.time},
          {"stock_account", TradeDemoAccount::kShanghaiAccount},
          {"stock_code", s.code},
          {"stock_name", s.name},
          {"exchange_type", "G"},
          {"exchange_type_name", "沪港通"},
          {"entrust_bs", o.bs},
          {"entrust_name", o.bs == "2" ? "卖出" : "买入"},
          {"entrust_price", fixed(o.price, 3)},
          {"entrust_amount", fixed(o.amount, 0)},
          {"entrust_status", o.state},
          {"entrust_status_name", ggStateName(o.state)},
          {"business_price", fixed(o.dealPrice, 3)},
          {"business_amount", fixed(o.dealAmount, 0)},
          {"business_balance", fixed(o.dealPrice * o.dealAmount)},
          {"settle_balance", fixed(o.dealPrice * o.dealAmount * kRate)},
          {"money_type", "2"},
          {"money_type_name", "港币"}};
}

// With both flags off, all of today's orders are listed in the order they were placed, cancelled
// ones included.
Json GGServlet::orders(const DemoRequest &r, bool dealsOnly, bool pendingOnly) const {
  std::string bs = r.param("entrust_bs");
  Json rows = Json::array();
  for (const auto &o : orders_) {
    if (o.date != today() || (!bs.empty() && bs != o.bs) || (dealsOnly && o.dealAmount <= 0) ||
        (pendingOnly && o.state != "2")) {
      continue;
    }
    rows.push_back(orderRow(o));
  }
  return servletRows(std::move(rows));
}

// Makes up at most one filled order for a past day. Everything derives from a hash of seed and
// date, so repeated queries agree. Cash and holdings are not affected.
std::vector<GGServlet::Order> GGServlet::ordersOfDay(int date) const {
  std::vector<Order> out;
  int dayIndex = market_->dayIndexOfDate(date);
  uint64_t h = rnd::hash(seed_, {rnd::tag("gg day"), static_cast<uint64_t>(date)});
  // No order for a date without a market day, nor when the hash isn't a multiple of 3.
  if (dayIndex < 0 || shares_.empty() || h % 3 != 0) return out;
  Order o;
  o.security = shares_[(h >> 8) % std::min<size_t>(shares_.size(), 6)];
  DemoQuote q = market_->quoteOfDay(*o.security, dayIndex);
  double step = priceStep(q.price);
  o.price = std::round(q.price / step) * step;
  // The last six digits of the date followed by a 7: 20260316 gives 2603167.
  o.entrustNo = std::to_string(date % 1000000 * 10 + 7);
  o.date = date;
  char time[8];
  // Hours run from 9 to 14. The six digits and the terminator need 7 of the 8 bytes.
  std::snprintf(time, sizeof time, "%02d%02d%02d", 9 + static_cast<int>((h >> 16) % 6),
                static_cast<int>((h >> 20) % 60), static_cast<int>((h >> 26) % 60));
  o.time = time;
  o.bs = std::string((h >> 32) % 2 ? "2" : "1");
  o.amount = static_cast<double>(1 + (h >> 36) % 4) * o.security->lotSize;
  o.state = std::string("8");
  o.dealPrice = o.price;
  o.dealAmount = o.amount;
  out.push_back(o);
  return out;
}

Json GGServlet::history(const DemoRequest &r, bool dealsOnly) const {
  int begin = tradetext::parseDate(r.param("begin_time"));
  int end = tradetext::parseDate(r.param("end_time"));
  if (begin == 0 || end == 0) return servletFailure("-2", "起止日期格式不正确");
  // Ends the range at yesterday, since today's orders belong to orders(). Going through epoch days
  // keeps month starts right: 20260301 minus 1 as a plain number would be no date.
  end = std::min(end, dateOfEpochDay(epochDayOfDate(today()) - 1));
  std::string bs = r.param("entrust_bs");
  Json rows = Json::array();
  for (int date : tradetext::tradingDays(begin, end, 120)) {
    for (const auto &o : ordersOfDay(date)) {
      if ((!bs.empty() && bs != o.bs) || (dealsOnly && o.dealAmount <= 0)) continue;
      rows.push_back(orderRow(o));
    }
  }
  return servletRows(std::move(rows));
}

}  // namespace demo
