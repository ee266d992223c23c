#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "quotes/data/HQNormalBean.h"
#include "quotes/screens/_PriceStockListRefreshData_Delegate.h"
#include "widgets/PullDelegate.h"
#include "widgets/RKLayout.h"

// The Hong Kong list asks its screen what a ranked list asks: the data
// again, and the detail of a chosen row.
using PriceHKDListView_Delegate = _PriceStockListRefreshData_Delegate;

// The body of the index list of the Hong Kong page: a header whose change
// column carries the order's arrow, over a table of index rows with
// pull-down refresh and pull-up load-more. Every pull and every press of
// the arrow asks the screen again; the rows come in the reply's order.
class PriceHKDListView : public pf::View,
                         public pf::TableViewDataSource,
                         public pf::TableViewDelegate,
                         public PullDelegate {
 public:
  static constexpr float kHeaderHeight = 40;
  static constexpr float kRowHeight = 60;
  static constexpr int32_t kRowsStep = 20;
  static constexpr const char* kCellIdentifier = "PriceHKCell";

  // White, no rows, page 1 of 20 rows, in this order.
  static std::shared_ptr<PriceHKDListView> initWithFrame(const pf::Rect& frame, bool isDesc);
  explicit PriceHKDListView(const pf::Rect& frame) : pf::View(frame) {}

  // The header and the table.
  void loadChildView();
  // Shows these rows and ends both pull indicators.
  void reloadAllListDataList(std::vector<std::shared_ptr<HQNormalBean>> beans);
  // A failed or empty reply: the rows stay, both pull indicators end.
  void endLoading();
  // Asks the screen again with the view's own rows and page and this order.
  void refreshhttpDataRowsOfPage(int32_t rowsOfPage, int32_t curPage, bool isDesc);
  // The arrow button: flips the order and asks again.
  void updateOrder(pf::Button& button);
  void PullDownLoadEnd();
  void PullUpLoadEnd();
  // Loading flags of the original list; they lead to no request.
  void updateData();
  void addMoreData();
  void tableRequestOldData();

  bool isDesc() const { return isDesc_; }
  int32_t curRows() const { return curRows_; }
  int32_t curPage() const { return curPage_; }
  bool isLoadingHQ() const { return isLoadingHQ_; }
  bool needRemove() const { return needRemove_; }
  bool isLoadNext() const { return isLoadNext_; }
  bool isLoadPre() const { return isLoadPre_; }
  const std::vector<std::string>& titles() const { return titles_; }
  const std::vector<std::shared_ptr<HQNormalBean>>& dataList() const { return dataList_; }
  const std::shared_ptr<RKLayout>& headView() const { return headView_; }
  const std::shared_ptr<pf::Button>& changePercBut() const { return changePercBut_; }
  const std::shared_ptr<pf::TableView>& table() const { return table_; }
  std::shared_ptr<PriceHKDListView_Delegate> HKDListView_Delegate() const { return delegate_.lock(); }
  void setHKDListView_Delegate(std::weak_ptr<PriceHKDListView_Delegate> delegate) { delegate_ = std::move(delegate); }

  // Table.
  int numberOfRowsInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) override { return kRowHeight; }
  void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  // Pull widget: 0 pulled up (20 more rows), 1 pulled down.
  void scrollViewLoadWithState(pf::ScrollView& scrollView, int state) override;

 private:
  // Up while descending, down while ascending, right of the title.
  void showOrderArrow(pf::Button& button, float titleWidth);

  bool isDesc_ = false;
  int32_t curRows_ = kRowsStep;
  int32_t curPage_ = 1;
  bool isLoadingHQ_ = false;
  bool needRemove_ = false;
  bool isLoadNext_ = false;
  bool isLoadPre_ = false;
  std::vector<std::string> titles_;
  std::vector<std::shared_ptr<HQNormalBean>> dataList_;
  std::shared_ptr<RKLayout> headView_;
  std::shared_ptr<pf::Button> changePercBut_;
  std::shared_ptr<pf::TableView> table_;
  std::weak_ptr<PriceHKDListView_Delegate> delegate_;
};
