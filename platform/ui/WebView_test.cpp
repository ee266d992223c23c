#include "platform/ui/WebView.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/UrlEncoding.h"
#include "platform/testing/LatePage.h"
#include "platform/ui/Button.h"
#include "platform/ui/RecordingWebPage.h"
#include "platform/ui/URLComponents.h"
#include "platform/ui/URLSchemeRegistry.h"
#include "platform/ui/Window.h"

namespace pf {
namespace web_view_test {

// A "js-invoke" handler as the page bridge builds one: object in the user
// part, operation in the password part, a JSON array of arguments in the
// host part; the answer is {"result": ...} as text/plain.
struct Invoke : URLSchemeHandler {
  std::vector<std::string> calls;
  std::vector<std::string> askedBy;  // requestingDocumentURL of each load
  std::vector<bool> onMainThread;
  bool canHandle(const HttpRequest& r) const override { return URLComponents::schemeOf(r.url) == "js-invoke"; }
  void startLoading(const HttpRequest& r, URLLoadingClient& client) override {
    auto parts = URLComponents::parse(r.url);
    onMainThread.push_back(RunLoop::main().isMainThread());
    askedBy.push_back(r.requestingDocumentURL);
    auto args = nlohmann::json::parse(percentDecode(parts->host), nullptr, false);
    calls.push_back(parts->user.value_or("") + "." + parts->password.value_or("") + " " + args.dump());
    std::string body = nlohmann::json{{"result", "ok:" + args[0].get<std::string>()}}.dump(4);
    URLResponse response;
    response.mimeType = "text/plain";
    response.expectedContentLength = static_cast<int64_t>(body.size());
    response.cacheAllowed = false;
    client.didReceiveResponse(response);
    client.didLoadData(body);
    client.didFinishLoading();
  }
};

struct Watch : WebViewDelegate {
  std::vector<std::string> calls;
  std::string veto;
  bool shouldStartLoadWithRequest(WebView&, const HttpRequest& r, NavigationType t) override {
    calls.push_back("should " + r.url + " " + std::to_string(static_cast<int>(t)));
    return veto.empty() || URLComponents::schemeOf(r.url) != veto;
  }
  void webViewDidStartLoad(WebView&) override { calls.emplace_back("start"); }
  void webViewDidFinishLoad(WebView&) override { calls.emplace_back("finish"); }
  void didFailLoadWithError(WebView&, const WebError& e) override { calls.push_back("fail " + std::to_string(e.code)); }
};

class WebViews : public ::testing::Test {
 protected:
  void SetUp() override {
    URLSchemeRegistry::instance().removeAll();
    installManualClock(100);
    web = std::make_shared<WebView>(Rect{0, 0, 320, 400});
    watch = std::make_shared<Watch>();
    web->setDelegate(watch);
    page = web->recordingPage();
  }
  void TearDown() override { URLSchemeRegistry::instance().removeAll(); }
  // Runs the loop until `done` (the URL-loading thread answers on it).
  void until(const std::function<bool()>& done) { ASSERT_TRUE(RunLoop::main().runUntil(done, 5)); }
  std::shared_ptr<WebView> web;
  std::shared_ptr<Watch> watch;
  std::shared_ptr<RecordingWebPage> page;
};

const std::string kCall = "js-invoke://external:callFunction@" + percentEncode(R"(["SetStoragePlugin","{\"a\":1}"])");

TEST_F(WebViews, AJsInvokeRequestReachesTheHandlerAndItsBodyComesBackToThePage) {
  auto invoke = std::make_shared<Invoke>();
  URLSchemeRegistry::instance().registerHandler(invoke);
  page->fetch(kCall);
  until([&] { return !page->received().empty(); });
  EXPECT_EQ(invoke->calls, (std::vector<std::string>{R"(external.callFunction ["SetStoragePlugin","{\"a\":1}"])"}));
  EXPECT_EQ(invoke->onMainThread, (std::vector<bool>{false}));  // on the URL-loading thread
  const auto& got = page->received().front();
  ASSERT_TRUE(got.result.ok());
  EXPECT_EQ(got.result.body, "{\n    \"result\": \"ok:SetStoragePlugin\"\n}");
  EXPECT_EQ(got.result.response.mimeType, "text/plain");
  EXPECT_FALSE(got.result.response.cacheAllowed);
  EXPECT_EQ(page->events().back().kind, "received");
  EXPECT_TRUE(watch->calls.empty());  // a page's own request is no navigation

  // As a navigation the delegate is asked first and the answer becomes the document.
  page->navigate(kCall);
  until([&] { return watch->calls.size() >= 3; });
  EXPECT_EQ(watch->calls, (std::vector<std::string>{"should " + kCall + " 0", "start", "finish"}));
  ASSERT_TRUE(page->currentLoad());
  EXPECT_EQ(page->currentLoad()->kind, WebLoad::Kind::Data);
  EXPECT_EQ(page->currentLoad()->mimeType, "text/plain");
  EXPECT_EQ(page->currentLoad()->content, got.result.body);
  EXPECT_EQ(invoke->calls.size(), 2u);
}

TEST_F(WebViews, TheDelegateCanVetoANavigationAndUnknownSchemesFail) {
  auto invoke = std::make_shared<Invoke>();
  URLSchemeRegistry::instance().registerHandler(invoke);
  watch->veto = "pmbrscheme";
  page->navigate("pmbrscheme://__PMBR_QUEUE_MESSAGE__/");
  RunLoop::main().drain();
  EXPECT_EQ(watch->calls.size(), 1u);  // asked, refused, nothing more
  EXPECT_TRUE(page->loads().empty());

  page->fetch("ftp://example.com/file");
  until([&] { return !page->received().empty(); });
  EXPECT_EQ(page->received().front().result.error->code, WebError::kUnsupportedURL);

  // A handler that answers nothing fails the load instead of hanging it.
  struct Silent : URLSchemeHandler {
    bool canHandle(const HttpRequest& r) const override { return URLComponents::schemeOf(r.url) == "silent"; }
    void startLoading(const HttpRequest&, URLLoadingClient&) override {}
  };
  URLSchemeRegistry::instance().registerHandler(std::make_shared<Silent>());
  watch->calls.clear();
  web->loadRequest(HttpRequest::get("silent://x"));
  until([&] { return watch->calls.size() >= 3; });
  EXPECT_EQ(watch->calls[1], "start");
  EXPECT_EQ(watch->calls[2], "fail " + std::to_string(WebError::kZeroByteResource));
}

TEST_F(WebViews, LoadsOfFilesTextsAndBytesAreRecordedAndReported) {
  const std::string dir = files::join(Folders::tmp(), "www");
  files::makeDirs(dir);
  ASSERT_TRUE(files::atomicWrite(files::join(dir, "index.html"), "<html></html>"));
  const std::string page1 = "file://" + dir + "/index.html?key=123#!/account/userCenter.html";
  web->loadRequest(HttpRequest::get(page1));
  web->loadRequest(HttpRequest::get("file://" + dir + "/missing.html"));
  RunLoop::main().drain();
  // The second load took over before the first reported anything.
  EXPECT_EQ(watch->calls,
            (std::vector<std::string>{"should " + page1 + " 5", "should file://" + dir + "/missing.html 5", "start",
                                      "fail " + std::to_string(WebError::kFileDoesNotExist)}));
  watch->calls.clear();
  web->loadRequest(HttpRequest::get(page1));
  RunLoop::main().drain();
  EXPECT_EQ(watch->calls.back(), "finish");
  EXPECT_EQ(web->request()->url, page1);

  web->loadHTMLString("<p>资讯</p>", "file:///bundle/");
  web->loadData("{}", "application/json", "utf-8", "");
  RunLoop::main().drain();
  ASSERT_EQ(page->loads().size(), 5u);
  EXPECT_EQ(page->loads()[3].kind, WebLoad::Kind::HTML);
  EXPECT_EQ(page->loads()[3].baseURL, "file:///bundle/");
  EXPECT_EQ(page->loads()[4].mimeType, "application/json");
  EXPECT_EQ(page->loads()[4].textEncodingName, "utf-8");
  EXPECT_EQ(web->request()->url, "about:blank");

  // The page's own files can be fetched too.
  page->fetch("file://" + dir + "/index.html");
  until([&] { return !page->received().empty(); });
  EXPECT_EQ(page->received().front().result.body, "<html></html>");
  EXPECT_EQ(page->received().front().result.response.mimeType, "text/html");
}

TEST_F(WebViews, ScriptsGoToThePageInOrderAndAnswerFromAnyThread) {
  page->answer("typeof external == 'object'", "true");
  page->setScriptHandler([](const std::string& s) { return s == "external._fetchQueue();" ? "[]" : ""; });
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("typeof external == 'object'"), "true");
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("external._fetchQueue();"), "[]");
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("videoSuccess();"), "");
  std::string fromWorker;
  std::thread worker([&] { fromWorker = web->stringByEvaluatingJavaScriptFromString("typeof external == 'object'"); });
  until([&] { return !fromWorker.empty(); });
  worker.join();
  EXPECT_EQ(fromWorker, "true");
  EXPECT_EQ(page->scripts(), (std::vector<std::string>{"typeof external == 'object'", "external._fetchQueue();",
                                                       "videoSuccess();", "typeof external == 'object'"}));
}

TEST_F(WebViews, SchemeLoadsCarryTheDocumentThatAskedSetByTheWebViewNotThePage) {
  auto invoke = std::make_shared<Invoke>();
  URLSchemeRegistry::instance().registerHandler(invoke);
  const std::string dir = files::join(Folders::tmp(), "asked");
  files::makeDirs(dir);
  ASSERT_TRUE(files::atomicWrite(files::join(dir, "index.html"), "<html></html>"));
  const std::string file = "file://" + dir + "/index.html?key=1#!/a.html";
  auto fetchOnce = [&] {
    size_t before = page->received().size();
    page->fetch(kCall);
    until([&] { return page->received().size() > before; });
  };

  fetchOnce();  // before any document
  web->loadRequest(HttpRequest::get(file));
  RunLoop::main().drain();
  EXPECT_EQ(web->documentURL(), file);
  fetchOnce();
  web->loadRequest(HttpRequest::get("http://127.0.0.1:1/remote.html"));
  fetchOnce();
  // Texts and bytes have no document URL, whatever base URL they borrow.
  web->loadHTMLString("<p></p>", file);
  fetchOnce();
  web->loadData("<p></p>", "text/html", "utf-8", file);
  fetchOnce();
  // The app's own scheme load names no document; the answer it shows does,
  // and a navigation of that page names it.
  HttpRequest spoofed = HttpRequest::get(kCall);
  spoofed.requestingDocumentURL = file;
  web->loadRequest(spoofed);
  until([&] { return web->documentURL() == kCall; });
  page->navigate(kCall);
  until([&] { return invoke->askedBy.size() == 7; });
  EXPECT_EQ(invoke->askedBy, (std::vector<std::string>{"", file, "http://127.0.0.1:1/remote.html", "", "", "", kCall}));
}

// A page that says where its way back is, and where it was tapped.
struct PageWithBack : RecordingWebPage {
  std::vector<Point> taps;
  bool tap(Point p) override {
    taps.push_back(p);
    return false;
  }
};

TEST_F(WebViews, ADocumentsWayBackIsAViewOfItsOwnThatPassesTapsToThePage) {
  auto back = std::make_shared<PageWithBack>();
  back->setElementRect("back", Rect{8, 420, 60, 30});  // below the first screenful
  web->setPage(back);
  web->setAccessibilityIdentifier("web.mall");
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 400});
  window->setRootView(web);
  window->makeKeyAndVisible();
  web->loadHTMLString("<a id='back'>返回</a>", "");
  EXPECT_FALSE(web->pageBackControl()) << "not before the document loaded";
  until([&] { return watch->calls.size() >= 3; });
  auto control = web->pageBackControl();
  ASSERT_TRUE(control);
  EXPECT_EQ(control->accessibilityIdentifier(), "web.mall.back");
  EXPECT_EQ(control->superview(), web->scrollView()) << "it scrolls with the document";
  EXPECT_EQ(control->frame(), (Rect{8, 420, 60, 30}));

  // Scrolled into view, a finger on it is a tap on the page's element.
  web->layoutIfNeeded();
  web->scrollView()->setContentOffset({0, 100});
  const Point at = control->convertPoint(control->bounds().center(), nullptr);
  EXPECT_EQ(window->hitTest(at, nullptr), control);
  window->sendTouches(TouchPhase::Began, {{1, at}});
  window->sendTouches(TouchPhase::Ended, {{1, at}});
  RunLoop::main().drain();
  EXPECT_EQ(back->taps, (std::vector<Point>{{38, 435}}));

  // A document without one takes it away; a web view without an
  // identifier calls it plain "back".
  back->setElementRect("back", std::nullopt);
  web->loadHTMLString("<p>no way back</p>", "");
  EXPECT_FALSE(web->pageBackControl());
  until([&] { return watch->calls.size() >= 6; });
  EXPECT_FALSE(web->pageBackControl());
  web->setAccessibilityIdentifier("");
  back->setElementRect("back", Rect{0, 0, 40, 20});
  web->loadHTMLString("<a id='back'>返回</a>", "");
  until([&] { return watch->calls.size() >= 9; });
  ASSERT_TRUE(web->pageBackControl());
  EXPECT_EQ(web->pageBackControl()->accessibilityIdentifier(), "back");
}

