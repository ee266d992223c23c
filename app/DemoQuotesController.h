#pragma once

#include <memory>
#include <vector>

#include "app/DemoStocks.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// The demo's first screen: a list of quotes under the navigation bar with
// a segmented control above it and two buttons below it. A row opens the
// stock's detail; "提示" shows an alert; "详情" opens the first stock;
// "刷新" shows a short notice; "编辑" lets rows be deleted.
class DemoQuotesController : public pf::ViewController, public pf::TableViewDataSource, public pf::TableViewDelegate {
 public:
  DemoQuotesController();

  void viewDidLoad() override;

  int numberOfRowsInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  void commitEditingStyle(pf::TableView& table, pf::TableViewCell::EditingStyle style,
                          pf::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

 private:
  void showDetail(const DemoStock& stock);
  void sortBy(int segment);

  std::vector<DemoStock> stocks_;
  std::shared_ptr<pf::TableView> table_;
  std::shared_ptr<pf::SegmentedControl> segments_;
};
