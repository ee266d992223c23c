/*
 * Drives the demo trade servlet in-process: the tests build requests, hand them to its answer
 * method and compare the JSON fields that come back. Two helpers carry the traffic, one sending
 * bare parameters and one adding the session and customer fields that trading functions need.
 * Expected prices and stocks are read from the same market object the servlet trades on, so the
 * checks hold whatever prices the seed yields. Orders and transfers change the account, so their
 * tests measure cash before and after, and the steps inside a test depend on their order.
 */
#include "tools/demo_server/TradeServlet.h"

#include <gtest/gtest.h>

#include "tools/demo_server/CaptchaImage.h"
#include "tools/demo_server/DemoMarket.h"

namespace trade_servlet_test {

using namespace demo;
using Json = nlohmann::json;
using Params = std::vector<std::pair<std::string, std::string>>;

// googletest builds a new fixture for each test, so orders, transfers and cash changes never carry
// over from one test to the next. The members depend on their declaration order: the market takes
// the clock, the servlet takes the market, and the account reference points into the servlet.
class TradeServletTest : public ::testing::Test {
 protected:
  // The clock stands still at a Monday afternoon, which makes 20260316 "today" for the servlet.
  // The date ranges in the history and transfer test rely on that day, so both have to change
  // together.
  std::shared_ptr<DemoClock> clock = DemoClock::fixed(*DemoClock::parseChinaTime("2026-03-16 14:05:00"));
  std::shared_ptr<DemoMarket> market = std::make_shared<DemoMarket>(3, clock);
  TradeServlet servlet{3, market};
  const TradeDemoAccount &account = servlet.account();

  // Adds nothing to the parameters it is given, so login and the session refusal can be tested
  // without the customer fields that call puts in.
  Json plain(const std::string &path, Params params) {
    DemoRequest r;
    r.method = "GET";
    r.path = path;
    r.params = std::move(params);
    return servlet.answer(r);
  }
  // A request with the session of the trade login, as the common input
  // carries it.
  Json call(Params params) {
    // The session travels twice, as the sessionid parameter and as the jsessionid suffix of the
    // path. Both are read from the account directly, so no test has to log in first.
    Params all = {{"entrust_way", "6"},
                  {"branch_no", TradeDemoAccount::kBranchNo},
                  {"fund_account", TradeDemoAccount::kFundAccount},
                  {"cust_code", TradeDemoAccount::kCustCode},
                  {"op_station", "2| |U1"},
                  {"password", ""},
                  {"sessionid", account.sessionId()}};
    all.insert(all.end(), params.begin(), params.end());
    return plain(std::string(TradeServlet::kTradePath) + ";jsessionid=" + account.jsessionid(), all);
  }
  // Asks the servlet for the capital instead of looking at its fields, so the figure is the
  // spendable balance a client would see. It is fetched anew on each call; a test that needs the
  // earlier value must save it first.
  double cash() {
    return std::stod(
        call({{"funcNo", "301504"}, {"money_type", "0"}})["results"][0]["enable_balance"].get<std::string>());
  }
  // Picks the stock of the first position, so a sale has shares to draw on. The exchange number is
  // turned into the market's own prefix: "2" becomes SZ, anything else SH. The reference points to
  // the market's entry, not to a copy in the reply.
  const DemoSecurity &held() {
    Json first = call({{"funcNo", "301503"}})["results"][0];
    return *market->find(first["exchange_type"] == "2" ? "SZ" : "SH", first["stock_code"].get<std::string>());
  }
};

TEST_F(TradeServletTest, LoginChecksAccountCaptchaAndPassword) {
  struct Case {
    const char *account;
    const char *password;
    const char *ticket;
    const char *errorNo;
  };
  // The captcha has no stored state here: its digits follow from the key alone, so the test can
  // work out the right answer. For this key they are its last four characters, 3645.
  const std::string key = "4818273645";
  const std::string digits = captchaDigits(key);
  EXPECT_EQ(digits, "3645");
  // Both the fund account and the customer code must log in. Each of the three failing rows spoils
  // just one field, so its error number can only come from that check: -60 for the account, -62
  // for the captcha, -61 for the password.
  const Case cases[] = {
      {TradeDemoAccount::kFundAccount, TradeDemoAccount::kPassword, "3645", "0"},
      {TradeDemoAccount::kCustCode, TradeDemoAccount::kPassword, "3645", "0"},
      {"39999999999", TradeDemoAccount::kPassword, "3645", "-60"},
      {TradeDemoAccount::kFundAccount, TradeDemoAccount::kPassword, "0000", "-62"},
      {TradeDemoAccount::kFundAccount, "654321", "3645", "-61"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.account) + " " + c.password + " " + c.ticket);
    Json reply = plain(TradeServlet::kLoginPath, {{"funcNo", "300100"},
                                                  {"entrust_way", "6"},
                                                  {"input_type", "1"},
                                                  {"input_content", c.account},
                                                  {"password", c.password},
                                                  {"ticket", c.ticket},
                                                  {"ticketFlag", "1"},
                                                  {"mobileKey", key}});
    EXPECT_EQ(reply["error_no"], c.errorNo);
    if (std::string(c.errorNo) == "0") {
      ASSERT_EQ(reply["DataSet"].size(), 2u);
      EXPECT_EQ(reply["DataSet"][0]["jsessionid"], account.jsessionid());
      EXPECT_EQ(reply["DataSet"][0]["session_id"], account.sessionId());
      EXPECT_EQ(reply["DataSet"][1]["stock_account"], TradeDemoAccount::kShenzhenAccount);
      EXPECT_TRUE(reply["DataSet1"].is_array());
      EXPECT_TRUE(reply["DataSet2"].is_array());
    }
  }
}

