#pragma once

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoHttpServer.h"
#include "tools/demo_server/TradeDemoAccount.h"

namespace demo {

class DemoMarket;
struct DemoSecurity;

// The stand-in for the firm's Hong Kong connect servlet ("/servlet/json",
// "funcNo"), trading the demo market's Hong Kong shares through the
// Shanghai connect for the demo customer (amounts settle in yuan at a fixed
// rate). The stock lookup (301600) needs no session; the others need the
// trade login's: stock terms (301602), orders (301603: lots only, at a
// valid price step; a price crossing the current one fills at once),
// cancelling (301604), holdings (301605), the day's orders and deals
// (301606, 301607), earlier ones (301608, 301609) and cancellable orders
// (301610).
class GGServlet {
 public:
  static constexpr const char *kHost = "ggt.juyue-sec.example";
  static constexpr const char *kPath = "/servlet/json";
  static constexpr double kStartingCash = 150000.00;  // yuan
  static constexpr double kRate = 0.9236;             // yuan per Hong Kong dollar

  static void start(DemoEnvironment &environment);

  GGServlet(uint64_t seed, std::shared_ptr<const DemoMarket> market);

  nlohmann::json answer(const DemoRequest &request);
  static const std::vector<std::string> &functions();
  // The price step of a Hong Kong share at a price.
  static double priceStep(double price);

 private:
  using Json = nlohmann::json;

  struct Holding {
    const DemoSecurity *security = nullptr;
    double amount = 0;
    double enable = 0;
    double cost = 0;  // Hong Kong dollars
    double boughtToday = 0;
    double soldToday = 0;
  };
  struct Order {
    std::string entrustNo;
    int date = 0;
    std::string time;
    const DemoSecurity *security = nullptr;
    std::string bs;
    double price = 0;
    double amount = 0;
    std::string state;  // "2" reported, "8" filled, "6" cancelled
    double dealPrice = 0;
    double dealAmount = 0;
  };

  Json stockList(const DemoRequest &r) const;
  Json stockInfo(const DemoRequest &r) const;
  Json placeOrder(const DemoRequest &r);
  Json cancelOrder(const DemoRequest &r);
  Json positions(const DemoRequest &r) const;
  Json orders(const DemoRequest &r, bool dealsOnly, bool pendingOnly) const;
  Json history(const DemoRequest &r, bool dealsOnly) const;

  const DemoSecurity *find(const std::string &code) const;
  Holding *holdingOf(const DemoSecurity &security);
  void tryFill(Order &order);
  Json orderRow(const Order &order) const;
  std::vector<Order> ordersOfDay(int date) const;
  int today() const;

  TradeDemoAccount account_;
  uint64_t seed_;
  std::shared_ptr<const DemoMarket> market_;
  std::vector<const DemoSecurity *> shares_;  // the Hong Kong shares
  std::mutex mutex_;
  double cash_ = kStartingCash;
  double frozen_ = 0;
  std::vector<Holding> holdings_;
  std::vector<Order> orders_;
  int nextEntrust_ = 7001;
};

}  // namespace demo
