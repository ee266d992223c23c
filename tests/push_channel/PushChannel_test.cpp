// The push controller, codec and socket client against the local push
// server on 127.0.0.1, with the run loop on a manual clock.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Classes/AppEgine/Core/LocalService.h"
#include "VXLib/NETWORK/NetTestSupport.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HostTable.h"
#include "quotes/data/IMController.h"
#include "quotes/data/IMHandleService.h"
#include "quotes/data/IMLiveKeeper.h"
#include "tools/push_server/PushServer.h"

namespace push_channel_test {

using Json = nlohmann::json;

// Stands in for a screen registered with the controller. Connection events and the three kinds of
// beans go into separate vectors in arrival order, so a test can compare a whole sequence or look
// at the bean of a given round by index.
class RecordingNode : public IIMitem {
 public:
  std::vector<std::string> events;
  std::vector<HQ_push_trade_info> quotes;
  std::vector<HQ_push_trade_his> details;
  std::vector<HQ_push_stock_time> points;

  void imctl_willConnect() override { events.push_back("willConnect"); }
  void imctl_didDisConnect() override { events.push_back("didDisConnect"); }
  void imctl_connectTimeOut() override { events.push_back("connectTimeOut"); }
  void imctl_loginSuccess() override { events.push_back("loginSuccess"); }
  void imctl_loginFail(const std::string& message) override { events.push_back("loginFail:" + message); }
  void subscribeResultReturnSuc(const std::string& result) override { events.push_back("subscribed:" + result); }
  void stockInfoResultSuc(const HQ_push_trade_info& bean) override { quotes.push_back(bean); }
  void stockDetailExchangeResultSuc(const HQ_push_trade_his& bean) override { details.push_back(bean); }
  void stockTimeInfoResultSuc(const HQ_push_stock_time& bean) override { points.push_back(bean); }
  // Compares whole strings, so an event that carries a payload is found only together with it, as
  // in "subscribed:0".
  bool saw(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};

class PushChannelTest : public ::testing::Test {
 protected:
  // The members are built before this runs, so the controller already exists. Only what it does
  // from here on is logged into this fixture and timed by the manual clock.
  void SetUp() override {
    pf::setLogSink([this](std::string_view line) { logs.emplace_back(line); });
    clock = pf::installManualClock(1'700'000'000);
    pf::NotificationCenter::defaultCenter().addObserver(
        this, LocalService::kNoticeName, nullptr, [this](const pf::Notification& n) {
          notices.push_back(n.userInfo[LocalService::kNoticeKey].get<std::string>());
        });
    controller->registToController(node);
  }
  // The controller goes first, while the log sink still has a fixture to write to. The sink
  // captures this, so it has to be cleared before the fixture is destroyed.
  void TearDown() override {
    IMController::kill();
    pf::HostTable::shared().remove(IMController::kPushServerHost);
    pf::setLogSink({});
  }
  // Maps the host name of the push server to a local port, so it has to come before startup().
  void pointAt(int port) {
    pf::HostTable::shared().set(IMController::kPushServerHost, "127.0.0.1:" + std::to_string(port));
  }
  static bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 10); }
  bool logged(const std::string& line) const { return std::find(logs.begin(), logs.end(), line) != logs.end(); }
  // Every packet sent before this has reached the server once its answer
  // is back: the check travels behind them on the same connection.
  void roundTrip() {
    // An index rather than an iterator, because the log grows during the wait and may be
    // reallocated. Starting the search there keeps the answer to an earlier check from ending this
    // one.
    size_t before = logs.size();
    IMHandleService().doCheckNet();
    ASSERT_TRUE(waitFor([&] {
      return std::find(logs.begin() + static_cast<std::ptrdiff_t>(before), logs.end(), "测速响应包结果返回ok") !=
             logs.end();
    }));
  }
  // Needs a started server, whose port is read here. A failed ASSERT leaves only this helper; the
  // calling test goes on.
  void connectAndLogIn() {
    pointAt(server.port());
    controller->startup();
    ASSERT_TRUE(waitFor([&] { return node->saw("loginSuccess"); }));
  }

