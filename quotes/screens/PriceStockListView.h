#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "quotes/data/HQNormalBean.h"
#include "quotes/screens/_PriceStockListRefreshData_Delegate.h"
#include "widgets/PullDelegate.h"
#include "widgets/RKLayout.h"

// The body of a ranked list: a header bar whose change column sorts, over
// a table of quote rows with pull-down refresh and pull-up load-more. The
// view asks its screen for data (refreshHttpDelegate) and shows what the
// screen hands back (reloadAllListDataList).
class PriceStockListView : public pf::View,
                           public pf::TableViewDataSource,
                           public pf::TableViewDelegate,
                           public PullDelegate {
 public:
  static constexpr float kHeaderHeight = 40;
  static constexpr float kRowHeight = 60;
  static constexpr int32_t kRowsStep = 20;
  static constexpr const char* kCellIdentifier = "PriceChooseTableCell";
  static constexpr const char* kFailedText = "数据请求失败";

  // White, no rows, first page of 20 rows. The new-share quotes (family 1,
  // kind 1) sort locally: their arrow shows the inverse of the server flag.
  static std::shared_ptr<PriceStockListView> initWithFrame(const pf::Rect& frame, int32_t tableType, int32_t moduleType,
                                                           bool isDesc);
  explicit PriceStockListView(const pf::Rect& frame) : pf::View(frame) {}

  // Builds the header bar and the table.
  void loadChildView();
  // The sort button: flips the order and asks again.
  void updateOrder(pf::Button& button);
  // Shows these rows and ends both pull indicators.
  void reloadAllListDataList(std::vector<std::shared_ptr<HQNormalBean>> beans);
  // A failed or empty load: the rows stay, the pull indicators end.
  void endLoading();
  // A failed load while the list has no rows: a line over the empty table
  // says so (kFailedText) until rows come.
  void showLoadFailure();
  // The failure line, made on the first failure; null before.
  const std::shared_ptr<pf::Label>& stateLabel() const { return stateLabel_; }
  // Asks the screen again with the list's own order, rows and page (the
  // arguments are not read).
  void refreshhttpDataRowsOfPage(int32_t rowsOfPage, int32_t curPage, bool isDesc);

  int32_t tableType() const { return tableType_; }
  int32_t moduleType() const { return moduleType_; }
  bool isDesc() const { return isDesc_; }
  bool isNewMarket() const { return isNewMarket_; }
  int32_t curRows() const { return curRows_; }
  int32_t curPage() const { return curPage_; }
  const std::vector<std::shared_ptr<HQNormalBean>>& dataList() const { return dataList_; }
  const std::shared_ptr<RKLayout>& headView() const { return headView_; }
  const std::shared_ptr<pf::Button>& changePercBut() const { return changePercBut_; }
  const std::shared_ptr<pf::TableView>& table() const { return table_; }
  std::shared_ptr<_PriceStockListRefreshData_Delegate> refreshHttpDelegate() const {
    return refreshHttpDelegate_.lock();
  }
  void setRefreshHttpDelegate(std::weak_ptr<_PriceStockListRefreshData_Delegate> delegate) {
    refreshHttpDelegate_ = std::move(delegate);
  }

  // Table.
  int numberOfRowsInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) override { return kRowHeight; }
  void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  // Pull widget: 0 pulled up (20 more rows), 1 pulled down.
  void scrollViewLoadWithState(pf::ScrollView& scrollView, int state) override;

 protected:
  // The row cell of the list's family.
  virtual std::shared_ptr<pf::TableViewCell> creatTableCell(int32_t moduleType);

 private:
  // The arrow of the current order on the sort button, right of its title.
  void showOrderArrow(pf::Button& button);
  bool isFlowsKind() const;
  // Writes the row's bean into a cell of the list's family.
  void fill(pf::TableViewCell& cell, const HQNormalBean& bean, bool calendar) const;

  int32_t tableType_ = 0;
  int32_t moduleType_ = 0;
  bool isDesc_ = true;
  bool isNewMarket_ = false;
  int32_t curRows_ = kRowsStep;
  int32_t curPage_ = 1;
  std::vector<std::shared_ptr<HQNormalBean>> dataList_;
  std::shared_ptr<RKLayout> headView_;
  std::shared_ptr<pf::Button> changePercBut_;
  std::shared_ptr<pf::TableView> table_;
  std::shared_ptr<pf::Label> stateLabel_;
  std::weak_ptr<_PriceStockListRefreshData_Delegate> refreshHttpDelegate_;
};
