/*
 * Tests the engine's notifications, its version numbers, a whole launch, and the network
 * controller beneath it. The launch tests swap in a temporary bundle so that they can choose the
 * running version, and read the outcome from the user defaults. The controller test redirects the
 * sample host to a loopback server and turns the main run loop until the reports arrive. Bundle,
 * message bus and host table are process-wide, so the tests that change them put them back.
 */
#include "Classes/AppEgine/Core/CoreEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "Classes/AppEgine/Core/AppSetting.h"
#include "Classes/AppEgine/Core/DBConnection.h"
#include "Classes/AppEgine/Core/MessageEngine.h"
#include "Classes/AppEgine/Core/NetController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HostTable.h"
#include "platform/testing/LoopbackServer.h"
#include "platform/testing/TestHome.h"

namespace core_engine_test {

using Json = nlohmann::json;

// Calls each report method directly, with no network, and compares the notification's name and
// user info. The id of 18 quintillion would print as a negative number if it passed through a
// signed 64-bit type.
TEST(CoreEngineTest, NetworkReportsBecomeNotificationsForTheChatClient) {
  struct Case {
    std::function<void(CoreEngine&)> report;
    std::string name;
    Json userInfo;
  };
  const uint64_t bigId = 18'000'000'000'000'000'000ULL;  // beyond the signed range
  const Case cases[] = {
      {[](CoreEngine& e) { e.netControllerLoginError(nullptr, "timed out"); }, "NetLoginFailure", nullptr},
      {[](CoreEngine& e) { e.netControllerLoginResult(nullptr, "{\"ok\":1}"); }, "NetLoginSuccess", nullptr},
      {[](CoreEngine& e) { e.netControllerUserInfoError(nullptr, "refused", 42); },
       "NetUserInfoFailure",
       {{"userid", 42}, {"error", "refused"}}},
      {[](CoreEngine& e) { e.netControllerUserInfoResult(nullptr, "ignored", 42); },
       "NetUserInfoSuccess",
       {{"userid", 42}, {"username", "好友42新名字"}, {"avatar", CoreEngine::kSampleAvatarUrl}}},
      {[&](CoreEngine& e) { e.netControllerUserInfoResult(nullptr, "", bigId); },
       "NetUserInfoSuccess",
       {{"userid", bigId}, {"username", "好友18000000000000000000新名字"}, {"avatar", CoreEngine::kSampleAvatarUrl}}},
      {[](CoreEngine& e) { e.netControllerDownloadFileError(nullptr, "404", "/tmp/a.png", "http://h/a.png"); },
       "NetDownloadFileFailure",
       {{"url", "http://h/a.png"}, {"error", "404"}}},
      {[](CoreEngine& e) { e.netControllerDownloadFileSuccessWith(nullptr, "/tmp/a.png", "http://h/a.png"); },
       "NetDownloadFileSuccess",
       {{"url", "http://h/a.png"}}},
  };
  // The plain constructor is enough: reports need neither a controller nor a launch.
  CoreEngine engine;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<pf::Notification> seen;
    // Its value is unused; the address identifies the observer for removal.
    int token = 0;
    pf::NotificationCenter::defaultCenter().addObserver(&token, c.name, nullptr,
                                                        [&](const pf::Notification& n) { seen.push_back(n); });
    c.report(engine);
    // Removed before the assertions, because ASSERT_EQ may leave the test, and the observer
    // captures the local seen.
    pf::NotificationCenter::defaultCenter().removeObserver(&token);
    // One notification per report; the check also guards the seen[0] accesses below.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].object, nullptr);
    EXPECT_EQ(seen[0].userInfo, c.userInfo);
  }
}

