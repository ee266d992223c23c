/*
 * Connects a table's scrolling to one refresh header. Scroll and drag events go on to the header,
 * its trigger comes back as reloadTableViewDataSource, and doneLoadingTableViewData closes the
 * round. The reloading flag answers the header when it asks whether a load is running; the base
 * class only lowers it, so a subclass must raise it. While there is no header, scroll events are
 * dropped.
 */
#include "widgets/TablePageViewController.h"

#include "platform/foundation/Clock.h"

TablePageViewController::TablePageViewController(pf::TableView::Style style) : pf::TableViewController(style) {}

void TablePageViewController::viewDidLoad() {
  pf::TableViewController::viewDidLoad();
  // Page values set before the view loads are overwritten here, so a subclass sets its own after
  // calling this.
  currentPage_ = 1;
  totalPage_ = -1;
}

void TablePageViewController::createPageViewInstanceIfNotExsit_onTop(bool onTop) {
  // A live header stays where it was made, even if onTop differs this time.
  if (refreshHeaderView_.lock()) return;
  auto table = tableView();
  table->numberOfSections();  // loads the table, so the content size is current
  const pf::Size content = table->contentSize();
  // The header's own onTop stays as it is made, as it always has.
  auto header =
      std::make_shared<XUBRefreshTableHeaderView>(onTop ? pf::Rect{0, -kHeaderHeight, content.width, kHeaderHeight}
                                                        : pf::Rect{0, content.height, content.width, kHeaderHeight});
  header->setDelegate(weakSelfAs<XUBRefreshTableHeaderDelegate>());
  table->addSubview(header);
  refreshHeaderView_ = header;
}

void TablePageViewController::reloadPageData() { tableView()->reloadData(); }

void TablePageViewController::doneLoadingTableViewData() {
  reloadPageData();
  // Lowered before the header is told, so a header that asks back during that call hears that no
  // load is running.
  reloading_ = false;
  if (auto header = refreshHeaderView()) header->xubRefreshScrollViewDataSourceDidFinishedLoading(*tableView());
}

void TablePageViewController::viewDidUnload() { refreshHeaderView_.reset(); }

void TablePageViewController::scrollViewDidScroll(pf::ScrollView& scrollView) {
  if (auto header = refreshHeaderView()) header->xubRefreshScrollViewDidScroll(scrollView);
}

void TablePageViewController::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
  if (auto header = refreshHeaderView()) header->xubRefreshScrollViewDidEndDragging(scrollView);
}

void TablePageViewController::xubRefreshTableHeaderDidTriggerRefresh(XUBRefreshTableHeaderView&) {
  reloadTableViewDataSource();
}

bool TablePageViewController::xubRefreshTableHeaderDataSourceIsLoading(XUBRefreshTableHeaderView&) {
  return reloading_;
}

std::optional<double> TablePageViewController::xubRefreshTableHeaderDataSourceLastUpdated(XUBRefreshTableHeaderView&) {
  return pf::now();
}