TEST(URLParts, AuthorityPartsAndEscapesStayAsWritten) {
  auto u = URLComponents::parse("js-invoke://external:callFunction@%5B%22a%22%5D");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->scheme, "js-invoke");
  EXPECT_EQ(u->user, "external");
  EXPECT_EQ(u->password, "callFunction");
  EXPECT_EQ(u->host, "%5B%22a%22%5D");
  auto f = URLComponents::parse("file:///a/b%20c/index.html?key=1#!/x.html");
  EXPECT_EQ(f->host, "");
  EXPECT_EQ(f->path, "/a/b%20c/index.html");
  EXPECT_EQ(f->query, "key=1");
  EXPECT_EQ(f->fragment, "!/x.html");
  auto h = URLComponents::parse("http://u@a@host.cn:8080/p");
  EXPECT_EQ(h->user, "u@a");
  EXPECT_EQ(h->host, "host.cn");
  EXPECT_EQ(h->port, 8080);
  EXPECT_FALSE(URLComponents::parse("no scheme here"));
  EXPECT_EQ(URLComponents::schemeOf("JS-Invoke://x"), "JS-Invoke");
}

using testing::LatePage;

// Until its page has drawn, a loaded web view shows the wait view; the
// wheel scrolls it meanwhile and the page comes scrolled that far (within
// its own end).
TEST_F(WebViews, AWebViewWaitsCoveredUntilItsPageHasDrawnAndKeepsWhatWasScrolled) {
  auto late = std::make_shared<LatePage>();
  web->setPage(late);
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 400});
  window->setRootView(web);
  window->makeKeyAndVisible();
  WebView::setWaitViewFactory([](const Rect& bounds) { return std::make_shared<View>(bounds); });
  web->layoutIfNeeded();
  EXPECT_FALSE(web->waitView()) << "nothing to wait for before a document";

  web->loadHTMLString("<p>page</p>", "");
  web->layoutIfNeeded();
  auto wait = web->waitView();
  ASSERT_TRUE(wait);
  EXPECT_EQ(wait->frame(), web->bounds());
  EXPECT_FALSE(wait->isUserInteractionEnabled());
  EXPECT_EQ(window->hitTest({160, 200}, nullptr), web->scrollView()) << "fingers and the wheel reach the page";
  auto scroll = web->scrollView();
  scroll->setContentOffset({0, std::min(600.0f, scroll->maximumContentOffset().y)});
  EXPECT_EQ(scroll->contentOffset().y, 600) << "scrolled as the wheel does while the page is not there";

  struct Case {
    float height;
    float offset;  // where the page comes
  };
  for (const Case& c : {Case{2000, 600}, Case{700, 300}}) {
    SCOPED_TRACE(c.height);
    late->drawn = false;
    web->loadHTMLString("<p>page</p>", "");
    web->layoutIfNeeded();
    ASSERT_TRUE(web->waitView());
    scroll->setContentOffset({0, 600});
    late->draws(c.height);
    RunLoop::main().drain();
    web->layoutIfNeeded();
    EXPECT_FALSE(web->waitView());
    EXPECT_FALSE(wait->superview());
    EXPECT_EQ(scroll->contentSize().height, c.height);
    EXPECT_EQ(scroll->contentOffset().y, c.offset);
  }
  WebView::setWaitViewFactory(nullptr);
}