// Covers short, long and malformed texts. "x.2" gives 0 for the first piece and 2 × 100 for the
// second, so 200; "3b.1c.7" reads as 3, 1, 7 and gives 30107.
TEST(CoreEngineTest, VersionIdReadsThreeNumberedPieces) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"", 0},        {"2.1.3", 20103}, {"2.1", 20100}, {"2.1.3.9", 20103}, {"10.2.3", 100203},
      {"1.2", 10200}, {"1.2.0", 10200}, {"x.2", 200},   {"3b.1c.7", 30107}, {"abc", 0},
  };
  for (auto [text, id] : cases) EXPECT_EQ(CoreEngine::versionID(text), id) << text;
}

// A launch against a bundle of our own: its Info.plist names the running
// version, the sample database comes from the build's bundle.
class CoreEngineLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Remembered before the swap, both as the source of the database and for TearDown.
    realBundle_ = pf::Folders::bundle();
    bundle_ = pf::testing::makeTempHome();
    // CoreEngine::init copies the sample database when it is missing, so the temporary bundle has
    // to contain it.
    ASSERT_TRUE(pf::files::copy(pf::files::join(realBundle_, DBConnection::kDatabaseName),
                                pf::files::join(bundle_, DBConnection::kDatabaseName)));
    pf::Folders::setBundle(bundle_);
    // Starts from a new bus, so that a node or listener from another test cannot affect this one.
    MessageEngine::resetInstance();
  }
  void TearDown() override {
    // The real bundle is put back before the temporary folder is removed, so the bundle path does
    // not point at a deleted folder.
    pf::Folders::setBundle(realBundle_);
    MessageEngine::resetInstance();
    pf::files::remove(bundle_);
  }
  // Has to run before the engine reads the version, as the temporary bundle starts without an
  // Info.plist of its own.
  void setRunningVersion(const std::string& version) {
    ASSERT_TRUE(pf::plist::write(pf::files::join(bundle_, "Info.plist"), {{"CFBundleShortVersionString", version}}));
  }
  // Gives version, OldVersion and NewVersion in that order. "-" means the key is absent, which
  // keeps it apart from a stored empty text.
  static std::tuple<std::string, std::string, std::string> marks() {
    auto& d = pf::UserDefaults::standard();
    return {d.string("version").value_or("-"), d.string("OldVersion").value_or("-"),
            d.string("NewVersion").value_or("-")};
  }
  std::string realBundle_;
  std::string bundle_;
};

// Follows one launch through its visible results: online flag, controller with its delegate,
// copied database, version marks and message bus.
TEST_F(CoreEngineLaunchTest, FirstLaunchPreparesEverythingAndRecordsTheVersionChange) {
  setRunningVersion("1.0.0");
  auto engine = CoreEngine::init();
  EXPECT_TRUE(engine->online());
  ASSERT_TRUE(engine->netController());
  EXPECT_EQ(engine->netController()->delegate(), engine);
  EXPECT_TRUE(pf::files::exists(pf::files::join(pf::Folders::documents(), DBConnection::kDatabaseName)));
  // With no mark stored the old version reads "0.0", number 0, against 10000 for "1.0.0", so all
  // three marks are written.
  EXPECT_EQ(marks(), std::make_tuple("1.0.0", "0.0", "1.0.0"));

  // The bus listens: a posted message reaches a registered node.
  struct Node : MessageItem {
    // Counts deliveries, so a message handled twice would fail the test as well.
    int seen = 0;
    void handleMessageEngine(MessageObject*) override { ++seen; }
  };
  auto node = std::make_shared<Node>();
  MessageEngine::shareInstance()->registToController(node);
  // Delivery is checked right after this call, without turning the run loop.
  MessageEngine::shareInstance()->sendMessage(MessageObject{});
  EXPECT_EQ(node->seen, 1);
}

