#include "platform/window/DesktopInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/Responder.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace pf {
namespace desktop_input_test {

using State = GestureRecognizer::State;

// A full-screen window with one view over it, on a manual clock.
struct Desk {
  std::shared_ptr<ManualClock> clock = installManualClock(1000);
  std::shared_ptr<Window> window = std::make_shared<Window>();
  std::shared_ptr<View> view = std::make_shared<View>(Screen::bounds());
  DesktopInput input{files::join(Folders::home(), "snapshots")};
  Desk() {
    window->addSubview(view);
    window->makeKeyAndVisible();
  }
  ~Desk() {
    if (auto r = Responder::firstResponder()) r->resignFirstResponder();
  }
  void wait(double s) { clock->advance(s); }
};

TEST(DesktopInput, TheMouseButtonIsOneFingerAsTheRecognisersSeeIt) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<GestureRecognizer>()> make;
    std::function<void(Desk&)> play;
    State want;
  };
  const Point p{160, 240};
  const Case cases[] = {
      {"click taps", [] { return std::make_shared<TapGestureRecognizer>(); },
       [&](Desk& d) {
         d.input.buttonDown(p);
         d.wait(0.05);
         d.input.buttonUp(p);
       },
       State::Ended},
      {"held button presses long", [] { return std::make_shared<LongPressGestureRecognizer>(); },
       [&](Desk& d) {
         d.input.buttonDown(p);
         d.wait(0.6);
       },
       State::Began},
      {"drag pans", [] { return std::make_shared<PanGestureRecognizer>(); },
       [&](Desk& d) {
         d.input.buttonDown(p);
         for (int i = 1; i <= 5; ++i) {
           d.wait(0.02);
           d.input.pointerMoved({p.x, p.y - 20.0f * static_cast<float>(i)});
         }
       },
       State::Changed},
      {"quick stroke swipes", [] { return std::make_shared<SwipeGestureRecognizer>(); },
       [&](Desk& d) {
         d.input.buttonDown(p);
         d.wait(0.05);
         d.input.pointerMoved({p.x + 120, p.y});
         d.input.buttonUp({p.x + 120, p.y});
       },
       State::Ended},
      {"a drag is no tap", [] { return std::make_shared<TapGestureRecognizer>(); },
       [&](Desk& d) {
         d.input.buttonDown(p);
         d.input.pointerMoved({p.x, p.y + 60});
         d.input.buttonUp({p.x, p.y + 60});
       },
       State::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desk d;
    auto recogniser = c.make();
    std::vector<State> seen;
    recogniser->addAction([&seen](GestureRecognizer& r) { seen.push_back(r.state()); });
    d.view->addGestureRecognizer(recogniser);
    c.play(d);
    if (c.want == State::Failed) {
      EXPECT_TRUE(seen.empty());
    } else {
      ASSERT_FALSE(seen.empty());
      EXPECT_EQ(seen.back(), c.want);
    }
    EXPECT_EQ(recogniser->numberOfTouches(), c.want == State::Began || c.want == State::Changed ? 1u : 0u);
    d.input.buttonUp(p);  // a finger left down would keep the window alive
  }
}

TEST(DesktopInput, AFingerStaysWithItsWindowAndALostGrabCancelsIt) {
  Desk d;
  std::vector<State> seen;
  auto pan = std::make_shared<PanGestureRecognizer>();
  pan->addAction([&seen](GestureRecognizer& r) { seen.push_back(r.state()); });
  d.view->addGestureRecognizer(pan);
  d.input.buttonDown({100, 100});
  // Another window becomes key in the middle of the drag.
  auto other = std::make_shared<Window>();
  other->makeKeyAndVisible();
  d.input.pointerMoved({100, 160});
  EXPECT_EQ(d.window->activeTouchCount(), 1u);
  EXPECT_EQ(other->activeTouchCount(), 0u);
  d.input.cancelButton();
  EXPECT_EQ(d.window->activeTouchCount(), 0u);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), State::Cancelled);
  // Moves and releases without a finger down go nowhere.
  d.input.pointerMoved({10, 10});
  d.input.buttonUp({10, 10});
  EXPECT_EQ(other->activeTouchCount(), 0u);
}

