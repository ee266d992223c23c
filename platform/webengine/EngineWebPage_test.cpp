#include "platform/webengine/EngineWebPage.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HostTable.h"
#include "platform/testing/LoopbackServer.h"
#include "platform/testing/PersonLooks.h"
#include "platform/testing/TestHome.h"
#include "platform/testing/VirtualDisplay.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScriptedSession.h"
#include "platform/ui/URLSchemeRegistry.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "platform/webengine/WebEngine.h"

namespace pf {
namespace engine_web_page_test {

// Every engine event must come within this bound: a machine busy on every
// core starts web processes and loads pages many times slower than a quiet
// one. A wait that is met returns at once; nothing here sleeps.
constexpr double kBound = 120;

const char* navigationName(NavigationType type) {
  switch (type) {
    case NavigationType::LinkClicked:
      return "link";
    case NavigationType::FormSubmitted:
      return "form";
    case NavigationType::BackForward:
      return "back-forward";
    case NavigationType::Reload:
      return "reload";
    case NavigationType::FormResubmitted:
      return "resubmit";
    case NavigationType::Other:
      return "other";
  }
  return "?";
}

// Writes what the web view tells its delegate, in order.
class Recorder : public WebViewDelegate {
 public:
  bool shouldStartLoadWithRequest(WebView&, const HttpRequest& request, NavigationType type) override {
    events.push_back(std::string("ask ") + navigationName(type) + " " + shorten(request.url));
    return request.url.find("veto") == std::string::npos;
  }
  void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
  void webViewDidFinishLoad(WebView&) override {
    events.push_back("finish");
    ++ends;
  }
  void didFailLoadWithError(WebView&, const WebError& error) override {
    events.push_back("fail " + std::to_string(error.code));
    ++ends;
  }
  // The URL without the test's own folders and ports, so tables read alike.
  std::string shorten(std::string url) const {
    for (auto& [from, to] : replacements) {
      for (size_t at; (at = url.find(from)) != std::string::npos;) url.replace(at, from.size(), to);
    }
    return url;
  }
  std::vector<std::string> events;
  std::vector<std::pair<std::string, std::string>> replacements;
  int ends = 0;
};

// Serves "pf-test" URLs and counts what it served.
class TestScheme : public URLSchemeHandler {
 public:
  bool canHandle(const HttpRequest& request) const override { return request.url.rfind("pf-test:", 0) == 0; }
  std::vector<std::string> schemes() const override { return {"pf-test"}; }
  void startLoading(const HttpRequest& request, URLLoadingClient& client) override {
    ++calls;
    const std::string body = "served " + request.url.substr(request.url.find("//") + 2);
    URLResponse response;
    response.url = request.url;
    response.mimeType = "text/plain";
    response.textEncodingName = "utf-8";
    response.expectedContentLength = static_cast<int64_t>(body.size());
    client.didReceiveResponse(response);
    client.didLoadData(body);
    client.didFinishLoading();
  }
  std::atomic<int> calls{0};
};

class EngineWebPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!testing::ensureDisplay(why) || !(page_ = EngineWebPage::create(&why))) {
      // CI must run these: there a missing display is a failure.
      if (std::getenv("JUYUE_ENGINE_TESTS_REQUIRED")) FAIL() << "web engine unavailable: " << why;
      GTEST_SKIP() << "web engine tests skipped: " << why;
    }
    scheme_ = std::make_shared<TestScheme>();
    URLSchemeRegistry::instance().registerHandler(scheme_);
    page_->setScriptTimeout(kBound);
    view_ = std::make_shared<WebView>(Rect{0, 0, 320, 480});
    view_->setPage(page_);
    recorder_ = std::make_shared<Recorder>();
    view_->setDelegate(recorder_);
    folder_ = Folders::home() + "/pages";
    files::makeDirs(folder_);
    // The test's pages are the bundle: the only files their documents read.
    Folders::setBundle(folder_);
    recorder_->replacements = {{"file://" + folder_, "file://PAGES"}, {server_.baseUrl(), "http://LOOPBACK"}};
  }
  void TearDown() override {
    if (scheme_) URLSchemeRegistry::instance().unregisterHandler(scheme_.get());
    if (view_) view_->setPage(nullptr);
    Folders::setBundle("");
  }

  std::string writePage(const std::string& name, const std::string& html) {
    files::atomicWrite(folder_ + "/" + name, html);
    return "file://" + folder_ + "/" + name;
  }
  // Waits for the document under way to end (or for nothing, when it was
  // vetoed: then no end comes and none is expected).
  void waitForEnd(int ends) {
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder_->ends >= ends; }, kBound))
        << "no end within " << kBound << " s";
  }
  std::string script(const std::string& text) { return view_->stringByEvaluatingJavaScriptFromString(text); }
  // Draws the window until the page's picture is there, as a person sees
  // it before a tap: until then the view holds the taps.
  void waitForPicture(Window& window) {
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
          window.layoutIfNeeded();
          window.snapshotWindow();
          return !view_->holdsInput();
        },
        kBound))
        << "the page's picture never came";
  }

  // Draws the window until the page's picture shows its document as it is.
  void waitForCurrentPicture(Window& window) {
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
          window.layoutIfNeeded();
          window.snapshotWindow();
          return page_->pictureIsCurrent();
        },
        kBound))
        << "the page's picture never caught up";
  }

  testing::LoopbackServer server_;
  std::shared_ptr<EngineWebPage> page_;
  std::shared_ptr<TestScheme> scheme_;
  std::shared_ptr<WebView> view_;
  std::shared_ptr<Recorder> recorder_;
  std::string folder_;
};