// Runs the version step alone for each pair of stored and running version. The "-" entries show
// that OldVersion and NewVersion are left untouched when the numbers are equal.
TEST_F(CoreEngineLaunchTest, LaterLaunchesWriteOnlyWhenTheVersionNumberChanges) {
  struct Case {
    const char* stored;
    const char* running;
    std::tuple<std::string, std::string, std::string> after;
  };
  const Case cases[] = {
      {"1.0.0", "1.0.0", {"1.0.0", "-", "-"}},  // same version: nothing written
      {"1.2", "1.2.0", {"1.2", "-", "-"}},      // same number, other text
      {"1.0", "1.1", {"1.1", "1.0", "1.1"}},    // upgrade
      {"", "2.0", {"2.0", "0.0", "2.0"}},       // an empty stored text reads "0.0"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " -> " + c.running);
    auto& d = pf::UserDefaults::standard();
    // The rows share the same defaults; marks written by the upgrade row would otherwise show up
    // in the next one.
    for (const char* key : {"version", "OldVersion", "NewVersion"}) d.remove(key);
    d.setString("version", c.stored);
    setRunningVersion(c.running);
    // A plain engine will do, since update() uses just the defaults and the bundle and none of the
    // launch steps.
    CoreEngine().update();
    EXPECT_EQ(marks(), c.after);
  }
}

// Sends both sample requests at once, checks that each reply reaches its own delegate method, then
// repeats one against a dead port.
TEST(NetControllerTest, SampleRequestsReportTheirRepliesAndFailuresByType) {
  pf::testing::LoopbackServer server;
  server.on("/juyue-sample/login", pf::testing::LoopbackReply::text("{\"login\":1}"));
  server.on("/juyue-sample/userinfo", pf::testing::LoopbackReply::text("user"));
  // Sends the sample host's name to the loopback server, so the controller's fixed addresses work
  // without a real network.
  pf::HostTable::shared().load("www.example.com=127.0.0.1:" + std::to_string(server.port()));

  // Writes each report as one line of text, which allows a whole run to be compared as a list.
  // Reports it does not override leave no line, so the wait below would time out on them.
  struct Recorder : NetControllerDelegate {
    std::vector<std::string> calls;
    void netControllerLoginResult(NetController*, const std::string& reply) override {
      calls.push_back("login " + reply);
    }
    void netControllerUserInfoResult(NetController*, const std::string& reply, uint64_t id) override {
      calls.push_back("user " + reply + " " + std::to_string(id));
    }
    void netControllerUserInfoError(NetController*, const std::string&, uint64_t id) override {
      calls.push_back("user error " + std::to_string(id));
    }
  };
  auto recorder = std::make_shared<Recorder>();
  auto controller = NetController::create();
  controller->setDelegate(recorder);
  const uint64_t bigId = 18'000'000'000'000'000'000ULL;
  controller->loginWithUserName("ignored", "ignored");
  controller->getUserInfoOf(bigId);
  // Replies are delivered while the main run loop turns; the limit of 10 ends the wait if one is
  // missing.
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return recorder->calls.size() == 2; }, 10));
  // The two replies may arrive in either order; sorting puts "login" before "user".
  std::sort(recorder->calls.begin(), recorder->calls.end());
  // In the second line the first "user" is the recorder's label and the next is the server's reply
  // text.
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"login {\"login\":1}", "user user 18000000000000000000"}));
  for (auto& request : server.requests()) {
    if (request.path == "/juyue-sample/userinfo") {
      // The id must also leave unsigned in the request, not just come back that way.
      EXPECT_EQ(request.param("uid"), "18000000000000000000");
    }
  }

  // A connection that cannot be made is reported as the user-information error.
  recorder->calls.clear();
  // Points the same name at port 1, where the connection is expected to fail.
  pf::HostTable::shared().load("www.example.com=127.0.0.1:1");
  controller->getUserInfoOf(7);
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !recorder->calls.empty(); }, 10));
  // The error report carries the id of the request, so a caller can tell whose lookup failed.
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"user error 7"});
  // The table is shared by the process; an entry left here would redirect later tests.
  pf::HostTable::shared().clear();
}

}  // namespace core_engine_test
