#include "web/witness/WitnessPlugins.h"

#include <mutex>

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/RecordingWebPage.h"
#include "web/shell/WebShellViewController.h"
#include "web/witness/WitnessTestKit.h"

namespace witness_plugins_test {

using demo::AgentScript;
using demo::WitnessScript;
using R = pf::Reachability;
using G = pf::Reachability::CellularGeneration;

// The account pages' shell in the window, its plug-ins those of the
// bundle's config.xml, and the log lines kept.
class WitnessPluginTest : public witnesstest::WitnessFixture {
 protected:
  void SetUp() override {
    WitnessFixture::SetUp();
    WebShellPluginClasses::shared().registerClass<VideoWitnessPlugin>("VideoWitnessPlugin");
    WebShellPluginClasses::shared().registerClass<ToAccountPlugin>("ToAccountPlugin");
    pf::Device::setModel("iPhone6,2");
    R::setFlags(R::kReachable | R::kIsDirect);
    pf::Application::shared().setIdleTimerDisabled(false);
    shell = std::make_shared<WebShellViewController>();
    pf::ViewController::setRootViewController(window, shell);
    page = shell->webView()->recordingPage();
    pf::RunLoop::main().drain();
    previousSink = pf::setLogSink([this](std::string_view line) {
      std::lock_guard lock(logMutex);
      logLines.emplace_back(line);
    });
  }
  void TearDown() override {
    pf::setLogSink(previousSink);
    // The shell keeps its plug-ins and they their call screens: all go
    // with the window, before the servers stop.
    page.reset();
    shell.reset();
    WitnessFixture::TearDown();
    pf::Device::reset();
    R::reset();
    pf::Application::shared().setIdleTimerDisabled(false);
  }

  // The page calls the plug-in as its script does: the call waits in the
  // page's queue and the page signals the shell through the command
  // scheme.
  void pageCalls(const std::string& service, const std::string& action, const nlohmann::json& argument) {
    page->answerOnce(WebShellViewController::kFetchScript,
                     nlohmann::json::array(
                         {nlohmann::json::array({service + "1", service, action, nlohmann::json::array({argument})})})
                         .dump());
    page->fetch(std::string(WebShellViewController::kCommandScheme) + "://flush?1");
  }
  // The scripts the page was given since `from`, other than the queue pull.
  std::vector<std::string> scriptsSince(size_t from) const {
    std::vector<std::string> out;
    auto all = page->scripts();
    for (size_t i = from; i < all.size(); ++i) {
      if (all[i] != WebShellViewController::kFetchScript) out.push_back(all[i]);
    }
    return out;
  }
  bool logged(const std::string& line) {
    std::lock_guard lock(logMutex);
    return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
  }
  // The shell presents the screen, which runs with the agent in the room.
  void expectPresentedAndInVideo(const std::shared_ptr<VXChatControllerAC>& s) {
    ASSERT_TRUE(s);
    advance(0.5);  // the slide up
    EXPECT_EQ(shell->presentedViewController(), s);
    ASSERT_TRUE(waitFor([&] { return s->startVideoFlag(); }));
    ASSERT_TRUE(room.waitForRecord(s->roomId(), startsWith("trans "), 10));
  }

