/*
 * Checks how a shell reads its configuration, runs queued page commands and writes results back as
 * scripts. The fixture builds a screen, takes the recording page behind its web view and registers
 * a counting plug-in under a class name that config.xml maps. A test gives the page a JSON queue,
 * lets the shell pull it, either directly or through the command scheme, and compares the callback
 * scripts the page recorded. The reading of flags and numbers is tested alone, without a screen.
 */
#include "web/shell/WebShellViewController.h"

#include <gtest/gtest.h>

#include "platform/foundation/Folders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/RecordingWebPage.h"
#include "platform/ui/URLSchemeRegistry.h"

namespace web_shell_view_controller_test {

using Status = WebShellPluginResult::Status;

// Stands in for a plug-in of config.xml: answers OK with how often this
// instance was called.
struct CountingPlugin : WebShellPlugin {
  // Counts constructions for the whole process, so SetUp puts it back to 0. Read with calls it
  // tells reuse from re-creation: one instance called twice gives made 1 and calls 2.
  static inline int made = 0;
  int calls = 0;
  CountingPlugin() {
    ++made;
    action("getVersionPlugin", [this](const WebShellCommand& c) {
      ++calls;
      sendPluginResult(WebShellPluginResult::resultWithStatus(Status::OK, {{"calls", calls}, {"v", c.text("v")}}),
                       c.callbackId);
    });
  }
};

class Shell : public ::testing::Test {
 protected:
  // Both registries are shared by the whole process, so a class or scheme handler left by another
  // test would answer here if they were not emptied first.
  void SetUp() override {
    pf::URLSchemeRegistry::instance().removeAll();
    WebShellPluginClasses::shared().removeAll();
    WebShellPluginClasses::shared().registerClass<CountingPlugin>("GetVersionPlugin");
    CountingPlugin::made = 0;
    screen = std::make_shared<WebShellViewController>();
    page = screen->webView()->recordingPage();
    pf::RunLoop::main().drain();  // the start page loaded
  }
  void TearDown() override {
    pf::URLSchemeRegistry::instance().removeAll();
    WebShellPluginClasses::shared().removeAll();
  }
  // The page hands out this queue once, then an empty one.
  void queue(nlohmann::json commands) {
    // The queue sits behind a shared pointer because the handler outlives this call and changes it
    // between fetches. The first fetch returns the given list, the next returns []. Other scripts,
    // such as a callback, get an empty string.
    auto pending = std::make_shared<nlohmann::json>(std::move(commands));
    page->setScriptHandler([pending](const std::string& script) {
      if (script != WebShellViewController::kFetchScript) return std::string();
      std::string out = pending->dump();
      *pending = nlohmann::json::array();
      return out;
    });
  }
  std::vector<std::string> callbacks() const {
    std::vector<std::string> out;
    for (auto& s : page->scripts()) {
      if (s.rfind("juyueShell.nativeCallback(", 0) == 0) out.push_back(s);
    }
    return out;
  }
  std::shared_ptr<WebShellViewController> screen;
  std::shared_ptr<pf::RecordingWebPage> page;
};

TEST_F(Shell, ConfigNamesTheStartPageAndMapsServicesInAnyCase) {
  EXPECT_EQ(screen->startPage(), "plat/open/index.html");
  EXPECT_EQ(screen->startPagePath(), pf::Folders::bundlePath("www/plat/open/index.html"));
  ASSERT_TRUE(page->currentLoad());
  EXPECT_EQ(page->currentLoad()->request.url, "file://" + screen->startPagePath());
  EXPECT_EQ(screen->pluginClassFor("GetVersion"), "GetVersionPlugin");
  EXPECT_EQ(screen->pluginClassFor("getversion"), "GetVersionPlugin");
  // Found although no such class is registered in this fixture: the mapping comes from the
  // configuration alone, and the registry matters only when an instance is made.
  EXPECT_EQ(screen->pluginClassFor("Calendar"), "CalendarPlugin");
  EXPECT_EQ(screen->pluginClassFor("NoSuchService"), "");
}

TEST_F(Shell, QueuedCommandsRunInOrderOnOneInstanceAndEveryCallbackIsAnswered) {
  queue(nlohmann::json::parse(R"([
    ["cb1", "GetVersion", "getVersionPlugin", [{"v": 1.5}]],
    ["cb2", "getversion", "getVersionPlugin", [{"v": "x"}]],
    ["cb3", "GetVersion", "noSuchAction", []],
    ["cb4", "NoSuchService", "x", []],
    "not a command",
    ["cb5", "Calendar", "calendarPlugin", [{}]]
  ])"));
  // The first two entries differ in letter case but reach one instance, so calls goes 1, 2. The
  // bare string gets no callback and does not stop the entry after it: six entries give five
  // callbacks.
  screen->flushCommandQueue();
  // The message is encoded twice: first as JSON text, which adds its own quotes, then as a script
  // literal, which escapes those quotes.
  const std::string unknown = R"("\"unknown service or action\"")";
  EXPECT_EQ(callbacks(), (std::vector<std::string>{
                             R"(juyueShell.nativeCallback("cb1",1,"{\"calls\":1,\"v\":\"1.5\"}",false);)",
                             R"(juyueShell.nativeCallback("cb2",1,"{\"calls\":2,\"v\":\"x\"}",false);)",
                             "juyueShell.nativeCallback(\"cb3\",9," + unknown + ",false);",
                             "juyueShell.nativeCallback(\"cb4\",9," + unknown + ",false);",
                             // mapped, but its class is not registered here
                             "juyueShell.nativeCallback(\"cb5\",9," + unknown + ",false);",
                         }));
  EXPECT_EQ(CountingPlugin::made, 1);
  EXPECT_EQ(screen->getCommandInstance("GETVERSION"), screen->getCommandInstance("GetVersion"));
  EXPECT_EQ(screen->getCommandInstance("GetVersion")->viewController(), screen);
  EXPECT_EQ(screen->getCommandInstance("GetVersion")->webView(), screen->webView());
}

