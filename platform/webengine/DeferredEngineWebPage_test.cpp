#include "platform/webengine/DeferredEngineWebPage.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/VirtualDisplay.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "platform/webengine/EngineWebPage.h"

namespace pf {
namespace deferred_engine_web_page_test {

// Every engine event must come within this bound; nothing here sleeps.
constexpr double kBound = 20;

struct Loads : WebViewDelegate {
  void webViewDidStartLoad(WebView&) override { ++starts; }
  void webViewDidFinishLoad(WebView&) override { ++finishes; }
  void didFailLoadWithError(WebView&, const WebError&) override { ++fails; }
  int starts = 0, finishes = 0, fails = 0;
};

// Named with the engine's other tests, which the sanitizer pass leaves out
// (the engine's libraries are not instrumented).
TEST(EngineWebPageDeferred, PagesMadeBeforeTheEngineLoadWhatTheyWereGivenOnceItStartsOneAtATime) {
  std::string why;
  if (!testing::ensureDisplay(why)) {
    if (std::getenv("JUYUE_ENGINE_TESTS_REQUIRED")) FAIL() << "no display: " << why;
    GTEST_SKIP() << "web engine tests skipped: " << why;
  }
  const std::string folder = files::join(Folders::home(), "pages");
  files::makeDirs(folder);
  const auto page = [&](const std::string& name) {
    files::atomicWrite(files::join(folder, name + ".html"),
                       "<title>" + name + "</title><a id='back'>back</a><p>" + name + "</p>");
    return HttpRequest::get("file://" + files::join(folder, name + ".html"));
  };
  // Three web views with pages that wait for the engine: one loads a
  // document, one loads one, stops, and loads another, and one, made last,
  // is shown in the window.
  struct Shown {
    std::shared_ptr<DeferredEngineWebPage> page = DeferredEngineWebPage::create();
    std::shared_ptr<WebView> view = std::make_shared<WebView>(Rect{0, 0, 320, 480});
    std::shared_ptr<Loads> loads = std::make_shared<Loads>();
    Shown() {
      view->setPage(page);
      view->setDelegate(loads);
    }
  } first, second, third;
  first.view->loadRequest(page("first"));
  second.view->loadRequest(page("dropped"));
  second.view->stopLoading();
  second.view->loadRequest(page("second"));
  third.view->loadRequest(page("third"));
  auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
  window->makeKeyAndVisible();
  window->addSubview(third.view);
  window->snapshotWindow();
  // Nothing shows, nothing loads, a script has no document to answer.
  for (int i = 0; i < 3; ++i) RunLoop::main().runOnce(0);
  EXPECT_FALSE(first.page->page());
  EXPECT_FALSE(third.page->page());
  EXPECT_EQ(first.loads->starts + second.loads->starts + third.loads->starts, 0);
  EXPECT_EQ(first.view->stringByEvaluatingJavaScriptFromString("document.title"), "");
  EXPECT_EQ(first.page->contentHeight(320), 0);

  if (!DeferredEngineWebPage::start(&why)) {
    if (std::getenv("JUYUE_ENGINE_TESTS_REQUIRED")) FAIL() << "web engine unavailable: " << why;
    GTEST_SKIP() << "web engine tests skipped: " << why;
  }
  // The page the window shows first, in a turn of its own: making one
  // takes the main thread a while, and the window draws between two.
  EXPECT_FALSE(third.page->page());
  RunLoop::main().runOnce(0);
  EXPECT_TRUE(third.page->page());
  EXPECT_FALSE(first.page->page());
  // While a finger is down, the others wait, even once it has loaded.
  window->sendTouches(TouchPhase::Began, {{1, {160, 240}}});
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return third.loads->finishes == 1; }, kBound));
  RunLoop::main().runUntil([] { return false; }, 0.3);
  EXPECT_FALSE(first.page->page());
  window->sendTouches(TouchPhase::Ended, {{1, {160, 240}}});
  // Then in the order they were made, each once the one before has loaded.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return first.page->page() != nullptr; }, kBound));
  RunLoop::main().runOnce(0);
  EXPECT_FALSE(second.page->page());
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return second.page->page() != nullptr; }, kBound));
  EXPECT_EQ(first.loads->finishes, 1);
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] { return first.loads->finishes == 1 && second.loads->finishes == 1 && third.loads->finishes == 1; }, kBound));
  EXPECT_TRUE(std::dynamic_pointer_cast<EngineWebPage>(first.page->page()));
  EXPECT_EQ(first.view->stringByEvaluatingJavaScriptFromString("document.title"), "first");
  EXPECT_EQ(second.view->stringByEvaluatingJavaScriptFromString("document.title"), "second");
  // The document reports its height as it comes (the page does not wait
  // for it).
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return first.page->contentHeight(320) > 0; }, kBound));
  // The page's way back is found through the waiting page as through the
  // engine's (the desktop window's Escape looks for it).
  EXPECT_TRUE(first.page->rectOfElement("back"));
  // The document reports where it stands itself, so laying out never asks.
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return first.page->wayBackRect().has_value(); }, kBound));
  EXPECT_EQ(first.page->wayBackRect(), first.page->rectOfElement("back"));
  // A page made now has its engine page at once.
  EXPECT_TRUE(std::dynamic_pointer_cast<EngineWebPage>(DeferredEngineWebPage::create()->page()));
  third.view->removeFromSuperview();
  for (auto* shown : {&first, &second, &third}) shown->view->setPage(nullptr);
}

}  // namespace deferred_engine_web_page_test
}  // namespace pf