  std::vector<std::string> logs;
  std::vector<std::string> notices;  // global notices posted
  std::shared_ptr<pf::ManualClock> clock;
  // Built for each test but not started: the tests that use a silent listener leave it idle.
  PushServer server{PushServer::Options{"5e55i0nkey", 7}};
  std::shared_ptr<IMController> controller = IMController::shareInstance();
  std::shared_ptr<RecordingNode> node = std::make_shared<RecordingNode>();
};

TEST_F(PushChannelTest, LogsInSubscribesKeepsAliveAndReceivesPushedBeans) {
  ASSERT_TRUE(server.start());
  connectAndLogIn();
  // The whole list is compared, so a repeated or additional event fails as well.
  EXPECT_EQ(node->events, (std::vector<std::string>{"willConnect", "loginSuccess"}));
  EXPECT_TRUE(logged("连接建立成功，开始尝试登录"));
  EXPECT_EQ(server.stats().logins, 1);

  IMHandleService().doSubscribe(Json::array({"0", "2", Json::array({"SH600000", "SZ000001"})}));
  // The server answers, then sends a snapshot of each key.
  ASSERT_TRUE(waitFor([&] { return node->points.size() == 2; }));
  EXPECT_TRUE(node->saw("subscribed:0"));
  EXPECT_EQ(server.stats().subscribedKeys, (std::vector<std::string>{"SH600000", "SZ000001"}));
  ASSERT_EQ(node->quotes.size(), 2u);
  EXPECT_EQ(node->quotes[0].stockCode, "SH600000");
  EXPECT_EQ(node->quotes[1].stockCode, "SZ000001");
  for (const auto& q : node->quotes) {
    EXPECT_GT(q.now, 0);
    EXPECT_LE(q.low, q.now);
    EXPECT_GE(q.high, q.now);
    EXPECT_FLOAT_EQ(q.sellPrice1, q.now);
  }

  // The counts are cumulative: two beans from the snapshots and two from this push. Index 2 is
  // therefore the first key of the second round and index 3 the second key.
  server.pushAll();
  ASSERT_TRUE(waitFor([&] { return node->points.size() == 4; }));
  EXPECT_EQ(node->quotes.size(), 4u);
  ASSERT_EQ(node->details.size(), 4u);
  EXPECT_EQ(node->details[2].stockCode, "SH600000");
  EXPECT_EQ(node->details[2].minute, 931);
  EXPECT_GT(node->details[2].theDeal, 0);
  EXPECT_TRUE(node->details[2].BSflag == 1 || node->details[2].BSflag == 2);
  EXPECT_EQ(node->points[3].stockCode, "SZ000001");
  EXPECT_GT(node->points[3].average, 0);

  // Keep-alive: one packet per 30 s of the run loop's clock.
  roundTrip();
  EXPECT_EQ(server.stats().keepAlives, 0);
  clock->advance(30);
  roundTrip();
  EXPECT_EQ(server.stats().keepAlives, 1);
  clock->advance(29);
  roundTrip();
  EXPECT_EQ(server.stats().keepAlives, 1);
  // The 29 s above plus this second complete the second interval, and 30 s more complete the
  // third, so the count goes from 1 to 3.
  clock->advance(1);
  clock->advance(30);
  roundTrip();
  EXPECT_EQ(server.stats().keepAlives, 3);

  IMHandleService().doCancelSubscribe();
  roundTrip();
  EXPECT_TRUE(logged("取消订阅应答结果返回0"));
  EXPECT_EQ(server.stats().cancellations, 1);
  // Taken after the cancellation was answered. A quote pushed after that would arrive ahead of the
  // answer to the next check, so the comparison below would see it.
  size_t quotes = node->quotes.size();
  server.pushAll();
  roundTrip();
  EXPECT_EQ(node->quotes.size(), quotes);
  EXPECT_TRUE(notices.empty());
}

TEST_F(PushChannelTest, ServerDroppingTheConnectionShutsTheChannelDown) {
  ASSERT_TRUE(server.start());
  connectAndLogIn();
  server.dropClients();
  ASSERT_TRUE(waitFor([&] { return !controller->isRun(); }));
  EXPECT_TRUE(node->saw("didDisConnect"));
  EXPECT_FALSE(node->saw("connectTimeOut"));
  EXPECT_TRUE(logged("连接已经被关闭"));
  EXPECT_EQ(notices, std::vector<std::string>{IMController::kDisconnectedNotice});
  // The data manager hands out a general pointer; the cast is needed to reach isRunning().
  auto keeper = std::dynamic_pointer_cast<IMLiveKeeper>(controller->dataMgr()->imLiveKeeper());
  ASSERT_TRUE(keeper);
  EXPECT_FALSE(keeper->isRunning());

  // The heartbeat stopped with the channel; a new start-up connects again.
  clock->advance(60);
  // 60 s would hold two keep-alive intervals if the heartbeat were still running.
  EXPECT_EQ(server.stats().keepAlives, 0);
  controller->startup();
  // The server's statistics span both connections, so the second login brings the count to 2.
  ASSERT_TRUE(waitFor([&] { return server.stats().logins == 2; }));
  EXPECT_TRUE(controller->isRun());
}

TEST_F(PushChannelTest, ConnectThatNeverCompletesTimesOutAfterFifteenSeconds) {
  // The listener keeps the connect from completing, so only the manual clock can end the attempt:
  // 14.9 s changes nothing and the next 0.1 s reaches the limit.
  nettest::SilentListener silent(/*holdConnects=*/true);
  pointAt(silent.port());
  controller->startup();
  clock->advance(14.9);
  EXPECT_EQ(node->events, std::vector<std::string>{"willConnect"});
  clock->advance(0.1);
  EXPECT_TRUE(node->saw("connectTimeOut"));
  EXPECT_TRUE(logged("immain:connect time out!"));
  EXPECT_TRUE(logged("请求连接超时"));
  // Runs what is still queued on the loop before the full order of events is compared.
  pf::RunLoop::main().drain();
  EXPECT_EQ(node->events, (std::vector<std::string>{"willConnect", "connectTimeOut", "didDisConnect"}));
  EXPECT_EQ(notices,
            (std::vector<std::string>{IMController::kConnectTimeoutNotice, IMController::kDisconnectedNotice}));
  EXPECT_FALSE(controller->isRun());
}

TEST_F(PushChannelTest, SendingWithoutAConnectionShutsTheChannelDown) {
  nettest::SilentListener silent(/*holdConnects=*/true);
  pointAt(silent.port());
  controller->startup();
  // The connect is still pending, so this send finds no connection. No run loop turn follows: the
  // shutdown and its notice have to happen inside the call.
  IMHandleService().doSubscribe(Json::array({"0", "1", Json::array({"SH600000"})}));
  EXPECT_FALSE(controller->isRun());
  EXPECT_EQ(notices, std::vector<std::string>{IMController::kDisconnectedNotice});
}

}  // namespace push_channel_test
