/*
 * Drives LayerUtils through a small real view tree and checks what ends up on screen. The fixture
 * gives each test a key window, a 320 by 480 content view and a layer made on that view, with time
 * moved by hand through a manual clock. Tests then show and hide the loading HUD, tap the buttons
 * of its boxes, let a toast run out and measure message cards. The toast queue is shared by the
 * whole process, so it is reset before and after each test.
 */
#include "widgets/LayerUtils.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/ToastQueue.h"
#include "platform/ui/Window.h"

namespace layer_utils_test {

class Layer : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = pf::installManualClock(1000);
    pf::ToastQueue::shared().reset();
    window = std::make_shared<pf::Window>();
    window->makeKeyAndVisible();
    content = std::make_shared<pf::View>(pf::Rect{0, 0, 320, 480});
    window->addSubview(content);
    layer = LayerUtils::make({0, 0, 320, 480}, content, {});
  }
  void TearDown() override { pf::ToastQueue::shared().reset(); }
  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::Window> window;
  std::shared_ptr<pf::View> content;
  std::shared_ptr<LayerUtils> layer;
};

TEST_F(Layer, TheWaitIndicatorShowsOnceAndHidesOnlyWhenShown) {
  auto hud = layer->showLoadingHUD();
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->superview(), content);
  EXPECT_NE(layer->showiMsg(), hud) << "two HUDs in the content view";
  // Asking for the HUD puts it in the content view but leaves it hidden; showLoading(true) is what
  // brings it up.
  EXPECT_FALSE(hud->isShowing());

  layer->showLoading(false);
  EXPECT_FALSE(layer->isShowing()) << "hide while hidden does nothing";
  layer->showLoading(true);
  layer->showLoading(true, "加载中");
  EXPECT_TRUE(hud->isShowing());
  EXPECT_EQ(hud->labelText(), "加载中") << "the second call only relabels";
  EXPECT_FALSE(hud->isUserInteractionEnabled()) << "the screen is not locked";
  layer->showLoading(true);
  EXPECT_EQ(hud->labelText(), "请等待...") << "no label";

  // The lock flag is checked after one more showLoading(true), so the test claims nothing about a
  // HUD that is already up when the flag changes.
  layer->setIsLockScreen(true);
  layer->showLoading(true);
  EXPECT_TRUE(hud->isUserInteractionEnabled());
  layer->closeLayer();
  EXPECT_FALSE(layer->isShowing());
  EXPECT_FALSE(hud->isShowing());
  // Closing twice must be harmless, as a second close finds the HUD already hidden.
  layer->closeLayer();
  EXPECT_FALSE(hud->isShowing());
}

TEST_F(Layer, ConfirmAndCancelRunTheirActions) {
  std::vector<std::string> ran;
  layer->iConfirm(
      "删除", "确定删除该条记录?", [&] { ran.push_back("confirm"); }, [&] { ran.push_back("cancel"); });
  auto box = layer->alertInfo();
  ASSERT_TRUE(box->isShowing());
  EXPECT_EQ(box->superview(), content);
  EXPECT_EQ(box->title(), "删除");
  EXPECT_TRUE(box->cancelButtonOnRight());
  EXPECT_TRUE(box->dimBackground());
  EXPECT_EQ(box->messageBottomPadding(), -20);
  EXPECT_EQ(box->box()->layer().borderWidth, 1);
  EXPECT_EQ(box->box()->layer().cornerRadius, 0);
  EXPECT_EQ(box->titleLabel()->textColor(), pf::Color::rgb255(0, 0x96, 0xd7));
  EXPECT_EQ(box->buttons()[1]->currentTitleColor(), pf::Color::rgb255(0, 0x96, 0xd7));
  // Index 0 is cancel and index 1 is confirm. The index is not the place on screen:
  // cancelButtonOnRight is true for this same box.
  EXPECT_EQ(box->buttons()[0]->currentTitle(), "取消");
  box->buttons()[1]->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_FALSE(box->isShowing());

  layer->iConfirm(
      "t", "m", [&] { ran.push_back("confirm"); }, [&] { ran.push_back("cancel"); });
  // The second box is answered with cancel, so the recorded order proves that each button ran its
  // own action and not both.
  layer->alertInfo()->buttons()[0]->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(ran, (std::vector<std::string>{"confirm", "cancel"}));

  layer->iConfirm("t", "m", {}, {});  // no actions: the buttons only close the box
  layer->alertInfo()->tapButton(1);
  EXPECT_EQ(ran.size(), 2u);
}

TEST_F(Layer, InformationBoxesAndTheDefaultConfirmation) {
  layer->alertMsg("提示", "已提交");
  auto shown = layer->currentAlertView();
  ASSERT_TRUE(shown && shown->isShowing());
  ASSERT_EQ(shown->buttons().size(), 1u);
  EXPECT_EQ(shown->buttons()[0]->currentTitle(), "关闭");
  EXPECT_EQ(shown->buttons()[0]->currentTitleColor(), pf::Color::gray());
  // alertView makes a new hidden box and makes it the current one, so the box shown by alertMsg is
  // no longer what currentAlertView answers.
  auto made = layer->alertView();
  EXPECT_NE(made, shown);
  EXPECT_EQ(layer->currentAlertView(), made) << "alertView answers the box it made";
  EXPECT_FALSE(made->isShowing());

  auto fresh = LayerUtils::make({}, content, {});
  auto info = fresh->alertInfo();
  EXPECT_EQ(fresh->alertInfo(), info) << "made once";
  EXPECT_EQ(info->title(), "");
  EXPECT_EQ(info->buttons()[1]->backgroundColor(), pf::Color::rgb255(0, 0x96, 0xd7));
}

TEST_F(Layer, ATipShowsTwoSecondsInTheMiddle) {
  layer->showTip("已复制");
  EXPECT_EQ(pf::ToastQueue::shared().currentText(), "已复制");
  // The two steps stop at 1.9 s and 2.1 s, on either side of the 2 s limit, so rounding at the
  // exact end cannot decide the result.
  clock->advance(1.9);
  EXPECT_EQ(pf::ToastQueue::shared().currentText(), "已复制");
  clock->advance(0.2);
  EXPECT_EQ(pf::ToastQueue::shared().currentText(), std::nullopt);
}

TEST_F(Layer, AMessageCardIsTwentyPointsLargerThanItsText) {
  auto card = layer->creatView("网络不给力");
  const pf::Size one = pf::measureText("网络不给力", pf::Font::systemFont(15));
  // The 20 points are a margin of 10 on each side, which is why the label starts at 10, 10 and
  // keeps the measured size.
  EXPECT_EQ(card->frame(), (pf::Rect{0, 0, one.width + 20, one.height + 20}));
  EXPECT_EQ(card->subviews().at(0)->frame(), (pf::Rect{10, 10, one.width, one.height}));
  EXPECT_FLOAT_EQ(card->layer().shadowOpacity, 0.8f);
  EXPECT_EQ(card->superview(), nullptr);

  const std::string longText(400, 'x');
  auto wide = layer->creatView(longText);
  // The text may take 80 % of the 320 point width, 256 points, so with its margins the card is at
  // most 276 wide.
  EXPECT_LE(wide->frame().width(), 320 * 0.8f + 20);

  auto bare = LayerUtils::make({}, nullptr, {});
  // With an empty frame and no content view the text gets no size, which leaves just the 20 points
  // of margin each way.
  EXPECT_EQ(bare->creatView("a")->frame().size, (pf::Size{20, 20}));
  bare->showLoading(true);  // no content view: nothing to show in
  EXPECT_FALSE(bare->isShowing());
}

}  // namespace layer_utils_test
