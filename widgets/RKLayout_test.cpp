/*
 * Checks the layout with real views: a helper builds a container and forces its layout pass, and
 * the tests compare the subviews' origins with hand-worked numbers. Rows, columns and the grid
 * come first, then pixel rounding, placing beside another view, and the pending frame of an
 * adjustment. The screen scale is state shared by the process, so tests that set it hold a
 * ScreenScale while they run.
 */
#include "widgets/RKLayout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Screen.h"
#include "widgets/RKFrameAdjustBlockManager.h"
#include "widgets/RKSpacer.h"
#include "widgets/UIViewRKLayoutUtil.h"

namespace rk_layout_test {

using Util = UIViewRKLayoutUtil;

// Sets the screen scale for a scope and puts the earlier one back, even when an assertion leaves
// the test early. The size and the old scale are read in the initialisers, before configure
// changes them.
class ScreenScale {
 public:
  explicit ScreenScale(float scale) : size_(pf::Screen::bounds().size), before_(pf::Screen::scale()) {
    pf::Screen::configure(size_, scale);
  }
  ~ScreenScale() { pf::Screen::configure(size_, before_); }

 private:
  pf::Size size_;
  float before_;
};

// A laid-out container of plain views of the given sizes.
std::shared_ptr<RKLayout> layoutOf(pf::Rect frame, int mode, float spacing, std::vector<pf::Size> sizes,
                                   std::function<void(RKLayout&)> setUp = {}) {
  auto layout = std::make_shared<RKLayout>(frame, mode, spacing);
  // Starts away from the origin, at (7, 9), so an unmoved view shows up as a wrong position.
  for (pf::Size s : sizes) layout->addSubview(std::make_shared<pf::View>(pf::Rect{7, 9, s.width, s.height}));
  // Runs before the layout pass, so alignment and spacing mode already count in the first
  // arrangement.
  if (setUp) setUp(*layout);
  layout->layoutIfNeeded();
  return layout;
}

std::vector<pf::Point> origins(const RKLayout& layout) {
  std::vector<pf::Point> out;
  for (auto& v : layout.subviews()) out.push_back(v->frame().origin);
  return out;
}

TEST(RKLayoutEmpty, DoesNothingInAnyModeAndMeasuresItsSpacing) {
  struct Case {
    int mode;
    pf::Size size;
  };
  // Mode 7 stands for the unknown modes, which measure as a row.
  for (const Case& c : {Case{0, {4, 0}}, Case{1, {0, 4}}, Case{2, {0, 4}}, Case{7, {4, 0}}}) {
    for (int spacingMode : {0, 1}) {
      auto layout = layoutOf({0, 0, 100, 50}, c.mode, 4, {}, [&](RKLayout& l) { l.setSpacingMode(spacingMode); });
      // Automatic spacing makes the sizes depend on the frame, so the table holds for fixed
      // spacing.
      if (spacingMode == 0) {
        EXPECT_EQ(layout->contentSize(), c.size) << "mode " << c.mode;
      }
      EXPECT_EQ(layout->gridNumberOfColumns(), 0u);
      layout->layoutSubviewsGrid();  // no columns to divide by: nothing happens
      EXPECT_TRUE(layout->subviews().empty());
    }
  }
}

TEST(RKLayoutRow, PlacesByAlignmentWithoutResizing) {
  struct Case {
    const char* name;
    int horizontal, vertical;
    std::vector<pf::Point> expected;
  };
  // Two views 30 × 20 and 40 × 10 with spacing 5 in a 200 × 50 row: the
  // content is 5 + 35 + 45 = 85 wide and 20 high.
  const std::vector<Case> cases{
      {"left top", 0, 0, {{5, 0}, {40, 0}}},
      {"right bottom", 1, 1, {{120, 30}, {155, 40}}},
      {"centre centre", 2, 2, {{62.5f, 15}, {97.5f, 20}}},
  };
  // For right bottom the margins are 200 - 85 = 115 and 50 - 20 = 30: the first view is at x = 115
  // + 5 = 120, and the second, 10 lower than the row is high, at y = 30 + 10 = 40.
  for (const Case& c : cases) {
    auto layout = layoutOf({0, 0, 200, 50}, 0, 5, {{30, 20}, {40, 10}}, [&](RKLayout& l) {
      l.setHorizontalAlign(c.horizontal);
      l.setVerticalAlign(c.vertical);
    });
    EXPECT_EQ(origins(*layout), c.expected) << c.name;
    EXPECT_EQ(layout->subviews()[1]->frame().size, (pf::Size{40, 10}));
  }
}

TEST(RKLayoutRow, HalfHeightViewSitsAQuarterLowerWhenCentred) {
  // The tallest view fills the height, so the margin is 0 and the offset is (40 - 20) / 2 = 10.
  auto layout = layoutOf({0, 0, 200, 40}, 0, 0, {{10, 40}, {10, 20}}, [](RKLayout& l) { l.setVerticalAlign(2); });
  EXPECT_FLOAT_EQ(layout->subviews()[1]->frame().y(), 10);
}

TEST(RKLayoutRow, TooWideStartsAtTheSpacingWhateverTheAlignment) {
  for (int align : {0, 1, 2}) {
    auto layout =
        layoutOf({0, 0, 100, 30}, 0, 3, {{60, 10}, {60, 10}}, [&](RKLayout& l) { l.setHorizontalAlign(align); });
    // The content is 3 + 63 + 63 = 129 wide; the room of -29 is clamped to a margin of 0.
    EXPECT_EQ(origins(*layout), (std::vector<pf::Point>{{3, 0}, {66, 0}})) << align;
  }
}

TEST(RKLayoutRow, AutomaticSpacingSharesTheRoomAndIgnoresHorizontalAlign) {
  auto even = layoutOf({0, 0, 100, 40}, 0, 99, {{20, 10}, {20, 20}}, [](RKLayout& l) {
    l.setSpacingMode(1);
    l.setHorizontalAlign(2);
    l.setVerticalAlign(1);
  });
  // (100 - 40) / 3 = 20 before, between and after; bottom margin 40 - 20.
  EXPECT_EQ(origins(*even), (std::vector<pf::Point>{{20, 30}, {60, 20}}));
  EXPECT_FLOAT_EQ(even->horizontalAlignMargin(), 0);

  // Wider together than the frame: a negative spacing, overlapping views.
  auto crowded = layoutOf({0, 0, 100, 40}, 0, 0, {{80, 10}, {80, 10}}, [](RKLayout& l) { l.setSpacingMode(1); });
  // (100 - 160) / 3 = -20, and the second view starts at -20 + 80 - 20 = 40.
  EXPECT_EQ(origins(*crowded), (std::vector<pf::Point>{{-20, 0}, {40, 0}}));
}

TEST(RKLayoutColumn, CentresEachViewInTheWidestAndStacksDownward) {
  auto layout = layoutOf({0, 0, 100, 200}, 1, 5, {{40, 20}, {20, 30}}, [](RKLayout& l) { l.setHorizontalAlign(2); });
  // Content 40 wide: margin 30; the narrow view 10 more.
  EXPECT_EQ(origins(*layout), (std::vector<pf::Point>{{30, 5}, {40, 30}}));
  EXPECT_EQ(layout->contentSize(), (pf::Size{40, 65}));

  auto bottom = layoutOf({0, 0, 100, 200}, 1, 5, {{40, 20}, {20, 30}}, [](RKLayout& l) { l.setVerticalAlign(1); });
  // A height of 65 leaves a margin of 135, and the spacing comes on top: 140, then 140 + 20 + 5 =
  // 165.
  EXPECT_EQ(origins(*bottom), (std::vector<pf::Point>{{0, 140}, {0, 165}}));
}

TEST(RKLayoutGrid, RowsAndColumnsFollowTheWidestCell) {
  // Cells 30 wide with spacing 5 in 110: 5 + 3 × 35 = 110 fits three.
  auto grid = layoutOf({0, 0, 110, 300}, 2, 5, std::vector<pf::Size>(7, pf::Size{30, 20}));
  EXPECT_EQ(grid->gridNumberOfColumns(), 3u);
  // Three rows of 5 + 20, with no spacing below the last.
  EXPECT_EQ(grid->contentSize(), (pf::Size{110, 75}));
  auto at = origins(*grid);
  EXPECT_EQ(at[0], (pf::Point{5, 5}));
  EXPECT_EQ(at[2], (pf::Point{75, 5}));
  EXPECT_EQ(at[3], (pf::Point{5, 30}));
  EXPECT_EQ(at[6], (pf::Point{5, 55})) << "the third row holds the last view alone";

  // A cell wider than the frame still gets a row of its own, and the small view takes a cell 20
  // high as well.
  auto wide = layoutOf({0, 0, 100, 300}, 2, 5, {{150, 20}, {10, 10}});
  EXPECT_EQ(wide->gridNumberOfColumns(), 1u);
  EXPECT_EQ(origins(*wide), (std::vector<pf::Point>{{5, 5}, {5, 30}}));
}

TEST(RKLayoutGrid, PlacesAtRoundedPositionsWhileRowsDoNot) {
  // At scale 1 positions round to whole points, so the spacing of 0.3 cannot survive in the grid.
  ScreenScale scale(1);
  // Cells of the largest view (31 × 21); the small view centred in its cell.
  auto grid = layoutOf({0, 0, 200, 300}, 2, 0.3f, {{31, 21}, {10, 10}}, [](RKLayout& l) {
    l.setHorizontalAlign(0);
    l.setVerticalAlign(2);
  });
  for (auto& p : origins(*grid)) {
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.y, std::round(p.y));
  }
  auto row = layoutOf({0, 0, 200, 30}, 0, 0.3f, {{10, 10}});
  EXPECT_NEAR(row->subviews()[0]->frame().x(), 0.3f, 1e-4) << "left unrounded";
}