TEST_F(EngineWebPageTest, EachDocumentAsksThenStartsThenEndsOnce) {
  server_.on("/remote.html", testing::LoopbackReply::text("<p>remote</p>", "text/html"));
  // A frame loads with its document and is neither asked nor reported.
  const std::string bundle =
      writePage("index.html", "<a id='next' href='next.html?x=1#top'>next</a><iframe src='frame.html'></iframe>");
  writePage("frame.html", "<p>frame</p>");
  writePage("next.html", "<p>next</p>");
  struct Case {
    std::string name;
    std::function<void()> run;
    int ends;  // documents that end, in total so far
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"bundle page with query and fragment",
       [&] { view_->loadRequest(HttpRequest::get(bundle + "?a=1#f")); },
       1,
       {"ask other file://PAGES/index.html?a=1#f", "start", "finish"}},
      {"link in the page",
       [&] { script("document.getElementById('next').click()"); },
       2,
       {"ask link file://PAGES/next.html?x=1#top", "start", "finish"}},
      {"application-scheme navigation of the bundle page (the handler answers the document)",
       [&] { script("location.href='pf-test://nav/1'"); },
       3,
       {"ask other pf-test://nav/1", "start", "finish"}},
      {"remote loopback page",
       [&] { view_->loadRequest(HttpRequest::get(server_.url("/remote.html"))); },
       4,
       {"ask other http://LOOPBACK/remote.html", "start", "finish"}},
      {"vetoed load",
       [&] { view_->loadRequest(HttpRequest::get(server_.url("/veto.html"))); },
       4,
       {"ask other http://LOOPBACK/veto.html"}},
      {"vetoed navigation of the page",
       [&] { script("location.href='" + server_.url("/veto2.html") + "'"); },
       4,
       {"ask other http://LOOPBACK/veto2.html"}},
      {"missing file",
       [&] { view_->loadRequest(HttpRequest::get("file://" + folder_ + "/missing.html")); },
       5,
       {"ask other file://PAGES/missing.html", "start", "fail -1100"}},
      {"HTML with a base URL",
       [&] { view_->loadHTMLString("<p>html</p>", "file://" + folder_ + "/"); },
       6,
       {"ask other file://PAGES/", "start", "finish"}},
      {"bytes with a MIME type",
       [&] { view_->loadData("plain words", "text/plain", "utf-8", ""); },
       7,
       {"ask other about:blank", "start", "finish"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_->events.clear();
    c.run();
    if (c.expected.size() > 1) {
      waitForEnd(c.ends);
    } else {
      // A vetoed load reports its question and nothing after it: wait for
      // the question (a navigation a script starts is asked a turn later),
      // then a script round trip shows that no start came meanwhile.
      ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder_->events.empty(); }, kBound))
          << "not asked within " << kBound << " s";
      RunLoop::main().drain();
      script("1");
      RunLoop::main().drain();
    }
    EXPECT_EQ(recorder_->events, c.expected);
    EXPECT_EQ(recorder_->ends, c.ends);
  }
}

TEST_F(EngineWebPageTest, ScriptsAnswerText) {
  view_->loadHTMLString("<body style='margin:0'><div id='box' style='height:100px'>box</div></body>", "");
  waitForEnd(1);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"'text ' + 'joined'", "text joined"},
      {"1.5 * 2", "3"},
      {"0.1 + 0.2", "0.30000000000000004"},
      {"1 < 2", "true"},
      {"undefined", ""},
      {"null", ""},
      {"throw new Error('no')", ""},
      {"nosuchname.property", ""},
      {"document.getElementById('box').textContent", "box"},
  };
  for (auto& [text, expected] : cases) EXPECT_EQ(script(text), expected) << text;
}

TEST_F(EngineWebPageTest, AScriptThatRunsTooLongAnswersEmptyAtTheTimeOut) {
  view_->loadHTMLString("<p>busy</p>", "");
  waitForEnd(1);
  page_->setScriptTimeout(0.3);
  // The page keeps its own thread busy for a while; the caller gives up
  // at the time-out and the page answers again once it is done.
  EXPECT_EQ(script("var t = Date.now(); while (Date.now() - t < 2000) {} 'late'"), "");
  page_->setScriptTimeout(kBound);
  EXPECT_EQ(script("'again'"), "again");
}

TEST_F(EngineWebPageTest, BundlePagesReachAppSchemesSynchronouslyOthersNever) {
  const std::string request =
      "(function(){try{var x=new XMLHttpRequest();x.open('GET','pf-test://echo/hi',false);x.send();"
      "return x.responseText;}catch(e){return 'refused';}})()";
  view_->loadRequest(HttpRequest::get(writePage("bridge.html", "<p>bundle</p>")));
  waitForEnd(1);
  EXPECT_EQ(script(request), "served echo/hi");
  EXPECT_EQ(scheme_->calls.load(), 1);

  // A page from the network tries by request, image, frame and navigation.
  server_.on("/attack.html",
             testing::LoopbackReply::text("<img src='pf-test://img/1'><iframe src='pf-test://frame/1'></iframe>"
                                          "<script>try{fetch('pf-test://fetch/1').catch(function(){});}catch(e){}"
                                          "</script>",
                                          "text/html"));
  view_->loadRequest(HttpRequest::get(server_.url("/attack.html")));
  waitForEnd(2);
  EXPECT_EQ(script(request), "refused");
  script("location.href='pf-test://navigate/1'");
  // Text loaded with the bundle folder as its base is no bundle page.
  view_->loadHTMLString("<img src='pf-test://img/2'>", "file://" + folder_ + "/");
  waitForEnd(3);
  EXPECT_EQ(script(request), "refused");
  RunLoop::main().drain();
  EXPECT_EQ(scheme_->calls.load(), 1);
}

// A handler that, on the URL-loading thread, evaluates a script in the
// page whose synchronous request it is serving (as a page plug-in that
// answers through the page would): the page cannot run it until it has
// its answer.
class ReentrantScheme : public URLSchemeHandler {
 public:
  explicit ReentrantScheme(std::weak_ptr<WebView> view) : view_(std::move(view)) {}
  bool canHandle(const HttpRequest& request) const override { return request.url.rfind("pf-reenter:", 0) == 0; }
  std::vector<std::string> schemes() const override { return {"pf-reenter"}; }
  void startLoading(const HttpRequest& request, URLLoadingClient& client) override {
    std::string inner = "no view";
    if (auto view = view_.lock()) inner = view->stringByEvaluatingJavaScriptFromString("document.title");
    const std::string body = "inner [" + inner + "]";
    URLResponse response;
    response.url = request.url;
    response.mimeType = "text/plain";
    response.expectedContentLength = static_cast<int64_t>(body.size());
    client.didReceiveResponse(response);
    client.didLoadData(body);
    client.didFinishLoading();
    ++calls;
  }
  std::atomic<int> calls{0};

 private:
  std::weak_ptr<WebView> view_;
};

