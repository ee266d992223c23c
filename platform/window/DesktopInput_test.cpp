#include "platform/window/DesktopInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/LatePage.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomAlertBox.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RecordingWebPage.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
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

TEST(DesktopInput, EachCtrlWheelNotchIsOnePinchAndATouchpadPinchIsItsOwn) {
  Desk d;
  auto pinch = std::make_shared<PinchGestureRecognizer>();
  // The scale at the end of each pinch, and where the fingers were.
  std::vector<float> pinches;
  std::vector<Point> where;
  State last = State::Possible;
  pinch->addAction([&](GestureRecognizer& r) {
    last = r.state();
    if (r.state() == State::Ended || r.state() == State::Cancelled) {
      pinches.push_back(pinch->scale());
      where.push_back(r.locationInView(nullptr));
    }
  });
  d.view->addGestureRecognizer(pinch);
  const Point pointer{200, 300};

  // Notches in and then out, as with Ctrl held throughout: each is a whole
  // pinch of its own, a quarter apart or together, so each zooms a step
  // its own way whatever came before.
  for (double notch : {1.0, 1.0, 1.0, -1.0, -1.0, -1.0}) {
    d.input.zoomWheel(pointer, notch);
    EXPECT_FALSE(d.input.isPinching());
    EXPECT_EQ(d.window->activeTouchCount(), 0u);
  }
  ASSERT_EQ(pinches.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(pinches[i], i < 3 ? 1.25 : 0.8, 1e-3) << i;
    EXPECT_EQ(where[i], pointer);
  }
  // A smooth wheel's fractions make a notch once they add up to one;
  // releasing Ctrl drops what is left over.
  pinches.clear();
  d.input.zoomWheel(pointer, -0.5);
  EXPECT_TRUE(pinches.empty());
  d.input.zoomWheel(pointer, -0.75);
  ASSERT_EQ(pinches.size(), 1u);
  EXPECT_NEAR(pinches[0], 0.8, 1e-3);
  d.input.modifierReleased();
  d.input.zoomWheel(pointer, -0.75);
  EXPECT_EQ(pinches.size(), 1u);
  d.input.modifierReleased();

  // A touchpad pinch brings its own scale; a cancelled one is cancelled,
  // and the wheel does not join it.
  pinches.clear();
  d.input.pinchBegin(pointer);
  d.input.pinchUpdate(1.5);
  EXPECT_NEAR(pinch->scale(), 1.5, 1e-3);
  d.input.zoomWheel(pointer, 1);
  EXPECT_NEAR(pinch->scale(), 1.5, 1e-3);
  EXPECT_TRUE(pinches.empty());
  d.input.pinchEnd(true);
  EXPECT_EQ(last, State::Cancelled);
  EXPECT_EQ(d.window->activeTouchCount(), 0u);

  // While the button holds a finger down, the wheel pinches nothing; a
  // button going down ends a touchpad pinch first.
  pinches.clear();
  d.input.buttonDown(pointer);
  d.input.zoomWheel(pointer, 1);
  EXPECT_TRUE(pinches.empty());
  d.input.buttonUp(pointer);
  d.input.pinchBegin(pointer);
  d.input.pinchUpdate(1.2);
  d.input.buttonDown(pointer);
  EXPECT_FALSE(d.input.isPinching());
  EXPECT_EQ(d.window->activeTouchCount(), 1u);
  d.input.buttonUp(pointer);
}

// A scroll view of 100 x 400 points (content 1000 tall) inside one that
// scrolls sideways, as a list inside a paged screen.
struct Scrolls {
  std::shared_ptr<ScrollView> outer = std::make_shared<ScrollView>(Rect{0, 40, 320, 400});
  std::shared_ptr<ScrollView> inner = std::make_shared<ScrollView>(Rect{20, 0, 100, 400});
  explicit Scrolls(Desk& d) {
    outer->setContentSize({640, 400});
    inner->setContentSize({100, 1000});
    outer->addSubview(inner);
    d.view->addSubview(outer);
  }
};

