/*
 * Drives the web-backed screens through page messages and appearance calls, then checks what each
 * one loads, which tab-bar messages it sends and which key its web view holds in the JavaScript
 * bridge. Loads are read from the recording page behind the web view, and sent messages from a
 * recorder installed before each test. The app context and the bridge are shared by the whole
 * process, so the fixture resets them around the tests. Calling view() creates the web view and
 * loads the start page, which is why the load counts below begin at one.
 */
#include <gtest/gtest.h>

#include "platform/ui/RecordingWebPage.h"
#include "platform/ui/Screen.h"
#include "shell/FirstViewController.h"
#include "shell/ForthViewController.h"
#include "shell/GgtViewController.h"
#include "shell/GuidViewController.h"
#include "shell/MyJuYueViewController.h"
#include "shell/ShellTestSupport.h"
#include "web/ExternalJSBridge.h"

namespace web_module_view_controller_test {

// The addresses the web view was asked to load, oldest first.
std::vector<std::string> loads(const std::shared_ptr<pf::WebView>& view) {
  // Keeps only the addresses, so a test can count reloads by size and compare neighbouring
  // entries.
  std::vector<std::string> out;
  for (auto& load : view->recordingPage()->loads()) out.push_back(load.request.url);
  return out;
}

// The size test has to come first: for a text shorter than the ending, the unsigned subtraction
// would wrap and compare() would throw.
bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Only the JSON text varies between tests; the module name and the code stay fixed, so differences
// in behaviour come from the page description alone.
Message pageMessage(const std::string& text) {
  Message m;
  m.MessageWithModuleName("mall", "", text, "50002");
  return m;
}

// The recorder is in place before a test builds a screen, so messages sent while a view is created
// or appears are caught too. The bridge is reset both before and after, so keys and the current
// web view do not carry over into another test.
class WebModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder_ = shelltest::recordMessages();
    ExternalJSBridge::resetInstance();
  }
  void TearDown() override {
    AppContextImpl::resetInstance();
    ExternalJSBridge::resetInstance();
  }
  std::shared_ptr<shelltest::MessageRecorder> recorder_;
};

// Follows one message through its whole life: it is loaded, survives one appearance, and is then
// forgotten.
TEST_F(WebModuleTest, MallKeepsAPageMessageOnceThenReloadsItsStartPage) {
  auto mall = std::make_shared<FirstViewController>();
  mall->init(AppContextImpl::instance());
  mall->view();
  auto web = mall->webView();
  ASSERT_TRUE(web);
  // 21 + 459 = 480, so the web view reaches the bottom of the 480-point screen.
  EXPECT_EQ(web->frame(), (pf::Rect{0, 21, 320, 459}));
  EXPECT_EQ(ExternalJSBridge::instance()->webViewForKey("FirstWebView"), web);
  ASSERT_EQ(loads(web).size(), 1u);
  EXPECT_TRUE(endsWith(loads(web)[0], "#!/account/mainPage.html"));
  EXPECT_NE(loads(web)[0].find("/www/plat/mall/index.html?key="), std::string::npos);

  // Shown by message: disappear, appear, then the message, as the tab
  // controller does it.
  mall->viewWillDisappear(false);
  // This appearance reloads the start page as the second load, so the message's two loads are
  // entries 2 and 3.
  mall->viewWillAppear(false);
  mall->onMessage(pageMessage(R"({"code":"product/detail.html?id=7","dir":"www/plat/mall","index":"index"})"));
  auto after = loads(web);
  ASSERT_EQ(after.size(), 4u);
  EXPECT_TRUE(endsWith(after[2], "#!/product/detail.html?id=7"));
  EXPECT_EQ(after[3], after[2]);  // handed over twice in a row
  // The address of the message is held until the next appearance, which uses it up.
  ASSERT_TRUE(mall->finalURL());

  // A set finalURL makes this appearance skip the reload and clear the address: the count stays at
  // 4.
  mall->viewWillAppear(false);  // the page of the message stays
  EXPECT_EQ(loads(web).size(), 4u);
  EXPECT_FALSE(mall->finalURL());
  mall->viewWillAppear(false);  // and the next appearance reloads the start page
  EXPECT_TRUE(endsWith(loads(web).back(), "#!/account/mainPage.html"));
  // One open comes from the disappearance and one close from each of the three appearances; the
  // message itself adds no line.
  EXPECT_EQ(recorder_->lines(), (std::vector<std::string>{"|open|1002", "|close|1002", "|close|1002", "|close|1002"}));
}

