#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/LabelsMatrix.h"
#include "platform/ui/View.h"

// Draws a table of texts (one row a list of texts, one per column) on a
// labels matrix, with an optional title band above it. The painter itself
// has no size: the table shows outside its bounds, where the rectangle
// puts it.
class NALDrawListView : public pf::View {
 public:
  static constexpr float kTitleHeight = 20;
  static constexpr const char* kNoData = "暂无数据";

  NALDrawListView() : pf::View(pf::Rect{}) {}

  // A row whose count of texts differs from the count of columns replaces
  // the whole table by a centred "暂无数据".
  void drawTwo_dimensionalTable(const pf::Rect& rect, const std::vector<float>& columnsWidths,
                                const std::vector<std::vector<std::string>>& rows,
                                const std::optional<std::string>& tableTitle);
  float getTwo_dimensionalTableHeight() const { return tableHeight_; }
  float tableHeight() const { return tableHeight_; }
  void setTableHeight(float height) { tableHeight_ = height; }

  const std::shared_ptr<pf::View>& headView() const { return headView_; }
  // The matrix of the last table drawn, when it was shown.
  const std::shared_ptr<pf::LabelsMatrix>& matrix() const { return matrix_; }
  // The "暂无数据" label, when a row did not fit the columns.
  const std::shared_ptr<pf::View>& noDataLabel() const { return noData_; }

 private:
  std::shared_ptr<pf::View> headView_;
  std::shared_ptr<pf::LabelsMatrix> matrix_;
  std::shared_ptr<pf::View> noData_;
  float tableHeight_ = 0;
};
