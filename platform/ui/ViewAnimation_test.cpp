#include "platform/ui/ViewAnimation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/RecordingContext.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace view_animation_test {

class Animations : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = installManualClock(1000);
    window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    window->setBackgroundColor(Color::white());
    box = std::make_shared<View>(Rect{0, 0, 100, 100});
    box->setBackgroundColor(Color::blue());
    window->addSubview(box);
  }
  AnimationOptions linear() {
    AnimationOptions o;
    o.curve = AnimationOptions::Curve::Linear;
    return o;
  }
  std::shared_ptr<ManualClock> clock;
  std::shared_ptr<Window> window;
  std::shared_ptr<View> box;
};

TEST_F(Animations, ModelChangesAtOnceAndTheScreenReachesItAtTheEndTime) {
  std::vector<bool> done;
  View::animate(
      1.0, 0, linear(),
      [&] {
        box->setFrame({100, 0, 100, 100});
        box->setAlpha(0);
      },
      [&](bool finished) { done.push_back(finished); });
  EXPECT_EQ(box->frame(), (Rect{100, 0, 100, 100}));  // the model value, at once
  EXPECT_EQ(box->alpha(), 0);
  EXPECT_EQ(box->presentation().frame(), (Rect{0, 0, 100, 100}));
  TouchInjector::wait(0.5);
  EXPECT_NEAR(box->presentation().frame().x(), 50, 0.01);
  EXPECT_NEAR(box->presentation().alpha, 0.5f, 0.01);
  TouchInjector::wait(0.49);
  EXPECT_TRUE(done.empty());
  TouchInjector::wait(0.01);  // exactly the end time
  EXPECT_EQ(done, (std::vector<bool>{true}));
  EXPECT_EQ(box->presentation().frame(), (Rect{100, 0, 100, 100}));
  EXPECT_EQ(box->presentation().alpha, 0);
  EXPECT_FALSE(box->hasAnimations());
}

TEST_F(Animations, CurvesDelaysAndReplacement) {
  std::vector<bool> first, second;
  View::animate(
      1.0,
      [&] {
        box->setCenter({150, 50});
      },
      [&](bool f) { first.push_back(f); });
  TouchInjector::wait(0.25);
  // Ease in and out: a quarter of the time is less than a quarter of the way.
  EXPECT_LT(box->presentation().center.x, 50 + 25);
  EXPECT_GT(box->presentation().center.x, 50);
  AnimationOptions o = linear();
  o.beginFromCurrentState = true;
  float shown = box->presentation().center.x;
  View::animate(
      1.0, 0.5, o,
      [&] {
        box->setCenter({50, 50});
      },
      [&](bool f) { second.push_back(f); });
  EXPECT_NEAR(box->presentation().center.x, shown, 0.01);  // during the delay: where it was
  TouchInjector::wait(1.0);
  EXPECT_EQ(first, (std::vector<bool>{false}));  // cut short by the newer animation, told at its end
  EXPECT_NEAR(box->presentation().center.x, shown + (50 - shown) * 0.5f, 0.05);
  TouchInjector::wait(0.5);
  EXPECT_EQ(second, (std::vector<bool>{true}));
  EXPECT_EQ(box->presentation().center, (Point{50, 50}));
}

TEST_F(Animations, ZeroDurationAndNothingToAnimateCompleteInTheNextTurn) {
  int calls = 0;
  View::animate(
      0, [&] { box->setAlpha(0.3f); }, [&](bool f) { calls += f ? 1 : 100; });
  EXPECT_EQ(box->presentation().alpha, 0.3f);
  EXPECT_EQ(calls, 0);
  RunLoop::main().drain();
  EXPECT_EQ(calls, 1);
  View::animate(
      2, [] {}, [&](bool f) { calls += f ? 1 : 100; });
  TouchInjector::wait(0);
  EXPECT_EQ(calls, 2);
  View::animate(2, [&] { View::performWithoutAnimation([&] { box->setAlpha(1); }); });
  EXPECT_FALSE(box->hasAnimations());
}