// An ignored message must leave no trace: finalURL stays unset and nothing more is loaded. The
// accepted cases follow on the same screen, which shows that earlier rejects do not block it.
TEST_F(WebModuleTest, PageMessagesThatNameNoBundlePageAreIgnored) {
  auto mall = std::make_shared<FirstViewController>();
  mall->init(AppContextImpl::instance());
  mall->view();
  // The cases cover text that is not a JSON object, a missing field, plain and escaped ways out of
  // the web folder, and characters that would cut or split the path. For example, "%252e" decodes
  // once to "%2e", which is still an escape.
  const char* texts[] = {
      "not json",
      R"(["dir","index"])",
      R"({"code":"a","dir":"www/plat/mall"})",               // no page
      R"({"code":"a","dir":"../../etc","index":"passwd"})",  // leaves the bundle
      R"({"code":"a","dir":"www/../../etc","index":"passwd"})",
      R"({"code":"a","dir":"/etc","index":"passwd"})",
      R"({"code":"a","dir":"www/plat","index":"../../x"})",
      R"({"code":"a","dir":"resources","index":"index"})",  // not a web folder
      // Escapes the engine decodes to "..", or that still escape once decoded.
      R"({"code":"a","dir":"www/%2e%2e/%2e%2e","index":"x"})",
      R"({"code":"a","dir":"www/%2E%2E/%2E%2E","index":"x"})",
      R"({"code":"a","dir":"www/plat/..%2f..%2f..","index":"x"})",
      R"({"code":"a","dir":"www/%252e%252e/%252e%252e","index":"x"})",
      R"({"code":"a","dir":"www/.%2e/%2E.","index":"x"})",
      R"({"code":"a","dir":"%2fetc","index":"passwd"})",
      R"({"code":"a","dir":"www/plat/mall","index":"..%2f..%2f..%2fx"})",
      R"({"code":"a","dir":"www/plat/mall","index":"%2e%2e"})",
      R"({"code":"a","dir":"www/plat/mall","index":"index%00"})",
      R"({"code":"a","dir":"www/plat/mall?","index":"x"})",
  };
  for (const char* text : texts) {
    // Names the failing text, since the checks below are the same for every entry.
    SCOPED_TRACE(text);
    mall->onMessage(pageMessage(text));
    EXPECT_FALSE(mall->finalURL());
    // The single load is the start page from view().
    EXPECT_EQ(loads(mall->webView()).size(), 1u);
  }
  // A page named with escapes or "." and ".." that stay inside www is
  // loaded as the engine would read it.
  mall->onMessage(pageMessage(R"({"code":"a","dir":"www/plat/%6dall/../mall/.","index":"ind%65x"})"));
  // %6d is "m" and %65 is "e", so the folder reads www/plat/mall/../mall/. and reduces to
  // www/plat/mall, while the page reads index.
  ASSERT_TRUE(mall->finalURL());
  EXPECT_NE(mall->finalURL()->url.find("/www/plat/mall/index.html?key="), std::string::npos) << mall->finalURL()->url;
  // A missing code still opens the page, on a route that does not exist.
  mall->onMessage(pageMessage(R"({"dir":"www/plat/ggt","index":"index"})"));
  EXPECT_TRUE(endsWith(loads(mall->webView()).back(), "#!/(null)"));
}

// A message may arrive while the screen has no view yet. Handling it must create the view first,
// which loads the start page, and only then load the page of the message.
TEST_F(WebModuleTest, LoanAndHongKongConnectTakeAPageMessageBeforeTheirViewWasShown) {
  auto loan = std::make_shared<ForthViewController>();
  loan->init(AppContextImpl::instance());
  auto ggt = std::make_shared<GgtViewController>();
  ggt->init(AppContextImpl::instance());
  // The two screens have different classes, so the list holds plain base pointers; loan and ggt
  // keep ownership during the loop.
  for (WebModuleViewController* screen : std::initializer_list<WebModuleViewController*>{loan.get(), ggt.get()}) {
    EXPECT_FALSE(screen->isViewLoaded());
    screen->onMessage(pageMessage(R"({"code":"loan/apply.html","dir":"www/plat/xdt","index":"index"})"));
    ASSERT_TRUE(screen->webView());
    EXPECT_EQ(screen->view()->subviews().size(), 1u);  // one web view, made once
    auto all = loads(screen->webView());
    ASSERT_EQ(all.size(), 3u);  // the start page, then the message's page twice
    EXPECT_TRUE(endsWith(all[2], "#!/loan/apply.html"));
  }
  EXPECT_EQ(ExternalJSBridge::instance()->webViewForKey("xdtWebView"), loan->webView());
  EXPECT_EQ(ExternalJSBridge::instance()->webViewForKey("ggtWebView"), ggt->webView());
}

