// The module pages of the bundle (user centre and guide, mall, loan, Hong
// Kong connect, account opening) in the engine, in their own screens: each
// leads home by its title bar's way back, which the desktop window's Escape
// takes; the user centre's and the loan page's controls answer in words.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/Folders.h"
#include "platform/testing/LoopbackServer.h"
#include "platform/ui/Button.h"
#include "platform/ui/TouchInjector.h"
#include "platform/webengine/EngineWebPage.h"
#include "platform/window/DesktopInput.h"
#include "shell/FirstViewController.h"
#include "shell/ForthViewController.h"
#include "shell/GgtViewController.h"
#include "shell/GuidViewController.h"
#include "shell/MyJuYueViewController.h"
#include "store/StorageUtil.h"
#include "tests/web_engine/EngineTestKit.h"
#include "web/openCtl.h"

namespace module_pages_in_engine_test {

using enginetest::BundlePagesInEngine;
using enginetest::kBound;

const Message kHome{"index", "", "50002", ""};

// What the pages keep for each other ("htmlData").
std::string loginState() {
  const auto values = StorageUtil::getItemByKey("htmlData");
  return values.is_object() ? values.value("login_state", "") : "";
}

class BundlePagesInEngineModules : public BundlePagesInEngine {
 protected:
  // Runs the loop until the engine got the message.
  bool sent(const Message& message) {
    return pf::RunLoop::main().runUntil(
        [&] { return std::find(engine->messages.begin(), engine->messages.end(), message) != engine->messages.end(); },
        kBound);
  }
  // Shows the screen and waits for its page's way back.
  std::shared_ptr<pf::WebView> showPage(const std::shared_ptr<pf::ViewController>& screen) {
    show(screen);
    std::shared_ptr<pf::WebView> web;
    pf::RunLoop::main().runUntil(
        [&] {
          web = std::static_pointer_cast<pf::WebView>(pf::ScriptedSession::findIdentifier(window, webId(screen)));
          return web && !web->isLoading() && web->pageBackControl();
        },
        kBound);
    return web;
  }
  static std::string webId(const std::shared_ptr<pf::ViewController>& screen) {
    if (std::dynamic_pointer_cast<openCtl>(screen)) return openCtl::kWebViewIdentifier;
    if (std::dynamic_pointer_cast<FirstViewController>(screen)) return "web.mall";
    if (std::dynamic_pointer_cast<ForthViewController>(screen)) return "web.xiaodai";
    if (std::dynamic_pointer_cast<GgtViewController>(screen)) return "web.ggt";
    if (std::dynamic_pointer_cast<GuidViewController>(screen)) return "web.guid";
    return "web.usercenter";
  }
  // Types into the page's field as a person would (the field takes the
  // focus, then the text).
  void fill(const std::shared_ptr<pf::WebView>& web, const std::string& id, const std::string& text) {
    script(web, "var f=document.getElementById(" + nlohmann::json(id).dump() + ");f.value='';f.focus()");
    web->insertText(text);
  }
  std::string clickAndRead(const std::shared_ptr<pf::WebView>& web, const std::string& button,
                           const std::string& line) {
    script(web, "document.getElementById(" + nlohmann::json(button).dump() + ").click()");
    return script(web, "document.getElementById(" + nlohmann::json(line).dump() + ").textContent");
  }
};

TEST_F(BundlePagesInEngineModules, EachModulePageLeadsHomeAndEscapeTakesThatWay) {
  struct Case {
    std::string name;
    std::function<std::shared_ptr<pf::ViewController>()> make;
    std::string title;
  };
  auto context = AppContextImpl::instance();
  const std::vector<Case> cases = {
      {"mall",
       [&] {
         auto s = std::make_shared<FirstViewController>();
         s->init(context);
         return s;
       },
       "理财商城"},
      {"loan",
       [&] {
         auto s = std::make_shared<ForthViewController>();
         s->init(context);
         return s;
       },
       "禾信融"},
      {"ggt",
       [&] {
         auto s = std::make_shared<GgtViewController>();
         s->init(context);
         return s;
       },
       "港股通"},
      {"usercenter", [] { return std::make_shared<MyJuYueViewController>(); }, "我的聚岳"},
      {"guide", [] { return std::make_shared<GuidViewController>(); }, "欢迎使用掌上聚岳"},
      {"open",
       [&] {
         auto s = std::make_shared<openCtl>();
         s->setStartPage("plat/open/index.html");
         s->init(context);
         return s;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine->messages.clear();
    auto screen = c.make();
    auto web = showPage(screen);
    ASSERT_TRUE(web && web->pageBackControl()) << "no way back";
    if (!c.title.empty()) {
      EXPECT_EQ(script(web, "document.querySelector('header h1').textContent"), c.title);
    }
    // Nothing a person would not read: no route lines, no JSON.
    const std::string text = script(web, "document.body.innerText");
    EXPECT_EQ(text.find("#!/"), std::string::npos);
    EXPECT_EQ(text.find(".html"), std::string::npos);
    EXPECT_EQ(text.find("{\""), std::string::npos);
    snapshot("engine_module_" + c.name);
    // Escape in the window: its back control is the page's.
    pf::DesktopInput desk("snapshots");
    ASSERT_TRUE(desk.back());
    EXPECT_TRUE(sent(kHome));
  }
}

TEST_F(BundlePagesInEngineModules, TheUserCentreLogsInBindsAndAnswersInWords) {
  pf::testing::LoopbackServer lookup;
  lookup.on("/cityjson", pf::testing::LoopbackReply::text(R"(var returnCitySN = {"cip": "203.0.113.7"};)"));
  auto user = std::make_shared<MyJuYueViewController>();
  auto web = showPage(user);
  ASSERT_TRUE(web);
  EXPECT_EQ(script(web, "document.getElementById('who').textContent"), "登录后可查看资产、购买理财和办理业务。");

  // The login form has the screen to itself, the tab bar hidden; leaving
  // it brings the bar back.
  engine->messages.clear();
  script(web, "document.getElementById('login').click()");
  EXPECT_TRUE(sent(Message{"", "", "1002", "close"}));
  script(web, "document.getElementById('back').click()");
  EXPECT_TRUE(sent(Message{"", "", "1002", "open"}));
  script(web, "document.getElementById('login').click()");
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] { return script(web, "document.getElementById('title').textContent") == "账户登录"; }, kBound));
  EXPECT_EQ(script(web, "document.getElementById('title').textContent"), "账户登录");
  fill(web, "account", "12ab");
  EXPECT_EQ(clickAndRead(web, "enter", "loginAnswer"), "请输入 6 至 12 位数字的资金账号。");
  fill(web, "account", "10086001");
  fill(web, "password", "123456");
  script(web, "document.getElementById('enter').click()");
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] { return script(web, "document.getElementById('title').textContent") == "我的聚岳"; }, kBound));
  EXPECT_EQ(script(web, "document.getElementById('who').textContent"), "您好，资金账号 ****6001 已登录。");
  EXPECT_EQ(script(web, "document.getElementById('accountAnswer').textContent"), "登录成功，欢迎回来。");
  // Logged in, the page left the form: the bar is back.
  EXPECT_TRUE(pf::RunLoop::main().runUntil(
      [&] {
        return std::count(engine->messages.begin(), engine->messages.end(), Message{"", "", "1002", "open"}) == 2;
      },
      kBound));
  // Kept for every page and for the hub (which then opens Hong Kong connect).
  EXPECT_EQ(loginState(), "1");

  fill(web, "phone", "13800001234");
  EXPECT_EQ(clickAndRead(web, "bind", "bindAnswer"), "手机号 138****1234 已登记，下次启动时完成本机绑定。");
  EXPECT_EQ(StorageUtil::getItemByKey("phone"), "13800001234");

  EXPECT_EQ(clickAndRead(web, "address", "securityAnswer"), "暂时无法获取网络地址，请检查网络后重试。");
  pf::HostTable::shared().set("iplookup.juyue.com.cn", "127.0.0.1:" + std::to_string(lookup.port()));
  EXPECT_EQ(clickAndRead(web, "address", "securityAnswer"), "当前网络地址：203.0.113.7");
  const std::string device = clickAndRead(web, "device", "securityAnswer");
  EXPECT_EQ(device, "本机设备号：" + StorageUtil::getItemByKey("hardID").get<std::string>());
  snapshot("engine_usercentre_answers");

  script(web, "document.querySelector('[data-module=ggt]').click()");
  EXPECT_TRUE(sent(Message{"ggt", "", "50002", ""}));
  EXPECT_EQ(clickAndRead(web, "logout", "accountAnswer"), "已退出登录。");
  EXPECT_EQ(loginState(), "0");
}

