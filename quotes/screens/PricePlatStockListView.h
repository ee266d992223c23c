#pragma once

#include <memory>
#include <string>

#include "quotes/screens/PricePlateListView.h"

// The member list of one sector: the sector list with its own header
// ("名称代码", "当前价", "涨跌幅" with the order's arrow from the start) and
// member rows.
class PricePlatStockListView : public PricePlateListView {
 public:
  using PricePlateListView::PricePlateListView;

  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

 protected:
  void addTopBar() override;
  std::string identifierPrefix() const override { return "platstocks"; }
};
