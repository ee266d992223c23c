#include "platform/ui/ProgressHUD.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace progress_hud_test {

struct Watcher : ProgressHUDDelegate {
  int hidden = 0;
  void hudWasHidden(ProgressHUD&) override { ++hidden; }
};

TEST(ProgressHUDs, ShowFindHideAfterADelayAndRemoveOnHide) {
  installManualClock(100);
  auto window = std::make_shared<Window>();
  window->makeKeyAndVisible();
  auto screen = std::make_shared<View>(Rect{0, 0, 320, 480});
  window->addSubview(screen);
  EXPECT_EQ(ProgressHUD::HUDForView(screen), nullptr);
  EXPECT_FALSE(ProgressHUD::hideHUDForView(screen, true));

  // A text notice that hides itself after 2 s and stays in the view.
  auto notice = ProgressHUD::showHUDAddedTo(screen, true);
  auto watcher = std::make_shared<Watcher>();
  notice->setDelegate(watcher);
  notice->setMode(ProgressHUD::Mode::Text);
  notice->setLabelText("已添加");
  notice->hide(true, 2);
  EXPECT_TRUE(notice->isShowing());
  EXPECT_EQ(window->hitTest({160, 240}, nullptr), notice);  // it takes the touches meant for the screen
  TouchInjector::wait(1.9);
  EXPECT_TRUE(notice->isShowing());
  TouchInjector::wait(0.1);
  EXPECT_FALSE(notice->isShowing());
  EXPECT_FALSE(notice->isHidden());  // fading
  TouchInjector::wait(0.3);
  EXPECT_TRUE(notice->isHidden());
  EXPECT_EQ(watcher->hidden, 1);
  EXPECT_EQ(ProgressHUD::HUDForView(screen), notice);  // still attached, found again

  // An activity HUD added later is the one found; hiding it by the view
  // removes it, leaving the earlier one.
  auto busy = ProgressHUD::showHUDAddedTo(screen, false);
  busy->setLabelText("登录中...");
  EXPECT_EQ(ProgressHUD::HUDForView(screen), busy);
  EXPECT_TRUE(ProgressHUD::hideHUDForView(screen, false));
  EXPECT_EQ(busy->superview(), nullptr);
  EXPECT_EQ(ProgressHUD::allHUDsForView(screen), (std::vector<std::shared_ptr<ProgressHUD>>{notice}));

  // A show in between cancels a pending delayed hide.
  notice->show(false);
  notice->hide(false, 1);
  notice->show(false);
  TouchInjector::wait(2);
  EXPECT_TRUE(notice->isShowing());
}

}  // namespace progress_hud_test
}  // namespace pf