// Until the page shows the document it was given last, a tap on the
// picture of the one shown reaches the new document once it shows when it
// is that document loaded again (its URL but for the query), in order with
// taps on its way back; a tap on the wait view, a tap on the picture of
// another document, and what was held when another document loads or the
// view leaves the screen reach nothing.
TEST_F(WebViews, OnlyTapsOnThePictureOfTheDocumentLoadedAgainWaitForIt) {
  auto slow = std::make_shared<LatePage>();
  slow->setElementRect("back", Rect{8, 10, 60, 30});
  web->setPage(slow);
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 400});
  window->setRootView(web);
  window->makeKeyAndVisible();
  const auto tap = [&](Point p) {
    window->sendTouches(TouchPhase::Began, {{1, p}});
    window->sendTouches(TouchPhase::Ended, {{1, p}});
  };
  const auto load = [&](const std::string& url) {
    slow->current = false;
    web->loadRequest(HttpRequest::get(url));
  };
  const std::string page = "file:///b/www/index.html?key=1#!/account/userCenter.html";
  const std::string again = "file:///b/www/index.html?key=2#!/account/userCenter.html";
  const std::string other = "file:///b/www/index.html?key=3#!/account/guide.html";

  // The first document: the wait view covers the page.
  load(page);
  EXPECT_TRUE(web->holdsInput());
  tap({100, 200});
  EXPECT_TRUE(web->tapPageBack()) << "without a way back of its own, the page's waits";
  slow->draws(400);
  RunLoop::main().drain();
  EXPECT_EQ(slow->taps, (std::vector<Point>{{38, 25}})) << "the tap on the wait view reached nothing";

  // The same document loaded again over its picture.
  slow->taps.clear();
  load(again);
  EXPECT_TRUE(web->holdsInput());
  tap({100, 200});
  EXPECT_TRUE(web->tapPageBack());
  tap({50, 60});
  web->loadRequest(HttpRequest::get(again));  // handed over twice, as a page message is
  RunLoop::main().drain();
  EXPECT_TRUE(slow->taps.empty());
  slow->draws(400);
  EXPECT_TRUE(slow->taps.empty()) << "handed over in a task of its own, not while the page's picture comes";
  RunLoop::main().drain();
  EXPECT_FALSE(web->holdsInput());
  EXPECT_EQ(slow->taps, (std::vector<Point>{{100, 200}, {38, 25}, {50, 60}}));

  struct Case {
    const char* name;
    std::string url;                // loaded over the picture of `page`
    std::function<void()> between;  // after the tap, before the page shows
  };
  for (const Case& c : {Case{"another document", other, [] {}},
                        Case{"another document loaded after the tap", page, [&] { load(other); }},
                        Case{"hidden", page, [&] { web->setHidden(true); }},
                        Case{"left and opened again", page,
                             [&] {
                               web->setHidden(true);
                               load(page);
                               web->setHidden(false);
                             }},
                        Case{"out of the window", page, [&] { web->removeFromSuperview(); }}}) {
    SCOPED_TRACE(c.name);
    window->setRootView(web);
    web->setHidden(false);
    load(page);
    slow->draws(400);
    RunLoop::main().drain();
    slow->taps.clear();
    load(c.url);
    tap({100, 200});
    c.between();
    slow->draws(400);
    RunLoop::main().drain();
    EXPECT_TRUE(slow->taps.empty());
  }
}

