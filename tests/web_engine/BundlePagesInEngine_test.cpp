#include <gtest/gtest.h>

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Files.h"
#include "platform/testing/LoopbackServer.h"
#include "platform/ui/ScriptedSession.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/webengine/EngineWebPage.h"
#include "tests/web_engine/EngineTestKit.h"
#include "web/openCtl.h"

namespace bundle_pages_in_engine_test {

using enginetest::BundlePagesInEngine;
using enginetest::kBound;

TEST_F(BundlePagesInEngine, TheAccountPageRunsShellCommandsKeypadAndCalendar) {
  auto screen = std::make_shared<openCtl>();
  screen->init(AppContextImpl::instance());
  screen->setStartPage("plat/open/index.html");
  show(screen);
  auto web = screen->webView();
  ASSERT_TRUE(std::dynamic_pointer_cast<pf::EngineWebPage>(web->page()));
  waitForLoad(web, "document.querySelectorAll('button').length >= 30");
  snapshot("engine_open_page");

  // Shell commands answer beside their buttons, in words.
  EXPECT_EQ(press(web, "应用版本"), "当前版本 " + StringHelper::version());
  EXPECT_EQ(press(web, "线路测速"), "线路1 30 毫秒，线路2 30 毫秒");
  EXPECT_EQ(press(web, "保存姓名"), "已保存姓名：张三");
  EXPECT_EQ(press(web, "读取姓名"), "已保存的姓名：张三");
  EXPECT_EQ(press(web, "校验码").size(), std::string("校验码 ").size() + 32);
  snapshot("engine_open_answer");

  // The keypad: each key sends the whole text typed so far to getInput.
  script(web, "var typed=[];var shown=getInput;getInput=function(t){typed.push(t===undefined?'-':t);shown(t);}");
  click(web, "交易密码");
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] { return pf::ScriptedSession::findIdentifier(window, "keypad.1") != nullptr; }, kBound));
  for (const char* key : {"keypad.1", "keypad.2", "keypad.3"}) tapId(key);
  EXPECT_EQ(script(web, "typed.join(',')"), "-,1,12,123");
  EXPECT_EQ(answerText(web, "交易密码"), "已输入 3 位：***");
  snapshot("engine_open_keypad");
  tapId("keypad.done");

  // The calendar: the picker opens on the page's day and its answer comes
  // back to the page's function and callback.
  click(web, "出生日期");
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] { return pf::ScriptedSession::findIdentifier(window, "picker.ok") != nullptr; }, kBound));
  auto clock = pf::installManualClock(1700000000);
  pf::RunLoop::main().advanceManualClock(*clock, clock->now() + 1);  // the sheet's slide ends
  snapshot("engine_open_datepicker");
  tapId("picker.ok");
  EXPECT_EQ(waitForAnswer(web, "出生日期"), "出生日期：1990-06-15");
  pf::RunLoop::main().advanceManualClock(*clock, clock->now() + 1);
  snapshot("engine_open_calendar_answer");
}

// The account page and its screen talk through the page message bridge
// both ways, beside the page's "js-invoke" and shell roads: the title
// bar's way back is a module message to the first screen, and a module
// message to the account module shows the section it names.
TEST_F(BundlePagesInEngine, TheAccountPageTalksToItsScreenThroughThePageMessageBridge) {
  auto screen = std::make_shared<openCtl>();
  screen->init(AppContextImpl::instance());
  show(screen);
  auto web = screen->webView();
  waitForLoad(web, "typeof external.moduleMessage === 'function'");
  EXPECT_EQ(script(web, "typeof external.callFunction"), "function");

  screen->onMessage(Message{"open", "", "50002", "cert"});
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] { return script(web, "document.getElementById('cert').className") == "asked"; }, kBound));
  snapshot("engine_open_bridge_section");

  script(web, "document.getElementById('back').click()");
  const Message home{"index", "", "50002", ""};
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] { return std::find(engine->messages.begin(), engine->messages.end(), home) != engine->messages.end(); },
      kBound));
  EXPECT_TRUE(engine->onMain.back());
  EXPECT_TRUE(
      logged("PMBR RCVD: {\"childModuleName\":\"\",\"data\":\"\",\"moduleName\":\"index\",\"msgId\":\"50002\"}"));
  // The page plug-ins still answer through "js-invoke".
  EXPECT_EQ(script(web, "String(external.callFunction('setStorage', {key: 'k', value: 'v'}))"), "undefined");
  EXPECT_EQ(script(web, "JSON.stringify(external.callFunction('getStorage', {key: 'k'}))"), "\"v\"");
}

