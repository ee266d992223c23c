#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/RunLoopEventSource.h"

namespace pf {
namespace run_loop_test {

class RunLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { clock = installManualClock(1'000'000); }
  RunLoop& loop = RunLoop::main();
  std::shared_ptr<ManualClock> clock;
  std::vector<std::string> fired;
};

TEST_F(RunLoopTest, TimersFireInFireDateOrderEachAtItsInstant) {
  std::vector<double> at;
  loop.scheduleTimer(3, false, [&] {
    fired.push_back("c");
    at.push_back(clock->now());
  });
  loop.scheduleTimer(1, false, [&] {
    fired.push_back("a");
    at.push_back(clock->now());
  });
  loop.scheduleTimer(2, false, [&] {
    fired.push_back("b");
    at.push_back(clock->now());
  });
  loop.scheduleTimer(2, false, [&] {
    fired.push_back("b2");
    at.push_back(clock->now());
  });
  clock->advance(2.5);
  EXPECT_EQ(fired, (std::vector<std::string>{"a", "b", "b2"}));
  EXPECT_EQ(at, (std::vector<double>{1'000'001, 1'000'002, 1'000'002}));
  clock->advance(0.5);
  EXPECT_EQ(fired.back(), "c");
  EXPECT_EQ(clock->now(), 1'000'003);
}

TEST_F(RunLoopTest, RepeatingTimerRepeatsUntilInvalidated) {
  int count = 0;
  TimerRef t = loop.scheduleTimer(3, true, [&] { ++count; });
  clock->advance(9);
  EXPECT_EQ(count, 3);
  clock->advance(2.9);
  EXPECT_EQ(count, 3);
  t->invalidate();
  clock->advance(30);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(loop.pendingTimerCount(), 0u);
}

TEST_F(RunLoopTest, TheDeviceClockSetBackOrForwardLeavesTimersOnTheirBeat) {
  // The device's clock moves under a repeating timer and a one-shot one;
  // both keep to the time that passes, and the dates read the device.
  struct Step {
    const char* name;
    double by;
  };
  for (const Step& step : {Step{"a day back", -86400}, Step{"two minutes back", -120}, Step{"a day forward", 86400}}) {
    SCOPED_TRACE(step.name);
    int beats = 0;
    bool once = false;
    TimerRef repeating = loop.scheduleTimer(3, true, [&] { ++beats; });
    loop.scheduleTimer(5, false, [&] { once = true; });
    clock->advance(1);
    const double date = clock->now();
    clock->setDeviceTime(date + step.by);
    EXPECT_EQ(clock->now(), date + step.by);
    loop.drain();
    EXPECT_EQ(beats, 0) << "nothing is due yet, whatever the clock says";
    EXPECT_FALSE(once);
    clock->advance(2);
    EXPECT_EQ(beats, 1);
    EXPECT_FALSE(once);
    clock->advance(2);
    EXPECT_TRUE(once);
    clock->advance(5);
    EXPECT_EQ(beats, 3);
    EXPECT_EQ(clock->now(), date + step.by + 9);
    repeating->invalidate();
  }
}

TEST_F(RunLoopTest, ASleepMovesTheDeviceClockAndBootTimeButNoTimer) {
  // Timers count time awake; the device's clock and boot time count the
  // night asleep too.
  int beats = 0;
  TimerRef repeating = loop.scheduleTimer(3, true, [&] { ++beats; });
  clock->advance(1);
  const double date = clock->now();
  const double up = clock->uptime();
  const double boot = clock->boottime();
  clock->suspend(8 * 3600);
  loop.drain();
  EXPECT_EQ(beats, 0) << "no beat is caught up on waking";
  EXPECT_EQ(clock->now(), date + 8 * 3600);
  EXPECT_EQ(clock->boottime(), boot + 8 * 3600);
  EXPECT_EQ(clock->uptime(), up);
  clock->advance(2);
  EXPECT_EQ(beats, 1);
  EXPECT_EQ(clock->boottime(), boot + 8 * 3600 + 2) << "awake, boot time moves with the rest";
  clock->setDeviceTime(date);
  EXPECT_EQ(clock->boottime(), boot + 8 * 3600 + 2) << "setting the device's clock leaves it";
  repeating->invalidate();
}

TEST_F(RunLoopTest, TimerInvalidatedFromItsOwnActionStops) {
  int count = 0;
  TimerRef t;
  t = loop.scheduleTimer(1, true, [&] {
    if (++count == 2) t->invalidate();
  });
  clock->advance(10);
  EXPECT_EQ(count, 2);
}

struct Screen {
  int ticks = 0;
};

TEST_F(RunLoopTest, TimerWithGoneTargetNeitherFiresNorKeepsItAlive) {
  auto screen = std::make_shared<Screen>();
  std::weak_ptr<Screen> weak = screen;
  int calls = 0;
  TimerRef t = loop.scheduleTimer<Screen>(1, true, screen, [&](Screen& s) {
    ++s.ticks;
    ++calls;
  });
  clock->advance(2);
  EXPECT_EQ(calls, 2);
  screen.reset();
  EXPECT_TRUE(weak.expired());  // the loop held it only weakly
  clock->advance(5);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(t->isValid());
}

TEST_F(RunLoopTest, NullTargetSchedulesNothing) {
  std::shared_ptr<Screen> none;
  int calls = 0;
  TimerRef once = loop.scheduleTimer<Screen>(0, false, none, [&](Screen&) { ++calls; });
  TimerRef repeating = loop.scheduleTimer<Screen>(1, true, none, [&](Screen&) { ++calls; });
  loop.performAfterDelay<Screen>(none, 0, [&](Screen&) { ++calls; });
  ASSERT_TRUE(once && repeating);
  EXPECT_FALSE(once->isValid());
  EXPECT_FALSE(repeating->isValid());
  EXPECT_EQ(loop.pendingTimerCount(), 0u);
  loop.drain();
  clock->advance(5);
  EXPECT_EQ(calls, 0);
}

TEST_F(RunLoopTest, DelayedPerformsCancelPerTargetAndKey) {
  auto a = std::make_shared<Screen>();
  auto b = std::make_shared<Screen>();
  loop.performAfterDelay<Screen>(
      a, 1, [&](Screen&) { fired.push_back("a1"); }, "refresh");
  loop.performAfterDelay<Screen>(
      a, 1, [&](Screen&) { fired.push_back("a2"); }, "hide");
  loop.performAfterDelay<Screen>(b, 1, [&](Screen&) { fired.push_back("b"); });
  loop.cancelPerforms(a.get(), "refresh");
  clock->advance(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"a2", "b"}));

  loop.performAfterDelay<Screen>(a, 1, [&](Screen&) { fired.push_back("late"); });
  loop.performAfterDelay<Screen>(a, 2, [&](Screen&) { fired.push_back("later"); });
  loop.cancelPerforms(a.get());
  clock->advance(5);
  EXPECT_EQ(fired.size(), 2u);
}

