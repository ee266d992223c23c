/*
 * Tests the bridge against a recording page, which notes the scripts and loads it is given and
 * returns prepared answers, so that a test can play the page's part. Messages from the page are
 * made by pageSends, which prepares the queue and then signals; messages to the page are read back
 * from the recorded scripts by deliveries. The record grows through a whole test, so the tests
 * note its size before a step and look only at what came after. The screen delegate shows what the
 * bridge passes on and what it keeps to itself.
 */
#include "web/PageMessageBridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/ui/RecordingWebPage.h"
#include "web/WebTestKit.h"
#include "web/openCtl.h"

namespace page_message_bridge_test {

constexpr const char* kDelivery = "external._handleMessageFromNative('";

// The message a delivery script carries, read back the way the page's
// script engine reads the apostrophe-quoted literal.
nlohmann::json delivered(const std::string& script) {
  // The 3 stands for the closing apostrophe, parenthesis and semicolon. A script of another form
  // gives null, which equals none of the messages the tests expect.
  if (script.rfind(kDelivery, 0) != 0 || script.size() < std::string(kDelivery).size() + 3) return nullptr;
  const std::string literal =
      script.substr(std::string(kDelivery).size(), script.size() - std::string(kDelivery).size() - 3);
  std::string text;
  for (size_t i = 0; i < literal.size(); ++i) {
    char c = literal[i];
    if (c == '\'') return nullptr;  // an unescaped apostrophe ends the literal early
    if (c != '\\') {
      text += c;
      continue;
    }
    // Steps onto the character after the backslash; at() throws if the literal ends there, so a
    // cut escape fails the test.
    char e = literal.at(++i);
    switch (e) {
      case 'n':
        text += '\n';
        break;
      case 'r':
        text += '\r';
        break;
      case 'f':
        text += '\f';
        break;
      case 'u': {
        const std::string hex = literal.substr(i + 1, 4);
        i += 4;
        text += hex == "2028" ? "\xE2\x80\xA8" : "\xE2\x80\xA9";
        break;
      }
      default:
        // Covers the backslash and both kinds of quote, which stand for themselves after a
        // backslash.
        text += e;
    }
  }
  return nlohmann::json::parse(text);
}

// The screen's own delegate: records what reaches it and may refuse loads.
struct ScreenDelegate : pf::WebViewDelegate {
  std::vector<std::string> events;
  bool allow = true;
  bool shouldStartLoadWithRequest(pf::WebView&, const pf::HttpRequest& request, pf::NavigationType) override {
    events.push_back("should " + request.url);
    return allow;
  }
  void webViewDidStartLoad(pf::WebView&) override { events.push_back("start"); }
  void webViewDidFinishLoad(pf::WebView&) override { events.push_back("finish"); }
  void didFailLoadWithError(pf::WebView&, const pf::WebError&) override { events.push_back("fail"); }
};

// Collects what log() hands over, so the tests can compare whole messages by value.
struct ModuleMessages : PageMessageDelegate {
  std::vector<Message> messages;
  void webViewMessage(const Message& message) override { messages.push_back(message); }
};

// Owns the web view, the screen delegate and the bridge, since these refer to one another only
// weakly; letting go of `bridge` is enough to destroy it.
class PageMessageBridgeTest : public webtest::WebFixture {
 protected:
  void SetUp() override {
    WebFixture::SetUp();
    // The flag is shared by the whole process, so it is turned off before and after each test to
    // keep one test from changing the next.
    PageMessageBridge::disableLogging();
    web = std::make_shared<pf::WebView>(pf::Rect{0, 0, 320, 480});
    stand = web->recordingPage();
    screen = std::make_shared<ScreenDelegate>();
    bridge = PageMessageBridge::bridgeForWebView(web, screen, [this](const nlohmann::json& data, const auto& respond) {
      defaultReceived.push_back(data);
      respond(nlohmann::json("default got it"));
    });
  }
  void TearDown() override {
    PageMessageBridge::disableLogging();
    WebFixture::TearDown();
  }
  void load(const std::string& url) {
    web->loadRequest(pf::HttpRequest::get(url));
    // Runs what the load left on the main run loop, so that its events are recorded before the
    // caller goes on.
    pf::RunLoop::main().drain();
  }
  // The page queues messages and signals.
  void pageSends(const nlohmann::json& queue) {
    // The answer has to be ready before the signal, because the bridge asks for the queue while it
    // handles that navigation.
    stand->answer(PageMessageBridge::kFetchScript, queue.dump());
    stand->navigate("pmbrscheme://__PMBR_QUEUE_MESSAGE__");
    pf::RunLoop::main().drain();
  }
  // Messages delivered to the page since `from`.
  std::vector<nlohmann::json> deliveries(size_t from = 0) {
    // `from` is an index into all recorded scripts, not into deliveries, so callers take it from
    // stand->scripts().size().
    std::vector<nlohmann::json> out;
    auto scripts = stand->scripts();
    for (size_t i = from; i < scripts.size(); ++i) {
      if (scripts[i].rfind(kDelivery, 0) == 0) out.push_back(delivered(scripts[i]));
    }
    return out;
  }
  size_t countScripts(const std::string& script) {
    size_t n = 0;
    for (auto& s : stand->scripts()) n += s == script;
    return n;
  }

