#include "platform/webengine/DeferredEngineWebPage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/glib/GLibEventSource.h"
#include "platform/testing/LoopbackServer.h"
#include "platform/testing/VirtualDisplay.h"
#include "platform/ui/Application.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "platform/webengine/EngineWebPage.h"
#include "platform/webengine/WebEngine.h"

namespace pf {
namespace deferred_engine_web_page_test {

// How long a test gives the engine for what it waits on before it gives
// up (a busy machine starts web processes slowly); a wait that is met
// returns at once.
constexpr double kBound = 120;
// Longer than a page held back takes to look again, far shorter than
// DeferredEngineWebPage::kFirstLoadSeconds.
constexpr double kMoment = 0.1;

struct Loads : WebViewDelegate {
  void webViewDidStartLoad(WebView&) override { ++starts; }
  void webViewDidFinishLoad(WebView&) override { ++finishes; }
  void didFailLoadWithError(WebView&, const WebError&) override { ++fails; }
  int starts = 0, finishes = 0, fails = 0;
};

// A web view whose page waits for the engine.
struct Waiting {
  std::shared_ptr<DeferredEngineWebPage> page = DeferredEngineWebPage::create();
  std::shared_ptr<WebView> view = std::make_shared<WebView>(Rect{0, 0, 320, 480});
  std::shared_ptr<Loads> loads = std::make_shared<Loads>();
  Waiting() {
    view->setPage(page);
    view->setDelegate(loads);
  }
  ~Waiting() { view->setPage(nullptr); }
};

// Named with the engine's other tests, which the sanitizer pass leaves out
// (the engine's libraries are not instrumented). Time on the run loop's
// clock moves only when a test moves it, so what a page waits for (a load,
// a finger, an animation) is told apart from the time it may wait at most.
class EngineWebPageDeferred : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!testing::ensureDisplay(why)) {
      if (std::getenv("JUYUE_ENGINE_TESTS_REQUIRED")) FAIL() << "no display: " << why;
      GTEST_SKIP() << "web engine tests skipped: " << why;
    }
    DeferredEngineWebPage::reset();
    Application::shared().reset();
    clock = installManualClock(1700000000);
    folder = files::join(Folders::home(), "pages");
    files::makeDirs(folder);
  }
  void TearDown() override {
    GLibNestedWait::setCutShort(false);
    DeferredEngineWebPage::reset();
    Application::shared().reset();
    RunLoop::main().reset();
  }

  HttpRequest page(const std::string& name) {
    files::atomicWrite(files::join(folder, name + ".html"),
                       "<title>" + name + "</title><a id='back'>back</a><p>" + name + "</p>");
    return HttpRequest::get("file://" + files::join(folder, name + ".html"));
  }
  bool startEngine() {
    std::string why;
    if (DeferredEngineWebPage::start(&why)) return true;
    if (std::getenv("JUYUE_ENGINE_TESTS_REQUIRED")) ADD_FAILURE() << "web engine unavailable: " << why;
    return false;
  }
  // The run loop's clock moves on; the timers due on the way fire.
  void pass(double seconds) { clock->advance(seconds); }

  std::shared_ptr<ManualClock> clock;
  std::string folder;
};