TEST_F(EngineWebPageTest, AScriptIntoAPageThatWaitsOnItsOwnRequestEndsAtTheTimeOut) {
  auto reenter = std::make_shared<ReentrantScheme>(view_);
  URLSchemeRegistry::instance().registerHandler(reenter);
  view_->loadRequest(HttpRequest::get(
      writePage("wait.html",
                "<title>waiting</title><script>function ask(){var x=new XMLHttpRequest();"
                "x.open('GET','pf-reenter://plugin/1',false);x.send();document.title=x.responseText;}</script>")));
  waitForEnd(1);
  page_->setScriptTimeout(0.5);
  // Started from the page's own timer (the main thread is free) and from a
  // script the main thread waits for (a tap on a button): either way the
  // inner script answers "" at the time-out and the page gets its answer.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"from the page's timer", "setTimeout(ask, 0); 'queued'"},
      {"inside an evaluated script", "ask(); 'asked'"},
  };
  int expectedCalls = 0;
  for (auto& [name, start] : cases) {
    SCOPED_TRACE(name);
    script("document.title='waiting'");
    script(start);
    ++expectedCalls;
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return reenter->calls.load() == expectedCalls; }, kBound));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return script("document.title") == "inner []"; }, kBound));
  }
  page_->setScriptTimeout(kBound);
  EXPECT_EQ(script("'answers again'"), "answers again");
  URLSchemeRegistry::instance().unregisterHandler(reenter.get());
}

TEST_F(EngineWebPageTest, RemoteLoadsFollowTheHostTable) {
  server_.on("/quote.html", testing::LoopbackReply::text("<p id='p'>from loopback</p>", "text/html"));
  HostTable::shared().set("quotes.example.com", "127.0.0.1:" + std::to_string(server_.port()));
  view_->loadRequest(HttpRequest::get("https://quotes.example.com/quote.html"));
  waitForEnd(1);
  HostTable::shared().remove("quotes.example.com");
  EXPECT_EQ(recorder_->events.back(), "finish");
  EXPECT_EQ(script("document.getElementById('p').textContent"), "from loopback");
  EXPECT_EQ(server_.requestCount(), 1u);
}

