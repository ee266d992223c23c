#pragma once

#include <map>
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

// The stand-in for the firm's trade host: the account and trade servlet
// ("/servlet/trade/json"), the login servlet ("/servlet/json") and the
// captcha picture ("/servlet/MobieImage"), for the one demo customer.
//
// Without a session: phone verification (901932 send a code, 901933 check
// it, 901930 bind the phone; the code is always 246810), the servlet key
// (1000000), the trade login (300100: the fund account or customer code,
// the password 123456 and the four digits of the captcha picture of the
// request's "mobileKey"), the platform login (800300) and the signed
// contracts (800107).
// With the session the trade login handed out: positions (301503), capital
// (301504), the largest buy (301514), orders (301501: a price that crosses
// the current price fills at once, others wait and can be cancelled with
// 301502), cancellable orders (301515), the funds flow (301505), the day's
// and earlier orders and deals (301508-301511), the password change
// (300101) and bank transfers (300200, 300203, 300202). Prices come from
// the demo market; orders, cash and holdings live as long as the server.
class TradeServlet {
 public:
  static constexpr const char *kHost = "trade.juyue-sec.example";
  static constexpr const char *kTradePath = "/servlet/trade/json";
  static constexpr const char *kLoginPath = "/servlet/json";
  static constexpr const char *kCaptchaPath = "/servlet/MobieImage";
  static constexpr double kStartingCash = 256800.00;

  static void start(DemoEnvironment &environment);

  TradeServlet(uint64_t seed, std::shared_ptr<const DemoMarket> market);

  nlohmann::json answer(const DemoRequest &request);
  const TradeDemoAccount &account() const { return account_; }

  // The function numbers of the two servlet paths.
  static const std::vector<std::string> &tradeFunctions();
  static const std::vector<std::string> &loginFunctions();

 private:
  using Json = nlohmann::json;

  struct Holding {
    const DemoSecurity *security = nullptr;
    double amount = 0;  // shares held
    double enable = 0;  // shares that may be sold now
    double overnight = 0;
    double cost = 0;  // cost price
  };
  struct Order {
    std::string entrustNo;
    int date = 0;
    std::string time;
    const DemoSecurity *security = nullptr;
    std::string bs;  // "1" buy, "2" sell
    double price = 0;
    double amount = 0;
    std::string state;  // "2" reported, "8" filled, "6" cancelled
    double dealPrice = 0;
    double dealAmount = 0;
    double cancelAmount = 0;
    std::string reportNo;
  };
  struct Transfer {
    std::string serialNo;
    int date = 0;
    std::string time;
    std::string bankCode;
    std::string direction;  // "1" bank to securities, "2" securities to bank
    double amount = 0;
  };

  // Without a session.
  Json sendCode(const DemoRequest &r) const;
  Json checkCode(const DemoRequest &r) const;
  Json bindMobile(const DemoRequest &r) const;
  Json key() const;
  Json tradeLogin(const DemoRequest &r) const;
  Json platformLogin(const DemoRequest &r) const;
  Json signedContracts(const DemoRequest &r) const;
  // With the session; the mutex is held.
  Json positions(const DemoRequest &r) const;
  Json capital(const DemoRequest &r) const;
  Json maxBuy(const DemoRequest &r) const;
  Json placeOrder(const DemoRequest &r);
  Json cancellable() const;
  Json cancelOrder(const DemoRequest &r);
  Json fundsFlow(const DemoRequest &r) const;
  Json todayOrders(const DemoRequest &r, bool dealsOnly) const;
  Json historyOrders(const DemoRequest &r, bool dealsOnly) const;
  Json updatePassword(const DemoRequest &r) const;
  Json bankAccounts(const DemoRequest &r) const;
  Json transfers(const DemoRequest &r) const;
  Json submitTransfer(const DemoRequest &r);

  const DemoSecurity *findStock(const std::string &code, const std::string &exchangeType) const;
  double currentPrice(const DemoSecurity &security) const;
  Holding *holdingOf(const DemoSecurity &security);
  // Fills the order at the current price when its price crosses it.
  void tryFill(Order &order);
  Json orderRow(const Order &order) const;
  Json dealRow(const Order &order) const;
  // The orders of an earlier trading day, made up from the seed.
  std::vector<Order> ordersOfDay(int date) const;
  int today() const;

  TradeDemoAccount account_;
  uint64_t seed_;
  std::shared_ptr<const DemoMarket> market_;
  std::vector<const DemoSecurity *> pool_;  // what the history trades
  std::mutex mutex_;
  double cash_ = kStartingCash;
  double frozen_ = 0;
  std::vector<Holding> holdings_;
  std::vector<Order> orders_;
  std::vector<Transfer> transfers_;
  int nextEntrust_ = 3001;
  int nextSerial_ = 88001;
};

}  // namespace demo