  std::shared_ptr<pf::WebView> web;
  std::shared_ptr<pf::RecordingWebPage> stand;
  std::shared_ptr<ScreenDelegate> screen;
  std::shared_ptr<PageMessageBridge> bridge;
  std::vector<nlohmann::json> defaultReceived;
};

TEST_F(PageMessageBridgeTest, MessagesSentBeforeTheLoadArriveInOrderAfterItAndTheScriptGoesInOnce) {
  const std::string script = pf::files::read(pf::Folders::bundlePath("PageMessageBridge.js.txt")).value_or("");
  ASSERT_NE(script.find("_fetchQueue"), std::string::npos);
  // Holds each character that dispatchScript escapes, and one multi-byte character that must come
  // through unchanged.
  const std::string awkward = "it's \"q\" \\ \n\r\f \xE2\x80\xA8\xE2\x80\xA9 行";
  std::vector<nlohmann::json> answers;
  bridge->send("one");
  bridge->callHandler("named", {{"text", awkward}}, [&](const nlohmann::json& r) { answers.push_back(r); });
  // Null data is left out, so this message carries nothing but its callbackId. It gets
  // native_cb_2, as sends without a callback use up no number.
  bridge->send(nullptr, [&](const nlohmann::json& r) { answers.push_back(r); });
  bridge->callHandler("bare");
  EXPECT_TRUE(stand->scripts().empty());

  load(bundlePage());
  const std::vector<std::string> scripts = stand->scripts();
  ASSERT_GE(scripts.size(), 2u);
  // The readiness question comes first. It has no prepared answer of "true" yet, so the page
  // script follows, ahead of the waiting messages.
  EXPECT_EQ(scripts[0], PageMessageBridge::kReadyScript);
  EXPECT_EQ(scripts[1], script);
  EXPECT_EQ(deliveries(), (std::vector<nlohmann::json>{
                              {{"data", "one"}},
                              {{"data", {{"text", awkward}}}, {"callbackId", "native_cb_1"}, {"handlerName", "named"}},
                              {{"callbackId", "native_cb_2"}},
                              {{"handlerName", "bare"}},
                          }));
  EXPECT_EQ(screen->events, (std::vector<std::string>{"should " + bundlePage(), "start", "finish"}));

  // The page answers both callbacks; after the load messages go at once.
  pageSends({{{"responseId", "native_cb_2"}, {"responseData", 7}},
             {{"responseId", "native_cb_1"}, {"responseData", {{"ok", true}}}},
             {{"responseId", "native_cb_1"}, {"responseData", "a second answer finds nobody"}}});
  // The answers arrive in the page's order, the second callback before the first. The third
  // response finds its callback already erased and is only logged.
  EXPECT_EQ(answers, (std::vector<nlohmann::json>{7, {{"ok", true}}}));
  EXPECT_TRUE(logged("PMBR Warning: No response waiting for native_cb_1"));
  const size_t before = stand->scripts().size();
  bridge->send("now");
  EXPECT_EQ(deliveries(before), (std::vector<nlohmann::json>{{{"data", "now"}}}));

  // A page whose "external" has the bridge already gets no second script;
  // a reset queues again until the next load and restarts the callback ids.
  stand->answer(PageMessageBridge::kReadyScript, "true");
  bridge->reset();
  bridge->send("queued", [](const nlohmann::json&) {});
  // The one delivery is still "now"; the message sent after the reset is waiting.
  EXPECT_EQ(deliveries(before).size(), 1u);
  load(bundlePage());
  EXPECT_EQ(countScripts(script), 1u);
  // The number is 1 again, although two ids were given out before the reset.
  EXPECT_EQ(deliveries(before).back(), (nlohmann::json{{"data", "queued"}, {"callbackId", "native_cb_1"}}));
  EXPECT_EQ(bridge->numRequestsLoading(), 0u);
}

TEST_F(PageMessageBridgeTest, PageMessagesReachTheirHandlersAndAreAnswered) {
  load(bundlePage());
  std::vector<std::string> calls;
  bridge->registerHandler("silent", [&](const nlohmann::json& data, const auto& respond) {
    calls.push_back("silent " + data.dump());
    respond(nullptr);
  });
  // Throws without answering, so p3 must be missing from the replies expected below.
  bridge->registerHandler("thrower", [&](const nlohmann::json&, const auto&) {
    calls.push_back("thrower");
    throw std::runtime_error("boom");
  });
  const size_t before = stand->scripts().size();
  pageSends({
      {{"handlerName", "silent"}, {"data", {1, 2}}, {"callbackId", "p1"}},
      {{"handlerName", "missing"}, {"data", "lost?"}, {"callbackId", "p2"}},
      {{"handlerName", "silent"}, {"data", "after the unknown one"}},
      "not a message",
      {{"handlerName", "thrower"}, {"callbackId", "p3"}},
      {{"data", "to the default"}, {"callbackId", "p4"}},
  });
  // The named handlers run in queue order, and neither the missing handler nor the entry that is
  // no object stops those behind them.
  EXPECT_EQ(calls, (std::vector<std::string>{"silent [1,2]", "silent \"after the unknown one\"", "thrower"}));
  EXPECT_EQ(defaultReceived, (std::vector<nlohmann::json>{"to the default"}));
  // The reply to p1 keeps its null responseData, since replies are not built by sendData, which
  // would drop it. The second "silent" message had no callbackId, so its answer goes nowhere.
  EXPECT_EQ(deliveries(before), (std::vector<nlohmann::json>{
                                    {{"responseId", "p1"}, {"responseData", nullptr}},
                                    {{"responseId", "p2"}, {"responseData", nlohmann::json::object()}},
                                    {{"responseId", "p4"}, {"responseData", "default got it"}},
                                }));
  EXPECT_TRUE(logged("PMBR Warning: No handler for missing"));
  EXPECT_TRUE(logged("PageMessageBridge: WARNING: Invalid string received: \"not a message\""));
  // The signal is never loaded, and never reaches the screen's delegate.
  for (auto& e : stand->events()) EXPECT_NE(e.kind == "load" ? e.text.rfind("pmbrscheme", 0) : 1, 0u);
  for (auto& e : screen->events) EXPECT_EQ(e.find("pmbrscheme"), std::string::npos);

  // A queue that is no list, and an unknown command, run nothing.
  pageSends(nlohmann::json{{"handlerName", "silent"}});
  stand->answer(PageMessageBridge::kFetchScript, "not json");
  stand->navigate("pmbrscheme://__PMBR_QUEUE_MESSAGE__");
  stand->navigate("pmbrscheme://other/path");
  pf::RunLoop::main().drain();
  // The same three calls as before: the object in place of a list, the unreadable text and the
  // unknown command added none.
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_TRUE(logged("PageMessageBridge: WARNING: Invalid object received: {\"handlerName\":\"silent\"}"));
  EXPECT_TRUE(logged("PageMessageBridge: WARNING: Invalid invalid JSON received: not json"));
  EXPECT_TRUE(logged("PageMessageBridge: WARNING: Received unknown PageMessageBridge command pmbrscheme:///path"));
}

TEST_F(PageMessageBridgeTest, OnlyBundleDocumentsAreHeardAndTheScreenDecidesOtherLoads) {
  load("http://pages.example.test/open.html");
  size_t fetches = countScripts(PageMessageBridge::kFetchScript);
  pageSends({{{"data", "from a remote page"}}});
  // Counting the fetch script shows that the queue was not even asked for, which is more than no
  // handler having run.
  EXPECT_EQ(countScripts(PageMessageBridge::kFetchScript), fetches);
  EXPECT_TRUE(defaultReceived.empty());
  EXPECT_TRUE(
      logged("PageMessageBridge: WARNING: signal refused for a page outside the bundle: "
             "http://pages.example.test/open.html"));

  // The screen's delegate refuses a link: nothing loads.
  load(bundlePage());
  screen->allow = false;
  const size_t loads = stand->loads().size();
  stand->navigate("http://elsewhere.example.test/");
  pf::RunLoop::main().drain();
  EXPECT_EQ(stand->loads().size(), loads);
  EXPECT_EQ(screen->events.back(), "should http://elsewhere.example.test/");

  // Another web view's events are not ours to count or forward.
  auto other = std::make_shared<pf::WebView>();
  // The calls below go straight to the bridge with a foreign view. Even a URL of the bridge's
  // scheme is allowed there, because the check of the view comes first.
  const size_t events = screen->events.size();
  bridge->webViewDidStartLoad(*other);
  EXPECT_TRUE(
      bridge->shouldStartLoadWithRequest(*other, pf::HttpRequest::get("pmbrscheme://x"), pf::NavigationType::Other));
  EXPECT_EQ(bridge->numRequestsLoading(), 0u);
  EXPECT_EQ(screen->events.size(), events);

  // A failed load is forwarded; the bridge going away clears the delegate.
  screen->allow = true;
  stand->failNextLoad(pf::WebError{});
  load(bundlePage());
  EXPECT_EQ(screen->events.back(), "fail");
  EXPECT_EQ(web->delegate(), bridge);
  // This is the shared pointer's reset, which destroys the bridge, and not
  // PageMessageBridge::reset().
  bridge.reset();
  EXPECT_EQ(web->delegate(), nullptr);
}

TEST_F(PageMessageBridgeTest, LoggingHandsModuleMessagesToTheDelegateAndCutsLongLines) {
  // Kept in a local variable because the bridge holds its page message delegate weakly; a
  // temporary would be gone before the first message.
  auto delegate = std::make_shared<ModuleMessages>();
  bridge->setPageMessageDelegate(delegate);
  load(bundlePage());
  const nlohmann::json moduleMessage = {
      {"moduleName", "open"}, {"childModuleName", "video"}, {"msgId", "1002"}, {"data", "close"}};
  // The explicit array makes a queue of one message; a bare object would be refused as no list.
  pageSends(nlohmann::json::array({moduleMessage}));
  EXPECT_TRUE(delegate->messages.empty());  // logging off

  PageMessageBridge::enableLogging();
  pageSends(nlohmann::json::array({moduleMessage}));
  Message expected;
  expected.MessageWithModuleName("open", "video", "close", "1002");
  EXPECT_EQ(delegate->messages, std::vector<Message>{expected});
  // What native code sends is logged but is no module message.
  bridge->send({{"moduleName", "x"}});
  // Still the one message from the page, because dispatchMessage logs its JSON as text, even when
  // the data has module fields.
  EXPECT_EQ(delegate->messages.size(), 1u);
  EXPECT_TRUE(logged("PMBR SEND: {\"data\":{\"moduleName\":\"x\"}}"));
  // The account-opening screen routes such a message to the UI engine.
  auto open = std::make_shared<openCtl>();
  open->init(AppContextImpl::instance());
  bridge->setPageMessageDelegate(open);
  pageSends(nlohmann::json::array({moduleMessage}));
  EXPECT_EQ(engine->messages, std::vector<Message>{expected});

  // {"data":"…"} is 11 characters around the text.
  const std::string long490 = std::string(489, 'a') + "行";
  bridge->send(long490);
  const std::string json = "{\"data\":\"" + long490 + "\"}";
  ASSERT_EQ(pf::text::length(json), 501u);
  EXPECT_TRUE(logged("PMBR SEND: " + pf::text::substr(json, 0, 500) + " [...]"));
  // Here 488 + 1 + 11 gives exactly 500, so the line stays whole. The last character takes three
  // bytes, so a count of bytes would come to 502 and cut it.
  bridge->send(std::string(488, 'b') + "行");
  EXPECT_TRUE(logged("PMBR SEND: {\"data\":\"" + std::string(488, 'b') + "行\"}"));
}

TEST_F(PageMessageBridgeTest, AnotherThreadSendsThroughTheMainThread) {
  load(bundlePage());
  const size_t before = stand->scripts().size();
  std::atomic<bool> sent{false};
  std::atomic<bool> scriptOnMain{false};
  // Runs in place of the prepared answers and notes which thread the script was delivered on.
  stand->setScriptHandler([&](const std::string&) {
    scriptOnMain = pf::RunLoop::main().isMainThread();
    return std::string();
  });
  std::thread sender([&] {
    bridge->send("from a worker");
    sent = true;
  });
  // The main loop has to run while the worker sends, since send() waits for the main thread;
  // joining at once would leave each waiting for the other. When `sent` is true the script has
  // been recorded.
  EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return sent.load(); }, 10));
  sender.join();
  EXPECT_TRUE(scriptOnMain);
  EXPECT_EQ(deliveries(before), (std::vector<nlohmann::json>{{{"data", "from a worker"}}}));
}

}  // namespace page_message_bridge_test
