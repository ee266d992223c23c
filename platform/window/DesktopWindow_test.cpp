#include "platform/window/DesktopWindow.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/glib/GLibEventSource.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/window/testing/XTestInput.h"
// Last: Xlib's macros (None, Status) would clash with the platform's names.
#include <gdk/gdkx.h>
#include <poll.h>
#include <sys/socket.h>

namespace pf {
namespace desktop_window_test {

// Real X events through the X test extension, on a private Xvfb unless
// DISPLAY names one.
class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(testing::ensurePrivateDisplay(why)) << why;
    // A user's locale other than the C one, as GTK would find it when it
    // starts (in this process's first window).
    setenv("LC_ALL", "C.UTF-8", 1);
    window_ = std::make_shared<Window>();
    window_->setBackgroundColor(Color::rgb255(240, 240, 235));
    window_->setDrawsStatusBar(true);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    person_.reset();
    desktop_.reset();
    window_.reset();
    Application::shared().reset();
  }

  void open(DesktopWindow::Options options = {}) {
    if (options.snapshotFolder.empty()) options.snapshotFolder = files::join(Folders::home(), "snapshots");
    std::string why;
    desktop_ = DesktopWindow::open(std::move(options), why);
    ASSERT_TRUE(desktop_) << why;
    person_ = testing::XTestInput::open(desktop_->nativeId(), Screen::scale(), why);
    ASSERT_TRUE(person_) << why;
    ASSERT_TRUE(until([&] { return desktop_->frameIsShown() && person_->grab(); })) << "the window was not shown";
    person_->focus();
  }

  // Turns the run loop (GTK's events included) until `done`, for at most
  // five seconds of real time.
  static bool until(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 5); }

  // Runs the loop until something stops it; false when five seconds of
  // real time ran out first.
  static bool runUntilStopped() {
    bool timedOut = false;
    auto guard = RunLoop::main().scheduleTimer(5, false, [&] {
      timedOut = true;
      RunLoop::main().stop();
    });
    RunLoop::main().run();
    return !timedOut;
  }

  std::shared_ptr<Window> window_;
  std::unique_ptr<DesktopWindow> desktop_;
  std::unique_ptr<testing::XTestInput> person_;
};

TEST_F(DesktopWindowTest, ShowsTheKeyWindowWithItsStatusBarAtTheScreensSize) {
  struct Case {
    float scale;
    int width, height;
  };
  // Time stands still, so the status bar's clock draws no new frame.
  installManualClock(1.7e9);
  for (const Case& c : {Case{2, 640, 960}, Case{1, 320, 480}}) {
    SCOPED_TRACE(c.scale);
    Screen::configure({320, 480}, c.scale);
    auto box = std::make_shared<View>(Rect{20, 60, 100, 80});
    box->setBackgroundColor(Color::rgb255(200, 30, 40));
    window_->addSubview(box);
    open();
    EXPECT_EQ(desktop_->title(), DesktopWindow::applicationName());
    EXPECT_EQ(desktop_->pixelWidth(), c.width);
    EXPECT_EQ(desktop_->pixelHeight(), c.height);

    // What the window shows is the key window's own snapshot, status bar
    // and all, pixel for pixel on the X server.
    auto expected = window_->snapshotWindow();
    ASSERT_TRUE(desktop_->frame());
    EXPECT_EQ(desktop_->frame()->pixels(), expected->pixels());
    auto shot = person_->grab();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->pixelWidth(), c.width);
    ASSERT_EQ(shot->pixelHeight(), c.height);
    EXPECT_EQ(testing::differingShare(*shot, *expected, 0), 0);

    // A change shows after the turn that made it.
    const uint64_t frames = desktop_->framesPresented();
    box->setBackgroundColor(Color::rgb255(20, 30, 200));
    ASSERT_TRUE(until([&] { return desktop_->framesPresented() > frames && desktop_->frameIsShown(); }));
    shot = person_->grab();
    EXPECT_EQ(shot->pixelAt(static_cast<int>(40 * c.scale), static_cast<int>(80 * c.scale)),
              Color::rgb255(20, 30, 200));
    // Nothing changed: no new frame.
    const uint64_t settledFrames = desktop_->framesPresented();
    RunLoop::main().runOnce(0.1);
    EXPECT_EQ(desktop_->framesPresented(), settledFrames);

    desktop_.reset();
    box->removeFromSuperview();
  }
  Screen::configure({320, 480}, 2);
}

