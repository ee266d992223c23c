// The page message bridge in the browser engine: a bundle page without an
// object "external" of its own gets the bridge's script after it loaded,
// and messages go both ways between its script and native handlers.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/testing/LoopbackServer.h"
#include "tests/web_engine/EngineTestKit.h"
#include "web/PageMessageBridge.h"

namespace page_message_bridge_in_engine_test {

using enginetest::BundlePagesInEngine;
using enginetest::kBound;
namespace files = pf::files;

// The page's side: when the bridge is there it says so, answers the
// native "showQuote" handler, takes native messages for its default
// handler, and asks native "getUser" for the customer.
constexpr const char* kBridgePage = R"html(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8">
<style>body{margin:0;font-family:sans-serif;background:#F2F5F8;color:#333}
header{background:#1199ED;color:#FFF;padding:12px 16px;font-size:18px}
p{margin:10px 16px;font-size:15px}</style></head>
<body><header>页面消息</header>
<p id="state">等待桥接</p><p id="quote"></p><p id="user"></p><p id="said"></p>
<script>
  var externalBefore = typeof external;
  document.addEventListener("PageMessageBridgeReady", function (e) {
    var bridge = e.bridge;
    document.getElementById("state").textContent = "已桥接";
    bridge.registerHandler("showQuote", function (data, respond) {
      document.getElementById("quote").textContent = "行情: " + data.code + " " + data.name;
      respond({shown: data.code});
    });
    bridge.init(function (data, respond) {
      document.getElementById("said").textContent = "原生: " + data;
      respond("收到");
    });
    bridge.callHandler("getUser", {id: "10001"}, function (user) {
      document.getElementById("user").textContent = "客户: " + user.name + " (" + user.id + ")";
    });
  });
</script></body></html>)html";

// What the screen's own web-view delegate is told through the bridge.
struct ScreenDelegate : pf::WebViewDelegate {
  std::vector<std::string> events;
  bool shouldStartLoadWithRequest(pf::WebView&, const pf::HttpRequest& request, pf::NavigationType) override {
    events.push_back("should " + request.url.substr(0, request.url.find(':')));
    return true;
  }
  void webViewDidStartLoad(pf::WebView&) override { events.push_back("start"); }
  void webViewDidFinishLoad(pf::WebView&) override { events.push_back("finish"); }
  void didFailLoadWithError(pf::WebView&, const pf::WebError&) override { events.push_back("fail"); }
};

// A bundle of our own holding the page and the bridge's script (the
// application's bundle pages all load juyue.js, whose "external" keeps the
// bridge's script out).
class BundlePagesInEngineMessageBridge : public BundlePagesInEngine {
 protected:
  void SetUp() override {
    BundlePagesInEngine::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    applicationBundle = pf::Folders::bundle();
    const std::string bundle = files::join(pf::Folders::home(), "bundle");
    ASSERT_TRUE(files::makeDirs(files::join(bundle, "www")));
    ASSERT_TRUE(files::atomicWrite(files::join(bundle, "www/bridge.html"), kBridgePage));
    const std::string script =
        std::string(PageMessageBridge::kScriptResource) + "." + PageMessageBridge::kScriptResourceType;
    auto text = files::read(files::join(applicationBundle, script));
    ASSERT_TRUE(text);
    ASSERT_TRUE(files::atomicWrite(files::join(bundle, script), *text));
    pf::Folders::setBundle(bundle);
    page = "file://" + files::join(bundle, "www/bridge.html");

    screen = std::make_shared<pf::ViewController>();
    web = std::make_shared<pf::WebView>(pf::Rect{0, 20, 320, 460});
    screen->view()->addSubview(web);
    show(screen);
    account = std::make_shared<openCtl>();
    account->init(AppContextImpl::instance());
  }
  void TearDown() override {
    PageMessageBridge::disableLogging();
    if (!applicationBundle.empty()) pf::Folders::setBundle(applicationBundle);
    BundlePagesInEngine::TearDown();
  }

  std::string applicationBundle;
  std::string page;
  std::shared_ptr<pf::ViewController> screen;
  std::shared_ptr<pf::WebView> web;
  std::shared_ptr<openCtl> account;  // hears module messages
  std::shared_ptr<ScreenDelegate> delegate = std::make_shared<ScreenDelegate>();
};

TEST_F(BundlePagesInEngineMessageBridge, MessagesGoBothWaysBetweenTheBundlePageAndNative) {
  std::vector<nlohmann::json> asked;
  auto bridge = PageMessageBridge::bridgeForWebView(web, delegate, nullptr);
  bridge->registerHandler("getUser", [&](const nlohmann::json& data, const PageMessageBridge::ResponseCallback& r) {
    asked.push_back(data);
    r({{"name", "张三"}, {"id", data.value("id", "")}});
  });
  // Sent before the page is there: it waits for the first finished load.
  nlohmann::json shown;
  bridge->callHandler("showQuote", {{"code", "600000"}, {"name", "浦发银行"}},
                      [&](const nlohmann::json& response) { shown = response; });

  web->loadRequest(pf::HttpRequest::get(page));
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !shown.is_null(); }, kBound));
  EXPECT_EQ(shown, (nlohmann::json{{"shown", "600000"}}));
  EXPECT_EQ(waitForText(web, "user", [](const std::string& t) { return !t.empty(); }), "客户: 张三 (10001)");
  EXPECT_EQ(asked, std::vector<nlohmann::json>{nlohmann::json({{"id", "10001"}})});
  EXPECT_EQ(script(web, "externalBefore"), "undefined");
  EXPECT_EQ(script(web, "document.getElementById('quote').textContent"), "行情: 600000 浦发银行");
  // The screen's delegate still decides and hears the load; the page's
  // signals stay between the page and the bridge.
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"should file", "start", "finish"}));

  // A sender on another thread waits while the main thread delivers.
  std::atomic<bool> sent{false};
  std::string answered;
  std::thread sender([&] {
    bridge->send("你好", [&](const nlohmann::json& response) { answered = response.get<std::string>(); });
    sent = true;
  });
  const bool delivered = pf::RunLoop::main().runUntil([&] { return sent && !answered.empty(); }, kBound);
  sender.join();
  ASSERT_TRUE(delivered);
  EXPECT_EQ(answered, "收到");
  EXPECT_EQ(script(web, "document.getElementById('said').textContent"), "原生: 你好");
  snapshot("engine_pmbr_round_trip");

  // With logging on, a page's module message reaches the account screen,
  // which routes it as a native screen's.
  PageMessageBridge::enableLogging();
  bridge->setPageMessageDelegate(account);
  script(web, "external.moduleMessage('index', '', 50002, '页面消息')");
  const Message expected{"index", "", "50002", "页面消息"};
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] { return std::find(engine->messages.begin(), engine->messages.end(), expected) != engine->messages.end(); },
      kBound));
  EXPECT_TRUE(engine->onMain.back());
  EXPECT_TRUE(
      logged("PMBR RCVD: {\"childModuleName\":\"\",\"data\":\"页面消息\",\"moduleName\":\"index\","
             "\"msgId\":\"50002\"}"));
}

// The same bridge on a page from the network: the script is there, but
// the page's signal is not heard.
TEST_F(BundlePagesInEngineMessageBridge, ARemotePagesSignalReachesNoHandler) {
  pf::testing::LoopbackServer server;
  server.on("/remote.html", pf::testing::LoopbackReply::text(kBridgePage, "text/html"));
  int asked = 0;
  auto bridge = PageMessageBridge::bridgeForWebView(web, delegate, nullptr);
  bridge->registerHandler("getUser", [&](const nlohmann::json&, const PageMessageBridge::ResponseCallback& r) {
    ++asked;
    r({{"name", "张三"}});
  });
  web->loadRequest(pf::HttpRequest::get(server.url("/remote.html")));
  EXPECT_EQ(waitForText(web, "state", [](const std::string& t) { return t == "已桥接"; }), "已桥接");
  const std::string refused =
      "PageMessageBridge: WARNING: signal refused for a page outside the bundle: " + server.url("/remote.html");
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return logged(refused); }, kBound));
  pf::RunLoop::main().drain();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(script(web, "document.getElementById('user').textContent"), "");
}

}  // namespace page_message_bridge_in_engine_test