TEST_F(Shell, ResultsOfEveryKindReachThePageAsLiterals) {
  EXPECT_EQ(WebShellViewController::callbackScript(WebShellPluginResult::resultWithStatus(Status::OK), "a"),
            R"(juyueShell.nativeCallback("a",1,"",false);)");
  // The closing tag is written with <\/ so that the text cannot end a script element, and the
  // quote inside the id is escaped so that it cannot end the literal.
  EXPECT_EQ(
      WebShellViewController::callbackScript(WebShellPluginResult::resultWithStatus(Status::IOError, "</x>"), "b\""),
      R"(juyueShell.nativeCallback("b\"",6,"\"<\/x>\"",false);)");
  EXPECT_EQ(WebShellViewController::callbackScript(WebShellPluginResult::resultWithStatus(Status::NoResult), "c"),
            R"(juyueShell.nativeCallback("c",0,"",false);)");
  screen->sendPluginResult(WebShellPluginResult::resultWithStatus(Status::OK), "");
  EXPECT_TRUE(callbacks().empty()) << "no callback id, no callback";
}

TEST(ShellFlags, FlagsReadAsThePlatformReadsABoolean) {
  // Text is judged by its start: " +007" skips the blank, the sign and the zeros and is true
  // because of the 7, while "-0" and "000" find no other digit and are false. Null and an object
  // are false.
  const std::vector<std::pair<nlohmann::json, bool>> cases = {
      {1, true},      {0, false},       {2.5, true},   {"1", true},    {"0", false},  {" +007", true},
      {"-0", false},  {"yes", true},    {"No", false}, {"true", true}, {"T", true},   {"", false},
      {"abc", false}, {nullptr, false}, {true, true},  {"000", false}, {"\t9", true}, {{{"a", 1}}, false},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(WebShellCommand::flagValue(value), expected) << value.dump();
  }
  WebShellCommand c;
  // A number is taken from the front of a text, so "12.5abc" gives 12.5, and a whole 2.0 reads as
  // "2" without its fraction.
  c.arguments = nlohmann::json::parse(R"([{"n": "12.5abc", "m": 3, "t": 2.0}])");
  EXPECT_EQ(c.number("n"), 12.5);
  EXPECT_EQ(c.number("m"), 3);
  EXPECT_EQ(c.number("missing"), 0);
  EXPECT_EQ(c.text("t"), "2");
  EXPECT_EQ(c.text("missing"), "");
  c.arguments = nlohmann::json::parse(R"(["not a dictionary"])");
  EXPECT_EQ(c.firstArgument(), nlohmann::json::object());
}

TEST_F(Shell, TheCommandSchemeWakesOnlyShellsShowingTheAskingBundlePage) {
  queue(nlohmann::json::parse(R"([["cb1", "GetVersion", "getVersionPlugin", [{}]]])"));
  auto other = std::make_shared<WebShellViewController>();
  other->webView()->loadHTMLString("<p></p>", "file://" + screen->startPagePath());
  other->webView()->recordingPage()->fetch("juyue-shell://flush");
  // The answer to the fetch comes before the loop is drained, so a flush that was going to run
  // would have run by the checks below.
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !other->webView()->recordingPage()->received().empty(); }, 5));
  pf::RunLoop::main().drain();
  EXPECT_TRUE(callbacks().empty()) << "an HTML text is not heard";
  EXPECT_TRUE(other->webView()->recordingPage()->scripts().empty());

  page->fetch("juyue-shell://flush");
  // Waits for both effects, since the scheme's answer and the queue flush are separate steps on
  // the run loop.
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return callbacks().size() == 1 && page->received().size() == 1; }, 5));
  EXPECT_EQ(page->received()[0].result.body, "");
  EXPECT_EQ(page->received()[0].result.response.mimeType, "text/plain");
  EXPECT_TRUE(other->webView()->recordingPage()->scripts().empty()) << "another document is not asked";
}

}  // namespace web_shell_view_controller_test