// Each document's pictures are its own: a tap on one of them reaches only
// that document (an engine's marks mean nothing to the next document).
struct PicturedPage : LatePage {
  uint64_t shown = 0;  // the document whose picture shows
  uint64_t pictureMark() const override { return shown; }
  std::optional<bool> tapPicture(Point p, uint64_t mark) override {
    if (mark != shown) return std::nullopt;
    return tap(p);
  }
  void showsNext() {
    ++shown;
    draws(400);
  }
};

// What the finger came down on decides, even where the page shows its
// new document before the finger lifts: on the picture of the same
// document loaded again, the tap reaches the new one; on the wait view,
// nothing.
TEST_F(WebViews, ATapIsTheOneOnWhatTheFingerCameDownOn) {
  auto clock = installManualClock(100);
  auto slow = std::make_shared<PicturedPage>();
  web->setPage(slow);
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 400});
  window->setRootView(web);
  window->makeKeyAndVisible();
  const auto load = [&](const std::string& url) {
    slow->current = false;
    web->loadRequest(HttpRequest::get(url));
  };
  struct Case {
    const char* name;
    bool pictureBefore;  // the page showed a picture of its document before
    std::vector<Point> taps;
  };
  for (const Case& c :
       {Case{"on the picture of the document loaded again", true, {{120, 220}}}, Case{"on the wait view", false, {}}}) {
    SCOPED_TRACE(c.name);
    web->setPage(slow = std::make_shared<PicturedPage>());
    load("file:///b/www/index.html?key=1#!/account/userCenter.html");
    if (c.pictureBefore) {
      slow->showsNext();
      RunLoop::main().drain();
      load("file:///b/www/index.html?key=2#!/account/userCenter.html");
    }
    ASSERT_TRUE(web->holdsInput());
    clock->advance(5);
    window->sendTouches(TouchPhase::Began, {{1, {120, 220}}});
    slow->showsNext();
    RunLoop::main().drain();
    ASSERT_FALSE(web->holdsInput());
    window->sendTouches(TouchPhase::Ended, {{1, {120, 220}}});
    RunLoop::main().drain();
    EXPECT_EQ(slow->taps, c.taps);
  }
}

