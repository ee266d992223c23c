#pragma once

// Test support for the bundle's pages in the browser engine: a window of
// 320 × 480 whose web views get engine pages, the page's buttons pressed by
// script, our own controls tapped as a finger would, and PNG snapshots
// written to snapshots/ in the test's working folder (the build tree).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/VirtualDisplay.h"
#include "platform/ui/ScriptedSession.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "platform/webengine/EngineWebPage.h"
#include "platform/webengine/WebEngine.h"
#include "web/WebTestKit.h"

namespace enginetest {

// How long a test gives the engine for what it waits on before it gives
// up: a machine busy on every core starts web processes and loads pages
// many times slower than a quiet one. A wait that is met returns at once;
// nothing here sleeps.
constexpr double kBound = 120;

// The bundle's pages shown by the engine in a window, as juyue shows them.
class BundlePagesInEngine : public webtest::WebFixture {
 protected:
  void SetUp() override {
    WebFixture::SetUp();
    std::string why;
    if (!pf::testing::ensureDisplay(why) || !pf::WebEngine::shared(&why)) {
      if (std::getenv("JUYUE_ENGINE_TESTS_REQUIRED")) FAIL() << "web engine unavailable: " << why;
      GTEST_SKIP() << "web engine tests skipped: " << why;
    }
    // A script on a busy machine may take longer than a person's window
    // waits for one: the test waits as long as for anything else.
    pf::WebView::setDefaultPageFactory([] {
      auto page = pf::EngineWebPage::create();
      if (page) page->setScriptTimeout(kBound);
      return page;
    });
    window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
    pf::files::makeDirs("snapshots");
  }
  void TearDown() override {
    pf::WebView::setDefaultPageFactory(nullptr);
    WebFixture::TearDown();
  }

  void show(const std::shared_ptr<pf::ViewController>& screen) {
    pf::ViewController::setRootViewController(window, screen);
    pf::Application::shared().makeKeyAndVisible(window);
    pf::RunLoop::main().drain();
  }
  std::string script(const std::shared_ptr<pf::WebView>& web, const std::string& text) {
    return web->stringByEvaluatingJavaScriptFromString(text);
  }
  // A script expression for the page's button with the label (undefined
  // when there is none).
  static std::string buttonScript(const std::string& label) {
    return "[].filter.call(document.querySelectorAll('button'),function(b){return b.textContent===" +
           nlohmann::json(label).dump() + ";})[0]";
  }
  // A script expression for where the page shows what the button's call
  // answered: the answer beside it (a step of the account page), else the
  // answer line of its section.
  static std::string answerLineScript(const std::string& label) {
    return "(function(b){var i=b.closest('.item');return (i||b.closest('section')).querySelector('.answer');})(" +
           buttonScript(label) + ")";
  }
  // What the answer line of the button's section shows.
  std::string answerText(const std::shared_ptr<pf::WebView>& web, const std::string& label) {
    return script(web, answerLineScript(label) + ".textContent");
  }
  // Clicks the page's button with the label (as its own script would get
  // the click), after clearing its answer.
  void click(const std::shared_ptr<pf::WebView>& web, const std::string& label) {
    const std::string clicked = script(web,
                                       "(function(b,l){if(!b)return 'no button';l.textContent='';"
                                       "l.classList.remove('pending');b.click();return 'clicked';})(" +
                                           buttonScript(label) + "," + answerLineScript(label) + ")");
    EXPECT_EQ(clicked, "clicked") << label;
  }
  // Clicks the button and waits for its answer; "" when none came.
  std::string press(const std::shared_ptr<pf::WebView>& web, const std::string& label) {
    click(web, label);
    return waitForAnswer(web, label);
  }
  // The button's answer once it came (its callback or its failure): words
  // that do not say the step is still under way ("pending").
  std::string waitForAnswer(const std::shared_ptr<pf::WebView>& web, const std::string& label) {
    // Read in one script: read apart, the answer could come between the
    // two reads and the words still under way pass for it.
    const std::string settled =
        "(function(l){return l.classList.contains('pending')?'':l.textContent;})(" + answerLineScript(label) + ")";
    std::string answer;
    pf::RunLoop::main().runUntil(
        [&] {
          answer = script(web, settled);
          return !answer.empty();
        },
        kBound);
    return answer;
  }
  // The text of the page's element once `ready` holds for it; "" when it
  // never did.
  std::string waitForText(const std::shared_ptr<pf::WebView>& web, const std::string& id,
                          const std::function<bool(const std::string&)>& ready) {
    const std::string get = "document.getElementById(" + nlohmann::json(id).dump() + ").textContent";
    std::string text;
    if (pf::RunLoop::main().runUntil(
            [&] {
              text = script(web, get);
              return ready(text);
            },
            kBound))
      return text;
    return "";
  }
  // On failure it prints the log, which says what the engine told of the
  // load (a web process that ended, a navigation refused).
  void waitForLoad(const std::shared_ptr<pf::WebView>& web, const std::string& ready) {
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !web->isLoading() && script(web, ready) == "true"; }, kBound))
        << "the page did not load (still loading: " << web->isLoading() << "); the log:\n"
        << loggedText();
  }
  std::string loggedText() {
    std::lock_guard lock(logMutex);
    std::string text;
    for (const std::string& line : logLines) text += line + "\n";
    return text;
  }
  // Taps a control of ours as a finger would, at its centre.
  void tapId(const std::string& id) {
    auto view = pf::ScriptedSession::findIdentifier(window, id);
    ASSERT_TRUE(view) << id;
    const pf::Point p = view->convertPoint(view->bounds().center(), nullptr);
    window->sendTouches(pf::TouchPhase::Began, {{1, p}});
    window->sendTouches(pf::TouchPhase::Ended, {{1, p}});
    pf::RunLoop::main().drain();
  }
  // Scrolls the web view (as a finger would) so that the page's element
  // is near its top.
  void scrollTo(const std::shared_ptr<pf::WebView>& web, const std::string& id) {
    const std::string top = script(web, "var e=document.getElementById(" + nlohmann::json(id).dump() +
                                            ");e?e.getBoundingClientRect().top+scrollY:0");
    web->layoutIfNeeded();
    auto scroll = web->scrollView();
    const float limit = std::max(0.f, scroll->contentSize().height - scroll->bounds().height());
    scroll->setContentOffset({0, std::clamp(std::stof(top.empty() ? "0" : top) - 40, 0.f, limit)});
  }
  // Draws the window until every shown engine page's picture shows its
  // document as it is (pictures come some time after they are asked for).
  void settlePictures() {
    const std::function<bool(const std::shared_ptr<pf::View>&)> current = [&](const std::shared_ptr<pf::View>& view) {
      if (view->isHidden()) return true;
      if (auto web = std::dynamic_pointer_cast<pf::WebView>(view)) {
        auto page = std::dynamic_pointer_cast<pf::EngineWebPage>(web->page());
        if (page && !page->pictureIsCurrent()) return false;
      }
      for (const auto& sub : view->subviews()) {
        if (!current(sub)) return false;
      }
      return true;
    };
    pf::RunLoop::main().runUntil(
        [&] {
          window->layoutIfNeeded();
          window->snapshotWindow();
          return current(window);
        },
        kBound);
  }
  void snapshot(const std::string& name) {
    settlePictures();
    window->layoutIfNeeded();
    const std::string path = "snapshots/" + name + ".png";
    ASSERT_TRUE(window->writeWindowSnapshot(path));
    std::printf("snapshot: %s\n", path.c_str());
  }

  std::shared_ptr<pf::Window> window;
};

}  // namespace enginetest