TEST(DesktopInput, CtrlWheelAndTouchpadPinchAroundThePointer) {
  Desk d;
  auto pinch = std::make_shared<PinchGestureRecognizer>();
  std::vector<State> seen;
  std::vector<Point> where;
  pinch->addAction([&](GestureRecognizer& r) {
    seen.push_back(r.state());
    where.push_back(r.locationInView(nullptr));
  });
  d.view->addGestureRecognizer(pinch);
  const Point pointer{200, 300};

  // Three notches in: the fingers move apart by a quarter each.
  for (int i = 0; i < 3; ++i) d.input.zoomWheel(pointer, 1);
  EXPECT_TRUE(d.input.isPinching());
  EXPECT_NEAR(pinch->scale(), std::pow(1.25, 3), 1e-3);
  ASSERT_FALSE(where.empty());
  EXPECT_EQ(where.back(), pointer);
  // The fingers lift once the wheel rests for 0.3 s.
  d.wait(0.29);
  EXPECT_TRUE(d.input.isPinching());
  d.wait(0.02);
  EXPECT_FALSE(d.input.isPinching());
  EXPECT_EQ(seen.back(), State::Ended);
  EXPECT_EQ(d.window->activeTouchCount(), 0u);

  // Out, fractions from a smooth wheel, ended by releasing Ctrl.
  seen.clear();
  d.input.zoomWheel(pointer, -1);
  d.input.zoomWheel(pointer, -0.5);
  EXPECT_NEAR(pinch->scale(), std::pow(0.8, 1) * std::pow(1.25, -0.5), 1e-3);
  d.input.modifierReleased();
  EXPECT_EQ(seen.back(), State::Ended);
  EXPECT_EQ(d.window->activeTouchCount(), 0u);

  // A touchpad pinch brings its own scale; a cancelled one is cancelled.
  seen.clear();
  d.input.pinchBegin(pointer);
  d.input.pinchUpdate(1.5);
  EXPECT_NEAR(pinch->scale(), 1.5, 1e-3);
  d.input.zoomWheel(pointer, 1);  // the wheel does not join a touchpad pinch
  EXPECT_NEAR(pinch->scale(), 1.5, 1e-3);
  d.input.pinchEnd(true);
  EXPECT_EQ(seen.back(), State::Cancelled);
  EXPECT_EQ(d.window->activeTouchCount(), 0u);

  // While the button holds a finger down, the wheel pinches nothing.
  d.input.buttonDown(pointer);
  d.input.zoomWheel(pointer, 1);
  EXPECT_FALSE(d.input.isPinching());
  d.input.buttonUp(pointer);
  // And a button going down ends a wheel pinch first.
  d.input.zoomWheel(pointer, 1);
  d.input.buttonDown(pointer);
  EXPECT_FALSE(d.input.isPinching());
  EXPECT_EQ(d.window->activeTouchCount(), 1u);
  d.input.buttonUp(pointer);
}

// A field whose input view is a keypad of four keys that type their
// title, as the application's keypads do.
struct KeypadField {
  std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect{10, 40, 200, 30});
  std::vector<std::string> pressed;
  explicit KeypadField(Desk& d) {
    auto pad = std::make_shared<View>(Rect{0, 0, 320, 216});
    float x = 0;
    for (const char* title : {"1", "2", "3", "A"}) {
      auto key = std::make_shared<Button>(Rect{x, 0, 80, 50});
      x += 80;
      key->setTitle(std::string(title));
      key->addAction(
          [this, title](Control&) {
            pressed.emplace_back(title);
            field->insertText(title);
          },
          Control::TouchUpInside);
      pad->addSubview(key);
    }
    field->setInputView(pad);
    d.view->addSubview(field);
  }
};

