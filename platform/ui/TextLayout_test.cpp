#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

namespace pf {
namespace {

// The pinned face makes these the same on every machine; the ranges leave
// room for a font package update, not for a different face.
TEST(TextLayout, ChineseAndTimeLabelWidthsAtTwelvePoints) {
  Font f = Font::systemFont(12);
  Size he = measureText("和", f);
  Size time = measureText("9:30", f);
  EXPECT_GE(he.width, 11);
  EXPECT_LE(he.width, 13);
  EXPECT_GE(time.width, 20);
  EXPECT_LE(time.width, 26);
  EXPECT_GE(he.height, 13);
  EXPECT_LE(he.height, 17);
  // The same on every call, and the same for named faces (all map to one).
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(measureText("和", f), he);
    EXPECT_EQ(measureText("9:30", Font::named("Helvetica", 12)), time);
    EXPECT_EQ(measureText("9:30", Font::named("ArialMT", 12)), time);
  }
  EXPECT_TRUE(Font::named("Helvetica-Bold", 12).isBold());
  EXPECT_GE(measureText("和和和和", f).width, 4 * he.width - 4);
}

TEST(TextLayout, SizesAreWholePointsAndScaleWithTheFont) {
  Size small = measureText("MA5:10.25", Font::systemFont(9));
  Size large = measureText("MA5:10.25", Font::systemFont(18));
  EXPECT_EQ(small.width, std::ceil(small.width));
  EXPECT_EQ(small.height, std::ceil(small.height));
  EXPECT_NEAR(large.width, 2 * small.width, 2);
  EXPECT_EQ(measureText("", Font::systemFont(12)), (Size{0, 0}));
  // Line breaks do not start new lines in single-line measuring.
  EXPECT_EQ(measureText("a\nb", Font::systemFont(12)).height, measureText("ab", Font::systemFont(12)).height);
}

TEST(TextLayout, WrappingTruncationAndLineLimits) {
  Font f = Font::systemFont(12);
  const char* text = "分时 五日 日K 周K 月K the time line and five days of one stock";
  float line = measureText("x", f).height;
  Size one = measureText(text, f);
  Size wrapped = measureText(text, f, Size{100, 0}, LineBreakMode::WordWrap);
  EXPECT_LE(wrapped.width, 100);
  EXPECT_GT(wrapped.height, 2 * line);
  Size twoLines = measureText(text, f, Size{100, 0}, LineBreakMode::WordWrap, 2);
  EXPECT_LE(twoLines.height, 2 * line + 1);
  Size boxed = measureText(text, f, Size{100, line * 2.5f}, LineBreakMode::CharWrap);
  EXPECT_LE(boxed.height, line * 2.5f);
  // A box lower than one line still keeps the first line.
  EXPECT_GE(measureText(text, f, Size{100, 3}, LineBreakMode::WordWrap).height, line - 1);
  // One line for a width: cut or truncated, never wider than the width.
  EXPECT_EQ(measureText(text, f, 80, LineBreakMode::Clip).width, 80);
  EXPECT_LE(measureText(text, f, 80, LineBreakMode::TruncateTail).width, 80);
  EXPECT_EQ(measureText("9:30", f, 200, LineBreakMode::TruncateTail), measureText("9:30", f));
  EXPECT_GT(one.width, 200);
}

TEST(TextLayout, InvalidUtf8IsMeasuredNotRejected) {
  std::string bad =
      "ab\xff\xfe"
      "cd";
  Size s = measureText(bad, Font::systemFont(12));
  EXPECT_GT(s.width, measureText("abcd", Font::systemFont(12)).width - 1);
}

}  // namespace
}  // namespace pf
