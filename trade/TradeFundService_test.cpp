/*
 * Runs the service against a loopback trade host and checks what a recording delegate receives.
 * Each test sets a reply, makes a request and takes the resulting callback with only(), which
 * waits for the traffic to finish. The cases cover success and message, the shape of the records
 * and the query sent without a session.
 */
#include "trade/TradeFundService.h"

#include <gtest/gtest.h>

#include "trade/TradeTestSupport.h"

namespace trade_fund_service_test {

using Json = nlohmann::json;
using pf::testing::LoopbackReply;
using tradetest::Call;

LoopbackReply json(const std::string& body) { return LoopbackReply::text(body, "application/json;charset=UTF-8"); }

class TradeFundServiceTest : public testing::Test {
 protected:
  void SetUp() override { service_ = TradeFundService::initWithDelegate(delegate_); }
  void answer(LoopbackReply reply) { hosts_.trade.on("/servlet/trade/json;jsessionid=", std::move(reply)); }
  // Expects exactly one callback and empties the record, so calls from one request do not count
  // for the next. If none came, a default Call is returned, because front() on an empty vector is
  // undefined; the test then fails by its expectations.
  Call only() {
    EXPECT_TRUE(tradetest::waitIdle());
    auto calls = std::exchange(delegate_->calls, {});
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? Call{} : calls.front();
  }

  // Declared first and so destroyed last, after the service and the delegate that use it.
  tradetest::TradeHosts hosts_;
  std::shared_ptr<tradetest::RecordingDelegate> delegate_ = std::make_shared<tradetest::RecordingDelegate>();
  std::shared_ptr<TradeFundService> service_;
};

TEST_F(TradeFundServiceTest, MessageIsTheServersWhateverTheOutcome) {
  struct Case {
    const char* what;
    LoopbackReply reply;
    bool success;
    std::optional<std::string> msg;
    Json detail;
  };
  // Success takes the text "0": the number 0 counts as failure. In the server error case the reply
  // has a row, yet no detail may arrive.
  const std::vector<Case> cases = {
      {"success", json(R"({"error_no":"0","results":[{"entrust_no":"F1"},{"entrust_no":"F2"}]})"), true, std::nullopt,
       Json::array({"F1", "F2"})},
      {"server error", json(R"({"error_no":"-1","error_info":"基金代码不存在","results":[{"entrust_no":"F1"}]})"),
       false, "基金代码不存在", nullptr},
      {"error without info", json(R"({"error_no":"-1"})"), false, std::nullopt, nullptr},
      {"number 0", json(R"({"error_no":0,"results":[]})"), false, std::nullopt, nullptr},
      {"no reply", LoopbackReply::text("").droppedAfter(0), false, std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    answer(c.reply);
    service_->queryFundTodayTrust("000001", "80000222", "022");
    Call call = only();
    EXPECT_EQ(call.callback, "fundQueryFundTodayTrust");
    EXPECT_EQ(call.success, c.success);
    EXPECT_EQ(call.msg, c.msg);
    // Keeps null, meaning no list, apart from an empty array, meaning a list without rows.
    Json numbers = call.detail.is_null() ? Json() : Json::array();
    for (const auto& bean : call.detail.is_null() ? Json::array() : call.detail) numbers.push_back(bean["entrust_no"]);
    EXPECT_EQ(numbers, c.detail);
  }
}

TEST_F(TradeFundServiceTest, DetailShapes) {
  answer(json(R"({"error_no":"0","results":[{"fund_code":"000001","nav":"1.2345"},{"fund_code":"000002"}]})"));
  service_->getFundInfo("000001", "80000222");
  Call info = only();
  EXPECT_EQ(info.detail["fund_code"], "000001");  // the first of two rows
  EXPECT_EQ(info.detail["nav"], "1.2345");

  answer(json(R"({"error_no":"0","results":[]})"));
  service_->getFundInfo("000003", "80000222");
  info = only();
  EXPECT_TRUE(info.success);
  // Success without a record: an empty "results" is not an error.
  EXPECT_TRUE(info.detail.is_null());

  // Cancellable orders are orders: FundTrust records.
  answer(json(R"({"error_no":"0","results":[{"entrust_no":"F9","entrust_status_mame":"已报"}]})"));
  service_->queryFundCancelOrder("000001", "80000222", "022");
  Call cancellable = only();
  EXPECT_EQ(cancellable.callback, "fundQueryFundCancelOrder");
  EXPECT_EQ(cancellable.detail[0]["entrust_status_mame"], "已报");
  // The reply row has two keys, but the record shows all 19 fields.
  EXPECT_EQ(cancellable.detail[0].size(), FundTrust::fields().size());

  answer(json(R"({"error_no":"0","error_info":"开户成功"})"));
  service_->openFundAccount("80000222");
  Call opened = only();
  EXPECT_EQ(opened.callback, "fundOpenFundAccount");
  EXPECT_EQ(opened.msg, "开户成功");
}

TEST_F(TradeFundServiceTest, RequestsGoOutWithoutASession) {
  answer(json(R"({"error_no":"-100","error_info":"请先登录"})"));
  service_->getFundCompany("80000222");
  Call call = only();
  EXPECT_FALSE(call.success);
  EXPECT_EQ(call.msg, "请先登录");
  // Pins the whole query, so order, empty session values and the escaped station are all checked.
  EXPECT_EQ(hosts_.trade.lastRequest().query,
            "entrust_way=6&branch_no=&fund_account=&cust_code=&op_station=2%7C%20%7C%20&password=&sessionid="
            "&funcNo=302004&fund_company=80000222");
}

}  // namespace trade_fund_service_test
