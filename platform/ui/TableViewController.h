#pragma once

#include <memory>

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace pf {

// A controller whose view is a table, of which it is the data source and
// the delegate (and so the scroll delegate). A subclass answers the rows;
// without that the table is empty.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  explicit TableViewController(TableView::Style style = TableView::Style::Plain);

  // The view, loaded on first access.
  std::shared_ptr<TableView> tableView();

  void loadView() override;

  int numberOfRowsInSection(TableView& /*table*/, int /*section*/) override { return 0; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath indexPath) override;

 private:
  TableView::Style style_;
};

}  // namespace pf
