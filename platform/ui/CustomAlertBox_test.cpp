/*
 * Shows alert boxes in a 320 by 480 host and checks styling, button placement, callbacks and
 * dismissal. Layout is forced with layoutIfNeeded before frames are read, as button frames are set
 * only there.
 */
#include "platform/ui/CustomAlertBox.h"

#include <gtest/gtest.h>

namespace pf {
namespace custom_alert_box_test {

TEST(CustomAlertBox, StyledButtonsRunTheirActionsAndTakeTheBoxAway) {
  auto host = std::make_shared<View>(Rect{0, 0, 320, 480});
  auto box = CustomAlertBox::make("提示", "确定删除?", "取消", {"确定"});
  std::vector<std::string> ran;
  box->setAction(0, [&] { ran.push_back("cancel"); });
  box->setAction(1, [&] { ran.push_back("confirm"); });
  box->setButtonBackgroundColor(1, Color::blue());
  box->setTitleColor(Color::red());
  box->setCancelButtonOnRight(true);
  box->setDimBackground(true);
  box->showInView(host);
  host->layoutIfNeeded();
  EXPECT_EQ(box->frame(), host->bounds());
  EXPECT_EQ(box->backgroundColor()->a, 0.4f) << "a dimmed ground";
  ASSERT_EQ(box->buttons().size(), 2u);
  EXPECT_EQ(box->buttons()[0]->accessibilityIdentifier(), "alert.cancel");
  EXPECT_EQ(box->buttons()[1]->accessibilityIdentifier(), "alert.button.1");
  // Index 0 is still the cancel button; only its place in the row has changed.
  EXPECT_GT(box->buttons()[0]->frame().x(), box->buttons()[1]->frame().x()) << "cancel on the right";
  EXPECT_EQ(box->titleLabel()->textColor(), Color::red());

  // Goes through the control's own action, the path a real tap takes, rather than calling
  // tapButton directly.
  box->buttons()[1]->sendActionsForControlEvents(Control::TouchUpInside);
  EXPECT_EQ(ran, (std::vector<std::string>{"confirm"}));
  EXPECT_FALSE(box->isShowing());

  box->showInView(host);
  box->tapButton(0);
  box->tapButton(7);  // no such button: nothing
  EXPECT_EQ(ran, (std::vector<std::string>{"confirm", "cancel"}));
}

TEST(CustomAlertBox, ThePaddingUnderTheMessageMovesTheButtons) {
  auto host = std::make_shared<View>(Rect{0, 0, 320, 480});
  float tops[2];
  for (int i = 0; i < 2; ++i) {
    auto box = CustomAlertBox::make("", "一行说明", std::nullopt, {"关闭"});
    // With no title and a message of height m, the buttons start at 18 + m + 24, then at 18 + m +
    // 4. The difference is 20 as long as the lower limit of 26 is not reached.
    box->setMessageBottomPadding(i == 0 ? 0 : -20);
    box->showInView(host);
    host->layoutIfNeeded();
    ASSERT_EQ(box->cancelButtonIndex(), -1);
    tops[i] = box->buttons()[0]->frame().y();
    box->dismiss();
  }
  EXPECT_FLOAT_EQ(tops[0] - tops[1], 20);
}

}  // namespace custom_alert_box_test
}  // namespace pf