TEST_F(BundlePagesInEngineModules, TheLoanPageEstimatesOpensItsAgreementAndAsksALoggedOutUserToLogIn) {
  auto loan = std::make_shared<ForthViewController>();
  loan->init(AppContextImpl::instance());
  auto web = showPage(loan);
  ASSERT_TRUE(web);
  struct Case {
    std::string amount, days, answer;
  };
  for (const Case& c : std::vector<Case>{
           {"100000", "90", "借款 100,000.00 元、90 天，预计利息 1,676.71 元，到期应还 101,676.71 元。"},
           {"5000", "90", "请输入 1 万至 500 万元的借款金额。"},
           {"20000", "400", "借款天数为 7 至 365 天的整数。"},
       }) {
    fill(web, "amount", c.amount);
    fill(web, "days", c.days);
    EXPECT_EQ(clickAndRead(web, "estimate", "estimateAnswer"), c.answer) << c.amount << " " << c.days;
  }
  EXPECT_EQ(clickAndRead(web, "agreement", "applyAnswer"), "借款协议已在浏览器中打开。");
  ASSERT_TRUE(pf::RunLoop::main().runUntil([] { return !pf::Application::shared().openedURLs().empty(); }, kBound));
  EXPECT_EQ(pf::Application::shared().openedURLs().back(), "http://www.juyue.com.cn/agreement/hexinrong.html");
  EXPECT_EQ(clickAndRead(web, "apply", "applyAnswer"), "请先登录「我的聚岳」，再申请借款。去登录");
  script(web, "document.querySelector('#applyAnswer a').click()");
  EXPECT_TRUE(sent(Message{"usercenter", "", "50002", ""}));
  snapshot("engine_loan_answers");
}

