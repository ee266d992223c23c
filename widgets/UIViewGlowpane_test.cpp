#include "widgets/UIViewGlowpane.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/ui/ImageContext.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace ui_view_glowpane_test {

class Glowpane : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::installManualClock(10);
    window = std::make_shared<pf::Window>();
    window->makeKeyAndVisible();
    screen = std::make_shared<pf::View>(pf::Rect{0, 0, 320, 480});
    screen->setBackgroundColor(pf::Color::fromHex("#1199ED"));
    window->addSubview(screen);
    pf::files::makeDirs("snapshots");
  }
  static void wait(double seconds) { pf::TouchInjector::wait(seconds); }
  // A white tick on a clear ground, the image a notice shows.
  static pf::ImagePtr tick() {
    pf::ImageContext ctx({37, 37});
    ctx.setStrokeColor(pf::Color::white());
    ctx.setLineWidth(4);
    ctx.moveTo(6, 19);
    ctx.lineTo(15, 28);
    ctx.lineTo(31, 9);
    ctx.strokePath();
    return ctx.image();
  }

  std::shared_ptr<pf::Window> window;
  std::shared_ptr<pf::View> screen;
};

TEST_F(Glowpane, ActivityOperationsActOnTheActivityHUDOnly) {
  EXPECT_EQ(UIViewGlowpane::activityHUD(screen), nullptr);
  UIViewGlowpane::hideActivity(screen);  // none: nothing happens
  EXPECT_TRUE(pf::ProgressHUD::allHUDsForView(screen).empty());

  auto busy = UIViewGlowpane::showActivityWithText(screen, "登录中...");
  ASSERT_TRUE(busy);
  EXPECT_EQ(UIViewGlowpane::showActivity(screen), busy);  // reused
  EXPECT_EQ(busy->labelText(), "登录中...");
  wait(0.3);
  window->writeWindowSnapshot("snapshots/hud_activity.png");

  // A notice comes on top; hiding the activity hides the spinner, not it.
  auto notice = UIViewGlowpane::showTextNoActivity(screen, "已添加到自选", 2);
  UIViewGlowpane::hideActivity(screen);
  wait(0.3);
  EXPECT_FALSE(busy->isShowing());
  EXPECT_EQ(busy->superview(), nullptr);  // removed once hidden
  EXPECT_TRUE(notice->isShowing());

  // The notice hides on time and stays attached; asking for the activity
  // then gives a shown spinner, not the hidden notice.
  wait(1.69);
  EXPECT_TRUE(notice->isShowing());
  wait(0.02);
  EXPECT_FALSE(notice->isShowing());
  wait(0.3);
  EXPECT_TRUE(notice->isHidden());
  EXPECT_EQ(notice->superview(), screen);
  auto again = UIViewGlowpane::showActivity(screen);
  EXPECT_NE(again, notice);
  EXPECT_TRUE(again->isShowing());
  EXPECT_EQ(again->mode(), pf::ProgressHUD::Mode::Indeterminate);

  // An activity HUD fading out comes back when asked for again.
  UIViewGlowpane::hideActivity(screen);
  wait(0.1);
  EXPECT_EQ(UIViewGlowpane::showActivity(screen), again);
  wait(0.5);
  EXPECT_TRUE(again->isShowing());
  EXPECT_EQ(again->superview(), screen);
}

TEST_F(Glowpane, NoticesOfTextAndOfAnImage) {
  auto text = UIViewGlowpane::showTextNoActivity(screen, "网络不给力,请检查手机的网络连接", 1.5);
  EXPECT_EQ(text->mode(), pf::ProgressHUD::Mode::Text);
  wait(0.3);
  window->writeWindowSnapshot("snapshots/hud_text.png");
  wait(1.5);
  EXPECT_TRUE(text->isHidden());

  auto picture = UIViewGlowpane::showText(screen, "委托已提交", tick(), 1);
  EXPECT_EQ(picture->mode(), pf::ProgressHUD::Mode::CustomView);
  ASSERT_TRUE(picture->customView());
  wait(0.3);
  auto shot = window->snapshotWindow();
  window->writeWindowSnapshot("snapshots/hud_image.png");
  // The tick is drawn in the box above the text.
  const pf::Rect at = picture->customView()->frame();
  EXPECT_EQ(shot->pixelAt(static_cast<int>(2 * (at.x() + 15)), static_cast<int>(2 * (at.y() + 28))),
            pf::Color::white());
  wait(1.3);
  EXPECT_TRUE(picture->isHidden());
  EXPECT_EQ(picture->superview(), screen);

  // By name: a bundle image that does not exist leaves just the text.
  auto named = UIViewGlowpane::showText(screen, "完成", std::string("no-such-image.png"), 1);
  EXPECT_TRUE(named->isShowing());
  EXPECT_EQ(UIViewGlowpane::showText(nullptr, "x", tick(), 1), nullptr);
  EXPECT_EQ(UIViewGlowpane::showActivity(nullptr), nullptr);
}

}  // namespace ui_view_glowpane_test
