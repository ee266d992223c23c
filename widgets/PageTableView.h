#pragma once

#include <memory>

#include "platform/ui/TableView.h"
#include "widgets/XUBRefreshTableHeaderView.h"

// The owner of a paged table: asked for the newer page (pulled down) or
// the older one (pulled up); it answers with doneAndReloadData_new or
// doneAndReloadData_old once the page is in.
class PageTableViewDelegate {
 public:
  virtual ~PageTableViewDelegate() = default;
  virtual void pageTableRequestNewData() = 0;
  virtual void pageTableRequestOldData() = 0;
};

// A table with a refresh header above its content (tag 100001, newer data)
// and one below it (tag 100002, older data) that follows the content's end
// unless the table was made without it showing (the bottom header then
// keeps the zero height it was made with). The owner forwards the table's
// scroll events to the headers.
class PageTableView : public pf::TableView, public XUBRefreshTableHeaderDelegate {
 public:
  static constexpr int kNewHeaderTag = 100001;
  static constexpr int kOldHeaderTag = 100002;
  static constexpr float kHeaderHeight = 60;

  static std::shared_ptr<PageTableView> make(const pf::Rect& frame, Style style = Style::Plain);
  static std::shared_ptr<PageTableView> makeShowingBottom(const pf::Rect& frame, bool showBottom);
  PageTableView(const pf::Rect& frame, Style style);

  // Page 1 and the bottom header shown, then the headers made or placed.
  void awakeFromNib();
  void createOrUpdatePageView();
  void doneAndReloadData_new();
  void doneAndReloadData_old();

  int curPage() const { return curPage_; }
  void setCurPage(int page) { curPage_ = page; }
  int totalPage() const { return totalPage_; }
  void setTotalPage(int pages) { totalPage_ = pages; }
  bool isShow() const { return isShow_; }
  bool isReloading() const { return reloading_; }
  std::shared_ptr<PageTableViewDelegate> pageDelegate() const { return pageDelegate_.lock(); }
  void setPageDelegate(std::weak_ptr<PageTableViewDelegate> delegate) { pageDelegate_ = std::move(delegate); }
  const std::shared_ptr<XUBRefreshTableHeaderView>& newHeader() const { return refreshHeaderView_new_; }
  const std::shared_ptr<XUBRefreshTableHeaderView>& oldHeader() const { return refreshHeaderView_old_; }

  void xubRefreshTableHeaderDidTriggerRefresh(XUBRefreshTableHeaderView& view) override;
  bool xubRefreshTableHeaderDataSourceIsLoading(XUBRefreshTableHeaderView& view) override;
  std::optional<double> xubRefreshTableHeaderDataSourceLastUpdated(XUBRefreshTableHeaderView& view) override;

 private:
  std::shared_ptr<XUBRefreshTableHeaderView> makeHeader(bool onTop, int tag);

  int curPage_ = 1;
  int totalPage_ = 0;
  std::shared_ptr<XUBRefreshTableHeaderView> refreshHeaderView_old_;
  std::shared_ptr<XUBRefreshTableHeaderView> refreshHeaderView_new_;
  bool reloading_ = false;
  std::weak_ptr<PageTableViewDelegate> pageDelegate_;
  bool isShow_ = true;
};