TEST(DesktopInput, TheWheelScrollsTheScrollViewUnderThePointer) {
  Desk d;
  Scrolls s(d);
  const float step = std::pow(400.0f, 2.0f / 3);  // a notch over 400 points: about 54
  // Down scrolls the inner list under the pointer; up goes back.
  EXPECT_TRUE(d.input.scrollWheel({60, 200}, 0, 2));
  EXPECT_NEAR(s.inner->contentOffset().y, 2 * step, 0.01);
  EXPECT_TRUE(d.input.scrollWheel({60, 200}, 0, -0.5));  // a smooth wheel's half notch
  EXPECT_NEAR(s.inner->contentOffset().y, 1.5 * step, 0.01);
  // Not beyond the content's end; there the wheel goes to the scroll view
  // around it, which does not scroll that way: nothing takes it.
  EXPECT_TRUE(d.input.scrollWheel({60, 200}, 0, 20));
  EXPECT_EQ(s.inner->contentOffset().y, 600);
  EXPECT_FALSE(d.input.scrollWheel({60, 200}, 0, 1));
  // Sideways the outer one moves, wherever the pointer is in it.
  EXPECT_TRUE(d.input.scrollWheel({60, 200}, 1, 0));
  EXPECT_NEAR(s.outer->contentOffset().x, std::pow(320.0f, 2.0f / 3), 0.01);
  EXPECT_FALSE(d.input.scrollWheel({60, 460}, 0, 1));  // below the scroll views
  EXPECT_EQ(s.inner->contentOffset().y, 600);

  // Paging views turn pages by a finger only; one that does not scroll
  // lets the wheel through to the view around it.
  s.outer->setContentOffset({0, 0});
  s.outer->setPagingEnabled(true);
  EXPECT_FALSE(d.input.scrollWheel({200, 200}, 1, 0));
  s.inner->setScrollEnabled(false);
  s.inner->setContentOffset({0, 0});
  EXPECT_FALSE(d.input.scrollWheel({60, 200}, 0, 1));
  EXPECT_EQ(s.inner->contentOffset().y, 0);

  // While a finger is down the wheel waits.
  s.inner->setScrollEnabled(true);
  d.input.buttonDown({300, 20});
  EXPECT_FALSE(d.input.scrollWheel({60, 200}, 0, 1));
  d.input.buttonUp({300, 20});
}

TEST(DesktopInput, TheWheelScrollsALandscapeScreenTheWayItTurnsOnTheScreen) {
  Desk d;
  // A 480 x 320 root turned a quarter turn clockwise: its x runs down the
  // screen, so the wheel down moves a sideways list onwards.
  auto root = std::make_shared<View>(Rect{0, 0, 480, 320});
  root->setCenter({160, 240});
  root->setTransform(AffineTransform::rotation(std::numbers::pi_v<float> / 2));
  d.view->addSubview(root);
  auto list = std::make_shared<ScrollView>(Rect{0, 0, 480, 320});
  list->setContentSize({2000, 320});
  root->addSubview(list);
  EXPECT_TRUE(d.input.scrollWheel({160, 240}, 0, 1));
  EXPECT_NEAR(list->contentOffset().x, std::pow(480.0f, 2.0f / 3), 0.01);
  EXPECT_EQ(list->contentOffset().y, 0);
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

// The stock search's 取消 stands on the right of its bar, identified as
// the screen's cancel.
TEST(DesktopInput, EscapeTapsARightHandCancel) {
  Desk d;
  auto first = std::make_shared<ViewController>();
  auto nav = std::make_shared<NavigationController>(first);
  ViewController::setRootViewController(d.window, nav);
  auto cancel = std::make_shared<Button>(Rect{0, 0, 44, 30});
  cancel->setTitle(std::string("取消"));
  cancel->setAccessibilityIdentifier("search.cancel");
  int cancels = 0;
  cancel->addAction([&cancels](Control&) { ++cancels; }, Control::TouchUpInside);
  first->navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(cancel));
  // Not cancel controls: an identifier that merely ends in "cancel".
  auto other = std::make_shared<Button>(Rect{10, 200, 60, 40});
  other->setAccessibilityIdentifier("noncancel");
  first->view()->addSubview(other);
  d.wait(0.5);
  EXPECT_TRUE(d.input.back());
  EXPECT_EQ(cancels, 1);
}

