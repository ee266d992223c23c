#include "platform/foundation/ProcessExit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/foundation/Dispatch.h"

namespace pf {
namespace process_exit_test {

// Exits 0 when the end's steps ran once the task still running had ended,
// in the order registered, a step registered again under its name in the
// earlier one's place, and none ran twice.
[[noreturn]] void finishWhileAStoreRuns() {
  auto store = DispatchQueue::makeSerial("store");
  std::atomic<bool> started{false};
  std::atomic<bool> stored{false};
  store->async([&] {
    started = true;
    // Goes on only once the end has begun (it drops the task behind).
    while (store->pendingCount() > 0) std::this_thread::yield();
    stored = true;
  });
  store->async([] {});
  while (!started) std::this_thread::yield();

  std::string steps;
  ProcessExit::atEnd("database", [&] { steps += stored ? "stale;" : "early;"; });
  ProcessExit::atEnd("log", [&] { steps += "log;"; });
  ProcessExit::atEnd("database", [&] { steps += stored ? "closed;" : "early;"; });
  ProcessExit::finish();
  ProcessExit::finish();
  std::_Exit(steps == "closed;log;" ? 0 : 1);
}

// The process's end cannot be undone, so it is tried in a child.
TEST(ProcessExitDeathTest, TheEndsStepsRunOnceAfterTheBackgroundWork) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(finishWhileAStoreRuns(), ::testing::ExitedWithCode(0), "");
}

}  // namespace process_exit_test
}  // namespace pf
