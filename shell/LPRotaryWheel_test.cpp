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

TEST_F(LPRotaryWheelTest, OnlyTouchesFrom40To200PointsTurnTheRing) {
  // The ring stands at 1 rad after a drag that started at the identity. A
  // touch that starts within the ring of touches records that transform,
  // so a move to +0.5 rad turns it to 1.5; any other touch moves nothing,
  // rather than turning the ring from the previous drag's start.
  const std::pair<float, bool> cases[] = {{39, false}, {40, true}, {200, true}, {201, false}};
  for (auto [distance, starts] : cases) {
    SCOPED_TRACE(distance);
    wheel_->container()->setTransform(pf::AffineTransform::identity());
    wheel_->onTouch({260, 160});                                          // the previous drag started at angle 0 ...
    wheel_->container()->setTransform(pf::AffineTransform::rotation(1));  // ... and turned the ring by 1
    wheel_->onTouch({160 + distance, 160});
    wheel_->onMove({static_cast<float>(160 + 100 * std::cos(0.5)), static_cast<float>(160 + 100 * std::sin(0.5))},
                   false);
    EXPECT_NEAR(wheel_->ringAngle(), starts ? 1.5 : 1, 1e-4);
    if (starts) wheel_->onTouchEnd();  // moved and lifted at one instant: no fling
  }
  // The same through the touches themselves: a finger going down by the
  // centre button and round the ring turns nothing, and flings nothing.
  wheel_->container()->setTransform(pf::AffineTransform::rotation(1));
  touches_.down(1, around(0.2, 35));
  for (int i = 1; i <= 5; ++i) {
    clock_->advance(0.01);
    touches_.move(1, around(0.2 + 0.3 * i, 30 + 20 * i));
  }
  touches_.up(1, around(1.7, 130));
  clock_->advance(5);
  EXPECT_NEAR(wheel_->ringAngle(), 1, 1e-6);
}

TEST_F(LPRotaryWheelTest, TapSelectsAndADragOnAnEntryDoesNot) {
  int tag = visibleEntry();
  touches_.tap(entryPoint(tag));
  touches_.tap(wheel_->mask()->convertPoint({29, 29}, nullptr));
  EXPECT_EQ(chooser_->values, (std::vector<int>{tag, 0}));

  // A click whose hand trembles within the tap slop is still a tap, and
  // turns nothing.
  chooser_->values.clear();
  double before = wheel_->ringAngle();
  pf::Point start = entryPoint(tag);
  for (pf::Point tremor : {pf::Point{1, 0}, pf::Point{0, -1}, pf::Point{6, 7}}) {
    touches_.down(1, start);
    clock_->advance(0.03);
    touches_.move(1, {start.x + tremor.x, start.y + tremor.y});
    clock_->advance(0.03);
    touches_.up(1, {start.x + tremor.x, start.y + tremor.y});
  }
  EXPECT_EQ(chooser_->values, (std::vector<int>{tag, tag, tag}));
  EXPECT_EQ(wheel_->ringAngle(), before);

  // A drag that starts on an entry and lifts inside it turns the ring and
  // selects nothing; the next tap selects again.
  chooser_->values.clear();
  touches_.drag(start, {start.x + 12, start.y + 9}, 0.3, 3);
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
    double ring;      // the ring's angle when the last move ends
    double lastTurn;  // finger turn of the last move, radians
    double rest;      // seconds between the last move and the lift
    double travel;    // expected turn after the lift
  };
  const double limit = 1.4959966;
  const Case cases[] = {
      {0.5, 0.25, 0.01, limit},        // 25 rad/s would travel 10.4: limited
      {0.5, -0.25, 0.01, -limit},      // the same the other way, not three times as far
      {0.5, 0.05, 0.01, 25.0 / 60},    // 5 rad/s travels ω²/60
      {0.5, -0.05, 0.01, -25.0 / 60},  // and as far the other way
      {0.5, 0.1, 1.0, 0.01 / 60},      // a finger that rests a second: hardly anything
      // The last move crosses the ring's ±π angle: the same flings, onwards.
      {-M_PI + 0.02, 0.05, 0.01, 25.0 / 60},
      {M_PI - 0.02, -0.05, 0.01, -25.0 / 60},
      {-M_PI + 0.1, 0.25, 0.01, limit},
      {M_PI - 0.1, -0.25, 0.01, -limit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "ring " << c.ring << ", last turn " << c.lastTurn);
    // The finger goes down a little before, so that its first move leaves
    // the tap slop, and ends left of the centre, on screen.
    const double from = M_PI + 0.3;
    const double down = from - c.lastTurn - std::copysign(0.2, c.lastTurn);
    wheel_->container()->setTransform(pf::AffineTransform::rotation(static_cast<float>(c.ring - (from - down))));
    touches_.down(1, around(down, 150));
    clock_->advance(0.01);
    touches_.move(1, around(from - c.lastTurn, 150));
    clock_->advance(0.01);
    pf::Point last = around(from, 150);
    touches_.move(1, last);
    double afterDrag = wheel_->ringAngle();
    EXPECT_NEAR(angleBetween(c.ring, afterDrag), 0, 1e-4);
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
