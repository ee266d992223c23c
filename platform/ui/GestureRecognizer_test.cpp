/*
 * Drives gesture recognisers with synthetic touches and checks what the recognisers and the views
 * under the finger get to hear, and in what order. Most tests build on a fixture with a window, a
 * parent view and a child inside it. The logging views and the attached recognisers' actions
 * append to one shared log, so comparing the log checks relative order as well as content. Tests
 * clear the log between scenarios; where they don't, a count covers everything since the last
 * clear.
 */
#include "platform/ui/GestureRecognizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "platform/foundation/Clock.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace gesture_recognizer_test {

using State = GestureRecognizer::State;

// Spells a state for the log labels. The switch has no default, so a compiler that warns about
// unhandled enumerators can point at a newly added state.
const char* name(State s) {
  switch (s) {
    case State::Possible:
      return "possible";
    case State::Began:
      return "began";
    case State::Changed:
      return "changed";
    case State::Ended:
      return "ended";
    case State::Cancelled:
      return "cancelled";
    case State::Failed:
      return "failed";
  }
  // Reached only by a value outside the enumerators above.
  return "?";
}

// A view that logs its touch handlers.
class Logged : public View {
 public:
  // The log is borrowed, not owned: it has to stay alive for as long as the view can receive
  // touches.
  Logged(std::string n, std::vector<std::string>* log, const Rect& frame) : View(frame), n_(std::move(n)), log_(log) {}
  void touchesBegan(const TouchSet&, const Event&) override { log_->push_back(n_ + ".began"); }
  void touchesMoved(const TouchSet&, const Event&) override { log_->push_back(n_ + ".moved"); }
  void touchesEnded(const TouchSet&, const Event&) override { log_->push_back(n_ + ".ended"); }
  void touchesCancelled(const TouchSet&, const Event&) override { log_->push_back(n_ + ".cancelled"); }
  bool preventTaps = false;
  // Stands in for a control. The cast limits the refusal to tap recognisers, so a pan or long
  // press on an ancestor is unaffected even while preventTaps is set.
  bool preventsAncestorGesture(const GestureRecognizer& r) const override {
    return preventTaps && dynamic_cast<const TapGestureRecognizer*>(&r);
  }

 private:
  std::string n_;
  std::vector<std::string>* log_;
};

// Gives fixed answers to the recogniser's questions. The defaults let a gesture begin and receive
// touches but refuse to share them, so a test flips just the one answer it is about.
struct Delegate : GestureRecognizerDelegate {
  bool begin = true, together = false, receive = true;
  bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
  bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return together; }
  bool shouldReceiveTouch(GestureRecognizer&, const Touch&) override { return receive; }
};

class Gestures : public ::testing::Test {
 protected:
  // The child covers 50 to 150 on both axes, so the point (100, 100) used throughout is its
  // centre, (50, 50) in its own coordinates. Calling this again replaces the window and both views
  // but leaves the log as it is.
  void SetUp() override {
    clock = installManualClock(1000);
    window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    parent = std::make_shared<Logged>("parent", &log, Rect{0, 0, 320, 480});
    child = std::make_shared<Logged>("child", &log, Rect{50, 50, 100, 100});
    window->addSubview(parent);
    parent->addSubview(child);
  }
  // Makes a recogniser, logs its action calls as "label.state" and adds it to the view. The
  // returned pointer lets the test configure it further and read its state.
  template <class R>
  std::shared_ptr<R> attach(View& v, const std::string& label) {
    auto r = std::make_shared<R>();
    // The state is read while the action runs; by the time the injector returns, a finished
    // recogniser is already back in Possible.
    r->addAction([this, label](GestureRecognizer& g) { log.push_back(label + "." + name(g.state())); });
    v.addGestureRecognizer(r);
    return r;
  }
  std::shared_ptr<ManualClock> clock;
  std::shared_ptr<Window> window;
  std::vector<std::string> log;
  std::shared_ptr<Logged> parent, child;
  TouchInjector touches;
};

TEST_F(Gestures, TapIsRecognisedBeforeTheViewSeesTheEndAndTakesTheTouch) {
  auto tap = attach<TapGestureRecognizer>(*parent, "tap");
  // The finger lands on the child while the recogniser sits on the parent, so this also shows that
  // an ancestor's recogniser follows touches in its subviews.
  touches.tap({100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"child.began", "child.cancelled", "tap.ended"}));
  EXPECT_EQ(tap->state(), State::Possible);  // ready for the next one
  // 100 - 50 on each axis. The location can still be read after the recogniser has reset.
  EXPECT_EQ(tap->locationInView(child.get()), (Point{50, 50}));

  log.clear();
  tap->setCancelsTouchesInView(false);  // a tap that lets rows and buttons see the touch too
  touches.tap({100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"child.began", "tap.ended", "child.ended"}));

  log.clear();
  touches.drag({100, 100}, {100, 140});  // moved too far: no tap
  // The number of moves a drag sends is left open, so just the two ends of the log and the absence
  // of a tap are checked.
  EXPECT_EQ(log.front(), "child.began");
  EXPECT_EQ(log.back(), "child.ended");
  EXPECT_EQ(std::count(log.begin(), log.end(), "tap.ended"), 0);
}

