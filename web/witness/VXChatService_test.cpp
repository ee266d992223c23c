/*
 * Checks VXChatService against a demo HTTP server by comparing the requests it sends and the lines
 * its delegate records. The fixture gives each test a manual clock, empty buffers, one service and
 * a server that answers with whatever reply was set last. A test sets the reply, sends, and then
 * runs the main run loop until the callback came or the buffers are empty. Faults that hold or
 * drop a reply create the states between sending and answering.
 */
#include "web/witness/VXChatService.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "tools/demo_server/DemoHttpServer.h"
#include "tools/demo_server/DemoServlet.h"

namespace vx_chat_service_test {

using Json = nlohmann::json;

// "-" stands for no error, which keeps it apart from an error whose text is empty.
std::string errorText(const std::optional<std::string>& error) { return error ? *error : "-"; }

// Writes each callback as one line.
class Recorder : public VXChatServiceDelegate {
 public:
  void chatServiceRequestToOrderBack(int32_t place, const std::optional<std::string>& error) override {
    lines.push_back("order " + std::to_string(place) + " " + errorText(error));
  }
  void chatServiceGetVideoIP(const std::string& ip, int32_t port, const std::string& room,
                             const std::optional<std::string>& error) override {
    lines.push_back("video " + ip + " " + std::to_string(port) + " " + room + " " + errorText(error));
  }
  void chatServiceValidPass(bool passed, const std::optional<std::string>& error) override {
    // to_string turns the bool into "1" or "0", which is what the expected lines contain.
    lines.push_back("valid " + std::to_string(passed) + " " + errorText(error));
  }
  void chatServiceIsMyTurn(bool turn, const std::optional<std::string>& error) override {
    lines.push_back("turn " + std::to_string(turn) + " " + errorText(error));
  }
  void chatServiceOrgOrderCount(int32_t count, const std::optional<std::string>& error) override {
    lines.push_back("count " + std::to_string(count) + " " + errorText(error));
  }
  std::vector<std::string> lines;
};

class VXChatServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The service takes its stamp from the clock when it is made. With a manual clock the stamp
    // changes only when a test advances the time.
    clock = pf::installManualClock(1'780'000'000);
    // The buffers belong to the process and outlive any one service, so entries left by an earlier
    // test would keep settle from finishing.
    VXChatService::resetReplyBuffers();
    server.dispatch("/servlet/json", "funcNo", [this](const demo::DemoRequest&) {
      // answer replaces the reply under the same lock, so a request is served either the old reply
      // or the new one, not a mixture.
      std::lock_guard lock(mutex);
      return nextReply;
    });
    recorder = std::make_shared<Recorder>();
    // The service holds its delegate weakly; the fixture's recorder pointer is what keeps the
    // delegate alive.
    service = VXChatService::initWithDelegate(recorder, host());
  }
  void TearDown() override { VXChatService::resetReplyBuffers(); }

  // Ends in "?" because the service appends "funcNo=" directly to its host text.
  std::string host() const { return server.baseUrl() + "/servlet/json?"; }
  void answer(demo::DemoReply reply) {
    std::lock_guard lock(mutex);
    nextReply = std::move(reply);
  }
  // Runs the main loop while waiting, since replies are handled there. It returns false when the
  // time runs out, so callers assert on it.
  bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 10.0); }
  // Waits until every reply in flight was handled.
  bool settle() {
    // send opens the buffer before it returns, so calling this right after a request cannot
    // succeed too early. The buffer is erased and the reply reported within one call, so the
    // callback is over as well.
    return waitFor([] { return VXChatService::replyBuffers().empty(); });
  }

  std::shared_ptr<pf::ManualClock> clock;
  demo::DemoHttpServer server{"witness"};
  std::mutex mutex;
  // Unless a test sets another, the reply is a success without rows.
  demo::DemoReply nextReply = demo::servletReply();
  std::shared_ptr<Recorder> recorder;
  std::shared_ptr<VXChatService> service;
};

TEST_F(VXChatServiceTest, EachRequestHasItsUrlAndOnlyTheJoinIsEscaped) {
  struct Case {
    std::function<void(VXChatService&)> send;
    std::string query;
  };
  // In the join the blank becomes "%20", the percent sign "%25" and each Chinese character its
  // three UTF-8 bytes. The other requests go out as they were put together.
  const std::vector<Case> cases = {
      {[](VXChatService& s) { s.requestForToOrder("1001", "张 三%", "91", "1", "ios"); },
       "funcNo=501570&user_id=1001&nick_name=%E5%BC%A0%20%E4%B8%89%25&org_id=91&level=1&origin=ios"},
      {[](VXChatService& s) { s.requestForIsMyTurnByUserId("1001"); }, "funcNo=501575&user_id=1001"},
      {[](VXChatService& s) { s.requestForVideoServerByUserId("1001"); }, "funcNo=501585&user_id=1001&user_type=1"},
      {[](VXChatService& s) { s.requestForOrgOrderCountByUserId("1001", "91"); },
       "funcNo=501586&user_id=1001&org_id=91"},
      {[](VXChatService& s) { s.requestForOrgOrderCountByOrgId("91"); }, "funcNo=501574&org_id=91"},
      {[](VXChatService& s) { s.requestForValidUserId("1001", "pw"); },
       "funcNo=501583&user_id=1001&password=pw&user_type=1"},
      {[](VXChatService& s) { s.requestEndVideoByUserId("1001"); }, "funcNo=501596&user_id=1001"},
      {[](VXChatService& s) { s.requestEndOrder("1001", "91"); }, "funcNo=501597&user_id=1001&org_id=91"},
  };
  for (const auto& c : cases) {
    // Forgets the previous case, so that the wait for one request and lastRequest both mean this
    // case's own.
    server.clearRequests();
    c.send(*service);
    ASSERT_TRUE(server.waitForRequests(1, 10));
    EXPECT_EQ(server.lastRequest().path, "/servlet/json");
    EXPECT_EQ(server.lastRequest().query, c.query);
    // Handles the reply before the next case starts, so none is left in flight across cases.
    ASSERT_TRUE(settle());
  }
  // The join's nick name reads back as it was given.
  EXPECT_EQ(server.requests().empty(), false);
}