TEST(RKLayoutGrid, AutomaticSpacingUsesTheHeightAndAllViews) {
  // n = 4, m = 2, cell 20: (100 - 40) / 5 = 12.
  auto grid = layoutOf({0, 0, 300, 100}, 2, 0, std::vector<pf::Size>(4, pf::Size{20, 10}),
                       [](RKLayout& l) { l.setSpacingMode(1); });
  EXPECT_FLOAT_EQ(grid->gridAutoSpacing(), 12);
}

TEST(RoundToPixel, HalvesOnlyOnScaleTwo) {
  struct Case {
    float scale, value, expected;
  };
  // At scale 2, 10.25 doubles to 20.5, rounds to 21 and gives 10.5; halves go away from zero, so
  // -10.25 gives -10.5. Scale 3 rounds to whole points like scale 1.
  for (const Case& c : {Case{1, 10.3f, 10}, Case{2, 10.3f, 10.5f}, Case{3, 10.3f, 10}, Case{2, 10.25f, 10.5f},
                        Case{2, 10.75f, 11}, Case{1, -0.5f, -1}, Case{2, -10.25f, -10.5f}, Case{3, 10.5f, 11}}) {
    ScreenScale scale(c.scale);
    EXPECT_FLOAT_EQ(Util::roundToPixel(c.value), c.expected) << "scale " << c.scale << " value " << c.value;
    EXPECT_EQ(Util::retinaDisplay(), c.scale == 2);
  }
}