TEST_F(Animations, WhoeverShowsAWindowCanTellThatAnAnimationPlaysInIt) {
  // Nothing in a window in which nothing moves, and none in another.
  auto other = std::make_shared<Window>();
  auto elsewhere = std::make_shared<View>(Rect{0, 0, 10, 10});
  other->addSubview(elsewhere);
  View::animate(1.0, [&] { elsewhere->setAlpha(0); });
  EXPECT_FALSE(animationsPlaying(*window));
  EXPECT_TRUE(animationsPlaying(*other));
  // From its start (through its delay) to its end, also in a subview; an
  // animation its view holds (a speed of 0) does not play.
  View::animate(0.5, 0.2, linear(), [&] { box->setCenter({200, 200}); });
  EXPECT_TRUE(animationsPlaying(*window));
  TouchInjector::wait(0.69);
  EXPECT_TRUE(animationsPlaying(*window));
  TouchInjector::wait(0.01);
  EXPECT_FALSE(animationsPlaying(*window));
  View::animate(0.5, [&] { box->setAlpha(0.5f); });
  LayerTiming held;
  held.speed = 0;
  box->setLayerTiming(held);
  EXPECT_FALSE(animationsPlaying(*window));
  box->setLayerTiming({});
  EXPECT_TRUE(animationsPlaying(*window));
  // Animations taken away play no more.
  box->removeAllAnimations();
  EXPECT_FALSE(animationsPlaying(*window));
}

TEST_F(Animations, BeginCommitFormReportsItsName) {
  std::vector<std::string> stopped;
  View::beginAnimations("AnimationID_ShowViewController");
  View::setAnimationDuration(0.3);
  View::setAnimationCurve(AnimationOptions::Curve::EaseOut);
  View::setAnimationDidStop(
      [&](const std::string& name, bool finished) { stopped.push_back(name + (finished ? " finished" : " cut")); });
  box->setTransform(AffineTransform::rotation(3.14159265f));
  View::commitAnimations();
  TouchInjector::wait(0.15);
  AffineTransform half = box->presentation().transform;
  EXPECT_GT(std::atan2(half.b, half.a), 1.0f);  // turning, not shrinking through zero
  EXPECT_NEAR(std::hypot(half.a, half.b), 1.0f, 1e-4);
  TouchInjector::wait(0.15);
  EXPECT_EQ(stopped, (std::vector<std::string>{"AnimationID_ShowViewController finished"}));
  View::commitAnimations();  // unbalanced: ignored
}

TEST_F(Animations, SnapshotsShowTheAnimationInProgressAndTouchesWaitForIt) {
  View::animate(1.0, 0, linear(), [&] { box->setBackgroundColor(Color::red()); });
  TouchInjector::wait(0.5);
  ImagePtr mid = window->snapshotWindow();
  Color c = mid->pixelAt(100, 100);
  EXPECT_NEAR(c.r, 0.5f, 0.02f);
  EXPECT_NEAR(c.b, 0.5f, 0.02f);
  EXPECT_EQ(window->hitTest({50, 50}, nullptr), window);  // animating: not touchable
  TouchInjector::wait(0.5);
  EXPECT_EQ(window->hitTest({50, 50}, nullptr), box);
  EXPECT_EQ(window->snapshotWindow()->pixelAt(100, 100), Color::red());

  AnimationOptions o = linear();
  o.allowUserInteraction = true;
  View::animate(1.0, 0, o, [&] { box->setAlpha(0.5f); });
  EXPECT_EQ(window->hitTest({50, 50}, nullptr), box);
  std::vector<bool> done;
  View::animate(
      1.0, [&] { box->setAlpha(1); }, [&](bool f) { done.push_back(f); });
  box->removeAllAnimations();
  TouchInjector::wait(1);
  EXPECT_EQ(done, (std::vector<bool>{false}));
}