TEST_F(TradeServletTest, CaptchaPictureIsAPng) {
  std::string png = captchaPng("3645");
  ASSERT_GT(png.size(), 33u);
  // The length is passed explicitly, so exactly eight signature bytes are compared. In a PNG the
  // first chunk follows with four bytes of length and then its type, which puts IHDR at offset 12;
  // with 13 data bytes and a checksum that chunk ends at byte 33. The closing IEND chunk has no
  // data, so its type sits eight bytes before the end.
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
  EXPECT_NE(captchaPng("3645"), captchaPng("3646"));
}

TEST_F(TradeServletTest, TradingNeedsTheSession) {
  // A session that is present but empty must count as none, both in the path and in the parameter.
  Json reply = plain(std::string(TradeServlet::kTradePath) + ";jsessionid=",
                     {{"funcNo", "301503"}, {"sessionid", ""}, {"fund_account", ""}, {"cust_code", ""}});
  EXPECT_EQ(reply["error_no"], "-999");
  EXPECT_EQ(reply["error_info"], "会话已失效，请重新登录");
  // Phone verification and the key need none.
  EXPECT_EQ(plain(TradeServlet::kTradePath, {{"funcNo", "901932"}, {"phone", "13800138000"}})["error_info"],
            "验证码已发送至138****8000");
  EXPECT_EQ(plain(TradeServlet::kTradePath,
                  {{"funcNo", "901933"}, {"phone", "13800138000"}, {"vcode", "246810"}})["error_no"],
            "0");
  EXPECT_EQ(plain(TradeServlet::kTradePath,
                  {{"funcNo", "901933"}, {"phone", "13800138000"}, {"vcode", "111111"}})["error_no"],
            "-3");
  Json key = plain(TradeServlet::kTradePath, {{"funcNo", "1000000"}});
  EXPECT_EQ(key["results"][0]["modulus"].get<std::string>().size(), 256u);
  EXPECT_EQ(key["results"][0]["publicExponent"], "10001");
}