TEST_F(DesktopWindowTest, AnAnimationIsDrawnEveryRefreshFromTheTurnItStarts) {
  auto clock = installManualClock(1.7e9);
  auto box = std::make_shared<View>(Rect{20, 60, 100, 80});
  box->setBackgroundColor(Color::rgb255(200, 30, 40));
  window_->addSubview(box);
  open();
  // At rest the window waits for a turn that changes it.
  ASSERT_TRUE(until([&] { return !desktop_->looksAgain(); }));

  // An animation that starts in a turn whose frame is still the last one
  // (it shows the box where it stood), as a wheel's coast does when the
  // finger lifts: the window goes on looking by itself, turn after turn.
  bool started = false;
  RunLoop::main().post([&] {
    View::animate(1.0, [&] { box->setCenter({200, 300}); });
    started = true;
  });
  ASSERT_TRUE(until([&] { return started; }));
  const uint64_t frames = desktop_->framesPresented();
  for (int i = 0; i < 10; ++i) RunLoop::main().runOnce(0.05);
  EXPECT_TRUE(desktop_->looksAgain());
  EXPECT_EQ(desktop_->framesPresented(), frames);  // the clock stood still
  // Each step of the clock shows, until the end.
  for (int i = 1; i <= 5; ++i) {
    clock->advance(0.2);
    ASSERT_TRUE(until([&] { return desktop_->framesPresented() == frames + static_cast<uint64_t>(i); })) << i;
  }
  EXPECT_EQ(desktop_->frame()->pixels(), window_->snapshotWindow()->pixels());
  ASSERT_TRUE(until([&] { return !desktop_->looksAgain(); }));
}

TEST_F(DesktopWindowTest, TheWindowAppearsWithItsFirstFrameAndSettlesAfterItsAnimations) {
  auto clock = installManualClock(1.7e9);
  // Nothing to show yet: the window is made but not on the screen.
  window_.reset();
  std::string why;
  desktop_ = DesktopWindow::open({files::join(Folders::home(), "snapshots")}, why);
  ASSERT_TRUE(desktop_) << why;
  person_ = testing::XTestInput::open(desktop_->nativeId(), Screen::scale(), why);
  ASSERT_TRUE(person_) << why;
  bool settled = false;
  desktop_->whenSettled([&settled] { settled = true; });
  for (int i = 0; i < 5; ++i) RunLoop::main().runOnce(0.02);
  EXPECT_EQ(desktop_->framesPresented(), 0u);
  EXPECT_FALSE(person_->grab());

  // The first screen comes with an opening animation: the window appears
  // showing it, and settles once the animation is over.
  window_ = std::make_shared<Window>();
  window_->setBackgroundColor(Color::rgb255(240, 240, 235));
  auto box = std::make_shared<View>(Rect{20, 60, 100, 80});
  box->setBackgroundColor(Color::rgb255(200, 30, 40));
  window_->addSubview(box);
  window_->makeKeyAndVisible();
  View::animate(0.8, [&] { box->setCenter({200, 300}); });
  ASSERT_TRUE(until([&] { return desktop_->frameIsShown() && person_->grab(); }));
  EXPECT_EQ(testing::differingShare(*person_->grab(), *desktop_->frame(), 0), 0);
  EXPECT_EQ(desktop_->framesPresented(), 1u);  // the first picture on the screen is the first frame
  for (int i = 0; i < 5; ++i) RunLoop::main().runOnce(0.02);
  EXPECT_FALSE(settled);
  clock->advance(0.8);
  ASSERT_TRUE(until([&] { return settled; }));
}

