#include "platform/glib/GLibEventSource.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/RunLoop.h"

namespace pf {
namespace g_lib_event_source_test {

// GLib's default context driven by the real main run loop (real clock:
// GLib's waits are real ones).
class GLibEventSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loop.reset();
    installGLibEventSource();
    // Should a wake be lost, this ends run() and fails the test rather than
    // hanging it.
    guard = loop.scheduleTimer(60, false, [this] {
      timedOut = true;
      loop.stop();
    });
  }
  void TearDown() override {
    setMainRunLoopEventSource(nullptr);
    loop.reset();
  }

  RunLoop& loop = RunLoop::main();
  TimerRef guard;
  bool timedOut = false;
};

gboolean stopMainLoop(gpointer ran) {
  *static_cast<bool*>(ran) = true;
  RunLoop::main().stop();
  return G_SOURCE_REMOVE;
}

TEST_F(GLibEventSourceTest, GLibEventsRunInTheLoopsTurns) {
  bool ran = false;
  g_idle_add(stopMainLoop, &ran);
  loop.runOnce(0);
  EXPECT_TRUE(ran);
  loop.run();  // the stop it asked for ends this run at once
  EXPECT_FALSE(timedOut);
}

// A stop asked for by a GLib event (the window's close) ends what the turn
// dispatches of GLib's: an event that became ready meanwhile waits for a
// later turn, as the rest of a stopped turn does.
TEST_F(GLibEventSourceTest, AStopEndsTheGLibEventsOfItsTurn) {
  struct Seen {
    bool stopped = false, next = false;
  } seen;
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* seen = static_cast<Seen*>(data);
        seen->stopped = true;
        RunLoop::main().stop();
        // Ready in GLib's next iteration.
        g_idle_add(
            [](gpointer data) -> gboolean {
              static_cast<Seen*>(data)->next = true;
              return G_SOURCE_REMOVE;
            },
            data);
        return G_SOURCE_REMOVE;
      },
      &seen);
  loop.run();
  EXPECT_TRUE(seen.stopped);
  EXPECT_FALSE(seen.next);
  EXPECT_FALSE(timedOut);
  loop.runOnce(0);
  EXPECT_TRUE(seen.next);
}

// The loop waits in GLib: a GLib event from another thread ends the wait,
// and so does a task posted to the loop.
TEST_F(GLibEventSourceTest, EitherSideWakesALoopWaitingInGLib) {
  bool ran = false;
  std::thread glibSide([&] { g_idle_add(stopMainLoop, &ran); });
  loop.run();
  glibSide.join();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(timedOut);

  bool posted = false;
  std::thread loopSide([&] {
    loop.post([&] {
      posted = true;
      loop.stop();
    });
  });
  loop.run();
  loopSide.join();
  EXPECT_TRUE(posted);
  EXPECT_FALSE(timedOut);
}

// A wait with nothing to do ends at the loop's next timer.
TEST_F(GLibEventSourceTest, AWaitEndsAtTheNextTimer) {
  bool fired = false;
  loop.scheduleTimer(0.01, false, [&] {
    fired = true;
    loop.stop();
  });
  loop.run();
  EXPECT_TRUE(fired);
  EXPECT_FALSE(timedOut);
}

}  // namespace g_lib_event_source_test
}  // namespace pf
