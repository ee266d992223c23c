/*
 * Answers the table's questions by asking a weakly held grid delegate, and gives zero counts and
 * heights once that delegate is gone. For each row it reuses or makes a UIGridViewRow, offers the
 * old cell of each column through tempCell_, and places and frames what the delegate returns. A
 * tap comes back through cellPressed, which reports the indices last stored on the cell.
 */
#include "widgets/UIGridView.h"

namespace {

constexpr float kCellTop = 10;
constexpr float kCellGap = 5;

}  // namespace

std::shared_ptr<UIGridView> UIGridView::make(const pf::Rect& frame) {
  auto grid = std::make_shared<UIGridView>(frame);
  // setUp needs a shared pointer to the grid, so it runs after construction; the constructor alone
  // sets no data source or delegate.
  grid->setUp();
  return grid;
}

UIGridView::UIGridView(const pf::Rect& frame) : pf::TableView(frame, Style::Plain) {}

void UIGridView::setUp() {
  auto me = std::static_pointer_cast<UIGridView>(self());
  setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(me));
  setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(me));
}

void UIGridView::setUiGridViewDelegate(std::weak_ptr<UIGridViewDelegate> delegate) {
  gridDelegate_ = std::move(delegate);
  reloadData();
}

// Taking the offer empties it, so a second call for the same place gets null and cannot hand out
// one cell twice.
std::shared_ptr<UIGridViewCell> UIGridView::dequeueReusableCell() { return std::exchange(tempCell_, nullptr); }

void UIGridView::cellPressed(UIGridViewCell& cell) {
  if (auto d = uiGridViewDelegate()) d->gridViewDidSelectRowAtAndColumnAt(*this, cell.rowIndex(), cell.colIndex());
}

int UIGridView::numberOfSectionsInTableView(pf::TableView&) {
  auto d = uiGridViewDelegate();
  return d ? d->numberOfSectionsInGridView(*this) : 0;
}

// The section is ignored here and in cellForRowAtIndexPath, so several sections would each show
// the same cells.
int UIGridView::numberOfRowsInSection(pf::TableView&, int) {
  auto d = uiGridViewDelegate();
  if (!d) return 0;
  int columns = d->numberOfColumnsOfGridView(*this);
  int cells = d->numberOfCellsOfGridView(*this);
  // Must come before the division, which a column count of 0 would break.
  if (columns <= 0 || cells <= 0) return 0;
  return (cells + columns - 1) / columns;
}

float UIGridView::heightForRowAtIndexPath(pf::TableView&, pf::IndexPath indexPath) {
  auto d = uiGridViewDelegate();
  return d ? d->gridViewHeightForRowAt(*this, indexPath.row) : 0;
}

float UIGridView::heightForHeaderInSection(pf::TableView&, int section) {
  auto d = uiGridViewDelegate();
  return d ? d->tableViewHeightForHeaderInSection(*this, section) : 0;
}

std::shared_ptr<pf::View> UIGridView::viewForHeaderInSection(pf::TableView&, int section) {
  auto d = uiGridViewDelegate();
  return d ? d->tableViewViewForHeaderInSection(*this, section) : nullptr;
}

std::shared_ptr<pf::TableViewCell> UIGridView::cellForRowAtIndexPath(pf::TableView&, pf::IndexPath indexPath) {
  auto row =
      std::dynamic_pointer_cast<UIGridViewRow>(pf::TableView::dequeueReusableCell(UIGridViewRow::kReuseIdentifier));
  if (!row) row = std::make_shared<UIGridViewRow>();
  auto d = uiGridViewDelegate();
  if (!d) return row;
  const int r = indexPath.row;
  const int columns = d->numberOfColumnsOfGridView(*this);
  const int cells = d->numberOfCellsOfGridView(*this);
  const float h = d->gridViewHeightForRowAt(*this, r) - 2 * kCellTop;
  float x = kCellGap;
  auto me = std::static_pointer_cast<UIGridView>(self());
  for (int i = 0; i < columns; ++i) {
    // With 7 cells in 3 columns, row 2 starts at cell 6, so columns 1 and 2 are spare. They are
    // hidden, not removed, so a later full row can take them up again. The wide product cannot
    // overflow an int.
    if (static_cast<long long>(r) * columns + i >= cells) {
      if (auto spare = row->cellAt(i)) spare->setHidden(true);
      continue;
    }
    tempCell_ = row->cellAt(i);
    auto cell = d->gridViewCellForRowAtAndColumnAt(*this, r, i);
    // Withdraws an offer the delegate did not take, so it cannot leak into the next column.
    tempCell_.reset();
    if (!cell) continue;
    if (!row->holds(*cell)) {
      row->placeCell(cell, i);
      // One tap action per grid, however often the cell moves between rows.
      cell->removeTarget(this, pf::Control::TouchUpInside);
      cell->addTarget<UIGridView>(
          me, [](UIGridView& grid, pf::Control& c) { grid.cellPressed(static_cast<UIGridViewCell&>(c)); },
          pf::Control::TouchUpInside);
    }
    const float w = d->gridViewWidthForColumnAt(*this, i);
    // A reused cell may have been hidden by a shorter row and still carries its old indices, so
    // these are set on every pass, not just on placing.
    cell->setHidden(false);
    cell->setRowIndex(r);
    cell->setColIndex(i);
    cell->setFrame({x, kCellTop, w, h});
    cell->setBackgroundColor(pf::Color::white());
    cell->layer().borderWidth = 1;
    cell->layer().borderColor = pf::Color::lightGray();
    cell->setClipsToBounds(true);
    x += w + kCellGap;
  }
  return row;
}