TEST_F(DesktopWindowTest, MouseAndKeysFromTheXServerReachTheViews) {
  auto tapMe = std::make_shared<Button>(Rect{20, 40, 120, 60});
  int taps = 0;
  tapMe->addAction([&taps](Control&) { ++taps; }, Control::TouchUpInside);
  window_->addSubview(tapMe);
  auto pannable = std::make_shared<View>(Rect{0, 120, 320, 200});
  auto pan = std::make_shared<PanGestureRecognizer>();
  Point panned;
  bool panEnded = false;
  pan->addAction([&](GestureRecognizer& r) {
    panned = pan->translationInView(nullptr);
    panEnded = r.state() == GestureRecognizer::State::Ended;
  });
  pannable->addGestureRecognizer(pan);
  auto pinch = std::make_shared<PinchGestureRecognizer>();
  std::vector<float> pinches;  // the scale each pinch ended at
  pinch->addAction([&](GestureRecognizer& r) {
    if (r.state() == GestureRecognizer::State::Ended) pinches.push_back(pinch->scale());
  });
  pannable->addGestureRecognizer(pinch);
  window_->addSubview(pannable);
  auto field = std::make_shared<TextField>(Rect{20, 340, 200, 30});
  window_->addSubview(field);
  open();

  person_->moveTo({80, 70});
  person_->button(true);
  person_->button(false);
  ASSERT_TRUE(until([&] { return taps == 1; }));

  person_->moveTo({160, 200});
  person_->button(true);
  for (int i = 1; i <= 6; ++i) person_->moveTo({160, 200.0f - 10.0f * static_cast<float>(i)});
  person_->button(false);
  ASSERT_TRUE(until([&] { return panEnded; }));
  EXPECT_NEAR(panned.y, -60, 1);

  // Ctrl + two wheel notches up, then one down: a pinch each, the fingers
  // 100 points apart going to 125, or to 80.
  person_->moveTo({160, 220});
  person_->control(true);
  person_->wheel(2);
  person_->wheel(-1);
  person_->control(false);
  ASSERT_TRUE(until([&] { return pinches.size() == 3; }));
  EXPECT_NEAR(pinches[0], 1.25, 0.01);
  EXPECT_NEAR(pinches[1], 1.25, 0.01);
  EXPECT_NEAR(pinches[2], 0.8, 0.01);

  // The plain wheel scrolls what is under the pointer.
  auto list = std::make_shared<ScrollView>(Rect{200, 340, 100, 120});
  list->setContentSize({100, 600});
  window_->addSubview(list);
  const float step = std::pow(120.0f, 2.0f / 3);
  person_->moveTo({250, 400});
  person_->wheel(-2);
  ASSERT_TRUE(until([&] { return list->contentOffset().y > 1.5f * step; }));
  EXPECT_NEAR(list->contentOffset().y, 2 * step, 0.5);

  ASSERT_TRUE(field->becomeFirstResponder());
  for (const char* key : {"6", "0", "1", "BackSpace", "2"}) ASSERT_TRUE(person_->press(key));
  ASSERT_TRUE(until([&] { return field->text() == "602"; }));

  ASSERT_TRUE(person_->press("F5"));
  const std::string shot = files::join(files::join(Folders::home(), "snapshots"), "window-1.png");
  ASSERT_TRUE(until([&] { return files::exists(shot); }));
  auto image = Image::fromFile(shot);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), desktop_->pixelWidth());
  field->resignFirstResponder();
}

// While the application waits for the engine in a nested loop (a page's
// script), the X server's clicks, wheel notches and keys come in that
// loop: none is handled in the middle of the wait, none is lost, and once
// it is over they are handled in the order they came.
TEST_F(DesktopWindowTest, InputDuringAWaitForTheEngineIsHandledAfterItInOrder) {
  struct Delegate : ApplicationDelegate {
    void applicationWillTerminate(Application&) override { calls.emplace_back("terminate"); }
    std::vector<std::string>& calls;
    explicit Delegate(std::vector<std::string>& c) : calls(c) {}
  };
  std::vector<std::string> calls;
  bool waiting = false;
  auto delegate = std::make_shared<Delegate>(calls);
  Application::shared().launch(delegate);
  auto tapMe = std::make_shared<Button>(Rect{20, 40, 120, 60});
  tapMe->addAction([&](Control&) { calls.emplace_back(waiting ? "tap during the wait" : "tap"); },
                   Control::TouchUpInside);
  window_->addSubview(tapMe);
  auto list = std::make_shared<ScrollView>(Rect{200, 340, 100, 120});
  list->setContentSize({100, 600});
  window_->addSubview(list);
  auto field = std::make_shared<TextField>(Rect{20, 340, 150, 30});
  window_->addSubview(field);
  open();
  ASSERT_TRUE(field->becomeFirstResponder());

  {
    GLibNestedWait nested;
    waiting = true;
    for (int i = 0; i < 3; ++i) {
      person_->moveTo({80, 70});
      person_->button(true);
      person_->button(false);
    }
    person_->moveTo({250, 400});
    person_->wheel(-2);
    ASSERT_TRUE(person_->press("7"));
    // The nested loop runs GTK's events until the window has them all.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (desktop_->inputHeld() < 9 && std::chrono::steady_clock::now() < end) {
      GLibWaitBound bound(0.05);
      g_main_context_iteration(nullptr, TRUE);
    }
    EXPECT_GE(desktop_->inputHeld(), 9u);  // 3 × (down, up), the notches, a key
    EXPECT_TRUE(calls.empty()) << calls.front();
    EXPECT_EQ(list->contentOffset().y, 0);
    EXPECT_EQ(field->text(), "");
    waiting = false;
  }
  ASSERT_TRUE(until([&] { return desktop_->inputHeld() == 0; }));
  EXPECT_EQ(calls, (std::vector<std::string>{"tap", "tap", "tap"}));
  EXPECT_GT(list->contentOffset().y, 1.5f * std::pow(120.0f, 2.0f / 3));
  EXPECT_EQ(field->text(), "7");
  EXPECT_EQ(desktop_->inputHeld(), 0u);
  field->resignFirstResponder();
}

