// Timers on the real clocks while the device's clock is set back and
// forward under them. CTest preloads libfaketime; the file named by
// FAKETIME_TIMESTAMP_FILE says how far the device's clock is off and is read
// again at every reading, so a test sets the clock by writing it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

namespace device_clock_test {

using Steady = std::chrono::steady_clock;

double secondsBetween(Steady::time_point a, Steady::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

class DeviceClock : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* file = std::getenv("FAKETIME_TIMESTAMP_FILE");
    ASSERT_NE(file, nullptr) << "run it through CTest, which preloads libfaketime";
    file_ = file;
    setOffset("+0");
    pf::RunLoop::main().reset();
  }
  void TearDown() override {
    setOffset("+0");
    pf::RunLoop::main().reset();
  }
  // libfaketime's offset from the real time: "-1d", "-120" (seconds), "+1d".
  void setOffset(const std::string& offset) {
    std::ofstream out(file_, std::ios::trunc);
    out << offset << "\n";
  }

  std::string file_;
};

struct Step {
  const char* name;
  const char* offset;
  double shift;  // seconds the device's clock moves
};

TEST_F(DeviceClock, ARepeatingTimerKeepsItsBeatWhenTheClockIsSetBackOrForward) {
  const Step steps[] = {
      {"a day back", "-1d", -86400},
      {"two minutes back", "-120", -120},
      {"a day forward", "+1d", 86400},
  };
  constexpr double kInterval = 0.3;
  constexpr int kBeats = 4;
  auto& loop = pf::RunLoop::main();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    setOffset("+0");
    std::vector<Steady::time_point> fires;
    const auto scheduled = Steady::now();
    auto timer = loop.scheduleTimer(kInterval, true, [&] { fires.push_back(Steady::now()); });
    ASSERT_TRUE(loop.runUntil([&] { return !fires.empty(); }, 30));

    const double before = pf::now();
    setOffset(step.offset);
    // The preload works: the device's clock moved (the margin is for a slow turn).
    ASSERT_NEAR(pf::now() - before, step.shift, 30);

    EXPECT_TRUE(loop.runUntil([&] { return fires.size() >= kBeats; }, 30))
        << "the timer fired " << fires.size() << " times, then stopped";
    // No beat comes early, and none is fired twice to catch up: beat i is
    // never before its place on the timer's grid.
    for (size_t i = 0; i < fires.size(); ++i) {
      EXPECT_GE(secondsBetween(scheduled, fires[i]), (i + 1) * kInterval - 0.005) << "beat " << i << " came early";
    }
    timer->invalidate();
  }
}

TEST_F(DeviceClock, ADelayedPerformWaitsItsDelayWhateverTheClockSays) {
  const Step steps[] = {{"a day back", "-1d", -86400}, {"a day forward", "+1d", 86400}};
  constexpr double kDelay = 0.5;
  auto& loop = pf::RunLoop::main();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    setOffset("+0");
    auto target = std::make_shared<int>(0);
    const auto scheduled = Steady::now();
    Steady::time_point fired{};
    loop.performAfterDelay<int>(target, kDelay, [&](int&) { fired = Steady::now(); });
    setOffset(step.offset);
    ASSERT_TRUE(loop.runUntil([&] { return fired != Steady::time_point{}; }, 30)) << "the perform never came";
    EXPECT_GE(secondsBetween(scheduled, fired), kDelay - 0.005);
  }
}

TEST_F(DeviceClock, BootTimeGoesOnWhenTheClockIsSetBackOrForward) {
  // What ages cached replies never steps with the device's clock.
  const Step steps[] = {{"a day back", "-1d", -86400}, {"a day forward", "+1d", 86400}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    setOffset("+0");
    const double date = pf::now();
    const double boot = pf::boottime();
    setOffset(step.offset);
    ASSERT_NEAR(pf::now() - date, step.shift, 30);
    const double moved = pf::boottime() - boot;
    EXPECT_GE(moved, 0);
    EXPECT_LT(moved, 30);
  }
}

}  // namespace device_clock_test
