/*
 * Checks the life of an alert from show() to dismissal, through a delegate that writes its calls
 * down as strings. Comparing the whole list of strings tests the order of the calls as well as
 * their arguments. One test goes through a real touch at window coordinates, the other through
 * tapButton and dismissal in code.
 */
#include "platform/ui/AlertView.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace alert_view_test {

// Logs the tag to show that the delegate was handed the right alert, and the visibility to show
// that it is already off when the did call comes.
struct Answers : AlertViewDelegate {
  std::vector<std::string> calls;
  void clickedButtonAtIndex(AlertView& a, int i) override {
    calls.push_back("clicked " + std::to_string(i) + " tag " + std::to_string(a.tag()));
  }
  void willDismissWithButtonIndex(AlertView&, int i) override { calls.push_back("will " + std::to_string(i)); }
  void didDismissWithButtonIndex(AlertView& a, int i) override {
    calls.push_back("did " + std::to_string(i) + (a.isVisible() ? " shown" : " gone"));
  }
};

class Alerts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list of shown alerts is shared by the whole process, so one left over from an earlier
    // test would upset topAlert() and shownAlerts().
    AlertView::dismissAllSilently();
    installManualClock(100);
    window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    answers = std::make_shared<Answers>();
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<Answers> answers;
};

TEST_F(Alerts, ATapOnAButtonReachesTheDelegateWithItsIndex) {
  auto alert = AlertView::make("升级提示", "检测到新版本，是否前往安装", answers, "暂不安装", {"前往安装"});
  alert->setTag(7);
  EXPECT_EQ(alert->numberOfButtons(), 2);
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "前往安装");
  // This alert was never shown, so it goes here. The next one is shown from a temporary pointer,
  // which leaves the list of shown alerts to keep it alive.
  alert.reset();
  AlertView::make("升级提示", "检测到新版本，是否前往安装", answers, "暂不安装", {"前往安装"})->show();
  auto shown = AlertView::topAlert();
  ASSERT_TRUE(shown);  // kept alive while shown
  shown->setTag(7);
  EXPECT_EQ(shown->superview(), window);
  runViewUpdates();
  // A real tap on the right-hand button.
  auto button = shown->buttonAtIndex(1);
  ASSERT_TRUE(button);
  Point p = button->convertPoint(button->bounds().center(), nullptr);
  // The right button spans 135 to 270 of the 270 point box, so its centre lies 67.5 points right
  // of the window's middle.
  EXPECT_GT(p.x, 160);  // the cancel button is on the left
  TouchInjector().tap(p);
  EXPECT_EQ(answers->calls, (std::vector<std::string>{"clicked 1 tag 7", "will 1", "did 1 gone"}));
  EXPECT_TRUE(AlertView::shownAlerts().empty());
  EXPECT_EQ(shown->superview(), nullptr);
}

TEST_F(Alerts, ScriptsTapByIndexOrTitleAndCodeDismissesWithoutAClick) {
  auto first = AlertView::make("提示", "此功能正在开发中  敬请期待", answers, std::nullopt, {"确定"});
  auto second = AlertView::make("", "确定要挂断视频见证吗", answers, std::nullopt, {"确定", "取消"});
  first->show();
  second->show();
  EXPECT_EQ(AlertView::shownAlerts(), (std::vector<std::shared_ptr<AlertView>>{first, second}));
  // Without a cancel title, 取消 is an ordinary button with index 1, and tapping it logs a click
  // like any other.
  EXPECT_EQ(second->cancelButtonIndex(), -1);
  EXPECT_FALSE(second->tapButton("不存在"));
  EXPECT_TRUE(second->tapButton("取消"));
  EXPECT_EQ(AlertView::topAlert(), first);
  first->dismissWithClickedButtonIndex(0, true);
  EXPECT_EQ(answers->calls,
            (std::vector<std::string>{"clicked 1 tag 0", "will 1", "did 1 gone", "will 0", "did 0 gone"}));
  first->tapButton(0);  // no longer shown: nothing
  EXPECT_EQ(answers->calls.size(), 5u);

  // A delegate that has gone is not called; the alert still goes.
  auto third = AlertView::make("", "坐席匹配失败，请重新开始视频见证！", answers, std::nullopt, {"确定"});
  third->show();
  // Alerts hold the delegate weakly, so this drops its last owner and the tap below finds nobody
  // to tell.
  answers.reset();
  third->tapButton(0);
  EXPECT_TRUE(AlertView::shownAlerts().empty());
}

}  // namespace alert_view_test
}  // namespace pf
