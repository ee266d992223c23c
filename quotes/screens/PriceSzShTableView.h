#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quotes/screens/PriceSzShGridView.h"
#include "quotes/screens/PriceTableBaseView.h"

// The grouped table of the Shanghai/Shenzhen page: the index grid in
// section 0 (one 95-point row, no group bar), then the ranked blocks under
// their group bars, 60-point rows.
class PriceSzShTableView : public PriceTableBaseView {
 public:
  static constexpr float kGridRowHeight = 95;
  static constexpr float kGridHeight = 90;
  static constexpr const char* kEmptyText = "暂无数据";

  using PriceTableBaseView::PriceTableBaseView;

  // Section `section` ← the list.
  void reloadBondDataList(const std::vector<std::shared_ptr<HQNormalBean>>& list, int section);
  void SzShGridViewUpdateItems(std::vector<std::shared_ptr<HQNormalBean>> items, bool isSuc);
  // The index grid, made on first use as wide as the table.
  const std::shared_ptr<PriceSzShGridView>& SzShGridView();

  std::shared_ptr<PriceTableListViewDelegate> tableListViewDelegate() const { return tableListViewDelegate_.lock(); }
  void setTableListViewDelegate(std::weak_ptr<PriceTableListViewDelegate> delegate) {
    tableListViewDelegate_ = std::move(delegate);
  }
  void setSzShGridViewDelegate(std::weak_ptr<PriceSzShGridViewDelegate> delegate) {
    SzShGridViewDelegate_ = std::move(delegate);
  }

  int numberOfRowsInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForHeaderInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::View> viewForHeaderInSection(pf::TableView& table, int section) override;

 private:
  // A group bar shown, and the state it was made for.
  struct GroupBar {
    std::shared_ptr<pf::View> view;
    bool expanded = true;
    float width = 0;
  };

  // Kept across reloads: the replies of every refresh reload the table,
  // and a bar made anew would leave a finger still on the old one with
  // nothing to lift from.
  std::map<int, GroupBar> groupBars_;
  std::shared_ptr<PriceSzShGridView> SzShGridView_;
  std::weak_ptr<PriceTableListViewDelegate> tableListViewDelegate_;
  std::weak_ptr<PriceSzShGridViewDelegate> SzShGridViewDelegate_;
};