// Starting GTK leaves the process's locale alone, so numbers are still
// read and written with a decimal point whatever the user's locale.
TEST_F(DesktopWindowTest, TheProcessKeepsTheCLocale) {
  open();
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 1.5);
  EXPECT_STREQ(text, "1.5");
  EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
}

// A close ends the application as a stop signal does: the run loop stops
// and nothing of the application runs from the close (going to the
// background would close the quote database, waiting for a store under
// way); its end follows the loop. Until the window is destroyed at that
// end, every wait for the engine gives up at once: the end waits for no
// page.
TEST_F(DesktopWindowTest, ClosingTheWindowStopsTheRunLoopAsAStopSignalDoes) {
  struct Delegate : ApplicationDelegate {
    std::vector<std::string> calls;
    void applicationWillResignActive(Application&) override { calls.emplace_back("resign"); }
    void applicationDidEnterBackground(Application&) override { calls.emplace_back("background"); }
    void applicationWillTerminate(Application&) override { calls.emplace_back("terminate"); }
  };
  auto delegate = std::make_shared<Delegate>();
  Application::shared().launch(delegate);
  open();

  person_->close();
  // run() returns only because the close stopped the loop.
  EXPECT_TRUE(runUntilStopped());
  EXPECT_TRUE(desktop_->closed());
  EXPECT_EQ(delegate->calls, std::vector<std::string>{});
  EXPECT_TRUE(GLibNestedWait::cutShort());
  desktop_.reset();
  EXPECT_FALSE(GLibNestedWait::cutShort());
  EXPECT_FALSE(person_->grab()) << "the window went with the application's end";
}

// The display's connection broken: the end says why in the log, and one
// that comes after the person closed the window ends as the close does,
// with status 0 (otherwise 1, the application cannot go on).
void breakTheDisplay(testing::XTestInput* person) {
  if (person) {
    person->close();
    RunLoop::main().runUntil([] { return false; }, 0.5);
  }
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  shutdown(ConnectionNumber(display), SHUT_RDWR);
  XSync(display, False);
  std::_Exit(3);  // not reached: Xlib finds the connection broken
}

TEST_F(DesktopWindowTest, ABrokenDisplaySaysWhyAndAfterACloseEndsWithStatusZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  open();
  EXPECT_EXIT(breakTheDisplay(person_.get()), ::testing::ExitedWithCode(0),
              "the connection to the display .* broke .*: the window was closed");
  EXPECT_EXIT(breakTheDisplay(nullptr), ::testing::ExitedWithCode(1),
              "the connection to the display .* broke .*: the application cannot go on");
}

