#pragma once

#include <memory>
#include <vector>

#include "quotes/screens/PriceListDelegates.h"
#include "quotes/screens/PriceTableBaseView.h"

// The grouped table of the bond page: convertible, treasury, corporate and
// repurchase bonds under their group bars, 60-point rows, a "暂无数据" row
// for a group without rows, and under the repurchase bar a column bar
// naming the daily rate.
class PricebondView : public PriceTableBaseView {
 public:
  static constexpr const char* kEmptyText = "暂无数据";
  static constexpr int kRepoSection = 3;
  static constexpr float kRepoHeaderHeight = 70;

  using PriceTableBaseView::PriceTableBaseView;

  // Section `section` ← the list.
  void reloadBondDataList(const std::vector<std::shared_ptr<HQNormalBean>>& list, int section);

  std::shared_ptr<PriceTableListViewDelegate> tableListViewDelegate() const { return tableListViewDelegate_.lock(); }
  void setTableListViewDelegate(std::weak_ptr<PriceTableListViewDelegate> delegate) {
    tableListViewDelegate_ = std::move(delegate);
  }

  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForHeaderInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::View> createTableHeader(int section) override;

 private:
  // The repurchase section shows its column bar: expanded, with rows.
  bool showsColumnBar(int section) const;

  std::weak_ptr<PriceTableListViewDelegate> tableListViewDelegate_;
};
