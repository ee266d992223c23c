/*
 * Runs the service against loopback hosts and checks what reaches a recording delegate. A test
 * puts reply bodies into replies_ under their funcNo, sends requests, and then takes the recorded
 * callbacks with calls(), which first waits until all traffic is over. The cases cover the shape
 * of each kind of answer, a failure without a message, and an inherited request.
 */
#include "trade/TradeGGService.h"

#include <gtest/gtest.h>

#include "trade/TradeTestSupport.h"

namespace trade_gg_service_test {

using Json = nlohmann::json;
using pf::testing::LoopbackReply;
using pf::testing::RecordedRequest;
using tradetest::Call;

LoopbackReply json(const std::string& body) { return LoopbackReply::text(body, "application/json;charset=UTF-8"); }

class TradeGGServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    service_ = TradeGGService::initWithDelegate(delegate_);
    // The body is looked up when a request arrives, not when the route is set, so tests can fill
    // replies_ after SetUp. A funcNo without an entry gets an empty body.
    auto byFunction = [this](const RecordedRequest& r) { return json(replies_[r.param("funcNo")]); };
    // Both path forms share one handler, so the reply depends on funcNo alone and not on a session
    // id in the path.
    hosts_.ggt.on("/servlet/json;jsessionid=", byFunction);
    hosts_.ggt.on("/servlet/json", byFunction);
  }
  // Waiting comes first, since callbacks still on their way would be missed. The exchange empties
  // the recorder, so a second call sees only later callbacks; of several calls to one callback the
  // last is kept.
  std::map<std::string, Call> calls() {
    EXPECT_TRUE(tradetest::waitIdle());
    std::map<std::string, Call> out;
    for (auto& call : std::exchange(delegate_->calls, {})) out[call.callback] = call;
    return out;
  }

  tradetest::TradeHosts hosts_;
  std::map<std::string, std::string> replies_;
  // The fixture owns the delegate because the service holds it only weakly.
  std::shared_ptr<tradetest::RecordingDelegate> delegate_ = std::make_shared<tradetest::RecordingDelegate>();
  std::shared_ptr<TradeGGService> service_;
};

TEST_F(TradeGGServiceTest, AnswersKeepTheirShapes) {
  replies_["301605"] = R"({"error_no":"0","results":[{"stock_code":"00700","hold_amount":"200"}]})";
  replies_["301606"] = R"({"error_no":"0","results":[{"entrust_no":"1"},{"entrust_no":"2"},{"entrust_no":"3"}]})";
  replies_["301602"] = R"({"error_no":"0","results":[]})";
  replies_["301600"] = R"({"error_no":"0","results":[{"stock_code":"00700","stock_name":"腾讯控股"}]})";
  replies_["301603"] = R"({"error_no":"-1","error_info":"可用资金不足"})";
  service_->queryGGPosition("H1", "00700", "K");
  service_->queryGGTodayTrust("1");
  service_->getGGStockInfo("00700", "1");
  service_->getGGStockList("00700");
  service_->ggPlaceOrder("H1", "00700", "350.2", "100", "K", "1");
  auto got = calls();

  EXPECT_EQ(got["tradeQueryGGPosition"].detail[0]["hold_amount"], "200");
  // The reply row has two keys, yet the converted one has all 20 fields.
  EXPECT_EQ(got["tradeQueryGGPosition"].detail[0].size(), TradeGGPostion::fields().size());
  // Unconverted rows, as they came.
  EXPECT_EQ(got["tradeQueryGGTodayTrust"].detail, Json::parse(replies_["301606"])["results"]);
  EXPECT_TRUE(got["tradeGetGGStockInfo"].success);
  // Success comes from error_no alone; the empty result list shows only as a null detail.
  EXPECT_TRUE(got["tradeGetGGStockInfo"].detail.is_null());
  EXPECT_FALSE(got["tradeGgPlaceOrder"].success);
  EXPECT_EQ(got["tradeGgPlaceOrder"].msg, "可用资金不足");
  // The stock lookup's answer is accepted and reaches no callback: four
  // requests answered of the five sent.
  EXPECT_EQ(got.size(), 4u);
}

TEST_F(TradeGGServiceTest, FailuresCarryOnlyTheServersMessage) {
  replies_["301607"] = R"({"error_no":"-1"})";
  service_->queryGGTodayTrade("1");
  Call call = calls()["tradeQueryGGTodayTrade"];
  EXPECT_FALSE(call.success);
  // With no error_info in the reply the message is absent, not an empty text.
  EXPECT_EQ(call.msg, std::nullopt);
  EXPECT_TRUE(call.detail.is_null());
}

TEST_F(TradeGGServiceTest, InheritedRequestsGoOutButAreNotAnswered) {
  hosts_.mobile.on("/servlet/json", json(R"({"error_no":"0","results":[{"flag":"1"}]})"));
  service_->getIsActivedState("13800138000", "HW1");
  EXPECT_TRUE(calls().empty());
  // Read after calls() has waited, so the request has surely arrived; it was the answer that went
  // nowhere.
  EXPECT_EQ(hosts_.mobile.requestCount(), 1u);
}

}  // namespace trade_gg_service_test