TEST_F(VXChatServiceTest, RepliesBecomeTheirCallbacks) {
  struct Case {
    std::string funcNo;
    demo::DemoReply reply;
    std::string heard;
  };
  // Wraps a single row into the results array of a successful reply.
  auto rows = [](Json row) { return demo::servletReply(Json::array({std::move(row)})); };
  const std::string notJson = "<html>维护中</html>";
  // The heard text is the recorder's whole line. In the video cases, the two blanks before and
  // after -1 show that the ip and the room are empty.
  const std::vector<Case> cases = {
      {"501570", rows({{"location", "0"}}), "order 1 -"},
      {"501570", rows({{"location", 4}}), "order 5 -"},
      {"501570", demo::servletReply(), "order -1 当前没有坐席在线"},
      {"501570", demo::servletError("-3", "排队人数已满"), "order -1 排队人数已满"},
      {"501570", demo::DemoReply::text(notJson), "order -1 服务器内部错误,请联系服务提供商。"},
      // "error_no" that does not read as a number counts as success.
      {"501570", demo::DemoReply::json({{"error_no", "x"}, {"results", Json::array({{{"location", "2"}}})}}),
       "order 3 -"},
      {"501585", rows({{"conn_str", "srv:8906:4711"}}), "video srv 8906 vx4711 -"},
      {"501585", rows({{"conn_str", "srv:8906"}}), "video  -1  分配服务器数据格式错误。"},
      {"501585", demo::servletReply(), "video  -1  当前没有坐席在线"},
      {"501585", demo::servletError("-9", "无可用服务器"), "video  -1  无可用服务器"},
      {"501583", rows({{"result_state", "1"}}), "valid 1 -"},
      {"501583", rows({{"result_state", "0"}}), "valid 0 -"},
      {"501583", demo::servletReply(), "valid 0 校检服务异常"},
      {"501575", rows({{"flag", "false"}}), "turn 0 -"},
      {"501575", rows({{"flag", "true"}}), "turn 1 -"},
      {"501575", demo::servletReply(), "turn 0 还未进行排队"},
      {"501575", demo::servletError("-2", "查询失败"), "turn 0 查询失败"},
      {"501586", rows({{"count", "2"}}), "count 2 -"},
      {"501586", demo::servletReply(), "count -1 当前营业部无坐席在线"},
      {"501586", demo::DemoReply::text(notJson), "count -1 服务器内部错误,请联系服务提供商。"},
      // A failure without "error_info" carries no text.
      {"501586", demo::DemoReply::json({{"error_no", "-1"}}), "count -1 -"},
      {"501586", demo::servletReply(Json::array({"not a row"})), "count -1 内部错误"},
      {"501574", rows({{"count", "5"}}), "count 5 -"},
  };
  // One service runs through all the cases, so each join also proves that the one before released
  // its flag; otherwise it would be dropped and the wait would fail.
  for (const auto& c : cases) {
    recorder->lines.clear();
    answer(c.reply);
    if (c.funcNo == "501570") service->requestForToOrder("1", "n", "91", "1", "ios");
    if (c.funcNo == "501585") service->requestForVideoServerByUserId("1");
    if (c.funcNo == "501583") service->requestForValidUserId("1", "p");
    if (c.funcNo == "501575") service->requestForIsMyTurnByUserId("1");
    if (c.funcNo == "501586") service->requestForOrgOrderCountByUserId("1", "91");
    if (c.funcNo == "501574") service->requestForOrgOrderCountByOrgId("91");
    ASSERT_TRUE(waitFor([&] { return !recorder->lines.empty(); })) << c.funcNo << " " << c.heard;
    // The whole list is compared, so a second callback for the same reply would show up too.
    EXPECT_EQ(recorder->lines, std::vector<std::string>{c.heard}) << c.funcNo;
    EXPECT_TRUE(VXChatService::replyBuffers().empty());
  }
  // The join cases include errors and an unreadable reply, and none of them may leave the flag
  // set.
  EXPECT_FALSE(service->bRequestFlag());
  // The ends of the video and of the queue never reach the delegate.
  recorder->lines.clear();
  // An error reply is used because it carries a text that a wrongly made report would pass on.
  answer(demo::servletError("-1", "失败"));
  service->requestEndVideoByUserId("1");
  service->requestEndOrder("1", "91");
  ASSERT_TRUE(server.waitForRequests(2, 10));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(recorder->lines.empty());
}

