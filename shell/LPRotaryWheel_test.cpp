#include "shell/LPRotaryWheel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace lp_rotary_wheel_test {

struct Chooser : LPRotaryProtocol {
  std::vector<int> values;
  void wheelDidSelectedValue(int value) override { values.push_back(value); }
};

// The difference of two angles brought into (-π, π].
double angleBetween(double from, double to) { return std::remainder(to - from, 2 * M_PI); }

class LPRotaryWheelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = pf::installManualClock(1000);
    window_ = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
    window_->makeKeyAndVisible();
    wheel_ = LPRotaryWheel::make({0, 0, 320, 320}, chooser_, 6, 96);
    wheel_->setCenter({260, 240});
    window_->addSubview(wheel_);
    clock_->advance(1);  // the opening turn is over
  }
  void TearDown() override { window_.reset(); }

  // Where the finger must go to touch an entry button's centre.
  pf::Point entryPoint(int tag) {
    auto& button = wheel_->buttons()[static_cast<size_t>(tag - 1)];
    return button->convertPoint({35, 29}, nullptr);
  }
  // A window point at the given angle and distance around the wheel's centre.
  pf::Point around(double angle, double distance) {
    return {static_cast<float>(260 + distance * std::cos(angle)), static_cast<float>(240 + distance * std::sin(angle))};
  }
  // An entry whose centre is well inside the window (the wheel stands half
  // off the screen's right edge), other than `not`.
  int visibleEntry(int not_ = 0) {
    for (int tag = 1; tag <= 6; ++tag) {
      pf::Point p = entryPoint(tag);
      if (tag != not_ && p.x > 40 && p.x < 280 && p.y > 40 && p.y < 440) return tag;
    }
    ADD_FAILURE() << "no entry on screen";
    return 1;
  }
  void expectIconsUpright() {
    for (auto& button : wheel_->buttons()) {
      auto t = button->transform();
      EXPECT_NEAR(angleBetween(-wheel_->ringAngle(), std::atan2(t.b, t.a)), 0, 1e-4);
    }
  }

  std::shared_ptr<pf::ManualClock> clock_;
  std::shared_ptr<Chooser> chooser_ = std::make_shared<Chooser>();
  std::shared_ptr<pf::Window> window_;
  std::shared_ptr<LPRotaryWheel> wheel_;
  pf::TouchInjector touches_;
};

TEST_F(LPRotaryWheelTest, EntriesLieOnTheRingAndTheOpeningTurnEndsTenRadiansOn) {
  ASSERT_EQ(wheel_->buttons().size(), 6u);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    auto holder = wheel_->container()->subviews()[static_cast<size_t>(i)];
    double angle = M_PI / 3 * (i + 0.5);
    EXPECT_NEAR(holder->center().x, 160 + 96 * std::cos(angle), 1e-3);
    EXPECT_NEAR(holder->center().y, 160 + 96 * std::sin(angle), 1e-3);
    EXPECT_EQ(holder->frame().size, (pf::Size{70, 58}));
    EXPECT_EQ(wheel_->buttons()[static_cast<size_t>(i)]->tag(), i + 1);
  }
  EXPECT_EQ(wheel_->mask()->center(), (pf::Point{160, 163}));
  EXPECT_EQ(wheel_->mask()->frame().size, (pf::Size{58, 58}));
  EXPECT_NEAR(angleBetween(10, wheel_->ringAngle()), 0, 1e-4);
  expectIconsUpright();
}

TEST_F(LPRotaryWheelTest, TheOpeningTurnGoesTheWholeTenRadiansWithTheIconsUpright) {
  auto wheel = LPRotaryWheel::make({0, 0, 320, 320}, chooser_, 6, 96);
  window_->addSubview(wheel);
  auto shown = [](const pf::View& v) {
    auto t = v.presentation().transform;
    return std::atan2(t.b, t.a);
  };
  double last = 0, turned = 0;
  for (int i = 1; i <= 40; ++i) {
    clock_->advance(0.02);
    double now = shown(*wheel->container());
    turned += angleBetween(last, now);
    last = now;
    // The icons turn back as the ring turns on, so they stay level.
    EXPECT_NEAR(angleBetween(-now, shown(*wheel->buttons()[0])), 0, 1e-3) << i;
  }
  EXPECT_NEAR(turned, 10, 1e-3);
}

