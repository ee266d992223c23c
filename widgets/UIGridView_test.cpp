/*
 * Drives the grid through table layout: a test builds a grid, attaches a Grid delegate, lays it
 * out and reads rows back with rowAt. The test must keep the delegate in its own pointer, since
 * the grid holds it weakly. Reuse is forced by making the view as high as a single row and
 * scrolling in steps of 80.
 */
#include "widgets/UIGridView.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Label.h"

namespace ui_grid_view_test {

// A grid delegate with settable counts and sizes; it reuses what the grid
// offers and notes taps.
struct Grid : UIGridViewDelegate {
  int columns = 3;
  // Seven cells in three columns make two full rows and a last row with one cell, which the reuse
  // tests count on.
  int cells = 7;
  std::vector<float> widths{60, 60, 60};
  float rowHeight = 80;
  int made = 0;
  std::vector<std::pair<int, int>> taps;

  // Indexed without a check, so widths needs at least as many entries as columns.
  float gridViewWidthForColumnAt(UIGridView&, int column) override { return widths[static_cast<size_t>(column)]; }
  float gridViewHeightForRowAt(UIGridView&, int) override { return rowHeight; }
  int numberOfColumnsOfGridView(UIGridView&) override { return columns; }
  int numberOfCellsOfGridView(UIGridView&) override { return cells; }
  std::shared_ptr<UIGridViewCell> gridViewCellForRowAtAndColumnAt(UIGridView& grid, int, int) override {
    if (auto cell = grid.dequeueReusableCell()) return cell;
    // Counts only cells made because nothing was offered, so it shows how much was reused.
    ++made;
    return std::make_shared<UIGridViewCell>();
  }
  void gridViewDidSelectRowAtAndColumnAt(UIGridView&, int row, int column) override { taps.emplace_back(row, column); }
};

std::shared_ptr<UIGridViewRow> rowAt(UIGridView& grid, int row) {
  // The cast gives null for a missing row as well as for another row type, hence the assertions
  // before a row is used.
  return std::dynamic_pointer_cast<UIGridViewRow>(grid.cellForRowAtIndexPath(pf::IndexPath{0, row}));
}

// Keeps column order, so a comparison shows which cells are hidden and not just how many.
std::vector<bool> shown(const UIGridViewRow& row) {
  std::vector<bool> out;
  for (const auto& cell : row.cells()) out.push_back(!cell->isHidden());
  return out;
}

TEST(UIGridView, RowsAreTheCellsOverTheColumnsRoundedUpAndNoneWithoutColumns) {
  struct Case {
    int columns, cells, rows;
  };
  // Covers a remainder (7 over 3 gives 3), an exact fit (6 over 3 gives 2), and zero or negative
  // columns, which must give no rows instead of a division.
  for (const Case& c : {Case{3, 7, 3}, Case{3, 6, 2}, Case{1, 4, 4}, Case{0, 7, 0}, Case{-2, 7, 0}, Case{3, 0, 0}}) {
    auto grid = UIGridView::make({0, 0, 320, 480});
    auto delegate = std::make_shared<Grid>();
    delegate->columns = c.columns;
    delegate->cells = c.cells;
    delegate->widths.resize(3, 60);
    grid->setUiGridViewDelegate(delegate);
    grid->layoutIfNeeded();
    EXPECT_EQ(grid->numberOfSections(), 1) << "a delegate without a section count gets one section";
    EXPECT_EQ(grid->numberOfRowsInSection(0), c.rows) << c.columns << " columns, " << c.cells << " cells";
    EXPECT_EQ(grid->rectForHeaderInSection(0).size.height, 0) << "no header without the header operations";
  }
}

TEST(UIGridView, CellsSitTenPointsInAndFivePointsApart) {
  auto grid = UIGridView::make({0, 0, 320, 480});
  auto delegate = std::make_shared<Grid>();
  delegate->columns = 2;
  delegate->cells = 2;
  delegate->widths = {100, 150};
  grid->setUiGridViewDelegate(delegate);
  grid->layoutIfNeeded();
  auto row = rowAt(*grid, 0);
  ASSERT_TRUE(row);
  ASSERT_EQ(row->cells().size(), 2u);
  // The height is the row's 80 less 10 at the top and 10 at the bottom. The second cell starts at
  // 5 + 100 + 5 = 110.
  EXPECT_EQ(row->cells()[0]->frame(), (pf::Rect{5, 10, 100, 60}));
  EXPECT_EQ(row->cells()[1]->frame(), (pf::Rect{110, 10, 150, 60}));
  for (const auto& cell : row->cells()) {
    EXPECT_EQ(cell->layer().borderWidth, 1);
    EXPECT_TRUE(cell->clipsToBounds());
    EXPECT_EQ(cell->rowIndex(), 0);
  }
  EXPECT_EQ(row->cells()[1]->colIndex(), 1);
  EXPECT_EQ(grid->rectForRowAtIndexPath({0, 0}).size.height, 80);
}

TEST(UIGridView, AReusedFullRowHidesTheCellsTheLastRowDoesNotNeed) {
  // One row on screen at a time, so scrolling to the last row hands it the
  // first row's full set of cells.
  auto grid = UIGridView::make({0, 0, 320, 80});
  auto delegate = std::make_shared<Grid>();
  grid->setUiGridViewDelegate(delegate);
  grid->layoutIfNeeded();
  auto first = rowAt(*grid, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(shown(*first), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(delegate->made, 3);

  // Two rows of 80 lie above this offset, so row 2 fills the view; it needs only its first cell.
  grid->setContentOffset({0, 160});
  grid->layoutIfNeeded();
  auto last = rowAt(*grid, 2);
  ASSERT_TRUE(last);
  // The same row object means that it still carries three cells, so the two spare ones have to be
  // hidden.
  EXPECT_EQ(last, first) << "the last row reuses the first";
  EXPECT_EQ(shown(*last), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(last->cells()[0]->rowIndex(), 2);
  EXPECT_LE(delegate->made, 6) << "the cells offered for reuse were taken";

  grid->setContentOffset({0, 0});
  grid->layoutIfNeeded();
  // Fails if the grid does not unhide cells that the one-cell row had hidden.
  EXPECT_EQ(shown(*rowAt(*grid, 0)), (std::vector<bool>{true, true, true})) << "a full row shows its cells again";
}

TEST(UIGridView, ATapReportsTheCellsRowAndColumnOnceEvenAfterReuse) {
  auto grid = UIGridView::make({0, 0, 320, 80});
  auto delegate = std::make_shared<Grid>();
  grid->setUiGridViewDelegate(delegate);
  grid->layoutIfNeeded();
  // Scrolling through rows 0, 2 and 1 gives cells the chance to be reused with stale indices or to
  // gather extra tap actions.
  grid->setContentOffset({0, 160});
  grid->layoutIfNeeded();
  grid->setContentOffset({0, 80});
  grid->layoutIfNeeded();
  auto row = rowAt(*grid, 1);
  ASSERT_TRUE(row);
  row->cells()[2]->sendActionsForControlEvents(pf::Control::TouchUpInside);
  // Exactly one entry is expected: a tap action added again on each reuse would report the same
  // tap more than once.
  EXPECT_EQ(delegate->taps, (std::vector<std::pair<int, int>>{{1, 2}}));

  // This was the last owning pointer, so the grid's weak reference now yields null.
  delegate.reset();
  grid->cellPressed(*row->cells()[0]);  // a delegate that has gone hears nothing
}

TEST(UIGridView, ContentAddedToACellLeavesTheTouchesToTheCell) {
  auto cell = std::make_shared<UIGridViewCell>(pf::Rect{0, 0, 100, 60});
  auto label = std::make_shared<pf::Label>(pf::Rect{0, 0, 100, 60});
  // Both settings are switched on first, so finding them off later proves that addSubview changed
  // them.
  label->setUserInteractionEnabled(true);
  label->setExclusiveTouch(true);
  cell->addSubview(label);
  EXPECT_FALSE(label->isUserInteractionEnabled());
  EXPECT_FALSE(label->isExclusiveTouch());
  EXPECT_EQ(label->backgroundColor(), pf::Color::white());
  // The label covers the whole cell, so it would be the hit view here if it still took touches.
  EXPECT_EQ(cell->hitTest({50, 30}, nullptr), cell);
}

}  // namespace ui_grid_view_test
