#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include "platform/ui/ImageContext.h"
#include "platform/ui/Window.h"

namespace pf {
namespace label_test {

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

// A line taller than a low label stays centred on it, so that the glyphs,
// which sit in the middle of the line, are not cut at the label's bottom.
TEST(Labels, ALineTallerThanTheLabelIsCentredAndItsGlyphsShow) {
  const Rect frame{20, 30, 80, 15};
  auto label = std::make_shared<Label>(frame);
  label->setText("港股通签约");
  label->setTextAlignment(TextAlignment::Center);
  label->setAdjustsFontSizeToFitWidth(true);
  ASSERT_GT(label->fontForDrawing().lineHeight(), frame.height());
  EXPECT_FLOAT_EQ(label->textRect().midY(), 7.5f);

  // The ink of the text drawn without the label's clip: rows above and
  // below the label's place are what a snapshot would cut.
  const float margin = 10;
  ImageContext ctx({frame.width(), frame.height() + 2 * margin}, false, 2);
  ctx.translateCTM(0, margin);
  label->drawRect(ctx, label->bounds());
  ImagePtr ink = ctx.image();
  int top = -1, bottom = -1;
  for (int y = 0; y < ink->pixelHeight(); ++y) {
    for (int x = 0; x < ink->pixelWidth(); ++x) {
      if (ink->pixelAt(x, y).a < 0.3f) continue;
      if (top < 0) top = y;
      bottom = y;
      break;
    }
  }
  ASSERT_GE(top, 0);
  const float inkTop = top / 2.0f - margin, inkBottom = (bottom + 1) / 2.0f - margin;
  EXPECT_GE(inkTop, -1) << "cut at the top";
  EXPECT_LE(inkBottom, frame.height() + 1) << "cut at the bottom";
  EXPECT_NEAR((inkTop + inkBottom) / 2, frame.height() / 2, 1.5f);

  // For people to look at: the label on a window, as the hub shows it.
  auto window = std::make_shared<Window>(Rect{0, 0, 120, 75});
  window->setBackgroundColor(Color::white());
  window->addSubview(label);
  EXPECT_TRUE(window->writeWindowSnapshot("label_low_line.png"));
}

}  // namespace label_test
}  // namespace pf
