/*
 * Supplies a controller whose view is a table that asks the controller for its rows and reports
 * events to it.
 */
#include "platform/ui/TableViewController.h"

#include "platform/ui/Screen.h"

namespace pf {

TableViewController::TableViewController(TableView::Style style) : style_(style) {}

std::shared_ptr<TableView> TableViewController::tableView() { return std::dynamic_pointer_cast<TableView>(view()); }

void TableViewController::loadView() {
  auto table = std::make_shared<TableView>(Screen::bounds(), style_);
  // Both links are weak: the controller owns the table through its view, so strong ones would form
  // a cycle.
  table->setDataSource(weakSelfAs<TableViewDataSource>());
  table->setDelegate(weakSelfAs<TableViewDelegate>());
  setView(table);
}

std::shared_ptr<TableViewCell> TableViewController::cellForRowAtIndexPath(TableView& /*table*/,
                                                                          IndexPath /*indexPath*/) {
  return std::make_shared<TableViewCell>();
}

}  // namespace pf
