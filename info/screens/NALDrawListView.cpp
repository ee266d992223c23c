/*
 * Stacks an optional title band and a matrix of texts inside the given rectangle. The matrix is
 * filled off screen and attached only once every row has matched the columns, so a bad row never
 * leaves half a table behind.
 */
#include "info/screens/NALDrawListView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

void NALDrawListView::drawTwo_dimensionalTable(const pf::Rect& rect, const std::vector<float>& columnsWidths,
                                               const std::vector<std::vector<std::string>>& rows,
                                               const std::optional<std::string>& tableTitle) {
  float band = 0;
  if (tableTitle && !tableTitle->empty()) {
    band = kTitleHeight;
    headView_ = std::make_shared<pf::View>(pf::Rect{rect.origin.x, rect.origin.y, rect.size.width, band});
    auto title = pf::Button::make(pf::Button::Type::Custom, pf::Rect{0, 0, rect.size.width, band});
    title->setTitle(*tableTitle);
    title->setTitleColor(pf::Color::black());
    title->titleLabel()->setFont(pf::Font::boldSystemFont(15));
    headView_->addSubview(title);
    addSubview(headView_);
  }
  const pf::Rect body{rect.origin.x, rect.origin.y + band, rect.size.width, rect.size.height};
  auto matrix = std::make_shared<pf::LabelsMatrix>(body, columnsWidths);
  // Without rows or columns nothing but the title is drawn, and matrix_ and tableHeight_ stay as
  // they were.
  if (rows.empty() || columnsWidths.empty()) return;
  for (const auto& row : rows) {
    if (row.size() != columnsWidths.size()) {
      auto label = std::make_shared<pf::Label>(body);
      label->setText(kNoData);
      label->setTextAlignment(pf::TextAlignment::Center);
      noData_ = label;
      addSubview(label);
      return;
    }
    matrix->addRow(row);
  }
  // The height includes the title: a matrix of 30 points under a title reports 50, without one 30.
  tableHeight_ = matrix->bounds().size.height + band;
  matrix_ = matrix;
  addSubview(matrix);
}
