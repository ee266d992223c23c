/*
 * Drives the controller without a push server. Most tests call didConnectSuccess by hand to
 * install the observers, or use the store directly, and feed replies by running handlers on
 * made-up attribute lists. Outgoing packets are caught as send notifications, node calls as event
 * strings, and heartbeat time is moved by a manual clock. The controller is the process-wide one,
 * so TearDown releases it to give the next test a new one.
 */
#include "quotes/data/IMController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/AppEgine/Core/LocalService.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HostTable.h"
#include "quotes/data/HQFunction1.h"
#include "quotes/data/HQFunction10000.h"
#include "quotes/data/HQFunction101.h"
#include "quotes/data/HQFunction3.h"
#include "quotes/data/IMHandleService.h"
#include "quotes/data/IMLiveKeeper.h"
#include "quotes/data/IMProtocolPackage.h"

namespace im_controller_test {

using Json = nlohmann::json;

// Writes connection, log-in and subscribe callbacks down in call order, so comparing the whole
// list also catches an unexpected extra call. Quotes are copied, since the bean passed in does not
// outlive the call. Trade detail and time point callbacks are not recorded.
class RecordingNode : public IIMitem {
 public:
  std::vector<std::string> events;
  std::vector<HQ_push_trade_info> quotes;

  void imctl_willConnect() override { events.push_back("willConnect"); }
  void imctl_didDisConnect() override { events.push_back("didDisConnect"); }
  void imctl_connectTimeOut() override { events.push_back("connectTimeOut"); }
  void imctl_loginSuccess() override { events.push_back("loginSuccess"); }
  void imctl_loginFail(const std::string& message) override { events.push_back("loginFail:" + message); }
  void subscribeResultReturnSuc(const std::string& result) override { events.push_back("subscribed:" + result); }
  void stockInfoResultSuc(const HQ_push_trade_info& bean) override { quotes.push_back(bean); }
};
// Shares only the interface with RecordingNode, so clearing by that class must spare it.
class OtherNode : public IIMitem {};
class DerivedNode : public RecordingNode {};

class IMControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::setLogSink([this](std::string_view line) { logs.emplace_back(line); });
    auto& center = pf::NotificationCenter::defaultCenter();
    // Listens where the socket client would, so packets can be counted and read byte by byte with
    // no connection.
    center.addObserver(this, ClientSocket::kSendNotification, nullptr, [this](const pf::Notification& n) {
      sent.push_back(*pf::plist::dataBytes(n.userInfo[ClientSocket::kSendKey]));
    });
    center.addObserver(this, LocalService::kNoticeName, nullptr, [this](const pf::Notification& n) {
      notices.push_back(n.userInfo[LocalService::kNoticeKey].get<std::string>());
    });
    controller->registToController(node);
  }
  void TearDown() override {
    // Empties the shared slot only; the fixture's own pointer keeps this controller until the
    // fixture is destroyed.
    IMController::kill();
    // The host table is shared by the process, so a mapping set by one test must not reach the
    // next.
    pf::HostTable::shared().remove(IMController::kPushServerHost);
    // The sink from SetUp captures the fixture and must be replaced before the fixture is gone.
    pf::setLogSink({});
  }
  // Null when the store holds no keeper or one of another class.
  std::shared_ptr<IMLiveKeeper> keeper() const {
    return std::dynamic_pointer_cast<IMLiveKeeper>(controller->dataMgr()->imLiveKeeper());
  }
  bool logged(const std::string& line) const { return std::find(logs.begin(), logs.end(), line) != logs.end(); }

  std::vector<std::string> logs;
  std::vector<std::string> sent;  // packets posted for sending
  std::vector<std::string> notices;
  // Fetched when the fixture is constructed, before SetUp registers the node with it.
  std::shared_ptr<IMController> controller = IMController::shareInstance();
  std::shared_ptr<RecordingNode> node = std::make_shared<RecordingNode>();
};

