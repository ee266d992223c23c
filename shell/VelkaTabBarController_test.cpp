#include "shell/VelkaTabBarController.h"

#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "shell/ShellTestKit.h"
#include "web/openCtl.h"

namespace shelltest {
namespace {

using TabBarController = ShellFixture;

TEST_F(TabBarController, GeometryOfThreeTabs) {
  auto bar = tabs->tabBar();
  EXPECT_EQ(bar->frame(), (pf::Rect{0, 431, 320, 49}));
  ASSERT_EQ(bar->buttons().size(), 3u);
  ASSERT_EQ(bar->labels().size(), 3u);
  const float t = 320.0f / 3;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto& button = bar->buttons()[i];
    EXPECT_EQ(button->tag(), i);
    EXPECT_NEAR(button->frame().x(), i * t, 1e-3);
    EXPECT_NEAR(button->frame().width(), 106.67, 0.01);
    EXPECT_FLOAT_EQ(button->frame().height(), 33.75);  // the image area
    EXPECT_FLOAT_EQ(button->imageEdgeInsets().top, 33.75f / 2 - 10);
    EXPECT_NEAR(button->imageEdgeInsets().left, t / 2 - 10, 1e-3);
    auto& label = bar->labels()[i];
    EXPECT_FLOAT_EQ(label->frame().y(), 31.75);
    EXPECT_NEAR(label->frame().width(), t + 1, 1e-3);
    EXPECT_FLOAT_EQ(label->frame().height(), 17.25);
  }
  EXPECT_EQ(bar->labels()[1]->text(), "快速行情");
  EXPECT_EQ(bar->TagForName(),
            (std::map<std::string, std::string>{{"0", "index"}, {"1", "price"}, {"2", "usercenter"}}));
  // A transparent bar lets the modules use the whole screen.
  EXPECT_EQ(tabs->transitionView()->frame(), (pf::Rect{0, 0, 320, 480}));
  EXPECT_EQ(index->view()->frame(), (pf::Rect{0, 0, 320, 480}));
  tabs->setTabBarTransparent(false);
  EXPECT_EQ(tabs->transitionView()->frame(), (pf::Rect{0, 0, 320, 431}));
}

TEST_F(TabBarController, BeforeSystemSevenTheBarAndModulesSitTwentyPointsHigher) {
  pf::Device::setSystemVersion("6.1");
  auto calls6 = std::make_shared<Calls>();
  auto module = std::make_shared<TestModule>("m", calls6);
  auto old = VelkaTabBarController::initWithViewControllersDic({{"index", module}}, tabButtons(), false, "index");
  old->view();
  EXPECT_EQ(old->tabBar()->frame(), (pf::Rect{0, 480 - 20 - 49, 320, 49}));
  EXPECT_EQ(module->view()->frame(), (pf::Rect{0, -20, 320, 431}));
}

TEST_F(TabBarController, TheBarSlidesOffAndBackOnTheClock) {
  auto bar = tabs->tabBar();
  tabs->hidesTabBar(true, true);
  EXPECT_EQ(bar->frame().y(), 480);                 // the model is there at once
  EXPECT_EQ(bar->presentation().frame().y(), 431);  // what is shown starts in place
  clock->advance(0.15);
  pf::RunLoop::main().runOnce();
  EXPECT_NEAR(bar->presentation().frame().y(), 455.5, 6);
  clock->advance(0.15);
  pf::RunLoop::main().runOnce();
  EXPECT_EQ(bar->presentation().frame().y(), 480);
  EXPECT_FALSE(bar->hasAnimations());
  // Hidden already: a second hide does nothing at all.
  tabs->hidesTabBar(true, true);
  EXPECT_FALSE(bar->hasAnimations());
  EXPECT_EQ(bar->frame().y(), 480);
  // Shown without animation: back in place at once.
  tabs->hidesTabBar(false, false);
  EXPECT_EQ(bar->presentation().frame().y(), 431);
  tabs->hidesTabBar(false, true);
  EXPECT_FALSE(bar->hasAnimations());
}

TEST_F(TabBarController, TapsShowTheirModuleOnce) {
  calls->clear();
  auto priceButton = tabs->tabBar()->buttons()[1];
  priceButton->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(*calls, (Calls{"index.willDisappear", "price.willAppear", "index.didDisappear", "price.didAppear"}));
  EXPECT_TRUE(priceButton->isSelected());
  EXPECT_EQ(tabs->selectedId(), "price");
  calls->clear();
  // The selected button again: the quotes module goes and comes back.
  priceButton->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(*calls, (Calls{"price.willDisappear", "price.willAppear", "price.didAppear"}));
  EXPECT_TRUE(price->messages.empty());  // taps carry no message
  // A real tap on the third button in the window.
  calls->clear();
  pf::TouchInjector(window).tap({280, 450});
  EXPECT_EQ(*calls,
            (Calls{"price.willDisappear", "usercenter.willAppear", "price.didDisappear", "usercenter.didAppear"}));
  EXPECT_TRUE(index->view()->isHidden());
  EXPECT_TRUE(priceNavigation->view()->isHidden());
  EXPECT_FALSE(usercenter->view()->isHidden());
}

TEST_F(TabBarController, TheWholeTabTakesTheTapItsLabelIncluded) {
  // The bar stands at y 431: icons down to 464.75, labels from 462.75.
  struct Case {
    pf::Point at;
    const char* module;
  } cases[] = {
      {{160, 472}, "price"},       // on "快速行情", the label
      {{280, 478}, "usercenter"},  // low on "我的聚岳"
      {{3, 479}, "index"},         // the bar's corner, in the first tab's column
      {{200, 436}, "price"},       // the icon's area, as before
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    pf::TouchInjector(window).tap(c.at);
    EXPECT_EQ(tabs->selectedId(), c.module);
    EXPECT_TRUE(tabs->tabBar()->buttons()[c.at.x < 320.0f / 3 ? 0 : c.at.x < 640.0f / 3 ? 1 : 2]->isSelected());
  }
}

TEST_F(TabBarController, OnlyTheShownModuleFollowsTheContainer) {
  send("50002", "mall", "");
  calls->clear();
  // Something presented over the whole shell: the shown module leaves,
  // the hidden ones hear nothing.
  auto cover = std::make_shared<pf::ViewController>();
  engine->rootViewController()->presentViewController(cover, false);
  EXPECT_EQ(*calls, (Calls{"mall.willDisappear", "mall.didDisappear"}));
  calls->clear();
  engine->rootViewController()->dismissViewController(false);
  EXPECT_EQ(*calls, (Calls{"mall.willAppear", "mall.didAppear"}));
}

TEST_F(TabBarController, TheMessageBusClosesTheWebShellScreenItOpened) {
  tabs->doOpen(engine->appContext());
  settle();
  auto shell = tabs->_openCtl();
  ASSERT_TRUE(shell);
  EXPECT_EQ(shell->appContext(), engine->appContext());
  EXPECT_EQ(engine->rootViewController()->presentedViewController(), shell);
  EXPECT_TRUE(shell->isViewVisible());
  MessageEngine::shareInstance()->sendMessage({});
  EXPECT_TRUE(engine->rootViewController()->isBeingPresentedOrDismissed());
  settle();
  EXPECT_EQ(engine->rootViewController()->presentedViewController(), nullptr);
  EXPECT_FALSE(shell->isViewVisible());
  // Nothing presented: the bus's next message does nothing.
  MessageEngine::shareInstance()->sendMessage({});
  settle();
  EXPECT_TRUE(index->isViewVisible());
}

TEST_F(TabBarController, TheNewestControllerIsHeldWeakly) {
  EXPECT_EQ(VelkaTabBarController::velkaTabBarController(), tabs);
  auto newer = VelkaTabBarController::initWithViewControllersDic({}, tabButtons(), false, "index");
  EXPECT_EQ(VelkaTabBarController::velkaTabBarController(), newer);
  newer.reset();
  EXPECT_EQ(VelkaTabBarController::velkaTabBarController(), nullptr);
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// The tab bar as a person sees it: each button selected in turn, then slid
// off. Each module shows its name on its own colour.
TEST_F(TabBarController, SnapshotsOfTheBarPerSelectionAndSlidOff) {
  pf::files::makeDirs("snapshots");
  const std::vector<std::tuple<std::shared_ptr<TestModule>, const char*, const char*>> pages = {
      {index, "index", "#F4F4F4"}, {price, "price", "#FFFFFF"}, {usercenter, "usercenter", "#EAF4FD"}};
  for (auto& [module, key, colour] : pages) {
    module->view()->setBackgroundColor(pf::Color::fromHex(colour));
    auto title = std::make_shared<pf::Label>(pf::Rect{0, 200, 320, 40});
    title->setTextAlignment(pf::TextAlignment::Center);
    title->setText(key);
    module->view()->addSubview(title);
  }
  auto bar = tabs->tabBar();
  const float t = 320.0f / 3;
  // A point inside each icon's drawing: the roof, the middle bar, the head.
  const std::vector<pf::Point> inIcon = {{10, 6}, {10, 14}, {10, 6}};
  // The icons come from the bundle; without them the bar would show only
  // its titles.
  ASSERT_TRUE(pf::Image::named("nav1.png")) << "the bundle's tab-button images are missing";
  for (int selected = 0; selected < 3; ++selected) {
    SCOPED_TRACE(selected);
    bar->buttons()[selected]->sendActionsForControlEvents(pf::Control::TouchUpInside);
    auto shot = window->snapshotWindow();
    ASSERT_TRUE(shot);
    window->writeWindowSnapshot(std::string("snapshots/tabbar_") + std::get<1>(pages[selected]) + ".png");
    auto px = [&](float x, float y) { return shot->pixelAt(static_cast<int>(2 * x), static_cast<int>(2 * y)); };
    EXPECT_EQ(px(2, 476), pf::Color::black());  // the labels' strip
    for (int i = 0; i < 3; ++i) {
      const pf::Rect image = bar->buttons()[i]->imageView()->frame();
      const pf::Point p{i * t + image.x() + inIcon[i].x, 431 + image.y() + inIcon[i].y};
      EXPECT_EQ(px(p.x, p.y), *pf::Color::fromHex(i == selected ? "#1199ED" : "#9A9A9A")) << i;
    }
  }
  tabs->hidesTabBar(true, true);
  settle();
  auto shot = window->snapshotWindow();
  window->writeWindowSnapshot("snapshots/tabbar_slid_off.png");
  EXPECT_EQ(shot->pixelAt(4, 952), *pf::Color::fromHex("#EAF4FD"));
}

}  // namespace
}  // namespace shelltest
