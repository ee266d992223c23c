#include "platform/window/DesktopWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/VirtualDisplay.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
// Last: Xlib's macros (None, Status, Bool) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace pf {
namespace {

// Real X events through the X test extension, on a private Xvfb unless
// DISPLAY names one.
class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(testing::ensureDisplay(why)) << why;
    x_ = XOpenDisplay(nullptr);
    ASSERT_NE(x_, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(x_, &event, &error, &major, &minor));
    window_ = std::make_shared<Window>();
    window_->setBackgroundColor(Color::rgb255(240, 240, 235));
    window_->setDrawsStatusBar(true);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    desktop_.reset();
    window_.reset();
    Application::shared().reset();
    if (x_) XCloseDisplay(x_);
  }

  void open(DesktopWindow::Options options = {}) {
    if (options.snapshotFolder.empty()) options.snapshotFolder = files::join(Folders::home(), "snapshots");
    std::string why;
    desktop_ = DesktopWindow::open(std::move(options), why);
    ASSERT_TRUE(desktop_) << why;
    ASSERT_TRUE(settled()) << "the window was not shown";
    XSetInputFocus(x_, desktop_->nativeId(), RevertToParent, CurrentTime);
    XSync(x_, False);
  }

  // Turns the run loop (GTK's events included) until `done`, for at most
  // five seconds of real time.
  static bool until(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 5); }
  // The window is mapped and shows its last frame.
  bool settled() {
    return until([&] {
      XWindowAttributes a;
      return XGetWindowAttributes(x_, desktop_->nativeId(), &a) && a.map_state == IsViewable &&
             desktop_->frameIsShown();
    });
  }

  // Window points to the root window's pixels.
  void moveTo(Point p) {
    int x = 0, y = 0;
    ::Window child;
    XTranslateCoordinates(x_, desktop_->nativeId(), DefaultRootWindow(x_), 0, 0, &x, &y, &child);
    const float s = Screen::scale();
    XTestFakeMotionEvent(x_, -1, x + static_cast<int>(p.x * s), y + static_cast<int>(p.y * s), CurrentTime);
    XFlush(x_);
  }
  void button(unsigned which, bool down) {
    XTestFakeButtonEvent(x_, which, down, CurrentTime);
    XFlush(x_);
  }
  void key(KeySym sym, bool down) {
    XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, sym), down, CurrentTime);
    XFlush(x_);
  }
  void press(KeySym sym) {
    key(sym, true);
    key(sym, false);
  }

  // The window's pixels as the X server holds them, as 0xRRGGBB.
  std::vector<uint32_t> screenshot(int& width, int& height) {
    XWindowAttributes a;
    XGetWindowAttributes(x_, desktop_->nativeId(), &a);
    width = a.width;
    height = a.height;
    XImage* image = XGetImage(x_, desktop_->nativeId(), 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    std::vector<uint32_t> out;
    if (!image) return out;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) out.push_back(XGetPixel(image, x, y) & 0xffffff);
    }
    XDestroyImage(image);
    return out;
  }

  Display* x_ = nullptr;
  std::shared_ptr<Window> window_;
  std::unique_ptr<DesktopWindow> desktop_;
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
    int w = 0, h = 0;
    auto shot = screenshot(w, h);
    ASSERT_EQ(w, c.width);
    ASSERT_EQ(h, c.height);
    size_t differing = 0;
    for (int i = 0; i < w * h; ++i) differing += shot[i] != (expected->pixels()[i] & 0xffffff);
    EXPECT_EQ(differing, 0u);

    // A change shows after the turn that made it.
    const uint64_t frames = desktop_->framesPresented();
    box->setBackgroundColor(Color::rgb255(20, 30, 200));
    ASSERT_TRUE(until([&] { return desktop_->framesPresented() > frames && desktop_->frameIsShown(); }));
    shot = screenshot(w, h);
    const int inBox = static_cast<int>(80 * c.scale) * w + static_cast<int>(40 * c.scale);
    EXPECT_EQ(shot[inBox], 0x141ec8u);
    // Nothing changed: no new frame.
    const uint64_t settledFrames = desktop_->framesPresented();
    RunLoop::main().runOnce(0.1);
    EXPECT_EQ(desktop_->framesPresented(), settledFrames);

    desktop_.reset();
    box->removeFromSuperview();
  }
  Screen::configure({320, 480}, 2);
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
  float scale = 1;
  bool pinchEnded = false;
  pinch->addAction([&](GestureRecognizer& r) {
    scale = pinch->scale();
    pinchEnded = r.state() == GestureRecognizer::State::Ended;
  });
  pannable->addGestureRecognizer(pinch);
  window_->addSubview(pannable);
  auto field = std::make_shared<TextField>(Rect{20, 340, 200, 30});
  window_->addSubview(field);
  open();

  moveTo({80, 70});
  button(1, true);
  button(1, false);
  ASSERT_TRUE(until([&] { return taps == 1; }));

  moveTo({160, 200});
  button(1, true);
  for (int i = 1; i <= 6; ++i) moveTo({160, 200.0f - 10.0f * static_cast<float>(i)});
  button(1, false);
  ASSERT_TRUE(until([&] { return panEnded; }));
  EXPECT_NEAR(panned.y, -60, 1);

  // Ctrl + two wheel notches up: fingers 100 points apart go to 156.
  moveTo({160, 220});
  key(XK_Control_L, true);
  button(4, true);
  button(4, false);
  button(4, true);
  button(4, false);
  ASSERT_TRUE(until([&] { return scale > 1.5f; }));
  key(XK_Control_L, false);
  ASSERT_TRUE(until([&] { return pinchEnded; }));
  EXPECT_NEAR(scale, 1.5625, 0.01);

  ASSERT_TRUE(field->becomeFirstResponder());
  for (KeySym k : {XK_6, XK_0, XK_1, XK_BackSpace, XK_2}) press(k);
  ASSERT_TRUE(until([&] { return field->text() == "602"; }));

  press(XK_F5);
  const std::string shot = files::join(files::join(Folders::home(), "snapshots"), "window-1.png");
  ASSERT_TRUE(until([&] { return files::exists(shot); }));
  auto image = Image::fromFile(shot);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), desktop_->pixelWidth());
  field->resignFirstResponder();
}

TEST_F(DesktopWindowTest, ClosingTheWindowEndsTheApplicationsLifeCycle) {
  struct Delegate : ApplicationDelegate {
    std::vector<std::string> calls;
    void applicationWillResignActive(Application&) override { calls.emplace_back("resign"); }
    void applicationDidEnterBackground(Application&) override { calls.emplace_back("background"); }
    void applicationWillTerminate(Application&) override { calls.emplace_back("terminate"); }
  };
  auto delegate = std::make_shared<Delegate>();
  Application::shared().launch(delegate);
  open();

  // What a window manager sends when the close button is pressed.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = desktop_->nativeId();
  close.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(x_, desktop_->nativeId(), False, NoEventMask, &close);
  XFlush(x_);
  // run() returns only because terminating stopped the loop.
  bool ran = false;
  auto guard = RunLoop::main().scheduleTimer(5, false, [&] { RunLoop::main().stop(); });
  RunLoop::main().post([&] { ran = true; });
  RunLoop::main().run();
  EXPECT_TRUE(ran);
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"resign", "background", "terminate"}));
  EXPECT_TRUE(Application::shared().isTerminated());
}

}  // namespace
}  // namespace pf