// Runs the four appearance calls in their usual order for each screen and compares the messages
// sent, then checks reloading and the bridge's current web view.
TEST_F(WebModuleTest, EachScreenAsksForTheTabBarAsItComesAndGoes) {
  auto mall = std::make_shared<FirstViewController>();
  mall->init(AppContextImpl::instance());
  auto ggt = std::make_shared<GgtViewController>();
  ggt->init(AppContextImpl::instance());
  auto user = std::make_shared<MyJuYueViewController>();
  auto guide = std::make_shared<GuidViewController>();
  // The lines expected over one full round of appearing and disappearing, in the order they are
  // sent.
  struct Case {
    std::shared_ptr<WebModuleViewController> screen;
    std::vector<std::string> cameAndWent;
  };
  const Case cases[] = {
      {mall, {"|close|1002", "|open|1002"}},
      {ggt, {"|close|1002", "|open|1002"}},  // once it has appeared
      {user, {"|open|1002"}},
      {guide, {"|close|1002"}},
  };
  for (auto& c : cases) {
    // Drops what earlier screens sent, so each comparison covers one screen only.
    recorder_->received.clear();
    c.screen->view();
    c.screen->viewWillAppear(false);
    c.screen->viewDidAppear(false);
    c.screen->viewWillDisappear(false);
    c.screen->viewDidDisappear(false);
    EXPECT_EQ(recorder_->lines(), c.cameAndWent);
  }
  // The user centre loads its start page again at every appearance; the
  // guide never reloads.
  size_t userLoads = loads(user->webView()).size();
  // An appearance does two things here: it adds exactly one load and makes this web view the
  // bridge's current one.
  user->viewWillAppear(false);
  EXPECT_EQ(loads(user->webView()).size(), userLoads + 1);
  EXPECT_EQ(ExternalJSBridge::instance()->currentWebView(), user->webView());
  size_t guideLoads = loads(guide->webView()).size();
  // The guide also becomes current on appearing, though its load count stays the same.
  guide->viewWillAppear(false);
  EXPECT_EQ(loads(guide->webView()).size(), guideLoads);
  EXPECT_EQ(ExternalJSBridge::instance()->currentWebView(), guide->webView());
  // Both register under one key: the later one holds it.
  EXPECT_EQ(ExternalJSBridge::instance()->webViewForKey("MyJuYueWebView"), guide->webView());
  EXPECT_TRUE(endsWith(loads(guide->webView())[0], "/www/plat/index/index.html#!/account/guide.html"));
  // 21 + 415 = 436, which ends 44 points above the bottom of a 480-point screen.
  EXPECT_EQ(user->webView()->frame(), (pf::Rect{0, 21, 320, 415}));
}

// The frame depends on the screen size at the time the view is created, so each size needs a new
// controller.
TEST_F(WebModuleTest, TheGuideStartsBelowTheStatusBarOnEveryScreen) {
  auto small = std::make_shared<GuidViewController>();
  small->view();
  EXPECT_EQ(small->webView()->frame(), (pf::Rect{0, 21, 320, 459}));
  // The screen size is shared state and must be set before view() lays out the tall guide.
  pf::Screen::configure({320, 568}, 2);
  auto tall = std::make_shared<GuidViewController>();
  tall->view();
  // Puts the 480-point size back for the tests that run later; the frame already laid out is
  // checked afterwards.
  pf::Screen::configure({320, 480}, 2);
  EXPECT_EQ(tall->webView()->frame(), (pf::Rect{0, 21, 320, 548}));
}

}  // namespace web_module_view_controller_test
