#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableViewCell.h"
#include "widgets/UIGridViewCell.h"

// The table row that carries one run of grid cells side by side; the grid
// reuses rows by kReuseIdentifier and the cells in them by position.
class UIGridViewRow : public pf::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "UIGridViewRow";

  // A default-style row whatever style is asked for, without a selection
  // highlight.
  explicit UIGridViewRow(Style style = Style::Default, std::string reuseIdentifier = kReuseIdentifier);

  // The cells in column order.
  const std::vector<std::shared_ptr<UIGridViewCell>>& cells() const { return cells_; }
  std::shared_ptr<UIGridViewCell> cellAt(int position) const;
  bool holds(const UIGridViewCell& cell) const;
  // Puts the cell at the position (taking it out of any row it sat in);
  // a cell already there that is not this one leaves the row.
  void placeCell(const std::shared_ptr<UIGridViewCell>& cell, int position);

 private:
  std::vector<std::shared_ptr<UIGridViewCell>> cells_;
};