TEST_F(Gestures, DoubleTapWaitsForTheSecondTap) {
  auto twice = attach<TapGestureRecognizer>(*child, "double");
  twice->setNumberOfTapsRequired(2);
  touches.tap({100, 100});
  EXPECT_EQ(twice->state(), State::Possible);  // waiting
  TouchInjector::wait(0.5);
  EXPECT_EQ(twice->state(), State::Possible);  // failed after 0.35 s, and reset
  EXPECT_EQ(std::count(log.begin(), log.end(), "double.ended"), 0);
  touches.tap({100, 100}, 2);
  // The log was not cleared, so the count of one also confirms that the lone tap earlier added
  // nothing.
  EXPECT_EQ(std::count(log.begin(), log.end(), "double.ended"), 1);
}

TEST_F(Gestures, LongPressBeginsAfterHalfASecondOnTheRunLoopClock) {
  auto press = attach<LongPressGestureRecognizer>(*child, "press");
  touches.down(1, {100, 100});
  // The two waits straddle the half second: 0.49 s is too short, and 0.49 + 0.02 = 0.51 s is
  // enough.
  TouchInjector::wait(0.49);
  EXPECT_EQ(press->state(), State::Possible);
  TouchInjector::wait(0.02);
  EXPECT_EQ(press->state(), State::Began);
  touches.move(1, {104, 100});
  touches.up(1, {104, 100});
  // There is no "child.moved": the child lost the touch when the press began, so the later move of
  // 4 points reaches the press alone, as a change.
  EXPECT_EQ(
      log, (std::vector<std::string>{"child.began", "child.cancelled", "press.began", "press.changed", "press.ended"}));
  // Lifted too early: no gesture, and the view sees an ordinary touch.
  log.clear();
  touches.down(1, {100, 100});
  TouchInjector::wait(0.3);
  touches.up(1, {100, 100});
  // Waits well past the half second after the lift, so a timer left running by the short touch
  // would show up in the log.
  TouchInjector::wait(1);
  EXPECT_EQ(log, (std::vector<std::string>{"child.began", "child.ended"}));
}

TEST_F(Gestures, PanTranslationAndClaimingItsTouches) {
  auto pan = attach<PanGestureRecognizer>(*parent, "pan");
  auto press = attach<LongPressGestureRecognizer>(*parent, "press");
  Point lastTranslation;
  // A second action beside the logging one. It reads the translation during the call, while the
  // gesture still has its values.
  pan->addAction([&](GestureRecognizer& g) {
    lastTranslation = static_cast<PanGestureRecognizer&>(g).translationInView(parent.get());
  });
  touches.down(1, {100, 100});
  touches.move(1, {105, 100});
  EXPECT_EQ(pan->state(), State::Possible);  // under 10 points
  touches.move(1, {120, 100});
  EXPECT_EQ(pan->state(), State::Began);
  // Measured from where the finger went down, 120 - 100 = 20, not from the point at which the pan
  // was recognised.
  EXPECT_EQ(lastTranslation, (Point{20, 0}));
  TouchInjector::wait(1);  // the long press lost the touch to the pan
  touches.move(1, {130, 110});
  touches.up(1, {130, 110});
  EXPECT_EQ(lastTranslation, (Point{30, 10}));
  // The 5-point move still reaches the child as "child.moved"; the move to 120 starts the pan and
  // cancels the child instead. No "press" entry appears in spite of the one-second wait.
  EXPECT_EQ(log, (std::vector<std::string>{"child.began", "child.moved", "child.cancelled", "pan.began", "pan.changed",
                                           "pan.ended"}));
}