TEST(DesktopInput, TypingGoesToTheFirstResponderAndKeypadsTakeTheirKeys) {
  Desk d;
  EXPECT_FALSE(d.input.typeText("a"));  // nobody edits
  EXPECT_FALSE(d.input.backspace());

  auto plain = std::make_shared<TextField>(Rect{10, 100, 200, 30});
  d.view->addSubview(plain);
  ASSERT_TRUE(plain->becomeFirstResponder());
  EXPECT_TRUE(d.input.typeText("a股"));
  EXPECT_TRUE(d.input.backspace());
  EXPECT_TRUE(d.input.typeText("b"));
  EXPECT_EQ(plain->text(), "ab");

  KeypadField keypad(d);
  ASSERT_TRUE(keypad.field->becomeFirstResponder());
  d.wait(0.5);  // the keypad has come up
  // Digits tap their keys (the field hears of them through the keys);
  // what the keypad has no key for is not typed; a letter finds its
  // capital.
  EXPECT_TRUE(d.input.typeText("31"));
  EXPECT_FALSE(d.input.typeText("x"));
  EXPECT_TRUE(d.input.typeText("9x2a"));
  EXPECT_EQ(keypad.pressed, (std::vector<std::string>{"3", "1", "2", "A"}));
  EXPECT_EQ(keypad.field->text(), "312A");
  EXPECT_EQ(plain->text(), "ab");
}

TEST(DesktopInput, EscapeTapsTheBackButton) {
  Desk d;
  EXPECT_FALSE(d.input.back());
  auto first = std::make_shared<ViewController>();
  auto second = std::make_shared<ViewController>();
  auto nav = std::make_shared<NavigationController>(first);
  ViewController::setRootViewController(d.window, nav);
  nav->pushViewController(second, false);
  d.wait(0.5);
  ASSERT_EQ(nav->topViewController(), second);
  EXPECT_TRUE(d.input.back());
  d.wait(0.5);
  EXPECT_EQ(nav->topViewController(), first);
  EXPECT_FALSE(d.input.back());  // the root shows no back button
}

// Screens that bring a back item of their own put it first on the left.
TEST(DesktopInput, EscapeTapsAPushedScreensOwnBackItemOnly) {
  Desk d;
  const auto leftItem = [](const std::shared_ptr<ViewController>& screen, std::function<void()> action) {
    auto button = std::make_shared<Button>(Rect{0, 0, 40, 30});
    button->addAction([action = std::move(action)](Control&) { action(); }, Control::TouchUpInside);
    screen->navigationItem()->setLeftBarButtonItems(
        {BarButtonItem::fixedSpace(-8), BarButtonItem::withCustomView(button)});
    return button;
  };
  auto first = std::make_shared<ViewController>();
  int edits = 0;
  leftItem(first, [&edits] { ++edits; });
  auto nav = std::make_shared<NavigationController>(first);
  ViewController::setRootViewController(d.window, nav);
  d.wait(0.5);
  EXPECT_FALSE(d.input.back());  // the root's left item is no back item
  EXPECT_EQ(edits, 0);

  auto second = std::make_shared<ViewController>();
  std::weak_ptr<NavigationController> weakNav = nav;
  leftItem(second, [weakNav] {
    if (auto n = weakNav.lock()) n->popViewController(false);
  });
  nav->pushViewController(second, false);
  d.wait(0.5);
  // Covered (by a view over the whole window), it is out of reach.
  auto cover = std::make_shared<View>(Screen::bounds());
  d.window->addSubview(cover);
  EXPECT_FALSE(d.input.back());
  cover->removeFromSuperview();
  EXPECT_TRUE(d.input.back());
  d.wait(0.5);
  EXPECT_EQ(nav->topViewController(), first);
  EXPECT_EQ(edits, 0);
}

