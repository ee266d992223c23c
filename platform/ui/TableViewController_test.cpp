/*
 * Checks that a controller's view is the table it hands out and that the controller itself serves
 * that table as data source and delegate.
 */
#include "platform/ui/TableViewController.h"

#include <gtest/gtest.h>

namespace pf {
namespace table_view_controller_test {

struct Rows : TableViewController {
  int rows = 3;
  int numberOfRowsInSection(TableView&, int) override { return rows; }
};

TEST(TableViewController, ItsViewIsATableItFeedsAndAnEmptyOneByDefault) {
  auto rows = std::make_shared<Rows>();
  auto table = rows->tableView();
  ASSERT_TRUE(table);
  EXPECT_EQ(table.get(), rows->view().get());
  EXPECT_EQ(table->dataSource().get(), static_cast<TableViewDataSource*>(rows.get()));
  EXPECT_EQ(table->delegate().get(), static_cast<TableViewDelegate*>(rows.get()));
  EXPECT_EQ(table->numberOfRowsInSection(0), 3);

  // The base class's own row count is zero, so a bare controller shows an empty table in the style
  // given to its constructor.
  auto plain = std::make_shared<TableViewController>(TableView::Style::Grouped);
  EXPECT_EQ(plain->tableView()->style(), TableView::Style::Grouped);
  EXPECT_EQ(plain->tableView()->numberOfRowsInSection(0), 0);
}

}  // namespace table_view_controller_test
}  // namespace pf