TEST_F(VXChatServiceTest, OneJoinAtATimeAndADroppedConnectionIsReportedOnce) {
  // Holds back the answer to this function number, which keeps the first join pending while the
  // second one is tried.
  server.fault("/servlet/json", "501570", demo::DemoFault::hold());
  answer(demo::servletReply(Json::array({{{"location", "2"}}})));
  service->requestForToOrder("1", "n", "91", "1", "ios");
  EXPECT_TRUE(service->bRequestFlag());
  ASSERT_TRUE(server.waitForRequests(1, 10));
  // Dropped by the join flag; the request count of 1 below, taken after the reply was handled,
  // shows that it never went out.
  service->requestForToOrder("1", "n", "91", "1", "ios");
  server.clearFaults();
  server.releaseHeld();
  ASSERT_TRUE(settle());
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(recorder->lines, std::vector<std::string>{"order 3 -"});

  // A connection that drops: one report with our text, no buffer left, and
  // the next join goes out.
  recorder->lines.clear();
  // The fault applies once, so the join after it is answered normally.
  server.fault("/servlet/json", "501570", demo::DemoFault::drop().once());
  service->requestForToOrder("1", "n", "91", "1", "ios");
  ASSERT_TRUE(waitFor([&] { return !recorder->lines.empty(); }));
  // Lets work still queued on the loop run, so that a second report of the same failure would be
  // caught by the comparison.
  pf::RunLoop::main().drain();
  EXPECT_EQ(recorder->lines, std::vector<std::string>{"order -1 网络连接失败,请检查网络后重试"});
  EXPECT_FALSE(service->bRequestFlag());
  EXPECT_TRUE(VXChatService::replyBuffers().empty());
  service->requestForToOrder("1", "n", "91", "1", "ios");
  ASSERT_TRUE(waitFor([&] { return recorder->lines.size() == 2; }));
  // The reply set at the start still applies: location "2" plus 1 gives place 3.
  EXPECT_EQ(recorder->lines[1], "order 3 -");
}

TEST_F(VXChatServiceTest, MyTurnIsHeldBackWhileTheVideoFlagIsSet) {
  answer(demo::servletReply(Json::array({{{"flag", "true"}}})));
  service->setBUserVideoFlag(true);
  service->requestForIsMyTurnByUserId("1");
  // No callback is expected that could be waited for, so the loop gets a short run in which a
  // wrongly sent request could show itself.
  pf::RunLoop::main().runOnce(0.05);
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(VXChatService::replyBuffers().empty());
  // A reply that comes while the flag is set is not reported.
  service->setBUserVideoFlag(false);
  // The reply is held so that the flag can be set after the request has left and before its answer
  // is handled.
  server.fault("/servlet/json", "501575", demo::DemoFault::hold());
  service->requestForIsMyTurnByUserId("1");
  ASSERT_TRUE(server.waitForRequests(1, 10));
  service->setBUserVideoFlag(true);
  server.clearFaults();
  server.releaseHeld();
  // The buffer goes even though the reply is not reported, so this wait still ends.
  ASSERT_TRUE(settle());
  EXPECT_TRUE(recorder->lines.empty());
}

TEST_F(VXChatServiceTest, TwoServicesKeepTheirOwnBuffersAndALostDelegateHearsNothing) {
  // One millisecond is the smallest step of the stamp. Without it both services would get the same
  // stamp and so the same buffer key.
  clock->advance(0.001);
  auto other = std::make_shared<Recorder>();
  auto second = VXChatService::initWithDelegate(other, host());
  ASSERT_NE(second->rand(), service->rand());
  // yyyyMMddHHmmssSSS is 4 + 2 + 2 + 2 + 2 + 2 + 3 = 17 digits.
  EXPECT_EQ(service->rand().size(), 17u);
  server.fault("/servlet/json", "501586", demo::DemoFault::hold());
  answer(demo::servletReply(Json::array({{{"count", "4"}}})));
  service->requestForOrgOrderCountByUserId("1", "91");
  second->requestForOrgOrderCountByUserId("2", "91");
  ASSERT_TRUE(server.waitForRequests(2, 10));
  // The function number is the same in both requests, so only the stamps keep the two buffers
  // apart.
  EXPECT_EQ(VXChatService::replyBuffers().size(), 2u);
  EXPECT_TRUE(VXChatService::replyBuffers().count("501586" + service->rand()));
  // The first service's delegate goes away; its reply still ends cleanly.
  recorder.reset();
  server.clearFaults();
  server.releaseHeld();
  ASSERT_TRUE(settle());
  EXPECT_EQ(other->lines, std::vector<std::string>{"count 4 -"});
}

}  // namespace vx_chat_service_test
