/*
 * Runs a table with a refresh header at either end of its content. A header reports a pull, the
 * table marks itself as loading and passes the request to its delegate by the header's tag. The
 * delegate later calls the matching done method, which reloads, places the headers again and ends
 * the loading state. One reloading_ flag serves both directions.
 */
#include "widgets/PageTableView.h"

#include "platform/foundation/Clock.h"

std::shared_ptr<PageTableView> PageTableView::make(const pf::Rect& frame, Style style) {
  auto table = std::make_shared<PageTableView>(frame, style);
  // Called after construction because the headers take a shared pointer to the table as their
  // delegate, and none exists while the constructor runs.
  table->awakeFromNib();
  return table;
}

std::shared_ptr<PageTableView> PageTableView::makeShowingBottom(const pf::Rect& frame, bool showBottom) {
  auto table = std::make_shared<PageTableView>(frame, Style::Plain);
  table->awakeFromNib();
  // Must follow awakeFromNib, which sets the flag to true.
  table->isShow_ = showBottom;
  return table;
}

PageTableView::PageTableView(const pf::Rect& frame, Style style) : pf::TableView(frame, style) {}

void PageTableView::awakeFromNib() {
  curPage_ = 1;
  isShow_ = true;
  createOrUpdatePageView();
}

std::shared_ptr<XUBRefreshTableHeaderView> PageTableView::makeHeader(bool onTop, int tag) {
  auto header = std::make_shared<XUBRefreshTableHeaderView>(pf::Rect{});
  header->setDelegate(std::static_pointer_cast<PageTableView>(self()));
  header->setBackgroundColor(pf::Color::clear());
  header->setOnTop(onTop);
  header->setTag(tag);
  addSubview(header);
  return header;
}

void PageTableView::createOrUpdatePageView() {
  numberOfSections();  // loads the table, so the content size is current
  const pf::Size content = contentSize();
  if (isShow_) {
    if (!refreshHeaderView_old_) refreshHeaderView_old_ = makeHeader(false, kOldHeaderTag);
    // A content height of 500 puts the header at y 500, 60 high; empty content gives it no height.
    refreshHeaderView_old_->setFrame({0, content.height, content.width, content.height > 0 ? kHeaderHeight : 0});
  }
  if (!refreshHeaderView_new_) refreshHeaderView_new_ = makeHeader(true, kNewHeaderTag);
  refreshHeaderView_new_->setFrame({0, -kHeaderHeight, content.width, kHeaderHeight});
}

void PageTableView::doneAndReloadData_new() {
  reloadData();
  createOrUpdatePageView();
  // Cleared before the header is told, so a header that asks about loading during that call gets
  // false.
  reloading_ = false;
  if (refreshHeaderView_new_) refreshHeaderView_new_->xubRefreshScrollViewDataSourceDidFinishedLoading(*this);
}

void PageTableView::doneAndReloadData_old() {
  reloadData();
  createOrUpdatePageView();
  reloading_ = false;
  if (refreshHeaderView_old_) refreshHeaderView_old_->xubRefreshScrollViewDataSourceDidFinishedLoading(*this);
}

void PageTableView::xubRefreshTableHeaderDidTriggerRefresh(XUBRefreshTableHeaderView& view) {
  const int tag = view.tag();
  if (tag != kNewHeaderTag && tag != kOldHeaderTag) return;
  view.setState(2);
  // Set before the delegate is asked, so an owner that answers within the request still leaves the
  // flag false.
  reloading_ = true;
  auto d = pageDelegate();
  if (!d) return;
  if (tag == kNewHeaderTag) {
    d->pageTableRequestNewData();
  } else {
    d->pageTableRequestOldData();
  }
}

bool PageTableView::xubRefreshTableHeaderDataSourceIsLoading(XUBRefreshTableHeaderView&) { return reloading_; }

std::optional<double> PageTableView::xubRefreshTableHeaderDataSourceLastUpdated(XUBRefreshTableHeaderView&) {
  return pf::now();
}