// A page left by a tap on its way back and opened again at once: a tap at
// the same place on its next document, as soon as that shows, is that
// document's, not the second of a double tap on the one before, whose
// picture is of a document gone.
TEST_F(WebViews, ATapOnTheNextDocumentIsItsOwnHoweverSoonAfterOneOnTheLast) {
  auto clock = installManualClock(100);
  auto paged = std::make_shared<PicturedPage>();
  web->setPage(paged);
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 400});
  window->setRootView(web);
  window->makeKeyAndVisible();
  const Point back{40, 22};
  for (const char* key : {"1", "2"}) {
    paged->current = false;
    web->loadRequest(
        HttpRequest::get(std::string("file:///b/www/xdt/index.html?key=") + key + "#!/more/firstGuide.html"));
    RunLoop::main().drain();
    paged->showsNext();
    RunLoop::main().drain();
    ASSERT_FALSE(web->holdsInput());
    window->sendTouches(TouchPhase::Began, {{1, back}});
    window->sendTouches(TouchPhase::Ended, {{1, back}});
    RunLoop::main().drain();
    clock->advance(0.2);
  }
  EXPECT_EQ(paged->taps, (std::vector<Point>{back, back}));
}

// A link tapped whose document shows at once, and a second tap at the
// same place within a double tap's time: the second is made on the picture
// the first was (the person has not seen the new document yet), so it does
// not reach what the new document has there. The application's own load
// between two taps is another matter (see the test above).
TEST_F(WebViews, TheSecondTapOfADoubleTapIsMadeOnTheFirstsPictureWhereverTheFirstLed) {
  auto clock = installManualClock(100);
  auto paged = std::make_shared<PicturedPage>();
  web->setPage(paged);
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 400});
  window->setRootView(web);
  window->makeKeyAndVisible();
  web->loadRequest(HttpRequest::get("file:///b/www/mall/index.html?key=1#!/account/mainPage.html"));
  RunLoop::main().drain();
  paged->showsNext();
  RunLoop::main().drain();
  const Point link{160, 200};
  window->sendTouches(TouchPhase::Began, {{1, link}});
  window->sendTouches(TouchPhase::Ended, {{1, link}});
  // The link leads the page on; the next document starts and shows at once.
  paged->current = false;
  paged->navigate("file:///b/www/mall/products.html");
  RunLoop::main().drain();
  paged->showsNext();
  RunLoop::main().drain();
  ASSERT_FALSE(web->holdsInput());
  clock->advance(0.2);
  window->sendTouches(TouchPhase::Began, {{1, link}});
  window->sendTouches(TouchPhase::Ended, {{1, link}});
  RunLoop::main().drain();
  EXPECT_EQ(paged->taps, (std::vector<Point>{link})) << "the second tap reached the next document";
}

