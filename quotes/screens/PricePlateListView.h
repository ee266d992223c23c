#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "quotes/data/HQNormalBean.h"
#include "quotes/screens/PriceListDelegates.h"
#include "widgets/PullDelegate.h"
#include "widgets/RKLayout.h"

class PriceUpLeadPlatCell;

// The list of the sector ranking screen: a header whose change column
// sorts, a loading text with a spinner until the first rows, then a table
// of sectors with pull-down refresh and pull-up load-more. The view asks
// its screen for rows (delegate) and shows what the screen hands back
// (refreshData, refreshError). The member list subclasses it.
class PricePlateListView : public pf::View,
                           public pf::TableViewDataSource,
                           public pf::TableViewDelegate,
                           public PullDelegate {
 public:
  static constexpr float kHeaderHeight = 38;
  static constexpr float kRowHeight = 60;
  static constexpr int32_t kRowsStep = 20;
  static constexpr const char* kCellIdentifier = "HQStockInfoCell";
  static constexpr const char* kLoadingText = "    加载数据中...";
  static constexpr const char* kEmptyText = "暂无数据";
  static constexpr const char* kFailedText = "数据请求失败";
  static constexpr int kSortTag = 104;

  // A view of class T (this one or the member list), built.
  template <class T = PricePlateListView>
  static std::shared_ptr<T> initWithFrame(const pf::Rect& frame, std::weak_ptr<PullUpDownDelegate> delegate) {
    auto view = std::make_shared<T>(frame);
    view->delegate_ = std::move(delegate);
    view->loadChildView();
    return view;
  }
  explicit PricePlateListView(const pf::Rect& frame) : pf::View(frame) {}

  // White background, the header, the loading text and the spinner.
  void loadChildView();
  // Shows the rows the screen got; ends the pull that asked for them.
  void refreshData(std::vector<std::shared_ptr<HQNormalBean>> records);
  // A failed load: ends the pull that asked for it; a first load shows
  // the failure text. Rows already shown stay.
  void refreshError();
  // Ends both pull indicators (the screen cancelled what they waited for).
  void endPulls();
  // Makes the table once, over the loading text.
  void initTableList();
  void PullDownLoadEnd();
  void PullUpLoadEnd();
  void pullDownRefresh();
  void pullUpGetData();
  // The sort button: flips the order and asks for 20 rows in it.
  void updateOrder(pf::Button& button);
  void sortDataList(pf::Button& button);

  const std::vector<std::shared_ptr<HQNormalBean>>& dataList() const { return dataList_; }
  const std::shared_ptr<pf::TableView>& pageTable() const { return pageTable_; }
  const std::shared_ptr<RKLayout>& headView() const { return headView_; }
  const std::shared_ptr<pf::Button>& changePercBut() const { return changePercBut_; }
  const std::shared_ptr<pf::Label>& stateLabel() const { return stateLabel_; }
  const std::shared_ptr<pf::ActivityIndicatorView>& activityView() const { return activityView_; }
  bool isDesc() const { return isDesc_; }
  void setIsDesc(bool desc) { isDesc_ = desc; }
  // 0 none, 1 pull-down, 2 pull-up: the kind of the last pull.
  int32_t isUpOrDown() const { return isUpOrDown_; }
  int32_t rowOfPage() const { return rowOfPage_; }
  std::shared_ptr<PullUpDownDelegate> delegate() const { return delegate_.lock(); }

  // Table.
  int numberOfRowsInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) override { return kRowHeight; }
  void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  // Pull widget: 1 pulled down, anything else pulled up.
  void scrollViewLoadWithState(pf::ScrollView& scrollView, int state) override;

 protected:
  // The header: "版块    ", "涨跌幅" (sorts, no arrow until tapped), "领涨股".
  virtual void addTopBar();
  // The identifiers' prefix: "plates" here.
  virtual std::string identifierPrefix() const { return "plates"; }
  // A new row cell, as wide as the table, without selection style.
  std::shared_ptr<PriceUpLeadPlatCell> makeCell(pf::TableView& table) const;
  // The 38-point header container and one of its buttons.
  void makeHeadView();
  std::shared_ptr<pf::Button> addHeaderButton(const std::string& title, float widthShare, int tag);
  void setChangePercBut(std::shared_ptr<pf::Button> button);

 private:
  void showState(const char* text);

  std::vector<std::shared_ptr<HQNormalBean>> dataList_;
  std::shared_ptr<pf::TableView> pageTable_;
  std::shared_ptr<RKLayout> headView_;
  std::shared_ptr<pf::Button> changePercBut_;
  std::shared_ptr<pf::Label> stateLabel_;
  std::shared_ptr<pf::ActivityIndicatorView> activityView_;
  bool isDesc_ = true;
  int32_t isUpOrDown_ = 0;
  int32_t rowOfPage_ = kRowsStep;
  std::weak_ptr<PullUpDownDelegate> delegate_;
};
