#include "platform/webengine/WebEngine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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
  if (why != pf::WebEngine::kEndedReason) fail("the reason");
  if (WebEngine::shared()) fail("a later call started it");
  if (waitpid(-1, nullptr, WNOHANG) != -1 || errno != ECHILD) fail("a process was started");
  std::_Exit(0);
}

// Prepared before the window shows, the engine's start launches no
// process: the network process is there before it, and a close can cut
// the start short at any moment with nothing started after it.
void startPrepared() {
  const auto fail = [](const char* what) {
    std::fprintf(stderr, "failed: %s\n", what);
    std::_Exit(1);
  };
  const auto children = [] {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
      std::istringstream rest(line.substr(line.rfind(')') + 2));
      std::string state;
      pid_t parent = 0;
      rest >> state >> parent;
      n += parent == getpid();
    }
    return n;
  };
  WebEngine::prepare();
  const int prepared = children();
  if (prepared < 1) fail("no network process prepared");
  if (!WebEngine::shared()) fail("the engine did not start");
  if (children() != prepared) fail("the start launched a process");
  std::_Exit(0);
}

// Each start runs in a child process of its own, on a display.
class WebEngineDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!testing::ensureDisplay(why)) {
      if (std::getenv("JUYUE_ENGINE_TESTS_REQUIRED")) FAIL() << "no display: " << why;
      GTEST_SKIP() << "web engine tests skipped: " << why;
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(WebEngineDeathTest, AWindowClosedWhileWebKitStartsLeavesTheEngineUnstarted) {
  EXPECT_EXIT(startWhileTheWindowCloses(), ::testing::ExitedWithCode(0), "");
}

TEST_F(WebEngineDeathTest, APreparedEngineStartsNoProcess) {
  EXPECT_EXIT(startPrepared(), ::testing::ExitedWithCode(0), "");
}

}  // namespace web_engine_test
}  // namespace pf