// A page that says where its way back is and answers a tap there as told,
// at once or when the test says.
struct WayBackPage : LatePage {
  std::optional<WayBack> answer;  // none: the answer waits for answerNow()
  std::function<void(WayBack)> waiting;
  std::vector<Point> backTaps;
  void tapWayBack(Point p, uint64_t, double patience, std::function<void(WayBack)> told) override {
    EXPECT_EQ(patience, WebView::kWayBackPatience);
    backTaps.push_back(p);
    if (answer) return told(*answer);
    waiting = std::move(told);
  }
  void answerNow(WayBack how) {
    if (auto told = std::move(waiting)) told(how);
  }
};

// A tap on the page's way back (a finger on it, or tapPageBack as Escape
// does) is the page's; where the page does not take it (its script busy,
// its way back taking no click), the owner's way back is taken, unless the
// person left meanwhile; where the picture no longer matches, nothing.
TEST_F(WebViews, AWayBackThePageDoesNotTakeIsTheOwners) {
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 400});
  window->setRootView(web);
  window->makeKeyAndVisible();
  int left = 0;
  web->setWayBack([&] { ++left; }, "‹ 首页");
  using WayBack = WebPage::WayBack;
  struct Case {
    const char* name;
    std::optional<WayBack> answer;
    bool leftMeanwhile;
    int owners;  // times the owner's way back is taken, of the two taps
  };
  for (const Case& c : {Case{"taken", WayBack::Taken, false, 0}, Case{"refused", WayBack::Refused, false, 0},
                        Case{"takes no click", WayBack::Inert, false, 2}, Case{"busy", std::nullopt, false, 2},
                        Case{"busy, the person gone before the answer", std::nullopt, true, 0}}) {
    SCOPED_TRACE(c.name);
    left = 0;
    auto page = std::make_shared<WayBackPage>();
    page->setElementRect("back", Rect{0, 0, 88, 44});
    page->answer = c.answer;
    web->setPage(page);
    window->setRootView(web);
    web->loadHTMLString("<a id='back'>‹ 首页</a>", "");
    RunLoop::main().drain();
    page->draws(400);
    RunLoop::main().drain();
    web->layoutIfNeeded();
    ASSERT_TRUE(web->pageBackControl());
    ASSERT_FALSE(web->holdsInput());
    const auto answer = [&] {
      if (c.answer) return;
      if (c.leftMeanwhile) window->setRootView(std::make_shared<View>());
      page->answerNow(WayBack::Busy);
      if (c.leftMeanwhile) window->setRootView(web);
    };
    window->sendTouches(TouchPhase::Began, {{1, {40, 22}}});
    window->sendTouches(TouchPhase::Ended, {{1, {40, 22}}});
    RunLoop::main().drain();
    answer();
    installManualClock(uptime() + 10);  // no double tap
    EXPECT_TRUE(web->tapPageBack());
    answer();
    EXPECT_EQ(page->backTaps, (std::vector<Point>{{40, 22}, {44, 22}}));
    EXPECT_TRUE(page->taps.empty()) << "no plain tap on the way back";
    EXPECT_EQ(left, c.owners);
  }
}