// What a document asks for itself (pictures, scripts, styles, XHR) goes to
// the hosts the table names, like the document: from a bundle page, and
// from an article loaded as text with its server as base.
TEST_F(EngineWebPageTest, EveryRequestOfADocumentFollowsTheHostTable) {
  server_.on("/pic.png", testing::LoopbackReply::text(Image::filled(Color::red(), {3, 2})->pngData(), "image/png"));
  server_.on("/app.js", testing::LoopbackReply::text("window.fromScript = 'script';", "application/javascript"));
  server_.on("/look.css", testing::LoopbackReply::text("#p { width: 123px; }", "text/css"));
  server_.on("/data.json", testing::LoopbackReply::text(R"({"from":"xhr"})", "application/json"));
  const std::string loopback = "127.0.0.1:" + std::to_string(server_.port());
  for (const char* host :
       {"pictures.example.com", "scripts.example.com", "styles.example.com", "data.example.com", "news.example.com"}) {
    HostTable::shared().set(host, loopback);
  }
  auto pictureLoaded = [&] {
    return RunLoop::main().runUntil([&] { return script("document.getElementById('i').naturalWidth") == "3"; }, kBound);
  };
  view_->loadRequest(HttpRequest::get(writePage("resources.html", R"(<!DOCTYPE html>
<link rel="stylesheet" href="https://styles.example.com/look.css">
<script src="http://scripts.example.com/app.js"></script>
<p id="p">text</p><img id="i" src="https://pictures.example.com/pic.png">
<script>
  var r = new XMLHttpRequest();
  r.open("GET", "https://data.example.com/data.json", false);
  r.send(null);
  window.fromXhr = r.responseText;
</script>)")));
  waitForEnd(1);
  EXPECT_TRUE(pictureLoaded()) << "the picture";
  EXPECT_EQ(script("window.fromScript"), "script");
  EXPECT_EQ(script("getComputedStyle(document.getElementById('p')).width"), "123px");
  EXPECT_EQ(script("window.fromXhr"), R"({"from":"xhr"})");

  view_->loadHTMLString(R"(<p id="article">article</p><img id="i" src="/pic.png">)", "https://news.example.com/");
  waitForEnd(2);
  EXPECT_EQ(recorder_->events.back(), "finish");
  EXPECT_EQ(script("document.getElementById('article').textContent"), "article");
  EXPECT_TRUE(pictureLoaded()) << "the article's picture";
  for (const char* host :
       {"pictures.example.com", "scripts.example.com", "styles.example.com", "data.example.com", "news.example.com"}) {
    HostTable::shared().remove(host);
  }
  std::set<std::string> paths;
  for (const auto& request : server_.requests()) paths.insert(request.path);
  EXPECT_EQ(paths, (std::set<std::string>{"/pic.png", "/app.js", "/look.css", "/data.json"}));
}

TEST_F(EngineWebPageTest, TapsAndTypingReachThePage) {
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
  window->setRootView(view_);
  window->makeKeyAndVisible();
  view_->loadRequest(HttpRequest::get(
      writePage("form.html",
                "<body style='margin:0'>"
                "<button id='b' style='position:absolute;left:0;top:0;width:320px;height:100px'"
                " onclick=\"this.textContent='pressed'\">press</button>"
                "<input id='i' style='position:absolute;left:0;top:200px;width:320px;height:60px'></body>")));
  waitForEnd(1);
  // A person taps what the window shows: the page's picture is there.
  waitForPicture(*window);
  window->sendTouches(TouchPhase::Began, {{1, {160, 50}}});
  window->sendTouches(TouchPhase::Ended, {{1, {160, 50}}});
  RunLoop::main().drain();
  EXPECT_EQ(script("document.getElementById('b').textContent"), "pressed");
  window->sendTouches(TouchPhase::Began, {{1, {160, 230}}});
  window->sendTouches(TouchPhase::Ended, {{1, {160, 230}}});
  RunLoop::main().drain();
  ASSERT_EQ(Responder::firstResponder(), view_);
  view_->insertText("600570");
  EXPECT_EQ(script("document.getElementById('i').value"), "600570");
}

// A tap on the page's picture reaches the document only where the document
// still has what the picture shows: after a click put another button in
// the place of one, a tap on the picture taken before reaches nothing
// there, while the button that stayed where it was takes its tap at once;
// once the new picture is drawn, the new button takes its tap. A script
// finds text as drawn; where the page has not drawn it yet, it takes the
// page's picture at once, and a tap is taken there once it is drawn.
TEST_F(EngineWebPageTest, ATapOnAPictureTheDocumentChangedUnderReachesOnlyWhatStayed) {
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
  window->setRootView(view_);
  window->makeKeyAndVisible();
  view_->loadRequest(HttpRequest::get(writePage("swap.html", R"html(<body style="margin:0" data-log="">
<style>button{position:absolute;left:0;width:320px;height:80px}</style>
<button id="swap" style="top:0" onclick="document.body.dataset.log += 'w';
    var one = document.getElementById('one').style, two = document.getElementById('two').style;
    two.display = one.display === 'none' ? 'none' : 'block';
    one.display = two.display === 'none' ? 'block' : 'none'">swap</button>
<button id="one" style="top:200px" onclick="document.body.dataset.log += '1'">one</button>
<button id="two" style="top:200px;display:none" onclick="document.body.dataset.log += '2'">two</button>
<button id="stays" style="top:350px" onclick="document.body.dataset.log += 's'">stays</button>
</body>)html")));
  waitForEnd(1);
  waitForPicture(*window);
  const auto tap = [&](Point p) {
    window->sendTouches(TouchPhase::Began, {{1, p}});
    window->sendTouches(TouchPhase::Ended, {{1, p}});
  };
  const auto log = [&] { return script("document.body.dataset.log"); };
  // No turn of the run loop between them: the picture stays the one before.
  tap({160, 40});
  tap({160, 240});
  tap({160, 390});
  EXPECT_EQ(log(), "ws");
  waitForCurrentPicture(*window);
  tap({160, 240});
  EXPECT_EQ(log(), "ws2");

  // Swapped back; a script looks for what it taps. The picture taken for
  // it is what the person sees only once drawn.
  tap({160, 40});
  const uint64_t before = page_->pictureMark();
  EXPECT_EQ(page_->rectOfText("stays"), (Rect{0, 350, 320, 80}));
  EXPECT_EQ(page_->rectOfText("one"), (Rect{0, 200, 320, 80}));
  EXPECT_EQ(page_->pictureMark(), before) << "not drawn yet";
  tap({160, 240});
  EXPECT_EQ(log(), "ws2w");
  window->snapshotWindow();
  EXPECT_NE(page_->pictureMark(), before);
  tap({60, 240});  // away from the last: no double tap
  EXPECT_EQ(log(), "ws2w1");
}

// A tap asks what the person would: is what I tapped still under my
// finger? On a page whose clock ticks every few milliseconds (so most of
// its pictures are taken while it changes), with a tap on a picture drawn
// before the change: a button pushed down by an answer above it, still
// under the finger, takes the tap; one whose text changed where it stands
// (登录 become 退出登录), or another in its place, does not.
TEST_F(EngineWebPageTest, ATapReachesTheControlStillUnderTheFingerWhereverItMoved) {
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
  window->setRootView(view_);
  window->makeKeyAndVisible();
  view_->loadRequest(HttpRequest::get(writePage("moves.html", R"html(<body style="margin:0" data-log="">
<div id="answer" style="height:20px">网络正常</div>
<button id="step" style="display:block;width:320px;height:40px"
    onclick="document.body.dataset.log += this.textContent + ' '">登录</button>
<button id="other" style="display:none;width:320px;height:40px"
    onclick="document.body.dataset.log += 'other '">其他</button>
<span id="clock" style="position:absolute;top:400px">0</span>
<script>setInterval(function () { var c = document.getElementById('clock'); c.textContent = +c.textContent + 1; }, 4);</script>
</body>)html")));
  waitForEnd(1);
  struct Case {
    const char* name;
    const char* change;  // made after the picture, before the tap
    float y;             // where the finger lands
    std::string reached;
  };
  for (const Case& c : {
           Case{"moved 14 points down, still under the finger", "answer.style.height = '34px'", 36, "登录 "},
           Case{"its text changed where it stands", "step.textContent = '退出登录'", 40, ""},
           Case{"another in its place", "step.style.display = 'none'; other.style.display = 'block'", 40, ""},
           Case{"a change elsewhere only", "answer.textContent = '网络较差'", 40, "登录 "},
       }) {
    SCOPED_TRACE(c.name);
    script(
        "answer.style.height = '20px'; answer.textContent = '网络正常'; step.textContent = '登录';"
        "step.style.display = 'block'; other.style.display = 'none'; document.body.dataset.log = ''");
    // A picture asked for once the page was set back: the second to come
    // (the first may have been under way).
    for (int picture = 0; picture < 2; ++picture) {
      const uint64_t before = page_->pictureMark();
      ASSERT_TRUE(RunLoop::main().runUntil(
          [&] {
            window->layoutIfNeeded();
            window->snapshotWindow();
            return page_->pictureMark() != before && page_->pictureMark() != 0;
          },
          kBound));
    }
    script(c.change);
    window->sendTouches(TouchPhase::Began, {{1, {160, c.y}}});
    window->sendTouches(TouchPhase::Ended, {{1, {160, c.y}}});
    RunLoop::main().drain();
    EXPECT_EQ(script("document.body.dataset.log"), c.reached);
    // Far apart in time: no double tap with the next case's.
    installManualClock(uptime() + 10);
  }
}

// A finger down on a page that changes every 15 ms, held while the window
// draws forty pictures more (on a fast machine, well under a second): the
// tap is made on the picture the finger came down on, and reaches the
// button still under it. However long the page changes and however often
// it is tapped, it keeps the state of only the few pictures a tap may
// still be made on.
TEST_F(EngineWebPageTest, APictureAFingerIsDownOnStaysKnownHoweverOftenThePageChanges) {
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
  window->setRootView(view_);
  window->makeKeyAndVisible();
  view_->loadRequest(HttpRequest::get(writePage("ticks.html", R"html(<body style="margin:0" data-log="">
<span id="clock" style="position:absolute;top:4px;right:6px">0</span>
<button id="device" style="position:absolute;top:200px;width:320px;height:40px"
    onclick="document.body.dataset.log += 'd'">设备标识</button>
<script>setInterval(function () { var c = document.getElementById('clock'); c.textContent = +c.textContent + 1; }, 15);</script>
</body>)html")));
  waitForEnd(1);
  waitForPicture(*window);
  const auto drawPictures = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const uint64_t before = page_->pictureMark();
      ASSERT_TRUE(RunLoop::main().runUntil(
          [&] {
            window->layoutIfNeeded();
            window->snapshotWindow();
            return page_->pictureMark() != before;
          },
          kBound))
          << "picture " << i << " never came";
    }
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    script("document.body.dataset.log = ''");
    drawPictures(2);
    window->sendTouches(TouchPhase::Began, {{1, {160, 220}}});
    drawPictures(round == 0 ? 40 : 10);
    window->sendTouches(TouchPhase::Ended, {{1, {160, 220}}});
    RunLoop::main().drain();
    EXPECT_EQ(script("document.body.dataset.log"), "d");
    // Far apart in time: no double tap with the next round's.
    installManualClock(uptime() + 10);
  }
  drawPictures(40);
  EXPECT_LE(page_->picturesKept(), 5) << "the picture shown, the one delivered, the one taken last, the finger's "
                                         "and the last tap's";
}

TEST_F(EngineWebPageTest, ScriptedSessionsFindTapAndWaitForPageText) {
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
  window->setRootView(view_);
  window->makeKeyAndVisible();
  view_->loadRequest(HttpRequest::get(
      writePage("session.html",
                "<body style='margin:0'><div style='height:100px'></div>"
                "<button id='b' style='width:200px;height:60px' onclick=\"this.textContent='pressed'\">"
                " <span>press</span> </button><p style='margin-top:900px'>far below</p></body>")));
  waitForEnd(1);
  // The page's picture first, in real time: a tap waits for it, and the
  // session's waits below run on a clock that outpaces the engine.
  waitForPicture(*window);
  installManualClock(1700000000);  // the session's waits and the scrolling
  ScriptedSession session(::testing::TempDir());
  auto result = session.run(
      "wait-for press\n"
      "tap-text press\n"
      "wait-for pressed\n"
      "expect-no-text press\n"
      "expect-no-text \"far below\"\n"  // scrolled out of view
      "drag 160 460 160 60 0.3 10\n"
      "wait 1\n"
      "expect-text \"far below\"\n");
  EXPECT_TRUE(result.ok) << result.line << ": " << result.error;
  // The tap reached the button, not just its label's box.
  EXPECT_EQ(script("document.getElementById('b').textContent"), "pressed");
}

// Calls `act` from within the engine's telling of `event` for the page's
// document, before the page hears of it: a load made there comes before
// the event, as on a busy machine where the engine tells late.
class BeforeTheEngineTells {
 public:
  BeforeTheEngineTells(EngineWebPage& page, WebKitLoadEvent event, std::function<void()> act)
      : page_(page), event_(event), act_(std::move(act)) {
    signal_ = g_signal_lookup("load-changed", WEBKIT_TYPE_WEB_VIEW);
    hook_ = g_signal_add_emission_hook(signal_, 0, &BeforeTheEngineTells::heard, this, nullptr);
  }
  ~BeforeTheEngineTells() { g_signal_remove_emission_hook(signal_, hook_); }
  bool acted() const { return !act_; }

 private:
  static gboolean heard(GSignalInvocationHint*, guint count, const GValue* values, gpointer data) {
    auto* me = static_cast<BeforeTheEngineTells*>(data);
    if (count < 2 || !me->act_) return TRUE;
    auto* view = WEBKIT_WEB_VIEW(g_value_get_object(&values[0]));
    if (EngineWebPage::forView(view) != &me->page_ || g_value_get_enum(&values[1]) != me->event_) return TRUE;
    std::function<void()> act = std::move(me->act_);
    me->act_ = nullptr;
    act();
    return TRUE;
  }
  EngineWebPage& page_;
  WebKitLoadEvent event_;
  std::function<void()> act_;
  guint signal_ = 0;
  gulong hook_ = 0;
};

// Two loads of a page one after the other, the engine telling of the
// first's start (or its commit) only once the second was made, and of its
// cancel after that: what it tells of the first counts for the first only.
// The second document shows and takes a tap.
TEST_F(EngineWebPageTest, WhatTheEngineTellsOfALoadCountsForItsOwnDocumentOnly) {
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
  window->setRootView(view_);
  window->makeKeyAndVisible();
  const std::string url = writePage(
      "twice.html",
      "<body style='margin:0' data-taps=''><button style='position:absolute;top:100px;width:320px;height:80px'"
      " onclick=\"document.body.dataset.taps += location.search + ' '\">tap</button></body>");
  struct Case {
    const char* name;
    WebKitLoadEvent lateFirst;  // what the engine tells of the first only after the second load
  };
  int round = 0;
  for (const Case& c : {Case{"its start", WEBKIT_LOAD_STARTED}, Case{"its commit", WEBKIT_LOAD_COMMITTED}}) {
    SCOPED_TRACE(c.name);
    const std::string first = url + "?key=" + std::to_string(++round), second = url + "?key=" + std::to_string(++round);
    BeforeTheEngineTells late(*page_, c.lateFirst, [&] { view_->loadRequest(HttpRequest::get(second)); });
    view_->loadRequest(HttpRequest::get(first));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return late.acted(); }, kBound)) << "the engine never told of it";
    waitForPicture(*window);
    ASSERT_EQ(script("location.search"), "?key=" + std::to_string(round));
    window->sendTouches(TouchPhase::Began, {{1, {160, 140}}});
    window->sendTouches(TouchPhase::Ended, {{1, {160, 140}}});
    RunLoop::main().drain();
    EXPECT_EQ(script("document.body.dataset.taps"), "?key=" + std::to_string(round) + " ");
    EXPECT_FALSE(page_->isLoading());
    // Far apart in time: no double tap with the next case's.
    installManualClock(uptime() + 10);
  }
}

// A script finds a page's text where a person's tap on the picture shown
// would reach it: not where something else came over it since that
// picture was drawn (the text itself unchanged, where it was).
TEST_F(EngineWebPageTest, AScriptFindsPageTextOnlyWhereATapWouldReachIt) {
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
  window->setRootView(view_);
  window->makeKeyAndVisible();
  view_->loadRequest(HttpRequest::get(writePage(
      "covered.html",
      "<body style='margin:0' data-log=''><button id='b' style='position:absolute;top:100px;width:320px;height:60px'"
      " onclick=\"document.body.dataset.log += 'b'\">登录</button>"
      "<div id='cover' style='display:none;position:absolute;top:80px;width:320px;height:100px;background:#eee'>"
      "</div></body>")));
  waitForEnd(1);
  waitForPicture(*window);
  waitForCurrentPicture(*window);
  ASSERT_EQ(view_->documentRectOfText("登录"), (Rect{0, 100, 320, 60}));
  // Covered, no picture drawn since: a tap there would reach nothing, and
  // no picture to come shows the text either.
  script("document.getElementById('cover').style.display = 'block'");
  EXPECT_EQ(view_->documentRectOfText("登录"), std::nullopt);
  script("document.getElementById('cover').style.display = 'none'");
  const std::optional<Rect> shown = view_->documentRectOfText("登录");
  ASSERT_TRUE(shown);
  window->layoutIfNeeded();
  window->snapshotWindow();
  const Point at = view_->scrollView()->convertPoint(shown->center(), nullptr);
  window->sendTouches(TouchPhase::Began, {{1, at}});
  window->sendTouches(TouchPhase::Ended, {{1, at}});
  RunLoop::main().drain();
  EXPECT_EQ(script("document.body.dataset.log"), "b");
}

TEST_F(EngineWebPageTest, WindowSnapshotsShowThePage) {
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
  window->setRootView(view_);
  window->makeKeyAndVisible();
  view_->loadHTMLString(
      "<body style='margin:0;background:#fff;font:20px sans-serif'>"
      "<div style='height:200px;background:rgb(0,0,255);color:#fff'>券商 web page 页面</div>"
      "<div id='second' style='height:200px'>second</div></body>",
      "");
  waitForEnd(1);
  // The picture is asked for as the view draws and comes later.
  const auto settled = [&] {
    ImagePtr shot;
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] {
          window->layoutIfNeeded();
          shot = window->snapshotWindow();
          return page_->pictureIsCurrent();
        },
        kBound));
    return shot;
  };
  auto before = settled();
  ASSERT_TRUE(before);
  Color top = before->pixelAt(static_cast<int>(before->pixelWidth() - 5), 100);
  EXPECT_GT(top.b, 0.9f);
  EXPECT_LT(top.r, 0.1f);
  const auto secondOf = [](const ImagePtr& shot) {
    return shot->pixelAt(static_cast<int>(shot->pixelWidth() - 5), shot->pixelHeight() * 300 / 480);
  };
  script("document.getElementById('second').style.background='rgb(255,0,0)'");
  // Drawing never waits for the engine: until the new picture comes, the
  // last one shows (white there), and the height is the one reported.
  auto stale = window->snapshotWindow();
  EXPECT_FALSE(page_->pictureIsCurrent());
  EXPECT_GT(secondOf(stale).b, 0.9f);
  EXPECT_GE(page_->contentHeight(320), 400.0f);
  auto after = settled();
  EXPECT_GT(secondOf(after).r, 0.9f);
  EXPECT_LT(secondOf(after).b, 0.1f);
  EXPECT_GE(page_->contentHeight(320), 400.0f);
  const std::string png = ::testing::TempDir() + "engine-page.png";
  ASSERT_TRUE(window->writeWindowSnapshot(png));
  std::printf("snapshot: %s\n", png.c_str());
}

}  // namespace engine_web_page_test
}  // namespace pf