TEST_F(LPRotaryWheelTest, OnlyTouchesFrom40To200PointsStartADrag) {
  // The ring stands at 1 rad; a drag that starts records that transform,
  // so a move to +0.5 rad turns it to 1.5; one that does not keeps the
  // previous start (the identity) and angle 0, and turns it to 0.5.
  const std::pair<float, bool> cases[] = {{39, false}, {40, true}, {200, true}, {201, false}};
  for (auto [distance, starts] : cases) {
    SCOPED_TRACE(distance);
    wheel_->setStartTransform(pf::AffineTransform::identity());
    wheel_->rotatePie(0);         // ring back to the start: identity
    wheel_->onTouch({160, 160});  // too close: records nothing, so the angle stays 0
    wheel_->container()->setTransform(pf::AffineTransform::rotation(1));
    wheel_->onTouch({160 + distance, 160});
    wheel_->onMove({static_cast<float>(160 + 100 * std::cos(0.5)), static_cast<float>(160 + 100 * std::sin(0.5))},
                   false);
    EXPECT_NEAR(wheel_->ringAngle(), starts ? 1.5 : 0.5, 1e-4);
    wheel_->onTouchEnd();
  }
}

TEST_F(LPRotaryWheelTest, TapSelectsAndADragOnAnEntryDoesNot) {
  int tag = visibleEntry();
  touches_.tap(entryPoint(tag));
  touches_.tap(wheel_->mask()->convertPoint({29, 29}, nullptr));
  EXPECT_EQ(chooser_->values, (std::vector<int>{tag, 0}));

  // A drag that starts on an entry and lifts inside it turns the ring and
  // selects nothing; the next tap selects again.
  chooser_->values.clear();
  double before = wheel_->ringAngle();
  pf::Point start = entryPoint(tag);
  touches_.drag(start, {start.x + 6, start.y + 4}, 0.3, 3);
  EXPECT_TRUE(chooser_->values.empty());
  EXPECT_GT(std::fabs(angleBetween(before, wheel_->ringAngle())), 0.001);
  clock_->advance(5);
  int next = visibleEntry();
  touches_.tap(entryPoint(next));
  EXPECT_EQ(chooser_->values, std::vector<int>{next});

  // One that lifts outside the entry swallows nothing: the next tap counts.
  // The ring follows the finger's angle, so the finger leaves the entry by
  // going outwards, from the leftmost entry.
  chooser_->values.clear();
  int leftmost = 1;
  for (int tag = 2; tag <= 6; ++tag) {
    if (entryPoint(tag).x < entryPoint(leftmost).x) leftmost = tag;
  }
  pf::Point start2 = entryPoint(leftmost);
  touches_.drag(start2, around(std::atan2(start2.y - 240, start2.x - 260), 215), 0.5, 10);
  EXPECT_TRUE(chooser_->values.empty());
  clock_->advance(5);
  next = visibleEntry();
  touches_.tap(entryPoint(next));
  EXPECT_EQ(chooser_->values, std::vector<int>{next});
}

TEST_F(LPRotaryWheelTest, FlingsTurnByTheirSpeedAndStopAtTheLimitEitherWay) {
  struct Case {
    double lastTurn;  // finger turn of the last move, radians
    double rest;      // seconds between the last move and the lift
    double travel;    // expected turn after the lift
  };
  const double limit = 1.4959966;
  const Case cases[] = {
      {0.25, 0.01, limit},        // 25 rad/s would travel 10.4: limited
      {-0.25, 0.01, -limit},      // the same the other way, not three times as far
      {0.05, 0.01, 25.0 / 60},    // 5 rad/s travels ω²/60
      {-0.05, 0.01, -25.0 / 60},  // and as far the other way
      {0.1, 1.0, 0.01 / 60},      // a finger that rests a second: hardly anything
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastTurn);
    const double from = M_PI + 0.3;  // left of the centre, on screen
    touches_.down(1, around(from, 150));
    clock_->advance(0.01);
    touches_.move(1, around(from - c.lastTurn, 150));
    clock_->advance(0.01);
    pf::Point last = around(from, 150);
    touches_.move(1, last);
    double afterDrag = wheel_->ringAngle();
    clock_->advance(c.rest);
    touches_.up(1, last);
    clock_->advance(10);
    EXPECT_NEAR(angleBetween(afterDrag, wheel_->ringAngle()), c.travel, 1e-3);
    expectIconsUpright();
  }
}

TEST_F(LPRotaryWheelTest, MoveAndLiftAtOneInstantGiveNoFling) {
  pf::Point a = around(0.3, 120);
  touches_.down(1, a);
  touches_.move(1, around(0.9, 120));
  double afterDrag = wheel_->ringAngle();
  touches_.up(1, around(0.9, 120));
  clock_->advance(5);
  EXPECT_NEAR(angleBetween(afterDrag, wheel_->ringAngle()), 0, 1e-6);
  EXPECT_TRUE(std::isfinite(wheel_->ringAngle()));
}

}  // namespace lp_rotary_wheel_test