// A page that cannot show what it was given: covered by the application's
// view for it (else the wait view), its input held, the owner's way back
// standing over it, labelled, and taken at once.
TEST_F(WebViews, APageThatCannotShowIsCoveredWithItsOwnersWayBack) {
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 400});
  window->setRootView(web);
  window->makeKeyAndVisible();
  WebView::setWaitViewFactory([](const Rect& bounds) { return std::make_shared<View>(bounds); });
  WebView::setFailedViewFactory([](const Rect& bounds) { return std::make_shared<View>(bounds); });
  struct Case {
    const char* name;
    std::optional<WebError> failure;  // the load's
    bool draws;
    bool wayBackOfItsOwn;
    bool ownersWayBack;
    bool cannotShow;
  };
  const WebError missing{"NSURLErrorDomain", WebError::kFileDoesNotExist, "missing", ""};
  const WebError cancelled{"NSURLErrorDomain", WebError::kCancelled, "cancelled", ""};
  for (const Case& c : {
           Case{"its file missing", missing, false, false, true, true},
           Case{"cut short by another load", cancelled, false, false, true, false},
           Case{"shown, without a way back of its own (its file empty)", std::nullopt, true, false, true, true},
           Case{"shown with its way back", std::nullopt, true, true, true, false},
           Case{"shown without one, where its owner gives none", std::nullopt, true, false, false, false},
       }) {
    SCOPED_TRACE(c.name);
    int left = 0;
    web = std::make_shared<WebView>(Rect{0, 0, 320, 400});
    window->setRootView(web);
    if (c.ownersWayBack) web->setWayBack([&] { ++left; }, "‹ 首页");
    auto page = std::make_shared<LatePage>();
    page->setElementRect("back", c.wayBackOfItsOwn ? std::optional<Rect>(Rect{0, 0, 88, 44}) : std::nullopt);
    web->setPage(page);
    if (c.failure) page->failNextLoad(*c.failure);
    web->loadHTMLString("<p>page</p>", "");
    RunLoop::main().drain();
    if (c.draws) page->draws(400);
    RunLoop::main().drain();
    web->layoutIfNeeded();
    EXPECT_EQ(static_cast<bool>(web->failedView()), c.cannotShow);
    if (!c.cannotShow) continue;
    EXPECT_FALSE(web->waitView());
    EXPECT_TRUE(web->holdsInput());
    auto back = std::dynamic_pointer_cast<Button>(web->waitBackControl());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->titleForState(Button::Normal), "‹ 首页");
    EXPECT_TRUE(web->tapPageBack());
    EXPECT_EQ(left, 1);
    // The next document, loading, is waited for again.
    web->loadHTMLString("<p>next</p>", "");
    web->layoutIfNeeded();
    EXPECT_FALSE(web->failedView());
  }
  WebView::setWaitViewFactory(nullptr);
  WebView::setFailedViewFactory(nullptr);
}

// A login form whose 登录 logs in and, a turn later, moves the page on to
// where 退出登录 stands at the same place. Its pictures come when told, each
// marked with what stood at the button then; a tap on a picture reaches the
// document only where it still has what that picture shows.
struct LoginPage : LatePage {
  const Rect button{40, 100, 240, 44};
  std::string there = "登录";         // at the button's place now
  std::vector<std::string> pictures;  // what each picture shows there (mark = index + 1)
  uint64_t shown = 0;                 // the picture drawn last
  std::vector<std::string> reached;
  void picture() {
    pictures.push_back(there);
    draws(400);
  }
  void render(GraphicsContext& ctx, const Rect& bounds) override {
    if (drawn) shown = pictures.size();
    RecordingWebPage::render(ctx, bounds);
  }
  uint64_t pictureMark() const override { return shown; }
  bool tap(Point p) override {
    if (!button.contains(p)) {
      reached.emplace_back("page");
      return false;
    }
    reached.push_back(there);
    if (there == "登录") RunLoop::main().post([this] { there = "退出登录"; });
    return false;
  }
  std::optional<bool> tapPicture(Point p, uint64_t mark) override {
    if (button.contains(p) && (mark == 0 || pictures.at(mark - 1) != there)) return std::nullopt;
    return tap(p);
  }
};

