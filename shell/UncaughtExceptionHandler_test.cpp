/*
 * Checks the crash handler by letting queued run loop tasks play the user, since handleException()
 * blocks until the alert is answered. Cases that end in a signal run as death tests, in a child
 * process whose cause of death is examined. The tests at the end cover the user flags kept as
 * strings and the conversion of push payloads to JSON.
 */
#include "shell/UncaughtExceptionHandler.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/foundation/CrashHooks.h"
#include "platform/foundation/RunLoop.h"
#include "shell/CurrentUserInfo.h"
#include "shell/PricePushNotification.h"

namespace uncaught_exception_handler_test {

TEST(UncaughtExceptionHandlerTest, IgnoreKeepsRunningAndQuitEndsWithTheException) {
  // The top alert is looked up globally, so one left by an earlier test could be tapped by
  // mistake.
  pf::AlertView::dismissAllSilently();
  auto handler = std::make_shared<UncaughtExceptionHandler>();
  std::vector<std::string> seen;
  // The user answers while the handler keeps the run loop going.
  pf::RunLoop::main().post([&] {
    auto alert = pf::AlertView::topAlert();
    ASSERT_TRUE(alert);
    seen.push_back(alert->title() + "/" + alert->buttonTitleAtIndex(0) + "/" + alert->buttonTitleAtIndex(1));
    alert->tapButton("忽略");
    // Posted from within the first task, so it can run only if the handler keeps turning the loop
    // after "忽略".
    pf::RunLoop::main().post([&] {
      // Still spinning: the alert is gone and the application runs on.
      seen.push_back(pf::AlertView::topAlert() ? "alert" : "no alert");
      seen.push_back(handler->dismissed() ? "dismissed" : "running");
      // The first alert is gone, so a second one with the same delegate supplies the quit tap; its
      // only button has index 0.
      pf::AlertView::make("again", "", handler, std::string("退出"))->show();
      pf::AlertView::topAlert()->tapButton(0);
    });
  });
  EXPECT_THROW(handler->handleException({"NSRangeException", "index 3 beyond bounds", nullptr}), std::runtime_error);
  EXPECT_EQ(seen, (std::vector<std::string>{"很抱歉/退出/忽略", "no alert", "running"}));
  EXPECT_TRUE(handler->dismissed());
  // Holds because the hooks are removed before the exception is thrown.
  EXPECT_FALSE(pf::crash::hasUncaughtExceptionHandler());
}

// The empty pattern accepts whatever the child writes to its error output.
TEST(UncaughtExceptionHandlerDeathTest, FatalSignalEndsTheProcessWithThatSignal) {
  EXPECT_EXIT(
      {
        UncaughtExceptionHandler::install();
        std::raise(SIGFPE);
      },
      ::testing::KilledBySignal(SIGFPE), "");
}

TEST(UncaughtExceptionHandlerDeathTest, QuitAfterASignalExceptionRaisesItsSignal) {
  EXPECT_EXIT(
      {
        auto handler = std::make_shared<UncaughtExceptionHandler>();
        pf::RunLoop::main().post([] { pf::AlertView::topAlert()->tapButton(0); });
        handler->handleException(
            {UncaughtExceptionHandler::kSignalExceptionName, "", {{UncaughtExceptionHandler::kSignalKey, SIGBUS}}});
      },
      ::testing::KilledBySignal(SIGBUS), "");
}

TEST(UncaughtExceptionHandlerTest, BacktraceHoldsAtMostFiveFrames) {
  auto frames = UncaughtExceptionHandler::backtrace();
  // One frame at least means the stack here is five or more deep, as the first four are skipped.
  EXPECT_GE(frames.size(), 1u);
  EXPECT_LE(frames.size(), 5u);
}

// An unset flag is an empty string and reads as no, so the first toggle gives "1" and the next
// "0".
TEST(CurrentUserInfoTest, FlagsToggleFromUnsetToOneAndBack) {
  CurrentUserInfo user;
  EXPECT_FALSE(user.isAutoSavePwd());
  user.changeAutoSavePwdState();
  EXPECT_EQ(user.isSavePwd, "1");
  EXPECT_TRUE(user.isAutoSavePwd());
  user.changeAutoSavePwdState();
  EXPECT_EQ(user.isSavePwd, "0");
  user.isExpUser = "yes";  // anything but "1" reads as no and toggles to "1"
  EXPECT_FALSE(user.isOnExpUser());
  user.changeIsExpState();
  EXPECT_EQ(user.isExpUser, "1");
  user.hasIM = "1";
  EXPECT_TRUE(user.isIMShow());
}

TEST(PricePushNotificationTest, PayloadsBecomeCompactJson) {
  EXPECT_EQ(PricePushNotification::convertToJSonString(nlohmann::json::object()), "{}");
  EXPECT_EQ(PricePushNotification::convertToJSonString({{"aps", "价格提醒"}}), "{\"aps\":\"价格提醒\"}");
  EXPECT_EQ(PricePushNotification::convertToJSonString(nullptr), "{}");
  // A lone 0xFF byte occurs in no valid UTF-8 text, and such a payload becomes an empty object
  // instead of an error.
  EXPECT_EQ(PricePushNotification::convertToJSonString(std::string("\xff")), "{}");  // not UTF-8
  EXPECT_EQ(PricePushNotification::instance(), PricePushNotification::instance());
}

}  // namespace uncaught_exception_handler_test