TEST_F(TradeServletTest, OrdersFillOrWaitAndCancelGivesTheMoneyBack) {
  const DemoSecurity &stock = held();
  double price = market->quote(stock).price;
  double before = cash();

  // A buy below the market waits, holding its money.
  std::string low = std::to_string(std::round(price * 0.98 * 100) / 100);
  // The limit price is two percent under the quote, rounded to cents: a quote of 10.55 gives
  // 10.339 and so 10.34. That is low enough not to cross the market, yet close enough to pass the
  // price limit check, so the order stays open.
  Json waiting = call({{"funcNo", "301501"},
                       {"entrust_bs", "1"},
                       {"exchange_type", stock.market == "SZ" ? "2" : "1"},
                       {"stock_account", ""},
                       {"stock_code", stock.code},
                       {"entrust_price", low},
                       {"entrust_amount", "100"}});
  ASSERT_EQ(waiting["error_no"], "0") << waiting.dump();
  std::string entrustNo = waiting["results"][0]["entrust_no"];
  EXPECT_LT(cash(), before);
  Json open = call({{"funcNo", "301515"}});
  ASSERT_EQ(open["results"].size(), 1u);
  EXPECT_EQ(open["results"][0]["entrust_no"], entrustNo);
  EXPECT_EQ(open["results"][0]["entrust_state_name"], "已报");

  Json cancelled = call({{"funcNo", "301502"}, {"entrust_no", entrustNo}, {"batch_flag", "0"}, {"exchange_type", ""}});
  EXPECT_EQ(cancelled["error_no"], "0");
  // The whole amount held for the order has to come back, not just the price times the shares, or
  // the balance would differ from the one saved at the start.
  EXPECT_DOUBLE_EQ(cash(), before);
  EXPECT_EQ(call({{"funcNo", "301515"}})["results"], Json::array());
  // Cancelling the same order twice must fail, otherwise its money could be released a second
  // time.
  EXPECT_EQ(call({{"funcNo", "301502"}, {"entrust_no", entrustNo}})["error_no"], "-61");

  // A sale at the market fills at once.
  Json sold = call({{"funcNo", "301501"},
                    {"entrust_bs", "2"},
                    {"exchange_type", ""},
                    {"stock_account", ""},
                    {"stock_code", stock.code},
                    {"entrust_price", std::to_string(price)},
                    {"entrust_amount", "100"}});
  ASSERT_EQ(sold["error_no"], "0") << sold.dump();
  // Only the filled sale is a deal. The order list further down counts two, because a cancelled
  // order stays in the day's orders, and an empty entrust_bs selects both directions.
  Json deals = call({{"funcNo", "301509"}, {"entrust_bs", "2"}});
  ASSERT_EQ(deals["results"].size(), 1u);
  EXPECT_EQ(deals["results"][0]["business_amount"], "100");
  EXPECT_GT(cash(), before);
  EXPECT_EQ(call({{"funcNo", "301508"}, {"entrust_bs", ""}})["results"].size(), 2u);
}

TEST_F(TradeServletTest, OrdersAreChecked) {
  const DemoSecurity &stock = held();
  std::string price = std::to_string(market->quote(stock).price);
  struct Case {
    const char *what;
    Params params;
    const char *errorNo;
  };
  // Each row breaks one rule and keeps the others, so the error number shows which check refused
  // it. The two oversized amounts are multiples of 100 on purpose: 150 shares fail as an odd lot
  // with -54, while 9999900 pass that check and fail on the holding with -53.
  const Case cases[] = {
      {"direction",
       {{"entrust_bs", "3"}, {"stock_code", stock.code}, {"entrust_price", price}, {"entrust_amount", "100"}},
       "-50"},
      {"unknown code",
       {{"entrust_bs", "1"}, {"stock_code", "999999"}, {"entrust_price", price}, {"entrust_amount", "100"}},
       "-1"},
      {"odd lot",
       {{"entrust_bs", "1"}, {"stock_code", stock.code}, {"entrust_price", price}, {"entrust_amount", "150"}},
       "-54"},
      {"above the limit",
       {{"entrust_bs", "1"}, {"stock_code", stock.code}, {"entrust_price", "99999"}, {"entrust_amount", "100"}},
       "-51"},
      {"too dear",
       {{"entrust_bs", "1"}, {"stock_code", stock.code}, {"entrust_price", price}, {"entrust_amount", "10000000"}},
       "-52"},
      {"more than held",
       {{"entrust_bs", "2"}, {"stock_code", stock.code}, {"entrust_price", price}, {"entrust_amount", "9999900"}},
       "-53"},
  };
  for (const auto &c : cases) {
    Params params = c.params;
    // The function number is the same for all rows, so it is added here to a copy; the table
    // itself is const.
    params.insert(params.begin(), {"funcNo", "301501"});
    EXPECT_EQ(call(params)["error_no"], c.errorNo) << c.what;
  }
  Json most = call({{"funcNo", "301514"}, {"entrust_bs", "1"}, {"stock_code", stock.code}, {"entrust_price", price}});
  double amount = std::stod(most["results"][0]["stock_max_amount"].get<std::string>());
  EXPECT_GT(amount, 0);
  // The largest buy is rounded down to whole lots of 100 shares, so the amount it returns can be
  // ordered without meeting the odd lot check.
  EXPECT_EQ(std::fmod(amount, 100), 0);
}