namespace pf {
namespace engine_web_page_test {

// Pages whose next document is slow to come: its bytes trickle in.
class EnginePageReloadTest : public EngineWebPageTest {
 protected:
  void SetUp() override {
    EngineWebPageTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    window_ = std::make_shared<Window>(Rect{0, 0, 320, 480});
  }
  void TearDown() override {
    WebView::setWaitViewFactory(nullptr);
    EngineWebPageTest::TearDown();
  }
  // The window as drawn now; the page is asked for its picture as it is.
  ImagePtr draw() {
    window_->layoutIfNeeded();
    return window_->snapshotWindow();
  }
  static Color middleOf(const ImagePtr& shot) { return shot->pixelAt(shot->pixelWidth() / 2, shot->pixelHeight() / 2); }
  void slowPage(const std::string& path, const std::string& html) {
    server_.on(path, testing::LoopbackReply::text(html, "text/html; charset=utf-8").trickled(0.01));
  }
  std::shared_ptr<Window> window_;
};

// A module's page loaded once before it was shown, and again as it
// appears (the user centre): the wait view goes only for a picture of the
// document loaded last taken once it was laid out; before, the engine may
// picture it blank, or still the document before.
TEST_F(EnginePageReloadTest, TheWaitViewGoesForAPictureOfTheDocumentLoadedLast) {
  WebView::setWaitViewFactory([](const Rect& bounds) {
    auto wait = std::make_shared<View>(bounds);
    wait->setBackgroundColor(Color(0.5f, 0.5f, 0.5f, 1));
    return wait;
  });
  view_->loadRequest(HttpRequest::get(writePage("first.html", "<body style='background:rgb(0,0,255)'>first</body>")));
  waitForEnd(1);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return page_->contentHeight(320) > 0; }, kBound)) << "no height told";
  slowPage("/again.html", "<body style='margin:0;background:rgb(255,0,0)'>again</body>");
  view_->loadRequest(HttpRequest::get(server_.url("/again.html")));
  window_->setRootView(view_);
  window_->makeKeyAndVisible();
  ImagePtr shot;
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] {
        shot = draw();
        return !view_->waitView();
      },
      kBound))
      << "the page never showed";
  const Color shown = middleOf(shot);
  EXPECT_TRUE(shown.r > 0.9f && shown.g < 0.1f && shown.b < 0.1f)
      << "the wait view went for another picture: " << shown.r << " " << shown.g << " " << shown.b;
}

