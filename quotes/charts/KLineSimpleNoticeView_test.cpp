// The K-line chart's hint box and moving-average title row, as drawn.
#include "quotes/charts/KLineSimpleNoticeView.h"

#include <gtest/gtest.h>

#include "platform/ui/RecordingContext.h"
#include "platform/ui/TextLayout.h"
#include "quotes/charts/KLineSimpleTitleView.h"

namespace k_line_simple_notice_view_test {

// fromHex returns an optional; dereferencing it is valid because these literals are well-formed
// colours.
const pf::Color kRed = *pf::Color::fromHex("#FF0000");
const pf::Color kGreen = *pf::Color::fromHex("#2AA459");

// Draws the view straight into the recorder and returns its text operations in drawing order. The
// pointers refer to operations held by ctx, so the caller has to keep ctx alive while reading
// them.
std::vector<const pf::DrawOp*> drawn(pf::View& view, pf::RecordingContext& ctx) {
  view.drawRect(ctx, view.bounds());
  return ctx.ofKind(pf::DrawOp::Kind::Text);
}

// A rising bar fills every row, so captions, values, colours and positions can be checked by
// index.
TEST(KLineSimpleNoticeView, RowsOfLabelsAndValuesInTheirColours) {
  auto box = std::make_shared<KLineSimpleNoticeView>(pf::Rect{0, 0, 53, 240});
  box->updateItemDate("20240517", 10.0f, 10.5f, 10.8f, 9.9f, 123456, 5678900);
  EXPECT_TRUE(box->needsDisplay());
  pf::RecordingContext ctx(box->bounds());
  const auto texts = drawn(*box, ctx);
  // Eight captions come first, then eight values; the index arithmetic below relies on that order.
  ASSERT_EQ(texts.size(), 16u);

  const char* labels[] = {"时间", "开盘", "最高", "最低", "收盘", "成交量", "成交额", "涨幅"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(texts[i]->text, labels[i]);
    EXPECT_EQ(texts[i]->color(), pf::Color::white());
    // The box is 240 high, so a row is 240 / 8 = 30 and caption i starts at 30 * i.
    EXPECT_EQ(texts[i]->textRect.origin, (pf::Point{5, 30.0f * i}));
    EXPECT_EQ(texts[i]->font, pf::Font::boldSystemFont(10));
  }
  struct Value {
    std::string text;
    pf::Color colour;
  };
  // Values follow the caption order, with the close after the low, while updateItemDate takes the
  // close second. 123456 is shortened to 12.35万, and the change is 0.5 / 10 = 5.00%.
  const Value values[] = {{"240517", pf::Color::black()},
                          {"10.00", kRed},
                          {"10.80", kRed},
                          {"9.90", kRed},
                          {"10.50", kRed},
                          {"12.35万", pf::Color::black()},
                          {"568万", pf::Color::black()},
                          {"5.00%", kRed}};
  for (int i = 0; i < 8; ++i) {
    const pf::DrawOp& op = *texts[8 + i];
    EXPECT_EQ(op.text, values[i].text);
    EXPECT_EQ(op.color(), values[i].colour) << op.text;
    EXPECT_FLOAT_EQ(op.textRect.x() + op.textSize.width, 53) << op.text;  // ends at the right edge
    // Values start half a row below their captions: 15, 45, 75 and so on.
    EXPECT_FLOAT_EQ(op.textRect.y(), 30.0f * (i + 0.5f)) << op.text;
  }
}

TEST(KLineSimpleNoticeView, ChangeFromOpenToCloseOrDashes) {
  struct Case {
    float open, close;
    std::string change;
    pf::Color colour;
  };
  // A fall from 10.5 to 10 is -0.5 / 10.5 = -4.76%. With a zero price the change becomes dashes,
  // but the colour still comes from comparing the two prices, so 0 to 10.5 is red and 10.5 to 0 is
  // green.
  const Case cases[] = {
      {10.0f, 10.5f, "5.00%", kRed}, {10.5f, 10.0f, "-4.76%", kGreen},
      {10.0f, 10.0f, "0.00%", kRed},  // unchanged counts as rising
      {0.0f, 10.5f, "--", kRed},     {10.5f, 0.0f, "--", kGreen},
  };
  for (const Case& c : cases) {
    auto box = std::make_shared<KLineSimpleNoticeView>(pf::Rect{0, 0, 53, 240});
    box->updateItemDate("20240517", c.open, c.close, 11, 9, 1, 1);
    pf::RecordingContext ctx(box->bounds());
    const auto texts = drawn(*box, ctx);
    EXPECT_EQ(texts.back()->text, c.change) << c.open << " " << c.close;
    EXPECT_EQ(texts.back()->color(), c.colour) << c.open << " " << c.close;
  }

  // A date too short to cut shows nothing instead of failing.
  auto box = std::make_shared<KLineSimpleNoticeView>(pf::Rect{0, 0, 53, 240});
  box->updateItemDate("1", 1, 1, 1, 1, 1, 1);
  pf::RecordingContext ctx(box->bounds());
  const auto texts = drawn(*box, ctx);
  // The empty date leaves no text operation, so one fewer than the usual 16 is recorded and each
  // later value moves up one index.
  ASSERT_EQ(texts.size(), 15u);
  EXPECT_EQ(texts[8]->text, "1.00");  // the open: the date row is empty
}

TEST(KLineSimpleTitleView, ThreeColumnsByOrientation) {
  struct Case {
    int32_t orientation;
    float size, step;
  };
  // Orientations 1 and 0 give the same layout; 2 alone has the larger font and the wider step.
  for (const Case& c : {Case{2, 12, 95.333336f}, Case{1, 11, 85.333336f}, Case{0, 11, 85.333336f}}) {
    auto row = std::make_shared<KLineSimpleTitleView>(pf::Rect{0, 0, 320, 30}, c.orientation);
    // 10.126 rounds to 10.13, while 0 and -1 both count as no value and give dashes. The fourth
    // average is stored, as the next check shows, but adds no text.
    row->updateTitleDateWithma5(10.126f, 0, -1, 12.5f);
    EXPECT_FLOAT_EQ(row->ma30, 12.5f);
    pf::RecordingContext ctx(row->bounds());
    const auto texts = drawn(*row, ctx);
    ASSERT_EQ(texts.size(), 6u);  // no MA30
    const pf::Font font = pf::Font::boldSystemFont(c.size);
    const float top = pf::measureText("MA5:", font).height / 2;
    const std::pair<std::string, float> expected[] = {{"MA5:", 5}, {"MA10:", c.step}, {"MA20:", 2 * c.step}};
    const char* values[] = {"10.13", " --", " --"};
    const char* colours[] = {"#FFC109", "#D24DFF", "#26C9FF"};
    // Each column records its label and then its value, so column i owns operations 2i and 2i + 1.
    for (int i = 0; i < 3; ++i) {
      const pf::DrawOp& label = *texts[2 * i];
      const pf::DrawOp& value = *texts[2 * i + 1];
      EXPECT_EQ(label.text, expected[i].first);
      EXPECT_FLOAT_EQ(label.textRect.x(), expected[i].second) << c.orientation;
      EXPECT_FLOAT_EQ(label.textRect.y(), top);
      EXPECT_EQ(label.font, font);
      EXPECT_EQ(value.text, values[i]);
      // The value follows the measured label with a gap of 2, so its position depends on the
      // label's width.
      EXPECT_FLOAT_EQ(value.textRect.x(), label.textRect.x() + label.textSize.width + 2);
      EXPECT_EQ(label.color(), *pf::Color::fromHex(colours[i]));
      EXPECT_EQ(value.color(), *pf::Color::fromHex(colours[i]));
    }
  }
}

}  // namespace k_line_simple_notice_view_test
