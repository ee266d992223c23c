/*
 * Checks the crash hooks by letting child processes die. The two death tests install a hook, set
 * off an uncaught exception or a SIGSEGV inside EXPECT_EXIT, and match both the signal that ended
 * the child and the text it wrote to stderr. The other tests run in the test process itself, so
 * the one that installs a handler also removes it.
 */
#include "platform/foundation/CrashHooks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <thread>

namespace pf::crash {
namespace crash_hooks_test {

TEST(CrashHooksTest, CallStackHasFramesAndHonoursTheLimit) {
  auto all = callStackSymbols();
  EXPECT_GT(all.size(), 3u);
  for (auto& s : all) EXPECT_FALSE(s.empty());
  EXPECT_EQ(callStackSymbols(2).size(), 2u);
  EXPECT_TRUE(callStackSymbols(0).empty());
}

TEST(CrashHooksDeathTest, UncaughtExceptionReachesTheHandlerThenAborts) {
  EXPECT_EXIT(
      {
        setUncaughtExceptionHandler([](std::exception_ptr e) {
          try {
            std::rethrow_exception(e);
          } catch (const std::exception& ex) {
            fprintf(stderr, "handled: %s\n", ex.what());
          }
        });
        // Uncaught on its thread: nothing (not the test framework) catches it.
        std::thread([] { throw std::runtime_error("boom"); }).join();
      },
      ::testing::KilledBySignal(SIGABRT), "handled: boom");
}

void writeAndDie(int sig) {
  const char line[] = "hook ran\n";
  (void)!write(2, line, sizeof line - 1);
  // With the default action back, the raise below ends the process by the same signal; left
  // installed, this function would be entered again.
  restoreDefaultSignalHandler(sig);
  raise(sig);
}

TEST(CrashHooksDeathTest, SignalHandlerRunsAndDefaultEndsTheProcess) {
  EXPECT_EXIT(
      {
        ASSERT_TRUE(installSignalHandler(SIGSEGV, writeAndDie));
        raise(SIGSEGV);
      },
      ::testing::KilledBySignal(SIGSEGV), "hook ran");
}

TEST(CrashHooksTest, RemovingTheHandlerRestoresTheRuntimes) {
  setUncaughtExceptionHandler([](std::exception_ptr) {});
  EXPECT_TRUE(hasUncaughtExceptionHandler());
  setUncaughtExceptionHandler({});
  EXPECT_FALSE(hasUncaughtExceptionHandler());
}

}  // namespace crash_hooks_test
}  // namespace pf::crash