// A close that comes while the application works (one piece of work
// that turns no loop, with a click on a button queued before the close)
// is taken as it comes, as a stop signal is: the waits are cut short at
// once, the loop stops after that work, and nothing of the application's
// runs after it, the click not handled yet included.
TEST_F(DesktopWindowTest, ACloseIsTakenAsItComesWhateverTheApplicationDoes) {
  Application::shared().launch(std::make_shared<ApplicationDelegate>());
  std::vector<std::string> ran;
  auto tapMe = std::make_shared<Button>(Rect{20, 40, 120, 60});
  tapMe->addAction([&](Control&) { ran.emplace_back("tap"); }, Control::TouchUpInside);
  window_->addSubview(tapMe);
  open();
  RunLoop::main().post([&] {
    ran.emplace_back("work");
    person_->moveTo({80, 70});
    person_->button(true);
    person_->button(false);
    person_->close();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!desktop_->closed() && std::chrono::steady_clock::now() < end) {
    }
    ran.emplace_back(desktop_->closed() ? "closed during the work" : "the work over");
    EXPECT_TRUE(GLibNestedWait::cutShort());
  });
  RunLoop::main().post([&] { ran.emplace_back("more work"); });
  RunLoop::main().scheduleTimer(0, false, [&] { ran.emplace_back("a timer"); });
  EXPECT_TRUE(runUntilStopped());
  EXPECT_TRUE(desktop_->closed());
  EXPECT_EQ(ran, (std::vector<std::string>{"work", "closed during the work"}));
  EXPECT_EQ(desktop_->inputHeld(), 0u);
  desktop_.reset();
  EXPECT_FALSE(person_->grab()) << "the window went with the application";
}

// A close during a wait for the engine cuts the wait short and ends the
// application once the work that waited returns: what was posted before
// it and the input held for after the wait go with the application.
TEST_F(DesktopWindowTest, ACloseDuringAWaitForTheEngineEndsTheApplicationOnceTheWaitReturns) {
  Application::shared().launch(std::make_shared<ApplicationDelegate>());
  std::vector<std::string> ran;
  auto tapMe = std::make_shared<Button>(Rect{20, 40, 120, 60});
  tapMe->addAction([&](Control&) { ran.emplace_back("tap"); }, Control::TouchUpInside);
  window_->addSubview(tapMe);
  open();
  RunLoop::main().post([&] {
    GLibNestedWait nested;
    person_->moveTo({80, 70});
    person_->button(true);
    person_->button(false);
    person_->close();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!GLibNestedWait::cutShort() && std::chrono::steady_clock::now() < end) {
      GLibWaitBound bound(0.05);
      g_main_context_iteration(nullptr, TRUE);
    }
    ran.emplace_back(desktop_->closed() ? "closed in the wait" : "the wait over");
  });
  RunLoop::main().post([&] { ran.emplace_back("more work"); });
  EXPECT_TRUE(runUntilStopped());
  EXPECT_EQ(ran, std::vector<std::string>{"closed in the wait"});
  EXPECT_EQ(desktop_->inputHeld(), 0u);
}

// A close while the application handles a person's input and, in the
// middle of it, waits for the engine (a tap whose script has not answered
// yet) is taken in that wait, as it would be in any other: the wait gives
// up, and the application ends once the handling returns.
TEST_F(DesktopWindowTest, ACloseDuringAWaitInTheMiddleOfHandlingInputIsTakenInTheWait) {
  Application::shared().launch(std::make_shared<ApplicationDelegate>());
  std::vector<std::string> ran;
  auto tapMe = std::make_shared<Button>(Rect{20, 40, 120, 60});
  tapMe->addAction(
      [&](Control&) {
        GLibNestedWait nested;
        person_->close();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!GLibNestedWait::cutShort() && std::chrono::steady_clock::now() < end) {
          GLibWaitBound bound(0.05);
          g_main_context_iteration(nullptr, TRUE);
        }
        ran.emplace_back(GLibNestedWait::cutShort() ? "cut short" : "waited to the end");
      },
      Control::TouchUpInside);
  window_->addSubview(tapMe);
  open();
  person_->moveTo({80, 70});
  person_->button(true);
  person_->button(false);
  EXPECT_TRUE(runUntilStopped());
  EXPECT_EQ(ran, std::vector<std::string>{"cut short"});
  EXPECT_TRUE(desktop_->closed());
}

// A close while another window of the process holds GTK's grab (as the
// engine's pages may, for a moment) still ends the application.
TEST_F(DesktopWindowTest, AClosePassesAGrabHeldElsewhere) {
  Application::shared().launch(std::make_shared<ApplicationDelegate>());
  open();
  GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_realize(other);
  gtk_grab_add(other);
  person_->close();
  const bool stopped = runUntilStopped();
  gtk_grab_remove(other);
  gtk_widget_destroy(other);
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(desktop_->closed());
}

}  // namespace desktop_window_test
}  // namespace pf
