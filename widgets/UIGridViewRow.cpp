/*
 * Keeps a row's cells by position, along with each cell's weak link back to its row; placeCell is
 * what changes both.
 */
#include "widgets/UIGridViewRow.h"

#include <algorithm>

UIGridViewRow::UIGridViewRow(Style /*style*/, std::string reuseIdentifier)
    : pf::TableViewCell(Style::Default, std::move(reuseIdentifier)) {
  setSelectionStyle(SelectionStyle::None);
  setUserInteractionEnabled(true);
}

std::shared_ptr<UIGridViewCell> UIGridViewRow::cellAt(int position) const {
  if (position < 0 || position >= static_cast<int>(cells_.size())) return nullptr;
  return cells_[static_cast<size_t>(position)];
}

bool UIGridViewRow::holds(const UIGridViewCell& cell) const {
  return std::any_of(cells_.begin(), cells_.end(), [&](const auto& c) { return c.get() == &cell; });
}

void UIGridViewRow::placeCell(const std::shared_ptr<UIGridViewCell>& cell, int position) {
  if (auto former = cell->row_.lock(); former && former.get() != this) {
    // Erasing closes the gap, so later cells of the former row move one position forward.
    auto& list = former->cells_;
    list.erase(std::remove(list.begin(), list.end(), cell), list.end());
  }
  cell->row_ = std::static_pointer_cast<UIGridViewRow>(self());
  if (position < static_cast<int>(cells_.size())) {
    auto& slot = cells_[static_cast<size_t>(position)];
    // The displaced cell loses its link too, so placing it elsewhere later does not search this
    // row.
    if (slot && slot != cell) {
      slot->row_.reset();
      slot->removeFromSuperview();
    }
    slot = cell;
  } else {
    // A position past the end appends, so new rows must be filled from 0 upward.
    cells_.push_back(cell);
  }
  contentView()->addSubview(cell);
}