// The bundle as a broken installation has it: links to every file of the
// bundle but one, which is missing or (with `content`) holds that. Under
// `root`.
std::string brokenBundle(const std::string& root, const std::string& relative,
                         const std::optional<std::string>& content = std::nullopt) {
  namespace fs = std::filesystem;
  fs::remove_all(root);
  fs::path from = pf::Folders::bundle(), to = root;
  fs::create_directories(to);
  const fs::path gone(relative);
  for (auto piece = gone.begin(); piece != gone.end(); ++piece) {
    for (const auto& entry : fs::directory_iterator(from)) {
      if (entry.path().filename() != *piece) fs::create_symlink(entry.path(), to / entry.path().filename());
    }
    from /= *piece;
    to /= *piece;
    if (std::next(piece) != gone.end()) fs::create_directory(to);
  }
  if (content) pf::files::atomicWrite(to.string(), *content);
  return root;
}

// The bundle and the views over a page that cannot show, as the
// application sets them, set back however the test ends.
struct BrokenPagesSetUp {
  BrokenPagesSetUp() {
    pf::WebView::setWaitViewFactory([](const pf::Rect& bounds) { return std::make_shared<pf::View>(bounds); });
    pf::WebView::setFailedViewFactory([](const pf::Rect& bounds) { return std::make_shared<pf::View>(bounds); });
  }
  ~BrokenPagesSetUp() {
    pf::Folders::setBundle("");
    pf::WebView::setWaitViewFactory(nullptr);
    pf::WebView::setFailedViewFactory(nullptr);
  }
};

// A module whose page cannot show (a broken installation: its file missing,
// empty or cut short before its title bar) says so under the module's way
// back, and Escape takes that way home; one whose pages' shared script is
// missing shows without its content, and its way back, which then does
// nothing in the page, leads home all the same. On every module that leads
// home.
TEST_F(BundlePagesInEngineModules, AModuleWhosePageCannotShowKeepsItsWayBackAndEscapeLeadsHome) {
  BrokenPagesSetUp setUp;
  struct Module {
    std::string name;
    std::string page;  // in the bundle
    std::function<std::shared_ptr<pf::ViewController>()> make;
  };
  auto context = AppContextImpl::instance();
  const auto withContext = [&](auto screen) {
    screen->init(context);
    return screen;
  };
  const std::vector<Module> modules = {
      {"mall", "www/plat/mall/index.html", [&] { return withContext(std::make_shared<FirstViewController>()); }},
      {"loan", "www/plat/xdt/index.html", [&] { return withContext(std::make_shared<ForthViewController>()); }},
      {"ggt", "www/plat/ggt/index.html", [&] { return withContext(std::make_shared<GgtViewController>()); }},
      {"usercenter", "www/plat/index/index.html", [] { return std::make_shared<MyJuYueViewController>(); }},
      {"open", "www/plat/open/index.html",
       [&] {
         auto s = std::make_shared<openCtl>();
         s->setStartPage("plat/open/index.html");
         return withContext(s);
       }},
  };
  struct Breakage {
    std::string name;
    // The file broken and what it holds instead (none: missing).
    std::function<std::pair<std::string, std::optional<std::string>>(const Module&)> of;
    bool shows;  // the page shows, with its way back
  };
  const auto cutBeforeTitleBar = [](const Module& m) {
    const std::string whole = pf::files::read(pf::Folders::bundlePath(m.page)).value_or("");
    return std::pair<std::string, std::optional<std::string>>{m.page, whole.substr(0, whole.find("<header"))};
  };
  const std::vector<Breakage> breakages = {
      {"missing",
       [](const Module& m) {
         return std::pair<std::string, std::optional<std::string>>{m.page, {}};
       },
       false},
      {"empty",
       [](const Module& m) {
         return std::pair<std::string, std::optional<std::string>>{m.page, ""};
       },
       false},
      {"cut before its title bar", cutBeforeTitleBar, false},
      {"its pages' script missing",
       [](const Module&) {
         return std::pair<std::string, std::optional<std::string>>{"www/js/pages.js", {}};
       },
       true},
  };
  for (const Breakage& b : breakages) {
    for (const Module& m : modules) {
      // The account page's own way back does not use the pages' script.
      if (b.shows && m.name == "open") continue;
      SCOPED_TRACE(b.name + ", " + m.name);
      pf::Folders::setBundle("");
      const auto [file, content] = b.of(m);
      pf::Folders::setBundle(brokenBundle(pf::Folders::home() + "/broken-bundle", file, content));
      engine->messages.clear();
      auto screen = m.make();
      show(screen);
      auto web = std::static_pointer_cast<pf::WebView>(pf::ScriptedSession::findIdentifier(window, webId(screen)));
      ASSERT_TRUE(web) << "no web view";
      auto page = std::dynamic_pointer_cast<pf::EngineWebPage>(web->page());
      ASSERT_TRUE(page);
      ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !page->isLoading() && web->request(); }, kBound))
          << "no load ended";
      // A person looking a while: the window drawn again and again, until
      // the page shows or cannot.
      pf::RunLoop::main().runUntil(
          [&] {
            script(web, "1");
            window->layoutIfNeeded();
            window->snapshotWindow();
            return b.shows ? static_cast<bool>(web->pageBackControl()) && !web->holdsInput()
                           : static_cast<bool>(web->failedView());
          },
          kBound);
      if (b.shows) {
        EXPECT_TRUE(web->pageBackControl()) << "no way back";
      } else {
        EXPECT_TRUE(web->failedView()) << "no word that it cannot show";
        EXPECT_TRUE(web->waitBackControl()) << "no way back";
      }
      snapshot("engine_module_broken_" + m.name + "_" + std::to_string(&b - breakages.data()));
      pf::DesktopInput desk("snapshots");
      ASSERT_TRUE(desk.back());
      EXPECT_TRUE(sent(kHome));
    }
  }
}

