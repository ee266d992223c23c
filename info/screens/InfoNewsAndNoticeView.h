#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "info/InfoNewsBeans.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// What the owner of a list view hears: a touch on "点击查看更多" and the
// height of the rows shown.
class InfoNewsAndNoticeView_Delegate {
 public:
  virtual ~InfoNewsAndNoticeView_Delegate() = default;
  virtual void doLoadMoreData() {}
  virtual void returnInfoViewHeight(float /*height*/) {}
};

// The list of a stock's news, notices or comments: 50-point rows that do
// not scroll (the list grows to its rows and the stock-detail screen
// scrolls), a loading prompt until a reply comes, "点击查看更多" under more
// than 20 rows, and a touch on a row opens the article screen.
class InfoNewsAndNoticeView : public pf::View, public pf::TableViewDataSource, public pf::TableViewDelegate {
 public:
  static constexpr const char* kLoading = "     加载数据中...";
  static constexpr const char* kLoadFail = "加载失败";
  static constexpr const char* kNoData = "暂无数据";
  static constexpr const char* kMore = "点击查看更多";
  static constexpr float kRowHeight = 50;
  // More rows than this offer the load-more button.
  static constexpr size_t kPageRows = 20;

  static std::shared_ptr<InfoNewsAndNoticeView> initWithFrame(const pf::Rect& frame);
  explicit InfoNewsAndNoticeView(const pf::Rect& frame);

  // Shows a reply: the failure text, the rows, or "暂无数据" for a reply
  // without any.
  void receiveTableDatasource(const std::optional<std::vector<InfoNewsBeans>>& list, int infoType, bool loadFail);
  // Back to the loading prompt, for a request sent again.
  void showLoading();
  void showMoreDataBut(bool show);
  // The load-more button while more is asked ("     加载数据中...") and
  // after that failed ("加载失败"; a tap asks again).
  void showMoreLoading();
  void showMoreFailed();
  void showMoreDataAction();
  void returnHeight(float height);
  // The nearest controller above the view.
  std::shared_ptr<pf::ViewController> viewController() const;
  static void setExtraCellLineHidden(pf::TableView& table);

  int numberOfRowsInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

  std::shared_ptr<InfoNewsAndNoticeView_Delegate> info_delegate() const { return delegate_.lock(); }
  void setInfo_delegate(std::weak_ptr<InfoNewsAndNoticeView_Delegate> delegate) { delegate_ = std::move(delegate); }

  const std::shared_ptr<pf::TableView>& table() const { return table_; }
  const std::vector<InfoNewsBeans>& dataList() const { return dataList_; }
  int infotype() const { return infotype_; }
  const std::shared_ptr<pf::View>& promptView() const { return promptView_; }
  const std::shared_ptr<pf::Label>& promptLab() const { return promptLab_; }
  const std::shared_ptr<pf::ActivityIndicatorView>& activityView() const { return activityView_; }
  // The load-more button while it is offered.
  std::shared_ptr<pf::Button> moreButton() const;

 private:
  void initUI();

  std::shared_ptr<pf::TableView> table_;
  std::vector<InfoNewsBeans> dataList_;
  int infotype_ = 0;
  std::weak_ptr<InfoNewsAndNoticeView_Delegate> delegate_;
  std::shared_ptr<pf::View> promptView_;
  std::shared_ptr<pf::Label> promptLab_;
  std::shared_ptr<pf::ActivityIndicatorView> activityView_;
};
