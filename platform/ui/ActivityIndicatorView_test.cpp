#include "platform/ui/ActivityIndicatorView.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/RecordingContext.h"

namespace pf {
namespace activity_indicator_view_test {

TEST(ActivityIndicatorView, StoppedItHidesUnlessToldToStay) {
  auto spinner = std::make_shared<ActivityIndicatorView>();
  EXPECT_TRUE(spinner->isHidden());
  EXPECT_FALSE(spinner->isAnimating());
  spinner->startAnimating();
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_FALSE(spinner->isHidden());
  spinner->stopAnimating();
  EXPECT_FALSE(spinner->isAnimating());
  EXPECT_TRUE(spinner->isHidden());

  // Told to stay, a stopped spinner shows at once and stays after a run.
  spinner->setHidesWhenStopped(false);
  EXPECT_FALSE(spinner->isHidden());
  spinner->startAnimating();
  spinner->stopAnimating();
  EXPECT_FALSE(spinner->isHidden());

  // Turned back on while running, it keeps showing until it stops.
  spinner->startAnimating();
  spinner->setHidesWhenStopped(true);
  EXPECT_FALSE(spinner->isHidden());
  spinner->stopAnimating();
  EXPECT_TRUE(spinner->isHidden());
}

// Each style's size and colour; a colour of its own replaces the style's.
TEST(ActivityIndicatorView, StylesGiveTheSizeAndSpokeColour) {
  struct Case {
    ActivityIndicatorView::Style style;
    float side;
    Color colour;
  };
  const Case cases[] = {
      {ActivityIndicatorView::Style::WhiteLarge, 37, Color::white()},
      {ActivityIndicatorView::Style::White, 20, Color::white()},
      {ActivityIndicatorView::Style::Gray, 20, Color::gray()},
  };
  auto spokes = [](ActivityIndicatorView& v) {
    RecordingContext ctx;
    v.drawRect(ctx, v.bounds());
    std::vector<DrawOp> strokes;
    for (const DrawOp* op : ctx.ofKind(DrawOp::Kind::Stroke)) strokes.push_back(*op);
    return strokes;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << static_cast<int>(c.style));
    auto spinner = std::make_shared<ActivityIndicatorView>(c.style);
    EXPECT_EQ(spinner->frame(), (Rect{0, 0, c.side, c.side}));
    EXPECT_EQ(spinner->sizeThatFits({100, 100}), (Size{c.side, c.side}));
    auto drawn = spokes(*spinner);
    ASSERT_EQ(drawn.size(), 12u);
    for (const DrawOp& op : drawn) {
      EXPECT_EQ(op.color().withAlpha(1), c.colour);
      EXPECT_TRUE(spinner->bounds().contains(op.bounds().center()));
    }
    // The spokes fade from one end of the turn to the other.
    EXPECT_LT(drawn.front().color().a, drawn.back().color().a);

    spinner->setColor(Color::red());
    for (const DrawOp& op : spokes(*spinner)) EXPECT_EQ(op.color().withAlpha(1), Color::red());
  }
}

}  // namespace activity_indicator_view_test
}  // namespace pf
