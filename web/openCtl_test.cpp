#include "web/openCtl.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "web/ExternalJSBridge.h"
#include "web/WebTestKit.h"

namespace open_ctl_test {

class WebShellScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::Device::reset();
    ExternalJSBridge::resetInstance();
  }
  void TearDown() override {
    ExternalJSBridge::resetInstance();
    pf::Device::reset();
  }
  // Shows the screen once more (appear, then go again).
  static void appear(const std::shared_ptr<openCtl>& screen) {
    screen->beginAppearanceTransition(true, false);
    screen->endAppearanceTransition();
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();
  }
};

TEST_F(WebShellScreen, FirstAppearanceMovesTheWebViewBelowTheStatusBarOnce) {
  struct Case {
    const char* version;
    pf::Rect first;
  };
  // The version is compared as text: "10.0" orders before "7.0".
  const std::vector<Case> cases = {
      {"7.0", {0, 21, 320, 459}}, {"8.1", {0, 21, 320, 459}}, {"6.1", {0, 21, 320, 480}}, {"10.0", {0, 21, 320, 480}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    pf::Device::setSystemVersion(c.version);
    ExternalJSBridge::resetInstance();
    auto screen = std::make_shared<openCtl>();
    auto bridge = ExternalJSBridge::instance();
    appear(screen);
    EXPECT_EQ(screen->webView()->frame(), c.first);
    EXPECT_EQ(bridge->webViewForKey("open"), screen->webView());
    // Another web view becomes current; the next appearance takes it back
    // and moves nothing.
    auto other = std::make_shared<pf::WebView>();
    bridge->registorWebView(other, "FirstWebView");
    EXPECT_EQ(bridge->currentWebView(), other);
    appear(screen);
    EXPECT_EQ(screen->webView()->frame(), c.first);
    EXPECT_EQ(bridge->currentWebView(), screen->webView());
  }
}

TEST_F(WebShellScreen, StartPageLiesUnderTheWebFolder) {
  auto screen = std::make_shared<openCtl>();
  // config.xml names it until the module table sets it.
  EXPECT_EQ(screen->startPage(), "plat/open/index.html");
  screen->setStartPage("plat/open/index.html");
  EXPECT_EQ(screen->startPagePath(), pf::Folders::bundlePath("www/plat/open/index.html"));
  auto context = std::make_shared<AppContextImpl>();
  screen->init(context);
  EXPECT_EQ(screen->appContext(), context);
}

// The start page loads once, with the view. Coming back, whether the
// person left the module (the tab controller hides the module it leaves)
// or a screen covered it, finds the page as they left it: the same
// document, scrolled where it was, current at the bridge again.
TEST_F(WebShellScreen, ComingBackKeepsThePageWhereThePersonLeftIt) {
  const std::string oldBundle = pf::Folders::bundle();
  const std::string bundle = pf::files::join(pf::Folders::tmp(), "open-kept-bundle");
  ASSERT_TRUE(pf::files::makeDirs(pf::files::join(bundle, "www/plat/open")));
  ASSERT_TRUE(pf::files::atomicWrite(pf::files::join(bundle, "www/plat/open/index.html"), "<p>open</p>"));
  pf::Folders::setBundle(bundle);
  struct Restore {
    std::string bundle;
    ~Restore() { pf::Folders::setBundle(bundle); }
  } restore{oldBundle};
  auto screen = std::make_shared<openCtl>();
  screen->setStartPage("plat/open/index.html");  // as the module table does
  auto web = screen->webView();
  auto page = web->recordingPage();
  ASSERT_TRUE(page);
  ASSERT_EQ(page->loads().size(), 1u);
  EXPECT_EQ(page->loads().back().request.url, "file://" + screen->startPagePath());
  auto bridge = ExternalJSBridge::instance();
  auto other = std::make_shared<pf::WebView>();
  for (const bool left : {true, false, true}) {
    SCOPED_TRACE(left ? "left" : "covered");
    screen->view()->setHidden(false);
    screen->beginAppearanceTransition(true, false);
    screen->endAppearanceTransition();
    EXPECT_EQ(bridge->currentWebView(), web);
    web->scrollView()->setContentOffset({0, 300});
    screen->beginAppearanceTransition(false, false);
    screen->view()->setHidden(left);
    screen->endAppearanceTransition();
    bridge->setCurrentWebView(other);  // another module's page meanwhile
  }
  screen->view()->setHidden(false);
  screen->beginAppearanceTransition(true, false);
  screen->endAppearanceTransition();
  EXPECT_EQ(page->loads().size(), 1u) << "the page loaded again";
  EXPECT_EQ(web->scrollView()->contentOffset().y, 300);
  EXPECT_EQ(bridge->currentWebView(), web);
}

// The account pages talk to the screen through the page message bridge
// both ways: a page's module message is routed as a native screen's, and
// the module messages the screen gets reach the page; "js-invoke" and the
// shell's own road stay as they were.
class AccountPageBridge : public webtest::ShellFixture {
 protected:
  void TearDown() override {
    PageMessageBridge::disableLogging();
    ShellFixture::TearDown();
  }
  size_t countScripts(const std::string& script) const {
    const auto scripts = page->scripts();
    return static_cast<size_t>(std::count(scripts.begin(), scripts.end(), script));
  }
};

TEST_F(AccountPageBridge, ModuleMessagesGoBothWaysBetweenThePageAndTheScreen) {
  ASSERT_TRUE(screen->bridge());
  EXPECT_EQ(screen->webView()->delegate(), screen->bridge());
  EXPECT_TRUE(PageMessageBridge::loggingEnabled());
  // The start page loaded: the bridge's script went in.
  const auto scripts = page->scripts();
  EXPECT_NE(std::find(scripts.begin(), scripts.end(), PageMessageBridge::kReadyScript), scripts.end());

  screen->onMessage(Message{"open", "", "50002", "witness"});
  const nlohmann::json sent = {
      {"data", {{"moduleName", "open"}, {"childModuleName", ""}, {"msgId", "50002"}, {"message", "witness"}}}};
  EXPECT_EQ(countScripts(PageMessageBridge::dispatchScript(sent.dump())), 1u);

  page->answerOnce(PageMessageBridge::kFetchScript,
                   R"([{"moduleName":"index","childModuleName":"","msgId":"50002","data":""}])");
  page->navigate(std::string(PageMessageBridge::kScheme) + "://" + PageMessageBridge::kQueueHasMessage);
  pf::RunLoop::main().drain();
  ASSERT_FALSE(engine->messages.empty());
  EXPECT_EQ(engine->messages.back(), (Message{"index", "", "50002", ""}));
  EXPECT_FALSE(logged("PMBR Warning: No handler for (default)"));

  // The shell's plug-ins still answer the page.
  EXPECT_NE(run("GetVersion", "getVersionPlugin"), "");
}

TEST(PageBridge, LaterRegistrationUnderAKeyReplacesTheEarlierOne) {
  ExternalJSBridge::resetInstance();
  auto bridge = ExternalJSBridge::instance();
  EXPECT_EQ(ExternalJSBridge::instance(), bridge);
  auto a = std::make_shared<pf::WebView>();
  auto b = std::make_shared<pf::WebView>();
  bridge->registorWebView(a, "MyJuYueWebView");
  bridge->registorWebView(b, "MyJuYueWebView");
  EXPECT_EQ(bridge->webViewForKey("MyJuYueWebView"), b);
  EXPECT_EQ(bridge->currentWebView(), b);
  bridge->setCurrentWebView(a);
  EXPECT_EQ(bridge->currentWebView(), a);
  EXPECT_EQ(bridge->webViewForKey("none"), nullptr);
  ExternalJSBridge::resetInstance();
}

}  // namespace open_ctl_test