  std::shared_ptr<WebShellViewController> shell;
  std::shared_ptr<pf::RecordingWebPage> page;
  pf::LogSink previousSink;
  std::mutex logMutex;
  std::vector<std::string> logLines;
};

TEST_F(WitnessPluginTest, ThePhoneModelNamesTheDeviceAndItsNetwork) {
  struct Case {
    std::optional<uint32_t> flags;
    G generation;
    std::string network;
  };
  const uint32_t wwan = R::kReachable | R::kIsWWAN;
  const std::vector<Case> cases = {
      {std::nullopt, G::G4, "NONE"},
      {0u, G::G4, "NONE"},
      {R::kIsWWAN, G::G3, "NONE"},
      {R::kReachable | R::kIsDirect, G::G2, "WIFI"},
      {R::kReachable | R::kConnectionRequired | R::kConnectionOnTraffic, G::Unknown, "WIFI"},
      {R::kReachable | R::kConnectionRequired | R::kConnectionOnDemand | R::kInterventionRequired, G::G4, "NONE"},
      {wwan, G::G2, "2G"},
      {wwan | R::kTransientConnection | R::kConnectionRequired, G::G3, "3G"},
      {wwan, G::G4, "4G"},
      {wwan, G::Unknown, "4G"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.network);
    R::setFlags(c.flags);
    R::setCellularGeneration(c.generation);
    EXPECT_EQ(VideoWitnessPlugin::phoneModel(), "iPhone6,2|" + c.network);
  }
  R::reset();
  EXPECT_EQ(R::cellularGeneration(), G::Unknown);
}

TEST_F(WitnessPluginTest, ThePageOpensTheWitnessWhichKeepsTheDeviceAwakeAndAPassRunsVideoSuccess) {
  R::setFlags(R::kReachable | R::kIsWWAN);
  R::setCellularGeneration(G::G3);
  WitnessScript script;
  script.turnAfterPolls = 0;
  servlet->setScript("1500", script);
  room.setScript("vx1500", AgentScript::joinsAtOnce());

  pageCalls("VideoWitness", "videoWitnessPlugin",
            {{"url", hostUrl()}, {"user_id", "1500"}, {"user_name", "李四"}, {"org_id", "0103"}});
  auto plugin = std::dynamic_pointer_cast<VideoWitnessPlugin>(shell->getCommandInstance("VideoWitness"));
  ASSERT_TRUE(plugin);
  ASSERT_TRUE(waitFor([&] { return plugin->mainCtl() != nullptr; }));
  auto s = plugin->mainCtl();
  EXPECT_TRUE(pf::Application::shared().isIdleTimerDisabled());
  expectPresentedAndInVideo(s);

  // The page's values reach the queue, the phone model the agent.
  ASSERT_FALSE(queue.requests().empty());
  const auto join = queue.requests().front();
  EXPECT_EQ(join.param("funcNo"), "501570");
  EXPECT_EQ(join.param("user_id"), "1500");
  EXPECT_EQ(join.param("nick_name"), "李四");
  EXPECT_EQ(join.param("org_id"), "0103");
  EXPECT_EQ(join.param("level"), "1");
  EXPECT_EQ(join.param("origin"), "ios");
  EXPECT_EQ(room.record("vx1500").back(), "trans 1500 SYS:10010|iPhone6,2|3G");

  // A re-review pass: the screen goes, the page hears, the device may sleep.
  const size_t before = page->scripts().size();
  ASSERT_TRUE(room.sendCode("vx1500", "SYS:10003"));
  ASSERT_TRUE(waitFor([&] { return !scriptsSince(before).empty(); }));
  EXPECT_EQ(scriptsSince(before), std::vector<std::string>{"videoSuccess();"}) << "no plug-in result either";
  EXPECT_FALSE(pf::Application::shared().isIdleTimerDisabled());
  advance(0.5);  // the slide down
  EXPECT_EQ(shell->presentedViewController(), nullptr);
  EXPECT_EQ(plugin->mainCtl(), s) << "kept until the next call";
}

// Every end closes the screen, once it has slid in, and the page hears one
// result; a second end of the same screen (back after a hang-up) adds
// nothing, and the page's next call opens a new screen.
TEST_F(WitnessPluginTest, EveryEndClosesTheScreenOnceItIsInAndThePageHearsOnce) {
  using Screen = std::shared_ptr<VXChatControllerAC>;
  auto tap = [](const std::shared_ptr<pf::Button>& button) {
    button->sendActionsForControlEvents(pf::Control::TouchUpInside);
  };
  auto confirmAlert = [&] {
    ASSERT_TRUE(waitFor([&] { return topAlert() != nullptr; }));
    ASSERT_TRUE(topAlert()->tapButton("确定"));
  };
  struct Case {
    std::string name;
    bool inVideo;  // else the customer waits in the queue
    std::function<void(const Screen&)> end;
    std::string script;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"the join dropped", false, [](const Screen&) {}, "videoFail(\"请求排队失败[网络连接失败,请检查网络后重试]\");",
       "请求排队失败[网络连接失败,请检查网络后重试]"},
      {"back in the queue", false, [&](const Screen& s) { tap(s->waitCtl()->backBut()); }, "videoFail(\"用户断开\");",
       "用户断开"},
      {"hang-up", true,
       [&](const Screen& s) {
         tap(s->endBut());
         confirmAlert();
       },
       "videoFail(\"用户断开\");", "用户断开"},
      {"passed", true, [&](const Screen& s) { room.sendCode(s->roomId(), "SYS:10000"); }, "videoSuccess();", "10000"},
      {"rejected", true,
       [&](const Screen& s) {
         room.sendCode(s->roomId(), "SYS:10001");
         confirmAlert();
       },
       "videoFail(\"见证被驳回，请重新开始视频见证\");", "10001"},
  };
  int user = 1800;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(++user);
    WitnessScript script;
    script.turnAfterPolls = c.inVideo ? 0 : 100;
    if (c.name == "the join dropped") script.replies["501570"] = {WitnessScript::Reply::Drop};
    servlet->setScript(id, script);
    room.setScript("vx" + id, AgentScript::joinsAtOnce());
    const size_t before = page->scripts().size();
    pageCalls("VideoWitness", "videoWitnessPlugin",
              {{"url", hostUrl()}, {"user_id", id}, {"user_name", "李四"}, {"org_id", "91"}});
    auto plugin = std::dynamic_pointer_cast<VideoWitnessPlugin>(shell->getCommandInstance("VideoWitness"));
    ASSERT_TRUE(waitFor([&] { return plugin->mainCtl() && plugin->mainCtl()->userId() == id; }));
    Screen s = plugin->mainCtl();
    if (c.name == "the join dropped") {
      // It fails while the screen still slides in: the end waits for it.
      ASSERT_TRUE(waitFor([&] { return !s->result().empty(); }));
      EXPECT_TRUE(scriptsSince(before).empty());
      EXPECT_EQ(s->waitCtl()->connBut()->currentTitle(), "申请排队");
      EXPECT_EQ(s->waitCtl()->hintLab()->text(), ChatWaitCtl::kEndedHint);
      EXPECT_FALSE(s->waitCtl()->connBut()->isEnabled());
      advance(0.35);
    } else if (c.inVideo) {
      expectPresentedAndInVideo(s);
    } else {
      advance(0.35);
      ASSERT_TRUE(waitFor([&] { return s->waitCtl()->notiLab()->text().find("当前排在第") != std::string::npos; }));
    }
    c.end(s);
    ASSERT_TRUE(waitFor([&] { return !scriptsSince(before).empty(); }));
    EXPECT_EQ(s->result(), c.result);
    advance(0.35);  // the slide down
    pf::RunLoop::main().runOnce(0.05);
    EXPECT_EQ(shell->presentedViewController(), nullptr);
    EXPECT_FALSE(s->view()->window());
    // Whatever ends it again, the page heard once.
    s->endConn();
    pf::RunLoop::main().runOnce(0.05);
    EXPECT_EQ(scriptsSince(before), std::vector<std::string>{c.script});
    EXPECT_FALSE(pf::Application::shared().isIdleTimerDisabled());
  }
}