// The guide whose page is missing: the person goes on to the first screen
// by its way on, and Escape takes it.
TEST_F(BundlePagesInEngineModules, TheGuideWhosePageIsMissingLetsThePersonOn) {
  BrokenPagesSetUp setUp;
  pf::Folders::setBundle(brokenBundle(pf::Folders::home() + "/broken-bundle", "www/plat/index/index.html"));
  auto guide = std::make_shared<GuidViewController>();
  show(guide);
  auto web = std::static_pointer_cast<pf::WebView>(pf::ScriptedSession::findIdentifier(window, "web.guid"));
  ASSERT_TRUE(web);
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] {
        window->layoutIfNeeded();
        window->snapshotWindow();
        return static_cast<bool>(web->failedView());
      },
      kBound));
  auto on = std::dynamic_pointer_cast<pf::Button>(web->waitBackControl());
  ASSERT_TRUE(on) << "no way on";
  EXPECT_EQ(on->titleForState(pf::Button::Normal), GuidViewController::kSkipTitle);
  snapshot("engine_guide_missing");
  pf::DesktopInput desk("snapshots");
  ASSERT_TRUE(desk.back());
  EXPECT_TRUE(sent(kHome));
}

// A page message loads its page twice with the same address, as the
// screens do: the engine may ask about the first navigation, which the
// second replaced, before or after the second; the page shows and takes
// its taps either way.
TEST_F(BundlePagesInEngineModules, APageMessageLoadedTwiceShowsAndTakesItsTaps) {
  auto mall = std::make_shared<FirstViewController>();
  mall->init(AppContextImpl::instance());
  auto web = showPage(mall);
  ASSERT_TRUE(web);
  Message message;
  message.MessageWithModuleName("mall", "", R"({"dir":"www/plat/xdt","index":"index","code":"more/firstGuide.html"})",
                                "50002");
  mall->onMessage(message);
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] {
        window->layoutIfNeeded();
        window->snapshotWindow();
        return !web->isLoading() && !web->holdsInput() &&
               script(web, "document.querySelector('header h1').textContent") == "禾信融";
      },
      kBound))
      << "the page message's page never showed";
  const std::optional<pf::Rect> estimate = web->rectOfText("试算利息");
  ASSERT_TRUE(estimate) << "no 试算利息 shown";
  window->layoutIfNeeded();
  pf::TouchInjector(window).tap(web->convertPoint(estimate->center(), nullptr));
  EXPECT_FALSE(waitForText(web, "estimateAnswer", [](const std::string& t) { return !t.empty(); }).empty())
      << "the tap reached nothing";
}

}  // namespace module_pages_in_engine_test
