#include "widgets/UICustomProgressBar.h"

#include <gtest/gtest.h>

#include "platform/ui/RecordingContext.h"
#include "widgets/ScrollViewWithLine.h"

namespace ui_custom_progress_bar_test {

struct Drawn {
  std::vector<const pf::DrawOp*> fills;
  std::vector<const pf::DrawOp*> strokes;
};

Drawn draw(UICustomProgressBar& bar, pf::RecordingContext& ctx) {
  bar.drawRect(ctx, bar.bounds());
  return {ctx.ofKind(pf::DrawOp::Kind::Fill), ctx.ofKind(pf::DrawOp::Kind::Stroke)};
}

TEST(UICustomProgressBar, FillsFromTheLeftCapByTheShareOfTheRange) {
  struct Case {
    float min, max, current;
    size_t fills;     // 2 for the track, 2 more for a fill
    float fillRight;  // right edge of the filled part
  };
  const Case cases[] = {
      {0, 1, 0.5f, 4, 110},   // p = 100, plus the cap of 10
      {0, 1, 0.02f, 4, 10},   // p = 4: only the left cap, up to c
      {0, 1, 0, 2, 0},        // track and outline only
      {0, 1, 0.97f, 4, 196},  // past the straight part: to W - 4
      {10, 20, 15, 4, 110},   // measured from the minimum
      {5, 5, 5, 2, 0},        // an empty range fills nothing
      {0, 1, -0.5f, 2, 0},
  };
  for (const Case& c : cases) {
    UICustomProgressBar bar({0, 0, 200, 20});
    bar.setMinValue(c.min);
    bar.setMaxValue(c.max);
    bar.setCurrentValue(c.current);
    pf::RecordingContext ctx;
    Drawn d = draw(bar, ctx);
    ASSERT_EQ(d.fills.size(), c.fills) << c.current;
    ASSERT_EQ(d.strokes.size(), 1u);
    EXPECT_EQ(d.strokes[0]->state.lineWidth, 2);
    EXPECT_EQ(d.strokes[0]->state.strokeColor, pf::Color::white());
    EXPECT_EQ(d.fills[0]->state.fillColor.a, 0.7f) << "upper track";
    EXPECT_EQ(d.fills[1]->state.fillColor.a, 1.0f) << "lower track";
    if (c.fills == 4) {
      EXPECT_NEAR(d.fills[2]->path.boundingBox().maxX(), c.fillRight, 0.01) << c.current;
      EXPECT_NEAR(d.fills[2]->path.boundingBox().x(), 4, 0.01);
      EXPECT_EQ(d.fills[2]->state.fillColor.a, 0.78f);
      EXPECT_EQ(d.fills[3]->state.fillColor.a, 1.0f);
      EXPECT_EQ(d.fills[3]->state.fillColor, pf::Color::darkGray());
    }
  }
}

TEST(ScrollViewWithLine, DrawsAFixedGridWhateverItsSize) {
  ScrollViewWithLine grid({0, 0, 100, 50});
  pf::RecordingContext ctx;
  grid.drawRect(ctx, grid.bounds());
  auto strokes = ctx.ofKind(pf::DrawOp::Kind::Stroke);
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0]->path.boundingBox(), (pf::Rect{0, 0, 640, 216}));
  EXPECT_EQ(strokes[0]->state.lineWidth, 0.5f);
}

}  // namespace ui_custom_progress_bar_test