TEST_F(IMControllerTest, NodesAreHeldOnceAndClearedByClass) {
  // SetUp has already registered this node, so a second try is refused.
  EXPECT_FALSE(controller->registToController(node));
  auto a = std::make_shared<DerivedNode>();
  auto b = std::make_shared<RecordingNode>();
  auto other = std::make_shared<OtherNode>();
  EXPECT_TRUE(controller->registToController(a));
  EXPECT_TRUE(controller->registToController(b));
  EXPECT_TRUE(controller->registToController(other));
  // Takes out the fixture's node and b, and also a, whose class derives from RecordingNode.
  controller->clearNodesByClass<RecordingNode>();
  EXPECT_EQ(controller->imNodes(), std::vector<std::shared_ptr<IIMitem>>{other});
  controller->unRegistFromController(other);
  EXPECT_TRUE(controller->imNodes().empty());
  EXPECT_EQ(IMController::shareInstance(), controller);
}

TEST_F(IMControllerTest, SessionKeyLogsInAndAnEmptyOneSendsNothing) {
  controller->didConnectSuccess();  // observes the replies
  // Both lists lead to an empty key: [""] holds one, and [] falls back to one.
  HQFunction1().excute(Json::array({""}));
  EXPECT_TRUE(sent.empty());
  HQFunction1().excute(Json::array());
  EXPECT_TRUE(sent.empty());

  HQFunction1().excute(Json::array({"0123456789abcdef"}));
  ASSERT_EQ(sent.size(), 1u);
  const std::string& login = sent[0];
  // A 10-byte head, the 8-character word padded with 12 NULs to 20, and the 8-digit answer: 10 +
  // 20 + 8 = 38.
  ASSERT_EQ(login.size(), 38u);
  EXPECT_EQ(login.substr(10, 20), std::string(IMHandleService::kLoginWord) + std::string(12, '\0'));
  EXPECT_EQ(login.substr(30), IMHandleService::loginAnswer("0123456789abcdef"));
  // Finding nothing outside this set proves the digits are lower case, as "A" to "F" would be
  // found.
  EXPECT_EQ(login.substr(30).find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(IMControllerTest, LoginResultZeroStartsTheKeepAliveEveryThirtySeconds) {
  auto clock = pf::installManualClock(1000);
  controller->didConnectSuccess();
  HQFunction3().excute(Json::array({"0"}));
  EXPECT_EQ(node->events, std::vector<std::string>{"loginSuccess"});
  // Stops just short of the first beat, which shows that log-in itself sends none. The next 0.1
  // completes 30 seconds, and two more steps of 30 bring the total to three packets.
  clock->advance(29.9);
  EXPECT_TRUE(sent.empty());
  clock->advance(0.1);
  clock->advance(30);
  clock->advance(30);
  const std::string keepAlive = IMHandleService().prepareIMPkgWithType(0, nullptr);
  // Without attributes the packet is the head alone. The length 10 is given because the text would
  // otherwise end at the first NUL.
  EXPECT_EQ(keepAlive, std::string("QZ\0\0\0\0\0\0\0\0", 10));
  EXPECT_EQ(sent, std::vector<std::string>(3, keepAlive));
  EXPECT_TRUE(keeper()->isRunning());

  // Any result but "0" is a failure; the controller passes an empty message, so the event ends at
  // the colon.
  HQFunction3().excute(Json::array({"1"}));
  EXPECT_EQ(node->events.back(), "loginFail:");
}

TEST_F(IMControllerTest, TheStoreKeepsOneKeepAliveTimerStoppedAtShutdown) {
  auto clock = pf::installManualClock(1000);
  auto store = controller->dataMgr();
  store->startIMHeartBeating();
  auto first = keeper();
  ASSERT_TRUE(first);
  store->startIMHeartBeating();
  EXPECT_EQ(keeper(), first) << "one keeper for the store";
  // Two starts came before this; had each left a timer running, one interval would send two
  // packets.
  clock->advance(30);
  EXPECT_EQ(sent.size(), 1u) << "a restarted keeper runs one timer";

  // What the controller's shut-down asks of the store.
  store->shutdownIMheart();
  EXPECT_FALSE(first->isRunning());
  // Long enough for two more beats, so an unchanged count shows that the timer has stopped.
  clock->advance(60);
  EXPECT_EQ(sent.size(), 1u);

  // The store's history reaches the single controller's store for speakers.
  EXPECT_EQ(store, IMController::shareInstance()->dataMgr());
}

TEST_F(IMControllerTest, SubscribeResultAndPushedQuotesReachTheNodes) {
  controller->didConnectSuccess();
  HQFunction101().excute(Json::array({"0"}));
  EXPECT_EQ(node->events, std::vector<std::string>{"subscribed:0"});
  EXPECT_TRUE(logged("订阅请求应答结果返回0"));

  Json attrs = Json::array({"SH600000"});
  // Attributes 1 to 31 carry their own index as value, so an expected value tells which attribute
  // a field was read from: sellVol5 is 25 and theChange 31. Index 3 holds 10.5 instead, to show
  // that now keeps its fraction.
  for (int i = 1; i <= 31; ++i) attrs.push_back(i == 3 ? "10.500000" : pf::format("%d.000000", i));
  HQFunction10000().excute(attrs);
  ASSERT_EQ(node->quotes.size(), 1u);
  EXPECT_EQ(node->quotes[0].stockCode, "SH600000");
  EXPECT_FLOAT_EQ(node->quotes[0].now, 10.5f);
  EXPECT_FLOAT_EQ(node->quotes[0].sellVol5, 25.f);
  EXPECT_FLOAT_EQ(node->quotes[0].theChange, 31.f);

  // A bean that is not one (another poster's mistake) is not passed on.
  pf::NotificationCenter::defaultCenter().post(HQFunction10000::kNotification, nullptr,
                                               {{"NOTIFICATION_RETURN_DATA", {{"now", "high"}}}});
  EXPECT_EQ(node->quotes.size(), 1u);
}

TEST_F(IMControllerTest, ShutDownTellsOnceAndPacketsWithoutAChannelGoNowhere) {
  // No channel is up: the packet is posted (only this test listens) and
  // nothing fails.
  IMHandleService().doSubscribe(Json::array({"0", "1", Json::array({"SH600000"})}));
  EXPECT_EQ(sent.size(), 1u);

  // Points the push host at this machine, so startup does not try the constant address. No check
  // below depends on whether the connection succeeds.
  pf::HostTable::shared().set(IMController::kPushServerHost, "127.0.0.1:9");
  controller->startup();
  EXPECT_TRUE(controller->isRun());
  EXPECT_EQ(node->events, std::vector<std::string>{"willConnect"});
  controller->startup();
  EXPECT_TRUE(logged("异常！出现重复启动！"));
  // Started by hand, since no log-in reply arrives here to do it.
  controller->dataMgr()->startIMHeartBeating();
  // Online with its groups loaded, so the shut-down has state to end.
  controller->dataMgr()->setIMUserOnLine();
  controller->dataMgr()->clearIMCurrentData();
  ASSERT_EQ(controller->dataMgr()->imCurrentData()->userState.load(), IMCurrentData::kOnline);
  // Without a list here, the null check after the shut-down would pass and prove nothing.
  ASSERT_NE(controller->dataMgr()->imCurrentData()->groupInfoList, nullptr);
  ASSERT_TRUE(keeper()->isRunning());

  controller->shutDown();
  // The repeat must do nothing, which the single notice below confirms.
  controller->shutDown();
  EXPECT_FALSE(controller->isRun());
  EXPECT_EQ(controller->csocket(), nullptr);
  EXPECT_EQ(notices, std::vector<std::string>{IMController::kDisconnectedNotice});
  EXPECT_FALSE(keeper()->isRunning());
  EXPECT_EQ(controller->dataMgr()->imCurrentData()->userState.load(), IMCurrentData::kOffline);
  EXPECT_EQ(controller->dataMgr()->imCurrentData()->groupInfoList, nullptr);

  // Replies after the shut-down reach nobody.
  HQFunction101().excute(Json::array({"0"}));
  // Still one entry: the refused startup told the node nothing, and shutDown does not itself call
  // imctl_didDisConnect.
  EXPECT_EQ(node->events, std::vector<std::string>{"willConnect"});
}

}  // namespace im_controller_test