// Screens whose back control lies outside a navigation bar: the stock
// detail's content, the landscape chart's own bar (a clear area with a tap
// recogniser, on a root turned a quarter turn, the navigation bar hidden).
TEST(DesktopInput, EscapeTapsTheFrontMostBackControlWhereverItLies) {
  Desk d;
  std::vector<std::string> tapped;
  const auto button = [&](const std::shared_ptr<View>& parent, Rect frame, const std::string& id) {
    auto b = std::make_shared<Button>(frame);
    b->setAccessibilityIdentifier(id);
    b->addAction([&tapped, id](Control&) { tapped.push_back(id); }, Control::TouchUpInside);
    parent->addSubview(b);
    return b;
  };
  auto first = std::make_shared<ViewController>();
  auto nav = std::make_shared<NavigationController>(first);
  ViewController::setRootViewController(d.window, nav);
  nav->setNavigationBarHidden(true, false);
  d.wait(0.5);
  // Not back controls: an identifier that merely ends in "back", and a
  // disabled or hidden back.
  button(first->view(), {10, 100, 60, 40}, "feedback");
  button(first->view(), {80, 100, 60, 40}, "list.back")->setEnabled(false);
  button(first->view(), {150, 100, 60, 40}, "other.back")->setHidden(true);
  EXPECT_FALSE(d.input.back());

  auto root = std::make_shared<View>(Rect{0, 0, 480, 320});
  root->setCenter({160, 240});
  root->setTransform(AffineTransform::rotation(std::numbers::pi_v<float> / 2));
  first->view()->addSubview(root);
  auto area = std::make_shared<View>(Rect{0, 0, 60, 44});
  area->setAccessibilityIdentifier("chartH.back");
  auto tap = std::make_shared<TapGestureRecognizer>();
  tap->addAction([&tapped](GestureRecognizer& r) {
    if (r.state() == State::Ended) tapped.push_back("chartH.back");
  });
  area->addGestureRecognizer(tap);
  root->addSubview(area);
  EXPECT_TRUE(d.input.back());
  d.wait(0.5);
  EXPECT_EQ(tapped, (std::vector<std::string>{"chartH.back"}));

  // A sheet over it with a back button of its own: the front one is
  // tapped; covered by a view, neither is; uncovered again, the sheet's.
  auto sheet = std::make_shared<View>(Rect{0, 200, 320, 280});
  d.window->addSubview(sheet);
  button(sheet, {10, 10, 60, 40}, "back");
  EXPECT_TRUE(d.input.back());
  auto cover = std::make_shared<View>(Screen::bounds());
  d.window->addSubview(cover);
  EXPECT_FALSE(d.input.back());
  cover->removeFromSuperview();
  // The sheet's back covered alone (by a view of its own): the chart's
  // back, which nothing covers, is the one in reach.
  auto patch = std::make_shared<View>(Rect{0, 0, 100, 100});
  sheet->addSubview(patch);
  sheet->setFrame({0, 300, 320, 180});
  EXPECT_TRUE(d.input.back());
  d.wait(0.5);
  EXPECT_EQ(tapped, (std::vector<std::string>{"chartH.back", "back", "chartH.back"}));
}

TEST(DesktopInput, TheSnapshotKeyWritesTheWindowWithoutOverwriting) {
  Desk d;
  d.view->setBackgroundColor(Color::rgb255(200, 30, 40));
  d.window->setDrawsStatusBar(true);
  const std::string folder = files::join(Folders::home(), "snapshots");
  ASSERT_TRUE(files::makeDirs(folder));
  ASSERT_TRUE(files::atomicWrite(files::join(folder, "window-1.png"), "kept"));

  const std::string path = d.input.snapshot();
  EXPECT_EQ(path, files::join(folder, "window-2.png"));
  EXPECT_EQ(files::read(files::join(folder, "window-1.png")), "kept");
  auto written = Image::fromFile(path);
  auto expected = d.window->snapshotWindow();
  ASSERT_TRUE(written && expected);
  EXPECT_EQ(written->pixels(), expected->pixels());  // the status bar included
  EXPECT_EQ(d.input.snapshot(), files::join(folder, "window-3.png"));

  // A folder that cannot be made: nothing written, no crash.
  DesktopInput blocked(files::join(files::join(folder, "window-1.png"), "sub"));
  EXPECT_EQ(blocked.snapshot(), "");
}

TEST(DesktopInput, ALandscapeScreenTakesClicksWhereItShowsThem) {
  Desk d;
  // The landscape chart screen: a 480 x 320 root turned a quarter turn.
  auto root = std::make_shared<View>(Rect{0, 0, 480, 320});
  root->setCenter({160, 240});
  root->setTransform(AffineTransform::rotation(std::numbers::pi_v<float> / 2));
  d.view->addSubview(root);
  auto button = std::make_shared<Button>(Rect{400, 20, 60, 40});
  int taps = 0;
  button->addAction([&taps](Control&) { ++taps; }, Control::TouchUpInside);
  root->addSubview(button);
  // Landscape (430, 40) shows at window point (280, 430).
  d.input.buttonDown({280, 430});
  d.input.buttonUp({280, 430});
  EXPECT_EQ(taps, 1);
  d.input.buttonDown({280, 350});
  d.input.buttonUp({280, 350});
  EXPECT_EQ(taps, 1);
}

}  // namespace desktop_input_test
}  // namespace pf
