/*
 * Builds a table of wrapped texts out of plain views, one row per addRow call. Each call first
 * measures its texts to find the row's height, then creates a cell view with a label inside for
 * every column, and finally grows the matrix's own frame. The running height_ carries the top of
 * the next row from one call to the next.
 */
#include "platform/ui/LabelsMatrix.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"

namespace pf {

Font LabelsMatrix::cellFont() { return Font::named("Helvetica", 12); }

// The height of the given frame is ignored: the matrix starts at 0 and grows with its rows.
LabelsMatrix::LabelsMatrix(const Rect& frame, std::vector<float> columnWidths)
    : View(Rect{frame.origin, {frame.width(), 0}}), widths_(std::move(columnWidths)) {
  setBackgroundColor(Color::white());
  for (auto& w : widths_) {
    // A negative or non-finite width would spoil the position of every column after it.
    if (!std::isfinite(w) || w < 0) w = 0;
  }
}

void LabelsMatrix::addRow(const std::vector<std::string>& texts) {
  const Font font = cellFont();
  float rowHeight = kMinimumRowHeight;
  for (size_t c = 0; c < widths_.size() && c < texts.size(); ++c) {
    if (texts[c].empty()) continue;
    // Kept at 1 point or more, since a column narrower than both insets would give a negative
    // width.
    float textWidth = std::max(1.0f, widths_[c] - 2 * kInset);
    float h = measureText(texts[c], font, Size{textWidth, 0}, LineBreakMode::CharWrap).height;
    rowHeight = std::max(rowHeight, std::floor(h + 10));
  }
  std::vector<std::shared_ptr<View>> cells;
  float x = 0;
  for (size_t c = 0; c < widths_.size(); ++c) {
    // With widths 100.6 and 220, x is 100 at the second column, whose cell therefore starts at 100
    // - 1 = 99.
    float left = x - static_cast<float>(c);
    auto cellView = std::make_shared<View>(Rect{left, height_, widths_[c], rowHeight});
    cellView->layer().borderWidth = 1;
    cellView->layer().borderColor = Color::clear();
    auto label = std::make_shared<Label>(Rect{kInset, 0, std::max(0.0f, widths_[c] - 2 * kInset), rowHeight});
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setLineBreakMode(LineBreakMode::CharWrap);
    // A short row still gets a label in every column, so each row has the same number of cells.
    label->setText(c < texts.size() ? texts[c] : "");
    cellView->addSubview(label);
    addSubview(cellView);
    cells.push_back(cellView);
    x += std::floor(widths_[c]);
  }
  rows_.push_back(std::move(cells));
  heights_.push_back(rowHeight);
  tops_.push_back(height_);
  // The next row starts a point up, on this one's bottom border.
  height_ += rowHeight - 1;
  Rect f = frame();
  setFrame({f.origin, {f.width(), height_}});
}

std::shared_ptr<View> LabelsMatrix::cell(size_t row, size_t column) const {
  if (row >= rows_.size() || column >= rows_[row].size()) return nullptr;
  return rows_[row][column];
}

}  // namespace pf