TEST_F(Gestures, SwipesFollowTheViewsOwnAxes) {
  // On a view turned a quarter turn, a swipe left on its axes runs upwards on screen.
  auto turned = std::make_shared<View>(Rect{0, 0, 480, 320});
  // Turned about this centre, the 480 by 320 view covers 320 by 480 on screen, the same area as
  // the parent.
  turned->setCenter({160, 240});
  turned->setTransform(AffineTransform::rotation(std::numbers::pi_v<float> / 2));
  window->addSubview(turned);
  auto left = attach<SwipeGestureRecognizer>(*turned, "left");
  left->setDirection(SwipeGestureRecognizer::Left);
  // No direction is set here, so this also checks that a new swipe recogniser looks for swipes to
  // the right.
  auto right = attach<SwipeGestureRecognizer>(*turned, "right");
  touches.swipe({160, 300}, {160, 200});
  EXPECT_EQ(log, (std::vector<std::string>{"left.ended"}));
  log.clear();
  touches.swipe({160, 200}, {160, 300});
  EXPECT_EQ(log, (std::vector<std::string>{"right.ended"}));
  log.clear();
  touches.drag({160, 200}, {160, 300}, 2.0, 10);  // too slow
  touches.swipe({100, 240}, {200, 240});          // across the view's axis: neither
  EXPECT_TRUE(log.empty());
}

TEST_F(Gestures, PinchScaleIsCumulativeAndCanRunWithOthers) {
  auto pinch = attach<PinchGestureRecognizer>(*child, "pinch");
  std::vector<float> scales;
  pinch->addAction([&](GestureRecognizer& g) { scales.push_back(static_cast<PinchGestureRecognizer&>(g).scale()); });
  // Both fingers land on the child, which has to accept more than one touch for the pinch to see
  // the pair.
  child->setMultipleTouchEnabled(true);
  touches.pinch({100, 100}, 40, 80, 0.3, 4);
  // An assertion that stops the test, because front() and back() below need a non-empty vector.
  ASSERT_GE(scales.size(), 3u);
  EXPECT_GT(scales.front(), 1.0f);
  EXPECT_FLOAT_EQ(scales.back(), 2.0f);  // 80 / 40 since the fingers went down
  EXPECT_EQ(log.back(), "pinch.ended");
  EXPECT_EQ(pinch->scale(), 1.0f);  // reset after the gesture

  // Two recognisers on the same touches: without a delegate the first to
  // begin wins; with one that allows it both run.
  auto pan = attach<PanGestureRecognizer>(*child, "pan");
  log.clear();
  touches.pinch({100, 100}, 40, 100, 0.3, 4);
  EXPECT_EQ(std::count(log.begin(), log.end(), "pinch.began"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "pan.began"), 0);
  auto delegate = std::make_shared<Delegate>();
  delegate->together = true;
  // Only the pinch has a delegate; consent from one of the two recognisers is enough for both to
  // run.
  pinch->setDelegate(delegate);
  log.clear();
  // Both fingers also travel, so the pan has something to follow.
  touches.send(TouchPhase::Began, {{1, {80, 100}}, {2, {120, 100}}});
  // The fingers go from 40 to 80 points apart, which is a scale of 2, while their midpoint drops
  // from (100, 100) to (100, 130), which is 30 points of travel for the pan.
  touches.send(TouchPhase::Moved, {{1, {60, 130}}, {2, {140, 130}}});
  touches.send(TouchPhase::Moved, {{1, {50, 140}}, {2, {150, 140}}});
  touches.send(TouchPhase::Ended, {{1, {50, 140}}, {2, {150, 140}}});
  EXPECT_EQ(std::count(log.begin(), log.end(), "pinch.began"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "pan.began"), 1);
}

TEST_F(Gestures, ClaimsGiveWayToDelegatesViewsAndControls) {
  auto outer = attach<TapGestureRecognizer>(*parent, "outer");
  auto inner = attach<TapGestureRecognizer>(*child, "inner");
  touches.tap({100, 100});
  EXPECT_EQ(std::count(log.begin(), log.end(), "inner.ended"), 1);  // nearest first, and it claims
  EXPECT_EQ(std::count(log.begin(), log.end(), "outer.ended"), 0);

  auto delegate = std::make_shared<Delegate>();
  delegate->together = true;
  outer->setDelegate(delegate);
  log.clear();
  touches.tap({100, 100});
  EXPECT_EQ(std::count(log.begin(), log.end(), "outer.ended"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "inner.ended"), 1);

  auto refuse = std::make_shared<Delegate>();
  refuse->begin = false;
  inner->setDelegate(refuse);
  // With the sharing delegate gone, the outer tap can succeed only because the inner one refused
  // to begin.
  outer->setDelegate({});
  log.clear();
  touches.tap({100, 100});
  EXPECT_EQ(std::count(log.begin(), log.end(), "inner.ended"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "outer.ended"), 1);

  // A control keeps its own tap: the superview's recogniser fails.
  child->removeGestureRecognizer(inner.get());
  child->preventTaps = true;
  log.clear();
  touches.tap({100, 100});
  // No recogniser claims the touch, so the child gets its normal end rather than a cancel.
  EXPECT_EQ(log, (std::vector<std::string>{"child.began", "child.ended"}));

  // A recogniser that does not take the touch never sees it.
  auto blind = std::make_shared<Delegate>();
  blind->receive = false;
  outer->setDelegate(blind);
  child->preventTaps = false;
  log.clear();
  // This point lies outside the child, so the parent itself is the view that is touched.
  touches.tap({200, 300});
  EXPECT_EQ(log, (std::vector<std::string>{"parent.began", "parent.ended"}));
  outer->setEnabled(false);
  // Clearing the delegate leaves the disabled flag as the one thing that keeps the recogniser
  // quiet.
  outer->setDelegate({});
  touches.tap({100, 100});
  EXPECT_EQ(std::count(log.begin(), log.end(), "outer.ended"), 0);
}