TEST_F(RunLoopTest, ZeroDelayRunsInTheNextTurnNotInside) {
  auto a = std::make_shared<Screen>();
  loop.post([&] {
    fired.push_back("task");
    loop.performAfterDelay<Screen>(a, 0, [&](Screen&) { fired.push_back("next turn"); });
    fired.push_back("task end");
  });
  loop.runOnce();
  EXPECT_EQ(fired, (std::vector<std::string>{"task", "task end"}));
  loop.runOnce();
  EXPECT_EQ(fired.back(), "next turn");
}

TEST_F(RunLoopTest, APostedTaskLetsGoOfWhatItHoldsBeforeTheNextRuns) {
  // Replies come to the main thread as posted tasks holding their bodies:
  // several in one turn must not all be held until the last has run.
  auto body = std::make_shared<std::string>(1 << 20, 'x');
  std::weak_ptr<std::string> watched = body;
  bool heldByNext = true;
  loop.post([body = std::move(body)] { EXPECT_EQ(body->size(), size_t{1} << 20); });
  loop.post([&] { heldByNext = !watched.expired(); });
  loop.runOnce();
  EXPECT_FALSE(heldByNext);
}

TEST_F(RunLoopTest, PostFromAnotherThreadRunsOnTheMainThread) {
  std::atomic<bool> ranOnMain{false};
  std::thread worker([&] {
    EXPECT_FALSE(loop.isMainThread());
    loop.post([&] { ranOnMain = loop.isMainThread(); });
  });
  worker.join();
  EXPECT_TRUE(loop.runUntil([&] { return ranOnMain.load(); }, 5));
}

