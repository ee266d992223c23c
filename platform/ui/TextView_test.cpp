#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

#include "platform/ui/RecordingContext.h"

namespace pf {
namespace text_view_test {

const DrawOp* drawnText(RecordingContext& ctx, TextView& view) {
  ctx.clearOps();
  view.renderInContext(ctx);
  auto texts = ctx.ofKind(DrawOp::Kind::Text);
  EXPECT_EQ(texts.size(), 1u);
  return texts.empty() ? nullptr : texts.front();
}

// The text wraps to the width less the side insets, starts below the top
// inset, and the content is as tall as the text plus both insets, so a text
// longer than the view scrolls and a short one does not.
TEST(TextView, TextWrapsInsideTheInsetsAndSetsTheScrollableHeight) {
  auto view = std::make_shared<TextView>(Rect{0, 0, 200, 100});
  view->setFont(Font::systemFont(14));
  view->setTextAlignment(TextAlignment::Right);
  std::string text;
  for (int i = 0; i < 12; ++i) text += "上证指数 收盘 3050.12 涨 0.85% ";
  view->setText(text);
  view->layoutIfNeeded();

  const float height = measureText(text, view->font(), Size{190, 0}, LineBreakMode::WordWrap).height;
  EXPECT_EQ(view->textHeight(), height);
  EXPECT_GT(height, 100);
  EXPECT_EQ(view->contentSize(), (Size{200, height + 16}));
  EXPECT_EQ(view->sizeThatFits({300, 0}),
            (Size{300, measureText(text, view->font(), Size{290, 0}, LineBreakMode::WordWrap).height + 16}));

  RecordingContext ctx;
  const DrawOp* op = drawnText(ctx, *view);
  ASSERT_TRUE(op);
  EXPECT_EQ(op->textRect, (Rect{5, 8, 190, 0}));
  EXPECT_EQ(op->alignment, TextAlignment::Right);
  EXPECT_EQ(op->textSize.height, height);
  EXPECT_LE(op->textSize.width, 190);
  // Scrolled, the text moves up with the content.
  view->setContentOffset({0, 40});
  op = drawnText(ctx, *view);
  ASSERT_TRUE(op);
  EXPECT_EQ(op->state.ctm.apply(op->textRect.origin), (Point{5, 8 - 40}));

  // A short text leaves the content at its own height: nothing to scroll.
  view->setText("无数据");
  view->layoutIfNeeded();
  EXPECT_LT(view->contentSize().height, 100);
  EXPECT_EQ(view->contentSize().height, view->textHeight() + 16);
  view->setText("");
  view->layoutIfNeeded();
  EXPECT_EQ(view->contentSize().height, 16);
  ctx.clearOps();
  view->renderInContext(ctx);
  EXPECT_TRUE(ctx.ofKind(DrawOp::Kind::Text).empty());
}

// Paragraphs are drawn one under the other, each a text of its own, and
// the content is as tall as they are together; an empty one is a line.
TEST(TextView, ParagraphsAreDrawnOneUnderTheOther) {
  auto view = std::make_shared<TextView>(Rect{0, 0, 200, 100});
  view->setFont(Font::systemFont(14));
  const std::string first = "　　上证指数收涨，券商板块领涨，两市成交额较昨日放大。";
  const std::string second = "　　北向资金全天净买入。";
  view->setText(first + "\n\n" + second + "\r\n");
  view->layoutIfNeeded();
  auto h = [&](const std::string& t) {
    return measureText(t, view->font(), Size{190, 0}, LineBreakMode::WordWrap).height;
  };
  const float line = h(" ");
  EXPECT_GT(h(first), line);  // it wraps
  EXPECT_FLOAT_EQ(view->textHeight(), h(first) + line + h(second) + line);
  EXPECT_FLOAT_EQ(view->contentSize().height, view->textHeight() + 16);

  RecordingContext ctx;
  view->renderInContext(ctx);
  auto texts = ctx.ofKind(DrawOp::Kind::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, first);
  EXPECT_EQ(texts[0]->textRect, (Rect{5, 8, 190, 0}));
  EXPECT_EQ(texts[1]->text, second);
  EXPECT_FLOAT_EQ(texts[1]->textRect.y(), 8 + h(first) + line);
}

}  // namespace text_view_test
}  // namespace pf