TEST_F(TradeServletTest, PositionsFilterByCodeAccountAndExchange) {
  Json all = call({{"funcNo", "301503"}, {"stock_account", ""}, {"stock_code", ""}, {"exchange_type", ""}});
  ASSERT_GE(all["results"].size(), 3u);
  std::string code = all["results"][0]["stock_code"];
  EXPECT_EQ(call({{"funcNo", "301503"}, {"stock_code", code}})["results"].size(), 1u);
  size_t shanghai = call({{"funcNo", "301503"}, {"exchange_type", "1"}})["results"].size();
  size_t shenzhen = call({{"funcNo", "301503"}, {"exchange_type", "2"}})["results"].size();
  // The two exchanges must split the positions with none lost or counted twice. The Shenzhen
  // account number has to select as many rows as exchange "2" does.
  EXPECT_EQ(shanghai + shenzhen, all["results"].size());
  EXPECT_EQ(call({{"funcNo", "301503"}, {"stock_account", TradeDemoAccount::kShenzhenAccount}})["results"].size(),
            shenzhen);
}

TEST_F(TradeServletTest, HistoryAndTransfers) {
  Json orders = call({{"funcNo", "301510"}, {"entrust_bs", ""}, {"begin_time", "20260101"}, {"end_time", "20260316"}});
  ASSERT_EQ(orders["error_no"], "0");
  EXPECT_GT(orders["results"].size(), 10u);
  // The range ends today, yet the history must hold earlier days only; today's orders belong to
  // 301508. Comparing the dates as text works because YYYYMMDD has a fixed width and puts the year
  // first.
  for (const auto &row : orders["results"]) EXPECT_LT(row["entrust_date"].get<std::string>(), "20260316");
  Json deals = call({{"funcNo", "301511"}, {"entrust_bs", "1"}, {"begin_time", "20260101"}, {"end_time", "20260316"}});
  for (const auto &row : deals["results"]) EXPECT_EQ(row["entrust_bs"], "1");
  EXPECT_EQ(call({{"funcNo", "301510"}, {"begin_time", "2026-13-01"}, {"end_time", "x"}})["error_no"], "-2");

  double before = cash();
  Json submitted = call({{"funcNo", "300202"},
                         {"bank_code", "1002"},
                         {"money_type", "0"},
                         {"transfer_direction", "1"},
                         {"tranamt", "5000.00"},
                         {"fund_password", "123456"},
                         {"bank_password", "888888"},
                         {"client_account", ""}});
  ASSERT_EQ(submitted["error_no"], "0");
  EXPECT_EQ(submitted["results"][0]["bktrans_status"], "2");
  // Direction "1" moves money from the bank to the securities account, so cash rises by the full
  // 5000 as soon as the transfer is accepted.
  EXPECT_DOUBLE_EQ(cash(), before + 5000);
  Json listed = call({{"funcNo", "300203"},
                      {"money_type", "0"},
                      {"begin_time", "20260316"},
                      {"end_time", "20260316"},
                      {"transfer_direction", ""}});
  ASSERT_EQ(listed["results"].size(), 1u);
  EXPECT_EQ(listed["results"][0]["bank_name"], "中国工商银行");
  EXPECT_EQ(listed["results"][0]["tranamt"], "5000.00");
  Json flow = call({{"funcNo", "301505"}, {"money_type", "0"}, {"begin_date", "20260316"}, {"end_date", "20260316"}});
  ASSERT_FALSE(flow["results"].empty());
  // The transfer is the latest movement, so it is the last row of the flow. The running balance in
  // that row must agree with the capital query, which ties the two functions together.
  EXPECT_EQ(flow["results"].back()["occur_balance"], "5000.00");
  EXPECT_EQ(flow["results"].back()["enable_balance"], tradetext::fixed(cash()));
  // The amount of 1 is easily covered, which leaves the wrong fund password as the reason for the
  // refusal.
  EXPECT_EQ(call({{"funcNo", "300202"},
                  {"bank_code", "1002"},
                  {"transfer_direction", "2"},
                  {"tranamt", "1"},
                  {"fund_password", "000000"}})["error_no"],
            "-73");
  EXPECT_EQ(call({{"funcNo", "300200"}, {"bank_code", ""}, {"money_type", "0"}})["results"].size(), 2u);
  // The misspelt passowrd_type is the name the request uses, so it must not be corrected here
  // alone. The old password is wrong, and the change is refused.
  EXPECT_EQ(call({{"funcNo", "300101"},
                  {"passowrd_type", "2"},
                  {"password_old", "000000"},
                  {"password_new", "654321"}})["error_no"],
            "-1");
}

}  // namespace trade_servlet_test