float degrees(const AffineTransform& t) { return std::atan2(t.b, t.a) * 180.0f / 3.14159265f; }
float radiansOf(float deg) { return deg * 3.14159265f / 180.0f; }

TEST_F(Animations, ATurnBetweenTwoTransformsTakesTheShortWayRound) {
  struct Case {
    float from, to;
    float quarter, half;  // what is shown a quarter and half of the way, in degrees
  };
  const Case cases[] = {{170, 190, 175, 180}, {190, 170, -175, 180}, {-170, 170, -175, 180}, {10, 50, 20, 30}};
  for (const Case& c : cases) {
    box->setTransform(AffineTransform::rotation(radiansOf(c.from)));
    View::animate(1, 0, linear(), [&] { box->setTransform(AffineTransform::rotation(radiansOf(c.to))); });
    clock->advance(0.25);
    EXPECT_NEAR(degrees(box->presentation().transform), c.quarter, 0.1) << c.from << " → " << c.to;
    clock->advance(0.25);
    // What is drawn turns with it: the box's background is painted through
    // the turned transform.
    RecordingContext rec;
    window->renderInContext(rec);
    auto fills = rec.ofKind(DrawOp::Kind::Fill);
    ASSERT_GE(fills.size(), 2u);
    float half = radiansOf(degrees(fills.back()->state.ctm));
    EXPECT_NEAR(std::cos(half), std::cos(radiansOf(c.half)), 1e-3) << c.from << " → " << c.to;
    EXPECT_NEAR(std::sin(half), std::sin(radiansOf(c.half)), 1e-3) << c.from << " → " << c.to;
    clock->advance(0.6);
    EXPECT_FALSE(box->hasAnimations());
  }
}

TEST_F(Animations, ARotationGivenAsAnAngleTurnsByExactlyThatAngle) {
  // The wheel's opening turn: +10 radians in 0.8 s with the default curve.
  box->setTransform(AffineTransform::rotation(0.3f));
  View::animate(0.8, [&] { box->rotateTransformBy(10); });
  EXPECT_NEAR(std::atan2(box->transform().b, box->transform().a), std::remainder(10.3, 2 * M_PI), 1e-4);
  // Follow the shown angle in small steps and add up how far it turned.
  float last = 0.3f, turned = 0, slowest = 1;
  for (int i = 0; i < 40; ++i) {
    clock->advance(0.02);
    float now = std::atan2(box->presentation().transform.b, box->presentation().transform.a);
    float step = std::remainder(now - last, static_cast<float>(2 * M_PI));
    slowest = std::min(slowest, step);
    turned += step;
    last = now;
    if (i == 19) {
      // Half the time, half the turn on the default curve: what is drawn
      // has gone 5 radians round.
      RecordingContext rec;
      window->renderInContext(rec);
      auto fills = rec.ofKind(DrawOp::Kind::Fill);
      ASSERT_GE(fills.size(), 2u);
      const AffineTransform& ctm = fills.back()->state.ctm;
      EXPECT_NEAR(std::remainder(std::atan2(ctm.b, ctm.a) - 5.3, 2 * M_PI), 0, 1e-3);
    }
  }
  EXPECT_NEAR(turned, 10, 1e-3);
  EXPECT_GE(slowest, 0);  // always forwards, never back the short way

  // A plain change after a rotation in the same animation turns the short way.
  box->setTransform(AffineTransform::rotation(radiansOf(170)));
  View::animate(1, 0, linear(), [&] {
    box->rotateTransformBy(7);
    box->setTransform(AffineTransform::rotation(radiansOf(190)));
  });
  clock->advance(0.5);
  EXPECT_NEAR(std::fabs(degrees(box->presentation().transform)), 180, 0.1);
  clock->advance(0.6);
  // Outside an animation it simply rotates.
  box->rotateTransformBy(radiansOf(20));
  EXPECT_NEAR(degrees(box->transform()), -150, 0.1);
}

}  // namespace view_animation_test
}  // namespace pf
