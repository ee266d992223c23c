#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/CheckBox.h"
#include "platform/ui/TableView.h"
#include "quotes/data/_HQStockPool_.h"
#include "quotes/data/_HQ_stock_info.h"
#include "quotes/screens/PriceEditChooseDelegates.h"

// The favourites editor's list: a header bar, then every favourite in an
// editing table whose rows can all be dragged (from anywhere left of the
// grip) and ticked for deletion. A tick belongs to the favourite (market
// and code), not to the row position, so it follows its row when dragged.
class PriceEditChooseView : public pf::View,
                            public pf::TableViewDataSource,
                            public pf::TableViewDelegate,
                            public PriceEditChooseTableViewCellDelegate {
 public:
  using Beans = std::vector<std::shared_ptr<_HQ_stock_info>>;
  static constexpr float kTopBarHeight = 38;

  static std::shared_ptr<PriceEditChooseView> initWithFrame(const pf::Rect& frame);
  explicit PriceEditChooseView(const pf::Rect& frame = {});

  // Shows a copy of the rows (none when the list is missing).
  void reloadEditTable(const Beans& list);
  // Deletes the ticked favourites and shows the store's favourites; while
  // the store cannot be read (every removal refused and told), the rows
  // stay as shown.
  void doDel();
  // Writes the order stored under "kStkPoolChoose" (the current order once
  // committed).
  void doChangePosition() const;
  void checkBoxClick(pf::CheckBox& box);

  // "market:code" of a favourite, what a tick is kept by.
  static std::string keyOf(const _HQ_stock_info& bean) { return bean.market() + ":" + bean.stkCode(); }

  const Beans& dataList() const { return dataList_; }
  const std::set<std::string>& ticked() const { return ticked_; }
  const std::shared_ptr<pf::TableView>& table() const { return table_; }
  bool allChecked() const { return allChecked_; }

  // PriceEditChooseTableViewCellDelegate.
  void doPriceEditChooseTableViewCellDel(int32_t row, bool isSeleted) override;

  // Table.
  int numberOfRowsInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  bool canMoveRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) override { return true; }
  void moveRowAtIndexPath(pf::TableView& table, pf::IndexPath from, pf::IndexPath to) override;
  float heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  pf::TableViewCell::EditingStyle editingStyleForRowAtIndexPath(pf::TableView& /*table*/,
                                                                pf::IndexPath /*indexPath*/) override {
    return pf::TableViewCell::EditingStyle::None;
  }
  void willDisplayCell(pf::TableView& table, pf::TableViewCell& cell, pf::IndexPath indexPath) override;

  // The table keeps its place under the header bar and 44 points less than
  // the view's height when the view is resized.
  void layoutSubviews() override;

 private:
  void drawTopBar();
  void initTable();

  Beans dataList_;
  std::set<std::string> ticked_;
  std::shared_ptr<_HQStockPool_> pool_;
  std::shared_ptr<pf::TableView> table_;
  pf::Rect tableFrame_;
  bool allChecked_ = false;
};