TEST(DesktopInput, EscapeCancelsAnAlertAndReturnTapsItsDefaultButton) {
  struct Answers : AlertViewDelegate {
    std::vector<int> clicked;
    void clickedButtonAtIndex(AlertView&, int index) override { clicked.push_back(index); }
  };
  Desk d;
  auto answers = std::make_shared<Answers>();
  // Behind the alerts a screen with a back button and a field being
  // edited: the alert on top takes both keys.
  auto back = std::make_shared<Button>(Rect{0, 20, 60, 40});
  back->setAccessibilityIdentifier("back");
  int backs = 0;
  back->addAction([&backs](Control&) { ++backs; }, Control::TouchUpInside);
  d.view->addSubview(back);
  auto field = std::make_shared<TextField>(Rect{10, 100, 200, 30});
  d.view->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());

  struct Case {
    const char* name;
    std::optional<std::string> cancel;
    std::vector<std::string> others;
    bool escape;
    int tapped;  // -1: none, the alert stays
  };
  const Case cases[] = {
      {"escape, the update alert", std::string("暂不安装"), {"前往安装"}, true, 0},
      {"return, the update alert", std::string("暂不安装"), {"前往安装"}, false, 1},
      {"return, a lone cancel button", std::string("确定"), {}, false, 0},
      {"escape without a cancel button", std::nullopt, {"确定"}, true, -1},
      // The witness call's hang-up question: its cancel button is 确定.
      {"escape, 确定 listed first", std::string("确定"), {"取消"}, true, 1},
      {"escape, 取消 among others", std::nullopt, {"确定", "取消"}, true, 1},
      {"return, 确定 listed first", std::string("确定"), {"取消"}, false, 1},
      {"return, three buttons", std::string("取消"), {"一", "二"}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers->clicked.clear();
    auto alert = AlertView::make("升级提示", "检测到新版本，是否前往安装", answers, c.cancel, c.others);
    alert->show();
    EXPECT_EQ(c.escape ? d.input.back() : d.input.returnKey(), c.tapped >= 0 || !c.escape);
    if (c.tapped >= 0) {
      EXPECT_EQ(answers->clicked, std::vector<int>{c.tapped});
      EXPECT_FALSE(alert->isVisible());
    } else {
      EXPECT_TRUE(answers->clicked.empty());
      EXPECT_TRUE(alert->isVisible());
      alert->dismissWithClickedButtonIndex(0, false);
    }
  }
  EXPECT_EQ(backs, 0);
  EXPECT_EQ(field->text(), "");

  // A screen's own styled alert box: the same keys, 取消 listed first or
  // second.
  struct BoxCase {
    std::string cancel, other;
    bool escape;
    int tapped;
  };
  for (const BoxCase& c :
       {BoxCase{"取消", "确定", true, 0}, BoxCase{"取消", "确定", false, 1}, BoxCase{"确定", "取消", true, 1}}) {
    SCOPED_TRACE(c.cancel + (c.escape ? " escape" : " return"));
    std::vector<int> boxTaps;
    auto box = CustomAlertBox::make("提示", "确定要退出吗", c.cancel, {c.other});
    box->setAction(0, [&boxTaps] { boxTaps.push_back(0); });
    box->setAction(1, [&boxTaps] { boxTaps.push_back(1); });
    box->showInView(d.window);
    box->layoutIfNeeded();
    EXPECT_TRUE(c.escape ? d.input.back() : d.input.returnKey());
    EXPECT_FALSE(box->isShowing());
    EXPECT_EQ(boxTaps, std::vector<int>{c.tapped});
  }

  // With no alert, Escape is the screen's back and Return the field's.
  EXPECT_TRUE(d.input.back());
  EXPECT_EQ(backs, 1);
  bool returned = false;
  field->addAction([&returned](Control&) { returned = true; }, Control::EditingDidEndOnExit);
  EXPECT_TRUE(d.input.returnKey());
  EXPECT_TRUE(returned);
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

// A web page's way back scrolls with the page, out of the window too:
// Escape still takes it (the page gets the tap on it), unless something
// covers the web view.
TEST(DesktopInput, EscapeTakesAWebPagesWayBackHoweverFarItIsScrolled) {
  struct PageWithBack : RecordingWebPage {
    std::vector<Point> taps;
    bool tap(Point p) override {
      taps.push_back(p);
      return false;
    }
  };
  Desk d;
  auto page = std::make_shared<PageWithBack>();
  page->setElementRect("back", Rect{8, 10, 60, 30});  // at the document's top
  auto web = std::make_shared<WebView>(Rect{0, 20, 320, 460});
  web->setAccessibilityIdentifier("web.mall");
  web->setPage(page);
  d.view->addSubview(web);
  web->loadHTMLString("<a id='back'>返回</a><div style='height:3000px'></div>", "");
  RunLoop::main().drain();
  ASSERT_TRUE(web->pageBackControl());
  struct Case {
    const char* name;
    float offset;
  };
  // Tall enough to scroll that far: the recording page is as tall as the
  // view, so the content is made taller by hand.
  for (const Case& c : {Case{"at the top", 0}, Case{"a notch down", 30}, Case{"at its end", 2540}}) {
    SCOPED_TRACE(c.name);
    web->layoutIfNeeded();
    web->scrollView()->setContentSize({320, 3000});
    web->scrollView()->setContentOffset({0, c.offset});
    page->taps.clear();
    EXPECT_TRUE(d.input.back());
    EXPECT_EQ(page->taps, (std::vector<Point>{{38, 25}}));
  }
  auto cover = std::make_shared<View>(Screen::bounds());
  d.window->addSubview(cover);
  page->taps.clear();
  EXPECT_FALSE(d.input.back());
  EXPECT_TRUE(page->taps.empty());
}

// Escape while a web page is not there yet (a full-screen module waiting
// for the engine: no way back to be seen) takes the page's way back once
// it is, as it would on the drawn page.
TEST(DesktopInput, EscapeWhileAWebPageWaitsTakesItsWayBackOnceItIsThere) {
  struct LatePage : testing::LatePage {
    std::optional<Rect> wayBackRect() override {
      return drawn ? std::optional<Rect>(Rect{8, 10, 60, 30}) : std::nullopt;
    }
  };
  Desk d;
  auto page = std::make_shared<LatePage>();
  auto web = std::make_shared<WebView>(Rect{0, 20, 320, 460});
  web->setPage(page);
  d.view->addSubview(web);
  web->loadHTMLString("<a id='back'>返回</a>", "");
  RunLoop::main().drain();
  EXPECT_FALSE(web->pageBackControl());
  EXPECT_TRUE(d.input.back());
  EXPECT_TRUE(page->taps.empty());
  page->draws(460);
  RunLoop::main().drain();
  EXPECT_EQ(page->taps, (std::vector<Point>{{38, 25}}));

  // A screen's own back, though behind the page, goes first.
  page->drawn = false;
  page->taps.clear();
  web->loadHTMLString("<a id='back'>返回</a>", "");
  auto own = Button::make(Button::Type::Custom, Rect{0, 0, 40, 20});
  own->setAccessibilityIdentifier("screen.back");
  int ownTaps = 0;
  own->addAction([&](Control&) { ++ownTaps; }, Control::TouchUpInside);
  d.view->insertSubview(own, 0);
  EXPECT_TRUE(d.input.back());
  EXPECT_EQ(ownTaps, 1);
  own->removeFromSuperview();

  // Covered by another screen, it is out of reach.
  auto cover = std::make_shared<View>(Screen::bounds());
  d.window->addSubview(cover);
  EXPECT_FALSE(d.input.back());
  page->draws(460);
  RunLoop::main().drain();
  EXPECT_TRUE(page->taps.empty());
}

}  // namespace desktop_input_test
}  // namespace pf
