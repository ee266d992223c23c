#pragma once

#include <atomic>
#include <memory>

#include "platform/ui/Button.h"

class UIGridViewRow;

// One cell of a grid: a button the grid places in a row and whose tap it
// reports with the cell's row and column. A delegate's cell classes derive
// from it and put their content in with addSubview, which leaves the
// touches to the cell.
class UIGridViewCell : public pf::Button {
 public:
  explicit UIGridViewCell(const pf::Rect& frame = {});

  int rowIndex() const { return rowIndex_.load(); }
  void setRowIndex(int row) { rowIndex_.store(row); }
  int colIndex() const { return colIndex_.load(); }
  void setColIndex(int col) { colIndex_.store(col); }
  const std::shared_ptr<pf::View>& view() const { return view_; }
  void setView(std::shared_ptr<pf::View> view) { view_ = std::move(view); }

  // Adds a content view that does not take touches (they go to the cell):
  // interaction and exclusive touch off, scaled to fill, on white.
  void addSubview(const std::shared_ptr<pf::View>& view);

 private:
  friend class UIGridViewRow;
  std::atomic<int> rowIndex_{0};
  std::atomic<int> colIndex_{0};
  std::shared_ptr<pf::View> view_;
  // The row the cell sits in, so a cell moved to another row leaves the
  // first one's list.
  std::weak_ptr<UIGridViewRow> row_;
};