TEST_F(RunLoopTest, RunOnMainAndWaitFromWorker) {
  int value = 0;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    loop.runOnMainAndWait([&] { value = 42; });
    done = true;
  });
  EXPECT_TRUE(loop.runUntil([&] { return done.load(); }, 5));
  worker.join();
  EXPECT_EQ(value, 42);
}

TEST_F(RunLoopTest, StopFromAnotherThreadEndsRun) {
  loop.reset();  // real clock
  std::thread stopper([&] { loop.post([&] { loop.stop(); }); });
  loop.run();
  stopper.join();
  SUCCEED();
}

TEST_F(RunLoopTest, StopBeforeRunIsNotLost) {
  loop.reset();  // real clock
  // Should run() miss the early stop, this ends it and fails the test.
  bool timedOut = false;
  loop.scheduleTimer(30, false, [&] {
    timedOut = true;
    loop.stop();
  });
  std::thread([&] { loop.stop(); }).join();
  loop.run();
  EXPECT_FALSE(timedOut);

  // The stop was used up: the next run() runs until its own stop.
  bool ran = false;
  loop.post([&] {
    ran = true;
    loop.stop();
  });
  loop.run();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(timedOut);
}

// Whether the thread `tid` of this process waits in the kernel (state S in
// its /proc stat line), as the loop's thread does while it sleeps.
bool sleeping(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t name = line.rfind(')');
  return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'S';
}

TEST_F(RunLoopTest, TimerScheduledFromAnotherThreadWakesAWaitingLoop) {
  using Clock = std::chrono::steady_clock;
  loop.reset();  // real clock
  std::atomic<bool> aboutToWait{false};
  loop.addTurnObserver([&] { aboutToWait = true; });
  const pid_t loopThread = gettid();
  std::atomic<bool> fired{false};
  Clock::time_point scheduledAt, firedAt;
  std::thread worker([&] {
    while (!aboutToWait) std::this_thread::yield();
    // The timer is made once the loop sleeps (bounded, should the thread
    // never be seen asleep): a busy machine may take seconds to get there.
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    while (!sleeping(loopThread) && Clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    scheduledAt = Clock::now();
    loop.scheduleTimer(0, false, [&] {
      firedAt = Clock::now();
      fired = true;
    });
  });
  loop.runOnce();
  const auto start = Clock::now();
  while (!fired && Clock::now() - start < std::chrono::seconds(60)) loop.runOnce(30);
  worker.join();
  ASSERT_TRUE(fired);
  // Woken, it fires at once; asleep until its wait ended, 30 s later.
  EXPECT_LT(firedAt - scheduledAt, std::chrono::seconds(10)) << "the loop slept past the timer";
}

TEST_F(RunLoopTest, TurnObserversRunAfterTasksOfTheTurn) {
  loop.addTurnObserver([&] { fired.push_back("observer"); });
  loop.post([&] { fired.push_back("t1"); });
  loop.post([&] { fired.push_back("t2"); });
  loop.runOnce();
  EXPECT_EQ(fired, (std::vector<std::string>{"t1", "t2", "observer"}));
}

// An outside event loop: its events are "ready" while pending > 0; its wait
// blocks until an event comes or it is woken.
class FakeEventSource : public RunLoopEventSource {
 public:
  void dispatchReady() override {
    std::lock_guard lock(mutex);
    dispatched += pending;
    pending = 0;
  }
  void wait(double seconds) override {
    std::unique_lock lock(mutex);
    ++waits;
    cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return pending > 0 || woken; });
    woken = false;
  }
  void wake() override {
    std::lock_guard lock(mutex);
    woken = true;
    cv.notify_all();
  }
  void event() {
    std::lock_guard lock(mutex);
    ++pending;
    cv.notify_all();
  }
  std::mutex mutex;
  std::condition_variable cv;
  int pending = 0, dispatched = 0, waits = 0;
  bool woken = false;
};

