#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pf {
namespace log_test {

class LogTest : public ::testing::Test {
 protected:
  void TearDown() override { setLogSink({}); }
  std::vector<std::string> lines;
};

// A sink that logs (directly, or through code it calls) neither deadlocks
// nor feeds itself: its own lines go to the console.
TEST_F(LogTest, ASinkThatLogsWritesItsOwnLinesToTheConsole) {
  setLogSink([this](std::string_view line) {
    lines.emplace_back(line);
    log("sink saw: " + std::string(line));
  });
  ::testing::internal::CaptureStderr();
  log("one");
  log("two");
  std::string console = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(console, "sink saw: one\nsink saw: two\n");
}

TEST_F(LogTest, ASinkMayReplaceItselfWhileItRuns) {
  std::vector<std::string> later;
  setLogSink([this, &later](std::string_view line) {
    lines.emplace_back(line);
    // Destroys this very sink's stored copy; the running call goes on.
    setLogSink([&later](std::string_view next) { later.emplace_back(next); });
    lines.emplace_back("after " + std::string(line));
  });
  log("first");
  log("second");
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "after first"}));
  EXPECT_EQ(later, (std::vector<std::string>{"second"}));
}

TEST_F(LogTest, SetLogSinkHandsBackThePreviousSinkAndEmptyRestoresTheConsole) {
  setLogSink([this](std::string_view line) { lines.emplace_back(line); });
  LogSink previous = setLogSink({});
  ASSERT_TRUE(previous);
  ::testing::internal::CaptureStderr();
  log("plain");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "plain\n");
  previous("through the old sink");
  EXPECT_EQ(lines, (std::vector<std::string>{"through the old sink"}));
  EXPECT_FALSE(setLogSink({}));
}

}  // namespace log_test
}  // namespace pf
