#include "platform/ui/StatusBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/RecordingContext.h"
#include "platform/ui/Window.h"

namespace pf {
namespace status_bar_test {

// 2024-01-02 09:35:10 in China.
constexpr double kMorning = 1704159310;

::testing::AssertionResult near(const Color& a, const Color& b) {
  if (std::fabs(a.r - b.r) < 0.01f && std::fabs(a.g - b.g) < 0.01f && std::fabs(a.b - b.b) < 0.01f) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << a.r << " " << a.g << " " << a.b;
}

class StatusBars : public ::testing::Test {
 protected:
  void SetUp() override {
    StatusBar::reset();
    clock = installManualClock(kMorning);
  }
  void TearDown() override { StatusBar::reset(); }
  std::shared_ptr<ManualClock> clock;
};

TEST_F(StatusBars, EachStyleDrawsTheTimeAndGlyphsInItsColours) {
  struct Case {
    StatusBar::Style style;
    Color bar, ink;
  };
  const Case cases[] = {{StatusBar::Style::Default, Color::rgb255(247, 247, 247), Color::black()},
                        {StatusBar::Style::LightContent, Color::rgb255(20, 20, 20), Color::white()}};
  for (const Case& c : cases) {
    StatusBar::setStyle(c.style);
    RecordingContext rec;
    StatusBar::draw(rec, 320);
    ASSERT_FALSE(rec.ops().empty());
    const DrawOp& ground = rec.ops().front();
    EXPECT_EQ(ground.kind, DrawOp::Kind::Fill);
    EXPECT_EQ(ground.color(), c.bar);
    EXPECT_EQ(ground.bounds(), (Rect{0, 0, 320, 20}));
    const DrawOp* time = rec.findText("09:35");
    ASSERT_TRUE(time);
    EXPECT_EQ(time->color(), c.ink);
    EXPECT_NEAR(time->bounds().center().x, 160, 1);
    bool signal = false, battery = false;
    for (const DrawOp& op : rec.ops()) {
      if (&op == &ground || op.kind == DrawOp::Kind::Text) continue;
      EXPECT_EQ(op.color(), c.ink);
      Rect b = op.bounds();
      EXPECT_GE(b.y(), 0);
      EXPECT_LE(b.maxY(), 20);
      signal = signal || b.maxX() < 40;
      battery = battery || (op.kind == DrawOp::Kind::Stroke && b.x() > 280);
    }
    EXPECT_TRUE(signal);
    EXPECT_TRUE(battery);
  }
  // The time follows the run loop's clock.
  clock->advance(50);
  RecordingContext later;
  StatusBar::draw(later, 320);
  EXPECT_EQ(later.texts(), std::vector<std::string>{"09:36"});
}

// Whoever shows the bar (the desktop window) draws it again at the end of
// a run-loop turn, and a still screen brings no turn of its own: the bar's
// clock must bring one as each minute turns, and one every 3 s to look for
// the device's clock set forward or back, which it follows at that turn;
// nothing else.
TEST_F(StatusBars, TheClockBringsATurnAsEachMinuteTurnsOrTheDeviceClockIsSetOnAStillScreen) {
  struct Drawn {
    double at;  // seconds after kMorning, on the run loop's intervals
    std::string time;
    bool operator==(const Drawn&) const = default;
  };
  std::vector<Drawn> drawn;
  const double start = clock->uptime();
  auto drawBar = [&] {
    RecordingContext rec;
    StatusBar::draw(rec, 320);
    drawn.push_back({clock->uptime() - start, rec.texts().empty() ? "" : rec.texts().front()});
  };
  auto times = [&] {
    std::set<double> at;
    for (const Drawn& d : drawn) at.insert(std::round(d.at * 1000) / 1000);
    return at;
  };
  auto has = [&](const Drawn& d) { return std::find(drawn.begin(), drawn.end(), d) != drawn.end(); };
  drawBar();
  const uint64_t observer = RunLoop::main().addTurnObserver(drawBar);
  clock->advance(49);  // 09:35:59
  clock->advance(61);  // 09:37:00
  EXPECT_TRUE(has({50, "09:36"}));
  EXPECT_TRUE(has({110, "09:37"}));
  // Turns at the minutes, every 3 s between and at the test's own steps.
  const std::set<double> turns = times();
  std::set<double> expected{0, 49, 50, 110};
  for (double at = 3; at <= 48; at += 3) expected.insert(at);
  for (double at = 53; at <= 107; at += 3) expected.insert(at);
  EXPECT_EQ(times(), expected);

  // The device's clock set forward by 190 s, and back by 170 s, each in
  // the middle of a minute: the bar shows the new minute at its next turn,
  // 3 s later at the latest.
  for (double step : {190.0, -170.0}) {
    SCOPED_TRACE(step);
    clock->advance(20);
    clock->setDeviceTime(clock->now() + step);
    drawn.clear();
    clock->advance(3);
    ASSERT_FALSE(drawn.empty());
    RecordingContext now;
    StatusBar::draw(now, 320);
    EXPECT_EQ(drawn.back().time, now.texts().front());
  }

  // Hidden, the bar draws nothing and brings no turn.
  StatusBar::setHidden(true);
  clock->advance(60);
  drawn.clear();
  const double hidden = clock->uptime() - start;
  clock->advance(300);
  EXPECT_EQ(times(), (std::set<double>{hidden, hidden + 300}));  // the test's own step
  RunLoop::main().removeTurnObserver(observer);
}

TEST_F(StatusBars, ApplicationWindowsShowItOverTheirTopUnlessItIsHidden) {
  auto window = std::make_shared<Window>();
  window->setBackgroundColor(Color::rgb255(255, 0, 0));
  auto plain = std::make_shared<Window>();
  plain->setBackgroundColor(Color::rgb255(255, 0, 0));
  Application::shared().makeKeyAndVisible(window);
  StatusBar::setStyle(StatusBar::Style::LightContent);
  auto top = [](Window& w) { return w.snapshotWindow()->pixelAt(80, 8); };     // (40, 4): no glyph there
  auto below = [](Window& w) { return w.snapshotWindow()->pixelAt(20, 60); };  // (10, 30)
  EXPECT_TRUE(near(top(*window), Color::rgb255(20, 20, 20)));
  EXPECT_TRUE(near(below(*window), Color::rgb255(255, 0, 0)));
  EXPECT_TRUE(near(top(*plain), Color::rgb255(255, 0, 0)));  // a window of its own draws none

  StatusBar::setHidden(true);
  RecordingContext rec;
  StatusBar::draw(rec, 320);
  EXPECT_TRUE(rec.ops().empty());
  EXPECT_TRUE(near(top(*window), Color::rgb255(255, 0, 0)));
}

}  // namespace status_bar_test
}  // namespace pf
