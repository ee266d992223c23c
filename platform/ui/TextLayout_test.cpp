#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ImageContext.h"

namespace pf {
namespace text_layout_test {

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

// Where black text drawn on a clear bitmap left ink, column by column.
struct Ink {
  ImagePtr image;
  bool at(int x, int y) const { return image->pixelAt(x, y).a > 0.3f; }
  // First and last inked column in the rows [top, bottom), or -1.
  std::pair<int, int> columns(int top, int bottom) const {
    int first = -1, last = -1;
    for (int x = 0; x < image->pixelWidth(); ++x) {
      for (int y = std::max(0, top); y < std::min(bottom, image->pixelHeight()); ++y) {
        if (!at(x, y)) continue;
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
    return {first, last};
  }
  // How many rows the ink in the columns [left, right) spans, top to bottom.
  int height(int left, int right) const {
    int top = -1, bottom = -1;
    for (int y = 0; y < image->pixelHeight(); ++y) {
      for (int x = std::max(0, left); x < std::min(right, image->pixelWidth()); ++x) {
        if (!at(x, y)) continue;
        if (top < 0) top = y;
        bottom = y;
        break;
      }
    }
    return top < 0 ? 0 : bottom - top + 1;
  }
};

template <typename Draw>
Ink drawnInk(Size size, Draw draw, const std::string& png) {
  ImageContext ctx(size, false, 1);
  ctx.setFillColor(Color::black());
  draw(ctx);
  Ink ink{ctx.image()};
  // For people to look at (the test's working folder is the build folder).
  ink.image->writePng(png);
  return ink;
}

// A line with tall glyphs at both ends and flat ones between: an end that
// survives truncation shows as ink as tall as a glyph at that side, while
// the ellipsis and the flat glyphs stay a thin band.
TEST(TextLayout, TruncationKeepsTheEndsItsModeNamesAndFitsTheWidth) {
  const Font f = Font::systemFont(14);
  std::string text = "口";
  for (int i = 0; i < 20; ++i) text += "一";
  text += "口";
  const float width = 120;
  const Size full = measureText(text, f);
  ASSERT_GT(full.width, 2 * width);
  struct Case {
    LineBreakMode mode;
    bool keepsStart, keepsEnd;
  };
  const Case cases[] = {
      {LineBreakMode::TruncateHead, false, true},
      {LineBreakMode::TruncateMiddle, true, true},
      {LineBreakMode::TruncateTail, true, false},
  };
  const int tall = static_cast<int>(f.pointSize() / 2);
  for (const Case& c : cases) {
    // Both ways a single truncated line is drawn: at a point for a width,
    // and in a box one line high (as labels draw).
    for (bool boxed : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode)
                                        << (boxed ? " in a box" : " at a point"));
      Size measured = boxed ? measureText(text, f, Size{width, 0}, c.mode, 1) : measureText(text, f, width, c.mode);
      EXPECT_LE(measured.width, width);
      EXPECT_GT(measured.width, width - 2 * f.pointSize());
      EXPECT_LE(measured.height, f.lineHeight() + 1);
      Size drawn;
      Ink ink = drawnInk(
          {200, 30},
          [&](GraphicsContext& ctx) {
            drawn = boxed ? ctx.drawText(text, Rect{10, 5, width, 20}, f, c.mode, TextAlignment::Left, 1)
                          : ctx.drawText(text, Point{10, 5}, width, f, c.mode);
          },
          "text_truncate_" + std::to_string(static_cast<int>(c.mode)) + (boxed ? "_box.png" : ".png"));
      EXPECT_EQ(drawn, measured);
      auto [first, last] = ink.columns(0, 30);
      ASSERT_GE(first, 0);
      EXPECT_GE(first, 10);
      EXPECT_LE(last, 10 + width);
      EXPECT_EQ(ink.height(first, first + 4) >= tall, c.keepsStart);
      EXPECT_EQ(ink.height(last - 3, last + 1) >= tall, c.keepsEnd);
      // Between the ends only the flat glyphs and the ellipsis are left.
      EXPECT_LT(ink.height(first + 20, last - 20), tall);
    }
  }
}

// Each line of a box moves by the room its own measured width leaves:
// none (left), half (centre) or all of it (right), from where the same
// line drawn alone at the box's left edge lies.
TEST(TextLayout, AlignmentMovesEachLineByTheRoomLeftInTheBox) {
  const Font f = Font::systemFont(14);
  const Rect box{10, 4, 160, 60};
  const std::string first = "9:30 分时", second = "周K 月K 五日K线";
  const float room1 = box.width() - measureText(first, f).width;
  const float room2 = box.width() - measureText(second, f).width;
  ASSERT_GT(std::fabs(room1 - room2), 10);
  const float line = measureText(first, f).height;
  const int top = static_cast<int>(box.y()), mid = static_cast<int>(box.y() + line),
            bottom = static_cast<int>(box.y() + 2 * line);
  Ink alone = drawnInk(
      {200, 70},
      [&](GraphicsContext& ctx) {
        ctx.drawText(first, box.origin, f);
        ctx.drawText(second, Point{box.x(), box.y() + line}, f);
      },
      "text_align_alone.png");
  auto [start1, end1] = alone.columns(top, mid);
  auto [start2, end2] = alone.columns(mid, bottom);
  struct Case {
    TextAlignment alignment;
    float share;  // of the room each line moves by
  };
  const Case cases[] = {{TextAlignment::Left, 0}, {TextAlignment::Center, 0.5f}, {TextAlignment::Right, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "alignment " << static_cast<int>(c.alignment));
    Ink ink = drawnInk(
        {200, 70},
        [&](GraphicsContext& ctx) {
          ctx.drawText(first + "\n" + second, box, f, LineBreakMode::WordWrap, c.alignment);
        },
        "text_align_" + std::to_string(static_cast<int>(c.alignment)) + ".png");
    auto [l1, r1] = ink.columns(top, mid);
    auto [l2, r2] = ink.columns(mid, bottom);
    // Measured widths are rounded up to whole points: a point of slack.
    EXPECT_NEAR(l1 - start1, c.share * room1, 1.5);
    EXPECT_NEAR(r1 - end1, c.share * room1, 1.5);
    EXPECT_NEAR(l2 - start2, c.share * room2, 1.5);
    EXPECT_NEAR(r2 - end2, c.share * room2, 1.5);
    EXPECT_LE(r1, box.maxX());
    EXPECT_LE(r2, box.maxX());
  }
}

// Layouts are kept for texts measured or drawn again: one that differs
// from a kept one in any single respect gets its own, and a text whose
// layout was dropped among many others measures and draws as before.
TEST(TextLayout, KeptLayoutsAnswerOnlyForTheirOwnText) {
  const std::string text = "分时 五日 日K the time line and five days of one stock";
  const Font f = Font::systemFont(12);
  const float line = measureText("x", f).height;
  struct Case {
    const char* name;
    std::function<Size()> measure;
  };
  const auto wrapped = [&](float width, float height, int lines = 0) {
    return measureText(text, f, Size{width, height}, LineBreakMode::WordWrap, lines);
  };
  const std::vector<Case> cases = {
      {"line", [&] { return measureText(text, f); }},
      {"larger", [&] { return measureText(text, Font::systemFont(13)); }},
      {"clipped", [&] { return measureText(text, f, 80, LineBreakMode::Clip); }},
      {"clipped wider", [&] { return measureText(text, f, 120, LineBreakMode::Clip); }},
      {"wrapped", [&] { return wrapped(100, 0); }},
      {"truncated", [&] { return measureText(text, f, 120, LineBreakMode::TruncateTail); }},
      {"two lines", [&] { return wrapped(100, 0, 2); }},
      {"boxed", [&] { return wrapped(100, line * 3.5f); }},
      {"wrapped wider", [&] { return wrapped(160, 0); }},
  };
  std::vector<Size> first;
  for (const Case& c : cases) first.push_back(c.measure());
  for (size_t i = 1; i < cases.size(); ++i) {
    EXPECT_NE(first[i], first[i - 1]) << cases[i].name << " after " << cases[i - 1].name;
  }
  for (int i = 0; i < 600; ++i) measureText("label " + std::to_string(i), f);
  for (size_t i = cases.size(); i-- > 0;) EXPECT_EQ(cases[i].measure(), first[i]) << cases[i].name;

  // Drawn: the kept layout paints what the first one did, in the weight asked.
  auto draw = [&](const Font& font) {
    ImageContext ctx({320, 20}, false, 1);
    ctx.setFillColor(Color::black());
    ctx.drawText(text, Point{0, 0}, font);
    return ctx.image()->pixels();
  };
  const auto regular = draw(f);
  EXPECT_NE(draw(Font::boldSystemFont(12)), regular);
  EXPECT_EQ(draw(f), regular);
  for (int i = 0; i < 600; ++i) measureText("label " + std::to_string(i), f);
  EXPECT_EQ(draw(f), regular);
}

}  // namespace text_layout_test
}  // namespace pf
