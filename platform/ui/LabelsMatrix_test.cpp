#include "platform/ui/LabelsMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"

namespace pf {
namespace labels_matrix_test {

TEST(LabelsMatrices, RowsGrowWithTheirTallestTextAndColumnsOverlapByAPoint) {
  LabelsMatrix matrix({0, 0, 320, 100}, {100.6f, 220});
  EXPECT_EQ(matrix.frame().height(), 0);
  matrix.addRow({"公司名称", "短"});
  EXPECT_EQ(matrix.rowHeight(0), 30);  // short texts: the least height
  const std::string longText(120, 'A');
  matrix.addRow({"主营业务", longText});
  float expected =
      std::floor(measureText(longText, LabelsMatrix::cellFont(), Size{200, 0}, LineBreakMode::CharWrap).height + 10);
  EXPECT_GT(expected, 30);
  EXPECT_EQ(matrix.rowHeight(1), expected);
  // Rows overlap by a point: the second starts on the first's bottom
  // border, and the matrix counts each row a point short.
  EXPECT_EQ(matrix.rowTop(1), 29);
  EXPECT_EQ(matrix.frame().height(), 29 + expected - 1);
  EXPECT_EQ(matrix.cell(1, 0)->frame(), (Rect{0, 29, 100.6f, expected}));
  EXPECT_EQ(matrix.cell(1, 1)->frame(), (Rect{100 - 1, 29, 220, expected}));  // whole widths, less the column number
  auto label = std::dynamic_pointer_cast<Label>(matrix.cell(1, 1)->subviews().front());
  EXPECT_EQ(label->frame(), (Rect{10, 0, 200, expected}));
  EXPECT_EQ(label->font().name(), "Helvetica");

  matrix.addRow({"only one"});  // missing texts leave cells empty
  EXPECT_EQ(std::dynamic_pointer_cast<Label>(matrix.cell(2, 1)->subviews().front())->text(), "");
  EXPECT_EQ(matrix.rowTop(2), 29 + expected - 1);
  EXPECT_EQ(matrix.cell(2, 0)->frame().y(), 29 + expected - 1);
  EXPECT_EQ(matrix.frame().height(), 29 + expected - 1 + 29);
  EXPECT_EQ(matrix.cell(3, 0), nullptr);
}

}  // namespace labels_matrix_test
}  // namespace pf
