#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace pf {

// A ready-made table of wrapped texts in fixed-width columns, grown one row
// at a time; its frame's height follows its rows.
//
// Look: a white background; every cell a text in "Helvetica" 12 points,
// wrapped at any character over as many lines as it needs, left aligned,
// with 10 points free before and after the text and an invisible 1-point
// border. Column k starts at the sum of the widths of the columns before
// it, each cut to a whole number, less k, so neighbouring cells overlap
// by a point. A row is as high as the tallest of its texts (fitted to the
// text's width, plus 10, cut to a whole number) and at least 30 points;
// all its cells take that height. Rows overlap by a point as well: each
// starts at the one before's top plus that row's height less 1, and the
// matrix is as high as its rows' heights less 1 each, added up. A row
// with fewer texts than columns
// leaves the rest empty; texts beyond the last column are left out.
class LabelsMatrix : public View {
 public:
  static constexpr float kMinimumRowHeight = 30;
  static constexpr float kInset = 10;

  LabelsMatrix(const Rect& frame, std::vector<float> columnWidths);

  const std::vector<float>& columnWidths() const { return widths_; }
  void addRow(const std::vector<std::string>& texts);
  size_t rowCount() const { return rows_.size(); }
  float rowHeight(size_t row) const { return row < heights_.size() ? heights_[row] : 0; }
  // Where a row starts (0 when out of range).
  float rowTop(size_t row) const { return row < tops_.size() ? tops_[row] : 0; }
  // The cell view of a row and column (null when out of range).
  std::shared_ptr<View> cell(size_t row, size_t column) const;
  static Font cellFont();

 private:
  std::vector<float> widths_;
  std::vector<std::vector<std::shared_ptr<View>>> rows_;
  std::vector<float> heights_;
  std::vector<float> tops_;
  float height_ = 0;
};

}  // namespace pf
