#include "platform/ui/ViewAnimation.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace {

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

}  // namespace
}  // namespace pf