TEST(Positioning, BesideAnotherViewOrTheOrigin) {
  ScreenScale scale(2);
  pf::View view(pf::Rect{0, 0, 40, 20});
  pf::View other(pf::Rect{10, 100, 30, 30});
  // 10 + 30 + 5.3 = 45.3, which rounding to half points at scale 2 takes to 45.5.
  RKLayout::positionViewRightOf(view, &other, 5.3f);
  EXPECT_FLOAT_EQ(view.frame().x(), 45.5f);
  RKLayout::positionViewLeftOf(view, &other, 5);
  EXPECT_FLOAT_EQ(view.frame().x(), -35);
  RKLayout::positionViewLeftOf(view, nullptr, 5);
  EXPECT_FLOAT_EQ(view.frame().x(), -40) << "no spacing without a reference";
  RKLayout::positionViewRightOf(view, nullptr, 5);
  EXPECT_FLOAT_EQ(view.frame().x(), 5);
  RKLayout::positionViewAbove(view, &other, 4);
  EXPECT_FLOAT_EQ(view.frame().y(), 76);
  RKLayout::positionViewAbove(view, nullptr, 4);
  EXPECT_FLOAT_EQ(view.frame().y(), -20);
  RKLayout::positionViewBellow(view, &other);
  EXPECT_FLOAT_EQ(view.frame().y(), 130);
  EXPECT_EQ(view.frame().size, (pf::Size{40, 20}));
}

TEST(FrameAdjust, PendingUntilCommittedThenSettersActAtOnceAgain) {
  pf::View view(pf::Rect{0, 0, 40, 20});
  auto& manager = RKFrameAdjustBlockManager::sharedRKFrameAdjustBlockManager();
  // The manager is shared by the process, so the test must commit before it ends, or later setters
  // would go on waiting.
  Util::beginFrameAdjust(view);
  Util::setFrameX(view, 11);
  Util::setFrameHeight(view, 33);
  EXPECT_EQ(view.frame(), (pf::Rect{0, 0, 40, 20})) << "inside an adjustment the view waits";
  EXPECT_FLOAT_EQ(Util::frameX(&view), 0);
  Util::commitFrameAdjust(view);
  EXPECT_EQ(view.frame(), (pf::Rect{11, 0, 40, 33}));
  EXPECT_FALSE(manager.insideFrameAdjustBlock());

  // Runs a whole adjustment of its own, which shows that the manager is free again: x = 100 + (60
  // - 40) / 2 and y = 100 + (53 - 33) / 2, both 110.
  RKLayout::centerView(view, pf::Rect{100, 100, 60, 53});
  EXPECT_EQ(view.frame(), (pf::Rect{110, 110, 40, 33}));
  Util::setFrameY(view, 7);
  EXPECT_FLOAT_EQ(view.frame().y(), 7);
  EXPECT_FLOAT_EQ(Util::frameWidth(nullptr), 0);
}

TEST(Spacers, AreClearUntouchableGaps) {
  auto spacer = RKSpacer::spacerWithWidth(12);
  EXPECT_EQ(spacer->frame(), (pf::Rect{0, 0, 12, 0}));
  EXPECT_FALSE(spacer->isUserInteractionEnabled());
  EXPECT_EQ(spacer->backgroundColor(), pf::Color::clear());
  EXPECT_EQ(RKSpacer::spacerWithHeight(8)->frame(), (pf::Rect{0, 0, 0, 8}));
}

}  // namespace rk_layout_test