// A gesture under way when its view leaves the window, or when the system
// takes the finger away, is cancelled: one call in Cancelled and nothing
// after it, and the recogniser is ready again for the next finger.
TEST_F(Gestures, AGestureWhoseViewGoesOrWhoseTouchIsCancelledIsCancelledOnce) {
  // A pan on the child and a long press on the parent follow one finger.
  struct Case {
    const char* what;
    std::function<void(TouchInjector&, Logged& parent, Logged& child)> interrupt;
    std::vector<std::string> then;  // the actions from the interruption to the finger's lift
  };
  // The pan belongs to the child and the press to the parent. Removing the child therefore ends
  // just the pan, and the press goes on to report the move and the lift; the other two
  // interruptions end both.
  const Case cases[] = {
      {"the child leaves the window",
       [](TouchInjector&, Logged&, Logged& child) { child.removeFromSuperview(); },
       {"pan.cancelled", "press.changed", "press.ended"}},
      {"the parent leaves the window, taking the child",
       [](TouchInjector&, Logged& parent, Logged&) { parent.removeFromSuperview(); },
       {"press.cancelled", "pan.cancelled"}},
      {"the touch is cancelled",
       [](TouchInjector& t, Logged&, Logged&) {
         t.send(TouchPhase::Cancelled, {{1, {130, 100}}});
       },
       {"pan.cancelled", "press.cancelled"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives each case a fresh window and views, since the interruptions take the tree apart.
    SetUp();
    auto pan = attach<PanGestureRecognizer>(*child, "pan");
    auto press = attach<LongPressGestureRecognizer>(*parent, "press");
    auto delegate = std::make_shared<Delegate>();
    // Both gestures have to be under way on the same finger, which needs one side to allow
    // sharing.
    delegate->together = true;
    press->setDelegate(delegate);
    touches.down(1, {100, 100});
    // Past the half second, so the press has begun before the finger moves. The 30-point move then
    // changes the press and begins the pan.
    TouchInjector::wait(0.6);
    touches.move(1, {130, 100});
    ASSERT_EQ(pan->state(), State::Began);
    ASSERT_EQ(press->state(), State::Changed);
    log.clear();
    c.interrupt(touches, *parent, *child);
    // The finger carries on after the interruption; a recogniser that was cancelled must log
    // nothing for this move or the lift.
    touches.move(1, {160, 100});
    touches.up(1, {160, 100});
    EXPECT_EQ(log, c.then);
    EXPECT_EQ(pan->state(), State::Possible);
    EXPECT_EQ(press->state(), State::Possible);

    // Back in the window, the next finger starts a new gesture.
    if (!parent->superview()) window->addSubview(parent);
    // The cases detach different views, so just the missing link is restored.
    if (!child->superview()) parent->addSubview(child);
    log.clear();
    touches.drag({100, 100}, {140, 100});
    EXPECT_EQ(std::count(log.begin(), log.end(), "pan.began"), 1);
    EXPECT_EQ(log.back(), "pan.ended");
  }
}

TEST_F(Gestures, TargetsAreHeldWeakly) {
  struct Target {
    int calls = 0;
  };
  auto target = std::make_shared<Target>();
  auto tap = std::make_shared<TapGestureRecognizer>();
  // The callback gets the target as a parameter. Capturing the shared pointer instead would keep
  // the target alive and defeat the test.
  tap->addTarget<Target>(target, [](Target& t, GestureRecognizer&) { ++t.calls; });
  child->addGestureRecognizer(tap);
  touches.tap({100, 100});
  EXPECT_EQ(target->calls, 1);
  std::weak_ptr<Target> gone = target;
  target.reset();
  // Shows that the test held the last strong reference, so the recogniser holds none.
  EXPECT_TRUE(gone.expired());
  touches.tap({100, 100});  // no call, no crash
}

}  // namespace gesture_recognizer_test
}  // namespace pf