// A tap on the picture of a document that is loading again in its place
// (its URL but for the query, as a module's page that reloads as it
// appears) reaches the new one once it is there, and the page's own move
// to a fragment of its document keeps the page taking taps and drawing.
TEST_F(EnginePageReloadTest, ATapWhileTheDocumentLoadsAgainReachesIt) {
  const std::string button =
      "<button id='b' style='position:absolute;left:0;top:100px;width:320px;height:80px' onclick=\"var d = "
      "document.body.dataset; d.n = +(d.n || 0) + 1; d.taps = d.n + ' ' + document.title\">tap</button>";
  window_->setRootView(view_);
  window_->makeKeyAndVisible();
  server_.on("/page.html", testing::LoopbackReply::text("<title>old</title><body>" + button + "</body>", "text/html"));
  view_->loadRequest(HttpRequest::get(server_.url("/page.html?key=1")));
  waitForEnd(1);
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] {
        draw();
        return page_->drawsCurrentDocument() && !view_->holdsInput();
      },
      kBound));
  slowPage("/page.html", "<title>new</title><body style='margin:0'>" + button +
                             "<a id='f' href='#there' style='position:absolute;top:300px'>there</a></body>");
  view_->loadRequest(HttpRequest::get(server_.url("/page.html?key=2")));
  draw();
  EXPECT_TRUE(view_->holdsInput()) << "the old document's picture shows while the new one loads";
  const auto tap = [&](Point p) {
    window_->sendTouches(TouchPhase::Began, {{1, p}});
    window_->sendTouches(TouchPhase::Ended, {{1, p}});
  };
  tap({160, 140});
  EXPECT_TRUE(RunLoop::main().runUntil(
      [&] {
        draw();
        return script("document.title + ':' + document.body.getAttribute('data-taps')") == "new:1 new";
      },
      kBound))
      << script("document.title + ':' + document.body.getAttribute('data-taps')");

  // The link moves the page to a fragment of the same document: nothing is
  // held after it, the next tap is the document's at once.
  tap({20, 310});
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return script("location.hash") == "#there"; }, kBound));
  draw();
  EXPECT_FALSE(view_->holdsInput());
  EXPECT_FALSE(page_->isLoading());
  tap({160, 140});
  RunLoop::main().drain();
  EXPECT_EQ(script("document.body.getAttribute('data-taps')"), "2 new");
}

}  // namespace engine_web_page_test
}  // namespace pf

