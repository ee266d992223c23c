#include "platform/ui/ProgressView.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/ui/RecordingContext.h"

namespace pf {
namespace progress_view_test {

// The track fills the bounds; the bar fills the progress' share of the
// width from the left. Values outside 0..1 are clamped; one that is no
// number leaves the progress as it was.
TEST(ProgressView, TheBarFillsTheClampedShareOfTheTrack) {
  struct Case {
    float set;
    float progress;
  };
  const Case cases[] = {
      {0.25f, 0.25f},
      {1, 1},
      {1.7f, 1},
      {-0.5f, 0},
      {0.6f, 0.6f},
      {std::numeric_limits<float>::quiet_NaN(), 0.6f},
      {std::numeric_limits<float>::infinity(), 0.6f},
  };
  auto bar = std::make_shared<ProgressView>(Rect{10, 20, 200, 4});
  const Color tint = Color::rgb255(255, 80, 0), track = Color::rgb255(200, 200, 200);
  bar->setProgressTintColor(tint);
  bar->setTrackTintColor(track);
  EXPECT_EQ(bar->progress(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "progress set to " << c.set);
    bar->setProgress(c.set);
    EXPECT_FLOAT_EQ(bar->progress(), c.progress);
    RecordingContext ctx;
    bar->drawRect(ctx, bar->bounds());
    auto fills = ctx.ofKind(DrawOp::Kind::Fill);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0]->color(), track);
    EXPECT_EQ(fills[0]->bounds(), (Rect{0, 0, 200, 4}));
    EXPECT_EQ(fills[1]->color(), tint);
    Rect filled = fills[1]->bounds();
    EXPECT_EQ(filled.origin, (Point{0, 0}));
    EXPECT_FLOAT_EQ(filled.width(), 200 * c.progress);
    EXPECT_EQ(filled.height(), 4);
  }
}

}  // namespace progress_view_test
}  // namespace pf