TEST_F(WitnessPluginTest, ResultsThePluginsTakeForPassed) {
  struct Case {
    std::string service;
    std::string result;
    bool isDone;
    std::string script;
    std::string log;  // ToAccount's line
  };
  const std::vector<Case> cases = {
      {"VideoWitness", "10000", true, "videoSuccess();", ""},
      {"VideoWitness", "10003", true, "videoSuccess();", ""},
      {"VideoWitness", "10008", true, "videoFail(\"视频录制异常，你可以选择QQ视频预约完成验证服务\");", ""},
      {"VideoWitness", "用户断开", false, "videoFail(\"用户断开\");", ""},
      // A reason with quotes and a line break stays one string of the script.
      {"VideoWitness", "获取见证资源失败[\"房间\"\n已满]", false,
       "videoFail(\"获取见证资源失败[\\\"房间\\\"\\n已满]\");", ""},
      {"VideoWitness", "检查排队失败:[\xff]", false, "videoFail(\"检查排队失败:[\xEF\xBF\xBD]\");", ""},
      {"ToAccount", "10000", true, "videoSuccess();", "[完成]1600-10000"},
      {"ToAccount", "10003", true, "videoFail(\"10003\");", "[完成]1600-10003"},
      {"ToAccount", "客户主动退出", false, "videoFail(\"客户主动退出\");", "[消息]1600-客户主动退出"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.service + " " + c.result);
    auto plugin = std::dynamic_pointer_cast<VXChatResultDelegate>(shell->getCommandInstance(c.service));
    ASSERT_TRUE(plugin);
    pf::Application::shared().setIdleTimerDisabled(true);
    const size_t before = page->scripts().size();
    plugin->vxChatDelegateResult(c.result, "1600", c.isDone);
    EXPECT_EQ(scriptsSince(before), std::vector<std::string>{c.script});
    // Only the newer plug-in turned the idle timer off, and turns it on.
    EXPECT_EQ(pf::Application::shared().isIdleTimerDisabled(), c.service == "ToAccount");
    if (!c.log.empty()) {
      EXPECT_TRUE(logged(c.log)) << c.log;
    }
  }
}

