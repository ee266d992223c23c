#pragma once

#include <memory>
#include <vector>

#include "quotes/screens/PriceNormalCell.h"
#include "quotes/screens/PriceTableBaseView.h"

// The table of the index page: one section "指数" of 60-point rows under
// its group bar, with a column bar below the group bar while the section
// is expanded and has rows; a loading row before the first list, which
// says so when that list failed to load.
class PriceExpondsView : public PriceTableBaseView {
 public:
  static constexpr float kHeaderWithColumnsHeight = 70;
  static constexpr const char* kLoadingText = "数据加载中...";
  static constexpr const char* kFailedText = "数据请求失败";

  using PriceTableBaseView::PriceTableBaseView;

  // Section 0 ← the beans.
  void reloadExpondsDataList(const std::vector<std::shared_ptr<HQNormalBean>>& beans);
  // A load failed: the loading row, while there are no rows, says
  // kFailedText without its spinner until a list comes.
  void showLoadFailure();
  bool loadFailed() const { return loadFailed_; }

  std::shared_ptr<PriceTableListViewDelegate> tableListViewDelegate() const { return tableListViewDelegate_.lock(); }
  void setTableListViewDelegate(std::weak_ptr<PriceTableListViewDelegate> delegate) {
    tableListViewDelegate_ = std::move(delegate);
  }
  bool hasColumnBar(int section) const { return isExpanded(section) && hasData(getSectionDataArray(section)); }

  std::shared_ptr<pf::View> createTableHeader(int section) override;
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) override {
    return PriceNormalCell::kRowHeight;
  }
  float heightForHeaderInSection(pf::TableView& table, int section) override;

 protected:
  // A new row cell of the page.
  virtual std::shared_ptr<PriceNormalCell> makeRowCell();
  // The row shown before the first list.
  virtual std::shared_ptr<pf::TableViewCell> makePlaceholderCell(float width);
  // The loading row as the load stands: loading with its spinner, or failed.
  virtual void showPlaceholderState(pf::TableViewCell& cell) const;

 private:
  std::weak_ptr<PriceTableListViewDelegate> tableListViewDelegate_;
  bool loadFailed_ = false;
};
