#include "platform/webengine/WebEngine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/glib/GLibEventSource.h"
#include "platform/testing/VirtualDisplay.h"

namespace pf {
namespace web_engine_test {

// The engine starts once per process, so this runs in a child of its own,
// which exits 0 when every check held and names the first that failed.
// The window was closed while WebKit started (the waits are cut short
// before its start returns): the engine is not started, says why, and has
// started no process (the web context launches the network process).
void startWhileTheWindowCloses() {
  const auto fail = [](const char* what) {
    std::fprintf(stderr, "failed: %s\n", what);
    std::_Exit(1);
  };
  GLibNestedWait::setCutShort(true);
  std::string why;
  if (WebEngine::shared(&why)) fail("the engine started");
  if (why != "the application has ended") fail("the reason");
  if (WebEngine::shared()) fail("a later call started it");
  if (waitpid(-1, nullptr, WNOHANG) != -1 || errno != ECHILD) fail("a process was started");
  std::_Exit(0);
}

TEST(WebEngineDeathTest, AWindowClosedWhileWebKitStartsLeavesTheEngineUnstarted) {
  std::string why;
  if (!testing::ensureDisplay(why)) {
    if (std::getenv("JUYUE_ENGINE_TESTS_REQUIRED")) FAIL() << "no display: " << why;
    GTEST_SKIP() << "web engine tests skipped: " << why;
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(startWhileTheWindowCloses(), ::testing::ExitedWithCode(0), "");
}

}  // namespace web_engine_test
}  // namespace pf