TEST_F(WitnessPluginTest, ToAccountAnswersAtOnceAndOpensTheWitnessOnlyWithAQueueHost) {
  // Without a host there is nothing to join: the answer alone.
  const size_t before = page->scripts().size();
  pageCalls("ToAccount", "toAccountPlugin", {{"user_id", "1700"}, {"cust_name", "王五"}, {"tel_num", "13800000000"}});
  auto plugin = std::dynamic_pointer_cast<ToAccountPlugin>(shell->getCommandInstance("ToAccount"));
  ASSERT_TRUE(plugin);
  const std::string answer = WebShellViewController::callbackScript(
      WebShellPluginResult::resultWithStatus(WebShellPluginResult::Status::OK, {{"version", ""}}), "ToAccount1");
  ASSERT_TRUE(waitFor([&] { return !scriptsSince(before).empty(); }));
  EXPECT_EQ(scriptsSince(before), std::vector<std::string>{answer});
  EXPECT_EQ(plugin->curTargetId(), "ToAccount1");
  EXPECT_EQ(plugin->mainCtl(), nullptr);
  EXPECT_EQ(shell->presentedViewController(), nullptr);
  EXPECT_TRUE(logged("toAccountPlugin: no url, no witness"));

  // With one, the witness runs for the page's customer and the configured branch.
  WitnessScript script;
  script.turnAfterPolls = 0;
  servlet->setScript("1700", script);
  room.setScript("vx1700", AgentScript::joinsAtOnce());
  const size_t second = page->scripts().size();
  pageCalls("ToAccount", "toAccountPlugin", {{"url", hostUrl()}, {"user_id", "1700"}, {"cust_name", "王五"}});
  ASSERT_TRUE(waitFor([&] { return plugin->mainCtl() != nullptr; }));
  EXPECT_EQ(scriptsSince(second), std::vector<std::string>{answer}) << "answered before the witness ends";
  EXPECT_FALSE(pf::Application::shared().isIdleTimerDisabled());
  expectPresentedAndInVideo(plugin->mainCtl());
  const auto join = queue.requests().front();
  EXPECT_EQ(join.param("user_id"), "1700");
  EXPECT_EQ(join.param("nick_name"), "王五");
  EXPECT_EQ(join.param("org_id"), StringHelper::configuration("video_branch_id").get<std::string>());
  EXPECT_EQ(join.param("org_id"), "91");

  // The agent passes: the screen goes and the page hears.
  const size_t third = page->scripts().size();
  ASSERT_TRUE(room.sendCode("vx1700", "SYS:10000"));
  ASSERT_TRUE(waitFor([&] { return !scriptsSince(third).empty(); }));
  EXPECT_EQ(scriptsSince(third), std::vector<std::string>{"videoSuccess();"});
  EXPECT_TRUE(logged("[完成]1700-10000"));
  advance(0.5);
  EXPECT_EQ(shell->presentedViewController(), nullptr);
}

}  // namespace witness_plugins_test
