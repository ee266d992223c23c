#pragma once

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tools/demo_server/DemoClock.h"
#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoHttpServer.h"
#include "tools/demo_server/TradeDemoAccount.h"

namespace demo {

// The fund business of the demo trade servlet ("/servlet/trade/json", with
// the trade login's session): six funds of three fund companies, the
// customer's holdings, orders and their cancellation, and fund accounts.
//   302012 holdings, 302005 fund details, 302008 redemption, 302006
//   subscription (only the fund in its offer period), 302007 purchase,
//   302019 cancellable orders, 302009 cancel, 302011 and 302014 the day's
//   and earlier orders, 302013 and 302015 the day's and earlier confirmed
//   trades (orders confirm on the next trading day, so the day has none),
//   302001 the companies holding the customer's accounts, 302004 the
//   companies, 302030 opening an account.
class FundServlet {
 public:
  static constexpr const char *kHost = "trade.juyue-sec.example";
  static constexpr const char *kPath = "/servlet/trade/json";
  static constexpr double kStartingCash = 100000.00;

  struct Fund {
    const char *code;
    const char *name;
    const char *company;
    const char *type;    // "0" stock, "1" bond, "2" money market, "3" mixed, "4" index
    const char *risk;    // "1" low ... "5" high
    const char *status;  // "0" open, "1" in its offer period
    double nav;          // usual net asset value
  };
  static const std::vector<Fund> &funds();

  static void start(DemoEnvironment &environment);

  FundServlet(uint64_t seed, std::shared_ptr<const DemoClock> clock);

  nlohmann::json answer(const DemoRequest &request);
  static const std::vector<std::string> &functions();

 private:
  using Json = nlohmann::json;

  struct Holding {
    const Fund *fund;
    double shares;
    double cost;
  };
  struct Order {
    std::string entrustNo;
    int date = 0;
    std::string time;
    const Fund *fund = nullptr;
    std::string flag;  // "020" subscription, "022" purchase, "024" redemption
    double balance = 0;
    double shares = 0;
    std::string status;  // "2" reported, "6" cancelled, "8" confirmed
  };

  Json holdings(const DemoRequest &r) const;
  Json info(const DemoRequest &r) const;
  Json order(const DemoRequest &r, const std::string &flag);
  Json cancellable(const DemoRequest &r) const;
  Json cancel(const DemoRequest &r);
  Json todayOrders(const DemoRequest &r) const;
  Json history(const DemoRequest &r, bool trades) const;
  Json accounts(const DemoRequest &r) const;
  Json companies(const DemoRequest &r) const;
  Json openAccount(const DemoRequest &r);

  static const Fund *find(const std::string &code);
  static std::string companyName(const std::string &company);
  double navOf(const Fund &fund, int date) const;
  Json orderRow(const Order &order) const;
  Json tradeRow(const Order &order) const;
  std::vector<Order> ordersOfDay(int date) const;
  int today() const;

  TradeDemoAccount account_;
  uint64_t seed_;
  std::shared_ptr<const DemoClock> clock_;
  std::mutex mutex_;
  double cash_ = kStartingCash;
  std::vector<Holding> holdings_;
  std::set<std::string> accounts_;  // companies with the customer's account
  std::vector<Order> orders_;
  int nextEntrust_ = 5001;
};

}  // namespace demo