// A tap reaches what the person saw: after 登录, until the page draws
// what took its place, a tap there reaches nothing; the second tap of a
// double tap was made on the picture the first was made on, even when a
// newer one came between, and any tap on the one shown as the finger went
// down; once the person could see the new picture, its taps reach it; and
// what still stands where it did takes the tap at once.
TEST_F(WebViews, ATapActsOnThePictureThePersonSaw) {
  auto clock = installManualClock(100);
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 400});
  window->setRootView(web);
  window->makeKeyAndVisible();
  const auto tap = [&](Point p, const std::function<void()>& whileDown) {
    window->sendTouches(TouchPhase::Began, {{1, p}});
    whileDown();
    window->sendTouches(TouchPhase::Ended, {{1, p}});
    RunLoop::main().drain();
  };
  const Point enter{160, 122};
  struct Case {
    const char* name;
    double apart;     // seconds between the taps
    bool drawnAfter;  // the new picture drawn before the second tap
    Point second;     // where the second tap lands
    std::vector<std::string> reached;
    bool drawnWhileDown = false;  // the new picture drawn while the second finger is down
  };
  for (const Case& c : {
           Case{"at once", 0, false, enter, {"登录"}},
           Case{"a double tap, the new picture drawn between", 0.3, true, enter, {"登录"}},
           Case{"a second later on the picture of the form", 1, false, enter, {"登录"}},
           Case{"a second later on the new picture", 1, true, enter, {"登录", "退出登录"}},
           Case{"at once, 12 points away", 0, true, {160, 134}, {"登录", "退出登录"}},
           Case{"at once, where nothing took the place", 0, false, {160, 300}, {"登录", "page"}},
           Case{"a second later, the new picture drawn as the finger lifts", 1, false, enter, {"登录"}, true},
       }) {
    SCOPED_TRACE(c.name);
    auto login = std::make_shared<LoginPage>();
    web->setPage(login);
    web->loadRequest(HttpRequest::get("file:///b/www/index.html#!/account/login.html"));
    login->picture();
    RunLoop::main().drain();
    ASSERT_FALSE(web->holdsInput());
    clock->advance(5);  // long after the last case's taps

    tap(enter, [] {});
    ASSERT_EQ(login->there, "退出登录") << "the page moved on under the picture of the form";
    if (c.drawnAfter) login->picture();
    RunLoop::main().drain();
    clock->advance(c.apart);
    tap(c.second, [&] {
      if (!c.drawnWhileDown) return;
      login->picture();
      RunLoop::main().drain();
    });
    EXPECT_EQ(login->reached, c.reached);
  }
}

// With a way back of its owner's, leaving a page that does not show its
// document waits for nothing: the page's way back and a control of the
// view's own where it stands lead there at once, and what was held goes.
// Once the page shows its document, its way back is the page's again.
TEST_F(WebViews, TheOwnersWayBackIsTakenAtOnceWhileThePageDoesNotShow) {
  auto slow = std::make_shared<LatePage>();
  slow->setElementRect("back", Rect{8, 10, 60, 30});
  web->setPage(slow);
  web->setAccessibilityIdentifier("web.mall");
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 400});
  window->setRootView(web);
  window->makeKeyAndVisible();
  WebView::setWaitViewFactory([](const Rect& bounds) { return std::make_shared<View>(bounds); });
  int left = 0;
  web->setWayBack([&] { ++left; }, "back home");
  const auto tap = [&](Point p) {
    window->sendTouches(TouchPhase::Began, {{1, p}});
    window->sendTouches(TouchPhase::Ended, {{1, p}});
  };
  const std::string page = "file:///b/www/mall.html?key=1#!/account/mainPage.html";

  struct Case {
    const char* name;
    bool drawnBefore;  // a picture of the document shows, or the wait view
    std::function<void()> leave;
  };
  for (const Case& c : {Case{"Escape on the wait view", false, [&] { EXPECT_TRUE(web->tapPageBack()); }},
                        Case{"a click on the way back's place", false,
                             [&] {
                               tap({30, 22});
                             }},
                        Case{"Escape over the picture", true, [&] { EXPECT_TRUE(web->tapPageBack()); }},
                        Case{"a click over the picture", true, [&] {
                               tap({30, 22});
                             }}}) {
    SCOPED_TRACE(c.name);
    left = 0;
    slow->taps.clear();
    slow->drawn = c.drawnBefore;
    slow->current = false;
    web->loadRequest(HttpRequest::get(page));
    web->layoutIfNeeded();
    auto control = std::dynamic_pointer_cast<Button>(web->waitBackControl());
    ASSERT_TRUE(control);
    EXPECT_EQ(control->accessibilityIdentifier(), "web.mall.wait.back");
    EXPECT_EQ(control->frame(), WebView::kWayBackPlace);
    EXPECT_EQ(control->currentTitle(), c.drawnBefore ? "" : "back home")
        << "labelled over the wait view, clear over the page's own";
    EXPECT_EQ(window->hitTest({30, 22}, nullptr), control);
    tap({100, 200});
    c.leave();
    EXPECT_EQ(left, 1);
    slow->draws(400);
    RunLoop::main().drain();
    web->layoutIfNeeded();
    EXPECT_TRUE(slow->taps.empty()) << "nothing held reaches a page the person left";
    EXPECT_FALSE(web->waitBackControl());
  }
  left = 0;
  EXPECT_TRUE(web->tapPageBack());
  EXPECT_EQ(left, 0);
  EXPECT_EQ(slow->taps, (std::vector<Point>{{38, 25}})) << "the page's own way back, once it shows";
  WebView::setWaitViewFactory(nullptr);
}

}  // namespace web_view_test
}  // namespace pf
