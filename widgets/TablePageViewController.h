#pragma once

#include <memory>

#include "platform/ui/TableViewController.h"
#include "widgets/XUBRefreshTableHeaderView.h"

// A table screen with one refresh header and a page count, for subclasses
// to fill in: reloadTableViewDataSource starts their request (and sets
// reloading), doneLoadingTableViewData ends it.
class TablePageViewController : public pf::TableViewController, public XUBRefreshTableHeaderDelegate {
 public:
  static constexpr float kHeaderHeight = 150;

  explicit TablePageViewController(pf::TableView::Style style = pf::TableView::Style::Plain);

  void viewDidLoad() override;
  // Makes the header once: below the content, or above it when asked.
  void createPageViewInstanceIfNotExsit_onTop(bool onTop);
  void reloadPageData();
  virtual void reloadTableViewDataSource() {}
  void doneLoadingTableViewData();
  // Drops the header (the table owns it).
  void viewDidUnload();

  int currentPage() const { return currentPage_; }
  void setCurrentPage(int page) { currentPage_ = page; }
  int totalPage() const { return totalPage_; }
  void setTotalPage(int pages) { totalPage_ = pages; }
  bool isReloading() const { return reloading_; }
  void setReloading(bool reloading) { reloading_ = reloading; }
  std::shared_ptr<XUBRefreshTableHeaderView> refreshHeaderView() const { return refreshHeaderView_.lock(); }

  void scrollViewDidScroll(pf::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool decelerate) override;

  void xubRefreshTableHeaderDidTriggerRefresh(XUBRefreshTableHeaderView& view) override;
  bool xubRefreshTableHeaderDataSourceIsLoading(XUBRefreshTableHeaderView& view) override;
  std::optional<double> xubRefreshTableHeaderDataSourceLastUpdated(XUBRefreshTableHeaderView& view) override;

 private:
  std::weak_ptr<XUBRefreshTableHeaderView> refreshHeaderView_;
  bool reloading_ = false;
  int currentPage_ = 0;
  int totalPage_ = 0;
};