namespace pf {
namespace engine_web_page_test {

// A module's page whose head script never comes, loaded at the start and
// loaded again as it appears: the document on its way out, its parse cut
// short by the new load, still tells of its height, which is not the new
// document's. The new one has drawn nothing of its own: the picture the
// engine gives of it (blank, however often it is asked) is not the page
// shown, so the wait view stays over it and its owner's way back is taken
// at once, seconds into the wait, every time.
TEST_F(EnginePageReloadTest, APageWhoseHeadScriptNeverComesNeverShowsAndItsWayBackLeads) {
  WebView::setWaitViewFactory([](const Rect& bounds) { return std::make_shared<View>(bounds); });
  int left = 0;
  view_->setWayBack([&] { ++left; }, "home");
  // A loopback port that takes connections (the system does, into its
  // backlog) and never answers them.
  const int silent = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(silent, 64), 0);
  ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string never = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/never.js";
  const std::string page = writePage(
      "stalled.html", "<html><head><script src='" + never + "'></script></head><body>never shown</body></html>");
  window_->setRootView(view_);
  window_->makeKeyAndVisible();
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    left = 0;
    const std::string stalled = "?key=" + std::to_string(2 * round);
    view_->loadRequest(HttpRequest::get(page + stalled));
    // Until its parse stops at the head script: the document is there,
    // still loading.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return script("location.search + ' ' + document.readyState") == stalled + " loading"; }, kBound))
        << "the stalled document never came";
    view_->loadRequest(HttpRequest::get(page + "?key=" + std::to_string(2 * round + 1)));
    // Three seconds of a person looking: the page is asked for its picture
    // again and again (a script run makes it ask).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    RunLoop::main().runUntil(
        [&] {
          script("1");
          draw();
          return std::chrono::steady_clock::now() > until;
        },
        kBound);
    EXPECT_FALSE(page_->drawsCurrentDocument());
    EXPECT_TRUE(view_->waitView()) << "the wait view left for a blank picture";
    EXPECT_TRUE(view_->tapPageBack());
    EXPECT_EQ(left, 1) << "Escape led nowhere";
  }
  close(silent);
}

// A page whose next document fails before the engine shows it (its file
// gone, as a screen that loads its page again on each appearance may
// meet): the engine shows the document before, live, and so does the page:
// it takes taps and its way back again. A first document that fails has
// nothing to show: the wait view and the owner's way back stay.
TEST_F(EnginePageReloadTest, APageWhoseNextLoadFailsIsTheOneBeforeAgain) {
  WebView::setWaitViewFactory([](const Rect& bounds) { return std::make_shared<View>(bounds); });
  int left = 0;
  view_->setWayBack([&] { ++left; }, "home");
  window_->setRootView(view_);
  window_->makeKeyAndVisible();
  const std::string missing = "file://" + folder_ + "/gone.html";

  view_->loadRequest(HttpRequest::get(missing + "?key=1"));
  waitForEnd(1);
  testing::lookAWhile(*window_, [&] { script("1"); });
  EXPECT_TRUE(view_->waitView()) << "a failed first load left its wait view";
  EXPECT_TRUE(view_->tapPageBack());
  EXPECT_EQ(left, 1);

  view_->loadRequest(HttpRequest::get(writePage(
      "shown.html",
      "<body style='margin:0' data-log=''><a id='back' href='#' onclick=\"document.body.dataset.log += 'back'\""
      " style='position:absolute;top:0;width:88px;height:44px'>back</a>"
      "<button style='position:absolute;top:100px;width:320px;height:80px'"
      " onclick=\"document.body.dataset.log += 'tap '\">tap</button></body>")));
  waitForEnd(2);
  waitForPicture(*window_);
  view_->loadRequest(HttpRequest::get(missing + "?key=2"));
  waitForEnd(3);
  EXPECT_EQ(recorder_->events.back(), "fail -1100");
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] {
        draw();
        return !view_->holdsInput();
      },
      kBound))
      << "the page shown before takes no tap";
  EXPECT_FALSE(view_->waitView());
  window_->sendTouches(TouchPhase::Began, {{1, {160, 140}}});
  window_->sendTouches(TouchPhase::Ended, {{1, {160, 140}}});
  RunLoop::main().drain();
  ASSERT_TRUE(view_->pageBackControl()) << "its way back is gone";
  EXPECT_TRUE(view_->tapPageBack());
  EXPECT_EQ(script("document.body.dataset.log"), "tap back");
  EXPECT_EQ(left, 1);
}

// The web process of this test's page (its child named so), or 0.
pid_t webProcessOf(pid_t parent) {
  pid_t found = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::optional<std::string> stat = files::read(entry.path().string() + "/stat");
    if (!stat) continue;
    // "pid (comm) state ppid ...": the name may hold blanks, not ")".
    const size_t open = stat->find('('), close = stat->rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string comm = stat->substr(open + 1, close - open - 1);
    int ppid = 0;
    if (std::sscanf(stat->c_str() + close + 1, " %*c %d", &ppid) != 1 || ppid != parent) continue;
    if (comm.rfind("WebKitWebProces", 0) == 0) found = static_cast<pid_t>(std::stoi(name));
  }
  return found;
}

