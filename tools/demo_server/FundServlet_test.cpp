/*
 * Drives FundServlet::answer directly, without a server, and checks its JSON replies. The fixture
 * fixes the clock and the seed and adds the session fields to each request. Calls within a test
 * share one servlet, so later expectations depend on earlier orders and accounts.
 */
#include "tools/demo_server/FundServlet.h"

#include <gtest/gtest.h>

namespace fund_servlet_test {

using namespace demo;
using Json = nlohmann::json;
using Params = std::vector<std::pair<std::string, std::string>>;

class FundServletTest : public ::testing::Test {
 protected:
  // Declared before servlet because members are built in order and the servlet takes this clock.
  // The fixed time keeps orders placed in a test on the same day, so they stay cancellable.
  std::shared_ptr<DemoClock> clock = DemoClock::fixed(*DemoClock::parseChinaTime("2026-03-16 10:30:00"));
  FundServlet servlet{4, clock};
  // Needs the servlet's seed: the servlet builds its own account from 4, and the session ids sent
  // here have to match that one.
  TradeDemoAccount account{4};

  // With session false both ids are sent empty, which makes answer stop at its session check.
  Json call(Params params, bool session = true) {
    DemoRequest r;
    r.method = "GET";
    r.path = std::string(FundServlet::kPath) + ";jsessionid=" + (session ? account.jsessionid() : "");
    r.params = {{"fund_account", TradeDemoAccount::kFundAccount},
                {"cust_code", TradeDemoAccount::kCustCode},
                {"op_station", "2| | "},
                {"sessionid", session ? account.sessionId() : ""}};
    r.params.insert(r.params.end(), params.begin(), params.end());
    return servlet.answer(r);
  }
};

TEST_F(FundServletTest, HoldingsDetailsAndCompanies) {
  EXPECT_EQ(call({{"funcNo", "302012"}}, false)["error_no"], "-999");
  Json holdings = call({{"funcNo", "302012"}, {"fund_code", ""}, {"fundCompany", ""}});
  ASSERT_EQ(holdings["results"].size(), 2u);
  EXPECT_EQ(holdings["results"][0]["fund_code"], "000311");
  EXPECT_EQ(holdings["results"][0]["current_amount"], "12000.00");
  // The company filter leaves just 000585 of the two starting holdings.
  EXPECT_EQ(call({{"funcNo", "302012"}, {"fundCompany", "80000223"}})["results"].size(), 1u);

  Json info = call({{"funcNo", "302005"}, {"fund_code", "000586"}, {"fundCompany", "80000223"}});
  EXPECT_EQ(info["results"][0]["fund_name"], "远航货币A");
  EXPECT_EQ(info["results"][0]["fund_risklevel_name"], "低风险");
  EXPECT_EQ(call({{"funcNo", "302005"}, {"fund_code", "999999"}})["error_no"], "-1");

  EXPECT_EQ(call({{"funcNo", "302004"}, {"fund_company", ""}})["results"].size(), 3u);
  // Two of the three companies have an account before one is opened.
  EXPECT_EQ(call({{"funcNo", "302001"}, {"fund_company", ""}})["results"].size(), 2u);
}

// Follows one purchase through refusal, account opening, placing and cancelling, then tries the
// period and share limits.
TEST_F(FundServletTest, PurchaseCancelAndAccounts) {
  // No account at the third company yet.
  Params purchase = {{"funcNo", "302007"}, {"fund_code", "001120"}, {"fundCompany", "80000224"},
                     {"auto_buy", "0"},    {"balance", "2000"},     {"flag", "1"}};
  EXPECT_EQ(call(purchase)["error_no"], "-30");
  EXPECT_EQ(call({{"funcNo", "302030"}, {"fund_company", "80000224"}})["error_info"], "开户申请已受理");
  EXPECT_EQ(call({{"funcNo", "302030"}, {"fund_company", "80000224"}})["error_no"], "-43");
  Json placed = call(purchase);
  ASSERT_EQ(placed["error_no"], "0");
  std::string entrustNo = placed["results"][0]["entrust_no"];

  Json open = call({{"funcNo", "302019"}, {"fund_code", ""}, {"fundCompany", ""}, {"business_flag", ""}});
  ASSERT_EQ(open["results"].size(), 1u);
  EXPECT_EQ(open["results"][0]["balance"], "2000.00");
  EXPECT_EQ(open["results"][0]["entrust_status_mame"], "已报");
  EXPECT_EQ(call({{"funcNo", "302009"},
                  {"fund_code", "001120"},
                  {"allot_date", "20260316"},
                  {"entrust_no", entrustNo}})["error_no"],
            "0");
  // The cancelled order is still in today's list, now with status "6".
  EXPECT_EQ(call({{"funcNo", "302011"}, {"fund_code", "001120"}})["results"][0]["entrust_status"], "6");

  // Subscriptions only in the offer period; redemptions within the holding.
  EXPECT_EQ(call({{"funcNo", "302006"}, {"fund_code", "000311"}, {"amount", "1000"}, {"balance", "1000"}})["error_no"],
            "-31");
  // Passes because the account at 80000224 was opened above; without it the reply would be -30.
  EXPECT_EQ(call({{"funcNo", "302006"}, {"fund_code", "001122"}, {"amount", "1000"}, {"balance", "1000"}})["error_no"],
            "0");
  EXPECT_EQ(call({{"funcNo", "302008"}, {"fund_code", "000311"}, {"amount", "20000"}, {"exceedflag", "0"}})["error_no"],
            "-34");
  EXPECT_EQ(call({{"funcNo", "302008"}, {"fund_code", "000311"}, {"amount", "2000"}, {"exceedflag", "0"}})["error_no"],
            "0");
  // 12000 held less the 2000 just ordered. The refused redemption of 20000 reserved nothing.
  EXPECT_EQ(call({{"funcNo", "302012"}, {"fund_code", "000311"}})["results"][0]["enable_shares"], "10000.00");
}

// The range ends on the fixture's today, which history cuts back to the day before.
TEST_F(FundServletTest, HistoryComesFromEarlierDays) {
  Json orders = call({{"funcNo", "302014"}, {"begin_date", "20250101"}, {"end_date", "20260316"}});
  ASSERT_EQ(orders["error_no"], "0");
  // Orders fall on about one trading day in four, so more than a year of dates gives well over 20.
  EXPECT_GT(orders["results"].size(), 20u);
  Json trades = call({{"funcNo", "302015"}, {"begin_date", "20250101"}, {"end_date", "20260316"}});
  // Both lists come from the same generated orders, and trades leave out the cancelled ones.
  EXPECT_LE(trades["results"].size(), orders["results"].size());
  for (const auto &row : trades["results"]) EXPECT_LT(row["business_date"].get<std::string>(), "20260316");
  EXPECT_EQ(call({{"funcNo", "302013"}})["results"], Json::array());
}

}  // namespace fund_servlet_test
