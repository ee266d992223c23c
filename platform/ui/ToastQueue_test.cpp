/*
 * Checks the order, timing and placement of toasts under a manual clock, so that seconds pass
 * without real waiting. Each test resets the shared queue before and after, since it outlives a
 * single test and leftovers would take the first turn. The expectations follow the current text
 * and the superview of its box.
 */
#include "platform/ui/ToastQueue.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace toast_queue_test {

TEST(Toasts, OneTextAtATimeTwoSecondsEach) {
  ToastQueue& toasts = ToastQueue::shared();
  toasts.reset();
  installManualClock(100);
  auto window = std::make_shared<Window>();
  window->makeKeyAndVisible();
  toasts.show("已复制");
  toasts.show("网络异常");
  toasts.show("已复制");  // texts are not merged: each gets its turn
  EXPECT_EQ(toasts.currentText(), "已复制");
  EXPECT_EQ(toasts.waiting(), 2u);
  EXPECT_EQ(toasts.currentView()->superview(), window);
  TouchInjector::wait(1.99);
  EXPECT_EQ(toasts.currentText(), "已复制");
  // This completes the first toast's 2 seconds, 1.99 + 0.01, and its timer brings up the next
  // text.
  TouchInjector::wait(0.01);
  EXPECT_EQ(toasts.currentText(), "网络异常");
  TouchInjector::wait(2);
  EXPECT_EQ(toasts.currentText(), "已复制");
  TouchInjector::wait(2);
  EXPECT_EQ(toasts.currentText(), std::nullopt);
  EXPECT_EQ(window->subviews().size(), 0u);

  // A toast for a view that went goes to the key window.
  auto screen = std::make_shared<View>(Rect{0, 0, 100, 100});
  toasts.show("一", screen, 1);
  // The screen is in no window, yet the first toast still counts as showing, so this one waits.
  toasts.show("二", screen, 1);
  EXPECT_EQ(toasts.currentView()->superview(), screen);
  // The queue holds the view weakly, so the waiting entry cannot keep it alive.
  screen.reset();
  TouchInjector::wait(1);
  EXPECT_EQ(toasts.currentText(), "二");
  EXPECT_EQ(toasts.currentView()->superview(), window);
  toasts.reset();
}

TEST(Toasts, AToastOverAScreenThatLeftTheWindowHoldsNoOneUp) {
  ToastQueue& toasts = ToastQueue::shared();
  toasts.reset();
  installManualClock(100);
  auto window = std::make_shared<Window>();
  window->makeKeyAndVisible();
  auto detail = std::make_shared<View>(Rect{0, 0, 320, 480});
  window->addSubview(detail);
  toasts.show("已开启提醒", detail);
  detail->removeFromSuperview();  // back to the list
  // The toast left the window along with its screen, so this call replaces it without any time
  // passing.
  toasts.show("按涨幅排序");
  EXPECT_EQ(toasts.currentText(), "按涨幅排序");
  EXPECT_EQ(toasts.currentView()->superview(), window);
  EXPECT_TRUE(detail->subviews().empty());
  // A toast over the window itself keeps its two seconds.
  toasts.show("已删除");
  TouchInjector::wait(1.5);
  EXPECT_EQ(toasts.currentText(), "按涨幅排序");
  // Together with the 1.5 before, this makes the full 2 seconds.
  TouchInjector::wait(0.5);
  EXPECT_EQ(toasts.currentText(), "已删除");
  toasts.reset();
}

}  // namespace toast_queue_test
}  // namespace pf
