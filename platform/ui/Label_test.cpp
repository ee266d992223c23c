#include "platform/ui/Label.h"

#include <gtest/gtest.h>

namespace pf {
namespace {

TEST(Labels, ALabelShrinksToFitItsWidthButNotBelowTheMinimum) {
  auto label = std::make_shared<Label>(Rect{0, 0, 60, 20});
  label->setFont(Font::systemFont(15));
  label->setText("此功能正在开发中");
  label->setAdjustsFontSizeToFitWidth(true);
  label->setMinimumFontSize(6);
  Font drawn = label->fontForDrawing();
  EXPECT_LT(drawn.pointSize(), 15);
  EXPECT_LE(measureText(label->text(), drawn).width, 60);
  label->setMinimumFontSize(12);
  EXPECT_EQ(label->fontForDrawing().pointSize(), 12);  // cut below that, not smaller
  label->setAdjustsFontSizeToFitWidth(false);
  EXPECT_EQ(label->fontForDrawing().pointSize(), 15);
  // Several lines size to the width they are given.
  label->setNumberOfLines(0);
  label->setLineBreakMode(LineBreakMode::CharWrap);
  Size s = label->sizeThatFits({60, 0});
  EXPECT_LE(s.width, 60);
  EXPECT_GT(s.height, label->font().lineHeight());
}

}  // namespace
}  // namespace pf