TEST_F(EngineWebPageDeferred, PagesMadeBeforeTheEngineLoadWhatTheyWereGivenOnceItStartsOneAtATime) {
  // A server that holds its page back until the test lets it go (or ends).
  testing::LoopbackServer server;
  std::promise<void> letGo;
  server.on("/held.html", [held = letGo.get_future().share()](const testing::RecordedRequest&) {
    held.wait_for(std::chrono::duration<double>(kBound));
    return testing::LoopbackReply::text("<title>held</title><p>held</p>", "text/html");
  });
  // Web views with pages that wait for the engine, in the order made: one
  // loads the held document, one loads a document, stops, and loads
  // another, one (shown in the window) loads a document, and so does the
  // last.
  Waiting held, second, shown, last;
  held.view->loadRequest(HttpRequest::get(server.url("/held.html")));
  second.view->loadRequest(page("dropped"));
  second.view->stopLoading();
  second.view->loadRequest(page("second"));
  shown.view->loadRequest(page("shown"));
  last.view->loadRequest(page("last"));
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
  window->makeKeyAndVisible();
  window->addSubview(shown.view);
  window->snapshotWindow();
  // Nothing shows, nothing loads, a script has no document to answer.
  for (int i = 0; i < 3; ++i) RunLoop::main().runOnce(0);
  for (auto* waiting : {&held, &second, &shown, &last}) EXPECT_FALSE(waiting->page->page());
  EXPECT_EQ(held.loads->starts + second.loads->starts + shown.loads->starts + last.loads->starts, 0);
  EXPECT_EQ(second.view->stringByEvaluatingJavaScriptFromString("document.title"), "");
  EXPECT_EQ(second.page->contentHeight(320), 0);

  if (!startEngine()) GTEST_SKIP() << "web engine tests skipped";
  // The page the window shows first, in a turn of its own: making one
  // takes the main thread a while, and the window draws between two.
  EXPECT_FALSE(shown.page->page());
  RunLoop::main().runOnce(0);
  EXPECT_TRUE(shown.page->page());
  EXPECT_FALSE(held.page->page());
  // While a finger is down, the others wait, even once it has loaded and
  // longer than a load or an animation holds them.
  window->sendTouches(TouchPhase::Began, {{1, {160, 240}}});
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return shown.loads->finishes == 1; }, kBound));
  pass(DeferredEngineWebPage::kFirstLoadSeconds + DeferredEngineWebPage::kAnimationSeconds);
  EXPECT_FALSE(held.page->page());
  window->sendTouches(TouchPhase::Ended, {{1, {160, 240}}});
  // Then in the order they were made. The next waits while the one before
  // loads, up to kFirstLoadSeconds...
  pass(kMoment);
  ASSERT_TRUE(held.page->page());
  pass(DeferredEngineWebPage::kFirstLoadSeconds - 2 * kMoment);
  EXPECT_FALSE(second.page->page());
  pass(2 * kMoment);
  ASSERT_TRUE(second.page->page());
  EXPECT_EQ(held.loads->finishes, 0);
  // ... and goes as soon as it has loaded.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return second.loads->finishes == 1; }, kBound));
  EXPECT_FALSE(last.page->page());
  pass(kMoment);
  EXPECT_TRUE(last.page->page());
  letGo.set_value();
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] { return held.loads->finishes == 1 && second.loads->finishes == 1 && last.loads->finishes == 1; }, kBound));
  EXPECT_TRUE(std::dynamic_pointer_cast<EngineWebPage>(second.page->page()));
  EXPECT_EQ(held.view->stringByEvaluatingJavaScriptFromString("document.title"), "held");
  EXPECT_EQ(second.view->stringByEvaluatingJavaScriptFromString("document.title"), "second");
  // The document reports its height as it comes (the page does not wait
  // for it).
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return second.page->contentHeight(320) > 0; }, kBound));
  // The page's way back is found through the waiting page as through the
  // engine's (the desktop window's Escape looks for it).
  EXPECT_TRUE(second.page->rectOfElement("back"));
  // The document reports where it stands itself, so laying out never asks.
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return second.page->wayBackRect().has_value(); }, kBound));
  EXPECT_EQ(second.page->wayBackRect(), second.page->rectOfElement("back"));
  // A page made now has its engine page at once.
  EXPECT_TRUE(std::dynamic_pointer_cast<EngineWebPage>(DeferredEngineWebPage::create()->page()));
  shown.view->removeFromSuperview();
}

// The window closed: the application ends, and nothing of the engine
// starts after that (no page's turn, no load, so no web process), however
// long the run loop goes on; nor while its end is under way (the close came in a wait for the engine, which it cut
// short, and the end follows in the next turn).
TEST_F(EngineWebPageDeferred, OnceTheApplicationEndsNothingStarts) {
  // Ended before the engine started: it does not start.
  Application::shared().terminate();
  std::string why;
  EXPECT_FALSE(DeferredEngineWebPage::start(&why));
  EXPECT_EQ(why, WebEngine::kEndedReason);
  EXPECT_FALSE(DeferredEngineWebPage::started());

  // Ending while the pages take the engine one at a time: the one under
  // way loads, the others never take their turn, and a page made then
  // waits for good.
  struct End {
    const char* name;
    std::function<void()> come, undo;
  };
  const End ends[] = {
      {"terminated", [] { Application::shared().terminate(); }, [] { Application::shared().reset(); }},
      {"closed in a wait for the engine", [] { GLibNestedWait::setCutShort(true); },
       [] { GLibNestedWait::setCutShort(false); }},
  };
  for (const End& end : ends) {
    SCOPED_TRACE(end.name);
    DeferredEngineWebPage::reset();
    Application::shared().reset();
    Waiting first, second;
    first.view->loadRequest(page("first"));
    second.view->loadRequest(page("second"));
    if (!startEngine()) GTEST_SKIP() << "web engine tests skipped";
    RunLoop::main().runOnce(0);
    ASSERT_TRUE(first.page->page());
    end.come();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return first.loads->finishes == 1; }, kBound));
    pass(2 * DeferredEngineWebPage::kFirstLoadSeconds);
    EXPECT_FALSE(second.page->page());
    EXPECT_EQ(second.loads->starts, 0);
    EXPECT_FALSE(DeferredEngineWebPage::create()->page());
    // Nor does a page that has the engine load anything more.
    first.view->loadRequest(page("third"));
    auto engine = std::dynamic_pointer_cast<EngineWebPage>(first.page->page());
    ASSERT_TRUE(engine);
    EXPECT_FALSE(engine->isLoading());
    end.undo();
  }
}

}  // namespace deferred_engine_web_page_test
}  // namespace pf