TEST_F(RunLoopTest, AnIdleLoopWaitsInTheEventSourceAndWakesForEitherSide) {
  auto source = std::make_shared<FakeEventSource>();
  setMainRunLoopEventSource(source);
  // The source's own event ends the wait and is dispatched on the main thread.
  std::thread outside([&] { source->event(); });
  EXPECT_TRUE(loop.runUntil([&] { return source->dispatched == 1; }, 5));
  outside.join();
  // A task posted from another thread wakes the source's wait.
  std::atomic<bool> ran{false};
  std::thread poster([&] { loop.post([&] { ran = true; }); });
  const auto start = std::chrono::steady_clock::now();
  loop.runOnce(30);
  loop.runOnce(0);
  poster.join();
  EXPECT_TRUE(ran.load());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_GE(source->waits, 1);
  setMainRunLoopEventSource(nullptr);
}

// An event source whose events run `handler` (the window's close button).
class HandlerEventSource : public RunLoopEventSource {
 public:
  void dispatchReady() override {
    if (auto h = std::exchange(handler, nullptr)) h();
  }
  void wait(double) override {}
  void wake() override {}
  std::function<void()> handler;
};

// A stop asked for in a turn (the application ends) ends that turn, from
// a task, a timer or an event of the event source alike: what is left of
// it runs in a later turn, in order, before what was posted since.
TEST_F(RunLoopTest, AStopEndsItsTurnAndTheRestRunsInALaterOne) {
  enum class From { Task, Timer, EventSource };
  for (From from : {From::Task, From::Timer, From::EventSource}) {
    SCOPED_TRACE(static_cast<int>(from));
    loop.reset();
    clock = installManualClock(1'000'000);
    fired.clear();
    auto source = std::make_shared<HandlerEventSource>();
    setMainRunLoopEventSource(source);
    // Each notes its name; the one of the case stops the loop too.
    const auto note = [&](const char* name, bool stops) -> RunLoop::Task {
      return [this, name, stops] {
        fired.push_back(name);
        if (stops) loop.stop();
      };
    };
    if (from == From::EventSource) source->handler = note("event", true);
    loop.post(note("task 1", from == From::Task));
    loop.post(note("task 2", false));
    loop.scheduleTimer(0, false, note("timer 1", from == From::Timer));
    loop.scheduleTimer(0, false, note("timer 2", false));
    loop.addTurnObserver([&] { fired.push_back("observer"); });

    loop.run();  // ends with the turn that stopped
    const std::vector<std::string> stopped[] = {
        {"task 1"},
        {"task 1", "task 2", "timer 1"},
        {"event"},
    };
    EXPECT_EQ(fired, stopped[static_cast<int>(from)]);

    loop.post([&] { fired.push_back("later"); });
    loop.drain();
    std::vector<std::string> all = stopped[static_cast<int>(from)];
    for (const char* name : {"task 1", "task 2", "later", "timer 1", "timer 2", "observer"}) {
      if (std::find(all.begin(), all.end(), name) == all.end()) all.push_back(name);
    }
    fired.resize(std::min(fired.size(), all.size()));  // the observer runs again in later turns
    EXPECT_EQ(fired, all);
    setMainRunLoopEventSource(nullptr);
  }
}

}  // namespace run_loop_test
}  // namespace pf