// Pages that keep a person waiting: a script that never returns, a way back
// that does nothing, a web process that ends.
class EngineBusyPageTest : public EnginePageReloadTest {
 protected:
  void SetUp() override {
    EnginePageReloadTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    WebView::setWaitViewFactory([](const Rect& bounds) { return std::make_shared<View>(bounds); });
    WebView::setFailedViewFactory([](const Rect& bounds) { return std::make_shared<View>(bounds); });
    view_->setWayBack([this] { ++left_; }, "home");
    window_->setRootView(view_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    WebView::setFailedViewFactory(nullptr);
    EnginePageReloadTest::TearDown();
  }
  // A page with its way back (whose click is `back`) and a button.
  std::string page(const std::string& name, const std::string& back) {
    return writePage(name, "<body style='margin:0' data-log=''><a id='back' " + back +
                               " style='position:absolute;top:0;width:88px;height:44px'>back</a>"
                               "<button style='position:absolute;top:100px;width:320px;height:80px'"
                               " onclick=\"document.body.dataset.log += 'tap '\">tap</button></body>");
  }
  void show(const std::string& url, int ends) {
    view_->loadRequest(HttpRequest::get(url));
    waitForEnd(ends);
    waitForPicture(*window_);
  }
  void click(Point at) {
    window_->sendTouches(TouchPhase::Began, {{1, at}});
    window_->sendTouches(TouchPhase::Ended, {{1, at}});
  }
  int left_ = 0;
};

// A page whose script never returns: a tap on it and on its way back are
// sent and not waited for, and the way back, not taken by the page in
// time, is the owner's; the page's process is ended then, so that the tap
// held behind the script never comes. The next document shows and takes
// its taps.
TEST_F(EngineBusyPageTest, APageWhoseScriptNeverReturnsKeepsNoOneWaiting) {
  show(page("loops.html", "onclick=\"document.body.dataset.log += 'back '\""), 1);
  script("setTimeout(function () { for (;;) {} }, 0); 1");
  click({160, 140});
  click({44, 22});
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return left_ == 1; }, kBound)) << "the owner's way back was not taken";
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder_->ends == 2; }, kBound)) << "the page did not end";
  EXPECT_EQ(recorder_->events.back(), "fail -1");
  draw();
  EXPECT_TRUE(view_->failedView()) << "the dead page is shown";
  EXPECT_TRUE(view_->waitBackControl());
  show(page("next.html", "onclick=\"document.body.dataset.log += 'back '\""), 3);
  EXPECT_FALSE(view_->failedView());
  click({160, 140});
  view_->tapPageBack();
  EXPECT_EQ(script("document.body.dataset.log"), "tap back ");
  EXPECT_EQ(left_, 1);
}

// A way back the page takes no click on, or whose click fails (its
// scripts missing), is the owner's; one that works is the page's.
TEST_F(EngineBusyPageTest, AWayBackThatDoesNothingIsTheOwners) {
  struct Case {
    const char* name;
    const char* back;
    int owners;
    const char* log;
  };
  int ends = 0;
  for (const Case& c : {
           Case{"its click handler", "onclick=\"document.body.dataset.log += 'back'\"", 0, "back"},
           Case{"a link", "href='#top'", 0, ""},
           Case{"no click handler", "", 1, ""},
           Case{"a click handler that fails", "onclick=\"juyuePages.home()\"", 1, ""},
       }) {
    SCOPED_TRACE(c.name);
    left_ = 0;
    ++ends;
    show(page("back" + std::to_string(ends) + ".html", c.back), ends);
    click({44, 22});
    EXPECT_EQ(script("document.body.dataset.log"), c.log);
    RunLoop::main().drain();
    EXPECT_EQ(left_, c.owners) << "by a finger";
    installManualClock(uptime() + 10);  // no double tap with the next
    EXPECT_TRUE(view_->tapPageBack());
    script("1");
    RunLoop::main().drain();
    EXPECT_EQ(left_, 2 * c.owners) << "by Escape";
  }
}

// The web process ends (it crashed) while a page shows, then the next
// document fails before it shows: nothing of the dead page comes back; the
// page says it cannot show, with the owner's way back.
TEST_F(EngineBusyPageTest, AfterTheWebProcessEndedAFailedLoadShowsNothingOfTheDeadPage) {
  std::atomic<bool> heard{false};
  const auto previous = setLogSink([&](std::string_view line) {
    if (line.find("webengine: the web process of") != std::string_view::npos) heard = true;
  });
  show(page("shown.html", "onclick=\"document.body.dataset.log += 'back '\""), 1);
  const pid_t web = webProcessOf(getpid());
  ASSERT_NE(web, 0) << "no web process found";
  ::kill(web, SIGKILL);
  const bool ended = RunLoop::main().runUntil([&] { return heard.load(); }, kBound);
  setLogSink(previous);
  ASSERT_TRUE(ended) << "its end was not heard";
  const int before = recorder_->ends;
  view_->loadRequest(HttpRequest::get("file://" + folder_ + "/gone.html"));
  waitForEnd(before + 1);
  EXPECT_EQ(recorder_->events.back(), "fail -1100");
  for (int turn = 0; turn < 5; ++turn) {
    script("1");
    draw();
  }
  EXPECT_TRUE(view_->holdsInput()) << "the dead page takes taps";
  EXPECT_TRUE(view_->failedView());
  EXPECT_TRUE(view_->tapPageBack());
  EXPECT_EQ(left_, 1);
}

// The application loads the document shown with another fragment (a
// one-page application's route, as the login form's way back does): the
// engine moves within the document and tells of no load; it is the
// document shown, with its new route, and takes taps. So is a reload of a
// document with a fragment.
TEST_F(EngineBusyPageTest, AnApplicationLoadThatMovesOnlyTheFragmentIsTheDocumentShown) {
  const std::string url = page("routes.html", "onclick=\"document.body.dataset.log += 'back '\"");
  show(url + "?key=1#!/account/login.html", 1);
  view_->loadRequest(HttpRequest::get(url + "?key=1#!/account/userCenter.html"));
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] {
        draw();
        return !view_->holdsInput() && script("location.hash") == "#!/account/userCenter.html";
      },
      kBound))
      << "the document never showed again";
  click({160, 140});
  view_->reload();
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] {
        draw();
        return !view_->holdsInput();
      },
      kBound));
  click({160, 140});
  EXPECT_EQ(script("document.body.dataset.log"), "tap tap ");
}

}  // namespace engine_web_page_test
}  // namespace pf
