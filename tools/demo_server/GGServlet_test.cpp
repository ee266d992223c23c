/*
 * Drives the servlet through answer, with no HTTP server, on a market whose clock stands still.
 * The fixture's account supplies the session that most calls need. One test follows a buy through
 * refusal, waiting, cancelling and filling, and its later counts depend on the earlier steps. The
 * others cover the price bands, the lookup without a session and the history range.
 */
#include "tools/demo_server/GGServlet.h"

#include <gtest/gtest.h>

#include "tools/demo_server/DemoMarket.h"

namespace gg_servlet_test {

using namespace demo;
using Json = nlohmann::json;
using Params = std::vector<std::pair<std::string, std::string>>;

class GGServletTest : public ::testing::Test {
 protected:
  // A fixed time keeps today() and the quotes the same across runs. The members below depend on
  // this order: the market needs the clock, and the servlet needs the market.
  std::shared_ptr<DemoClock> clock = DemoClock::fixed(*DemoClock::parseChinaTime("2026-03-16 14:05:00"));
  std::shared_ptr<DemoMarket> market = std::make_shared<DemoMarket>(5, clock);
  GGServlet servlet{5, market};
  // Has the same seed as the servlet, so its session ids are the ones the servlet accepts.
  TradeDemoAccount account{5};

  // Sends the parameters as a logged-in customer, with the session both in the path and among the
  // parameters.
  Json call(Params params) {
    DemoRequest r;
    r.method = "GET";
    r.path = std::string(GGServlet::kPath) + ";jsessionid=" + account.jsessionid();
    r.params = {{"fund_account", TradeDemoAccount::kFundAccount},
                {"cust_code", TradeDemoAccount::kCustCode},
                {"sessionid", account.sessionId()}};
    r.params.insert(r.params.end(), params.begin(), params.end());
    return servlet.answer(r);
  }
  std::string fmt(double value) { return tradetext::fixed(value, 3); }
};

TEST_F(GGServletTest, PriceStepsFollowTheBands) {
  EXPECT_DOUBLE_EQ(GGServlet::priceStep(0.2), 0.001);
  EXPECT_DOUBLE_EQ(GGServlet::priceStep(5), 0.01);
  EXPECT_DOUBLE_EQ(GGServlet::priceStep(15), 0.02);
  EXPECT_DOUBLE_EQ(GGServlet::priceStep(350), 0.2);
  EXPECT_DOUBLE_EQ(GGServlet::priceStep(9000), 5);
}

TEST_F(GGServletTest, HoldingsTermsAndOrders) {
  Json holdings = call({{"funcNo", "301605"}, {"stock_account", ""}, {"stock_code", ""}, {"exchange_type", ""}});
  // The constructor gives two holdings, and the first is two lots.
  ASSERT_EQ(holdings["results"].size(), 2u);
  std::string code = holdings["results"][0]["stock_code"];
  const DemoSecurity &stock = *market->find("HK", code);
  EXPECT_EQ(holdings["results"][0]["hold_amount"], std::to_string(2 * stock.lotSize));

  Json terms = call({{"funcNo", "301602"}, {"stock_code", code}, {"entrust_bs", "1"}});
  ASSERT_EQ(terms["error_no"], "0");
  EXPECT_EQ(terms["results"][0]["buy_unit"], std::to_string(stock.lotSize));
  double price = std::stod(terms["results"][0]["price"].get<std::string>());
  double step = GGServlet::priceStep(price);

  Params order = {{"funcNo", "301603"},
                  {"stock_account", TradeDemoAccount::kShanghaiAccount},
                  {"stock_code", code},
                  {"exchange_type", "G"},
                  {"entrust_bs", "1"}};
  // Copies the base order, so each call starts without a price or amount.
  auto with = [&](std::string p, std::string amount) {
    Params out = order;
    out.push_back({"entrust_price", p});
    out.push_back({"entrust_amount", amount});
    return out;
  };
  // The lowest valid price that reaches the market. The 1e-9 keeps a quotient like 1234.0000000001
  // from being rounded up a whole step.
  std::string crossing = fmt(std::ceil(price / step - 1e-9) * step);
  EXPECT_EQ(call(with(crossing, std::to_string(stock.lotSize + 1)))["error_no"], "-54");
  // Half a step off the grid with a valid amount, so only the price can be at fault.
  EXPECT_EQ(call(with(fmt(std::ceil(price / step) * step + step / 2), std::to_string(stock.lotSize)))["error_no"],
            "-57");
  // About 3 percent under the market, so the buy waits and can be cancelled.
  std::string low = fmt(std::round(price * 0.97 / step) * step);
  Json waiting = call(with(low, std::to_string(stock.lotSize)));
  ASSERT_EQ(waiting["error_no"], "0") << waiting.dump();
  Json open = call({{"funcNo", "301610"}, {"entrust_bs", ""}});
  ASSERT_EQ(open["results"].size(), 1u);
  EXPECT_EQ(
      call(
          {{"funcNo", "301604"}, {"entrust_no", waiting["results"][0]["entrust_no"]}, {"batch_flag", "0"}})["error_no"],
      "0");
  EXPECT_EQ(call({{"funcNo", "301610"}, {"entrust_bs", ""}})["results"], Json::array());

  Json filled = call(with(crossing, std::to_string(stock.lotSize)));
  ASSERT_EQ(filled["error_no"], "0");
  // The cancelled order has no deal, so only the filled one counts here, while the full list below
  // has both.
  EXPECT_EQ(call({{"funcNo", "301607"}, {"entrust_bs", "1"}})["results"].size(), 1u);
  EXPECT_EQ(call({{"funcNo", "301606"}, {"entrust_bs", ""}})["results"].size(), 2u);
}

TEST_F(GGServletTest, LookupNeedsNoSessionAndHistoryIsEarlier) {
  DemoRequest lookup;
  lookup.path = GGServlet::kPath;
  lookup.params = {{"funcNo", "301600"}, {"stock_code", "00"}};
  Json list = servlet.answer(lookup);
  ASSERT_EQ(list["error_no"], "0");
  EXPECT_FALSE(list["results"].empty());
  EXPECT_LE(list["results"].size(), 10u);
  // Without a session, holdings are refused though the lookup worked.
  lookup.params = {{"funcNo", "301605"}};
  EXPECT_EQ(servlet.answer(lookup)["error_no"], "-999");

  // The range ends on the clock's own day, which history must leave out.
  Json history = call({{"funcNo", "301608"}, {"entrust_bs", ""}, {"begin_time", "20260101"}, {"end_time", "20260316"}});
  ASSERT_EQ(history["error_no"], "0");
  EXPECT_FALSE(history["results"].empty());
  for (const auto &row : history["results"]) EXPECT_LT(row["entrust_date"].get<std::string>(), "20260316");
}

}  // namespace gg_servlet_test