// A page from the network (a loopback server) shown in the account screen
// tries the bridge and the shell by request, image, frame and navigation:
// nothing reaches the handlers, so no plug-in runs.
TEST_F(BundlePagesInEngine, RemotePagesReachNeitherTheBridgeNorTheShell) {
  pf::testing::LoopbackServer server;
  server.on("/attack.html", pf::testing::LoopbackReply::text(R"(<!DOCTYPE html><html><body><script>
    var fetched = false, called = false, answers = [];
    // What the shell would pull and answer, had the signal reached it.
    window.juyueShell = {
      nativeFetchMessages: function () { fetched = true; return '[["v1","GetVersion","getVersionPlugin",[{}]]]'; },
      nativeCallback: function () { called = true; }
    };
    var store = 'js-invoke://external:callFunction@' +
        encodeURIComponent(JSON.stringify(["setStorage", JSON.stringify({key: "remote", value: "1"})]));
    var urls = [store, 'juyue-shell://flush?1'];
    urls.forEach(function (u) {
      try { var x = new XMLHttpRequest(); x.open('GET', u, false); x.send(); answers.push('answered'); }
      catch (e) { answers.push('refused'); }
      var i = document.createElement('img'); i.src = u; document.body.appendChild(i);
      var f = document.createElement('iframe'); f.src = u; document.body.appendChild(f);
    });
  </script></body></html>)",
                                                             "text/html"));
  auto screen = std::make_shared<openCtl>();
  screen->init(AppContextImpl::instance());
  show(screen);
  auto remote = screen->webView();
  remote->loadRequest(pf::HttpRequest::get(server.url("/attack.html")));
  waitForLoad(remote, "answers.length === 2");
  EXPECT_EQ(script(remote, "answers.join(',')"), "refused,refused");
  script(remote, "location.href = urls[0]");
  script(remote, "location.href = urls[1]");

  // A bundle page afterwards: its request is served after any earlier one
  // (one loading thread, in order), and finds nothing stored.
  auto screen2 = std::make_shared<pf::ViewController>();
  auto bundle = std::make_shared<pf::WebView>(pf::Rect{0, 20, 320, 460});
  screen2->view()->addSubview(bundle);
  screen->view()->addSubview(screen2->view());
  bundle->loadRequest(pf::HttpRequest::get(bundlePage()));
  waitForLoad(bundle, "typeof external.callFunction === 'function'");
  EXPECT_EQ(script(bundle, "external.callFunction('getStorage', {key: 'remote'})"), "");
  pf::RunLoop::main().drain();
  EXPECT_EQ(script(remote, "fetched + ',' + called"), "false,false");
  EXPECT_EQ(remote->documentURL(), server.url("/attack.html"));
  // Stopped by the engine, before the bridge's and the shell's own checks
  // (the engine asks about the navigations when their turn comes).
  const auto loggedStarting = [&](const std::string& start) {
    std::lock_guard lock(logMutex);
    return std::any_of(logLines.begin(), logLines.end(),
                       [&](const std::string& line) { return line.rfind(start, 0) == 0; });
  };
  EXPECT_TRUE(pf::RunLoop::main().runUntil(
      [&] {
        return loggedStarting("webengine: refused js-invoke") && loggedStarting("webengine: refused juyue-shell");
      },
      kBound));
  std::lock_guard lock(logMutex);
  for (const std::string& line : logLines) {
    EXPECT_EQ(line.find("refused for a page outside the bundle"), std::string::npos) << line;
  }
}

}  // namespace bundle_pages_in_engine_test
