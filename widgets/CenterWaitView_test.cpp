/*
 * Drives the wait view as an application would, by posting notifications, and checks layout,
 * visibility, title, spinner and cancel button. The fixture's observer hands the user info of each
 * posted notification to applyNotification, so the tests cover the keys and flag texts as well as
 * the view. One test also taps the button through injected touches, and another builds a separate
 * view without a button.
 */
#include "widgets/CenterWaitView.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ScriptedSession.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace center_wait_view_test {

// A window with a screen of text under the application's wait view, which
// follows the wait-view notification as the application does.
class WaitView : public ::testing::Test {
 protected:
  // The wait view is added after the text screen, so it lies on top and its dark layer covers the
  // text.
  void SetUp() override {
    pf::installManualClock(10);
    window = std::make_shared<pf::Window>();
    window->setBackgroundColor(pf::Color::white());
    auto screen = std::make_shared<pf::Label>(pf::Rect{10, 20, 300, 80});
    screen->setNumberOfLines(0);
    screen->setText("上证指数 3052.14 +0.82%\n深证成指 10324.55 -0.35%\n创业板指 2012.90 +1.10%");
    window->addSubview(screen);
    wait = std::make_shared<CenterWaitView>("请等待...", window, true);
    window->addSubview(wait);
    window->makeKeyAndVisible();
    // The handler looks up the wait member when a notification arrives, not when it is registered.
    pf::NotificationCenter::defaultCenter().addObserver(
        this, CenterWaitView::kNotification, nullptr,
        [this](const pf::Notification& n) { wait->applyNotification(n.userInfo); });
    pf::files::makeDirs("snapshots");
  }
  // The flags are passed as texts because applyNotification compares with the text "1".
  static void post(const char* title, const char* canCancel, const char* show) {
    pf::NotificationCenter::defaultCenter().post(CenterWaitView::kNotification, nullptr,
                                                 {{CenterWaitView::kKeyContent, title},
                                                  {CenterWaitView::kKeyCanCancel, canCancel},
                                                  {CenterWaitView::kKeyIsShow, show}});
  }
  // Looks at the button's own hidden flag only, so it can be true while the whole wait view is
  // hidden.
  bool cancelShown() const { return wait->but() && !wait->but()->isHidden(); }

  std::shared_ptr<pf::Window> window;
  std::shared_ptr<CenterWaitView> wait;
};

TEST_F(WaitView, LaidOutOverItsCoverView) {
  EXPECT_TRUE(wait->isHidden());
  EXPECT_EQ(wait->frame(), (pf::Rect{0, 0, 320, 480}));
  EXPECT_EQ(wait->activView()->center(), (pf::Point{160, 240}));
  const float spinnerHalf = wait->activView()->bounds().height() / 2;
  // 240 + spinnerHalf + 15 is the label's centre; taking off 12.5, half its height of 25, gives
  // the top edge.
  EXPECT_EQ(wait->markLab()->frame(), (pf::Rect{0, 240 + spinnerHalf + 15 - 12.5f, 320, 25}));
  EXPECT_EQ(wait->markLab()->text(), "请等待...");
  ASSERT_TRUE(wait->but());
  EXPECT_EQ(wait->but()->frame(), (pf::Rect{100, wait->markLab()->frame().maxY() + 5, 120, 30}));
  EXPECT_EQ(wait->but()->currentTitle(), "取消");
}

TEST_F(WaitView, NotificationsShowRetitleAndHideIt) {
  post("正在加载", "0", "1");
  EXPECT_FALSE(wait->isHidden());
  EXPECT_FALSE(cancelShown());
  EXPECT_TRUE(wait->activView()->isAnimating());
  window->writeWindowSnapshot("snapshots/wait_view.png");

  post("正在提交委托...", "1", "1");
  EXPECT_FALSE(wait->isHidden());
  EXPECT_EQ(wait->markLab()->text(), "正在提交委托...");
  EXPECT_TRUE(cancelShown());
  EXPECT_TRUE(wait->activView()->isAnimating());
  // The snapshot has two pixels to a point, so pixel (20, 900) is point (10, 450), below the text,
  // where the window is white. The layer's red there is about 0.6 * 33/255 + 0.4 = 0.48, just
  // under the 0.5 tested.
  auto shot = window->snapshotWindow();
  ASSERT_TRUE(shot);
  window->writeWindowSnapshot("snapshots/wait_view_cancel.png");
  // The dark layer covers the screen; the cancel button is white.
  EXPECT_LT(shot->pixelAt(20, 900).r, 0.5f);
  // Point 105 is 5 inside the button's left edge at 100, and 3 down from its top keeps clear of
  // the title in the middle.
  EXPECT_EQ(shot->pixelAt(2 * 105, static_cast<int>(2 * (wait->but()->frame().y() + 3))), pf::Color::white());

  // The cancel button hides it; whatever was waited for is not told. A
  // script finds it by the name the README gives it.
  EXPECT_EQ(pf::ScriptedSession::findIdentifier(window, "centerWait.cancel"), wait->but());
  pf::TouchInjector(window).tap(wait->but()->frame().center());
  EXPECT_TRUE(wait->isHidden());
  EXPECT_FALSE(wait->activView()->isAnimating());
  // A cancel leaves no lasting mark: the next show notification brings the view back.
  post("正在加载", "1", "1");
  EXPECT_FALSE(wait->isHidden());

  // Any show flag but "1", or no user information, hides it; hiding a
  // hidden view changes nothing.
  for (const char* flag : {"0", "", "yes"}) {
    // Shown anew in each round, so that the hiding can only come from the flag under test.
    post("正在加载", "1", "1");
    post("x", "1", flag);
    EXPECT_TRUE(wait->isHidden()) << flag;
    // The title "x" sent with the hiding notification must not be taken over.
    EXPECT_EQ(wait->markLab()->text(), "正在加载");
  }
  post("正在加载", "1", "1");
  // Without user info the show flag reads as "", which takes the hiding branch.
  pf::NotificationCenter::defaultCenter().post(CenterWaitView::kNotification);
  EXPECT_TRUE(wait->isHidden());
  pf::NotificationCenter::defaultCenter().post(CenterWaitView::kNotification);
  EXPECT_TRUE(wait->isHidden());
}

TEST_F(WaitView, WithoutACancelButtonOnlyTheTitleChanges) {
  auto screen = std::make_shared<pf::View>(pf::Rect{0, 0, 320, 480});
  auto plain = std::make_shared<CenterWaitView>("载入中", screen);
  EXPECT_EQ(plain->but(), nullptr);
  plain->updateViewTitle("请稍候", true);
  EXPECT_EQ(plain->markLab()->text(), "请稍候");
  EXPECT_EQ(plain->but(), nullptr);
  plain->beginAnimation();
  // The fixture's view leaves the window first, so the snapshot holds just the one without a
  // button.
  wait->removeFromSuperview();
  window->addSubview(plain);
  window->writeWindowSnapshot("snapshots/wait_view_title_only.png");
  plain->endAnimation();
  EXPECT_TRUE(plain->isHidden());
}

}  // namespace center_wait_view_test
