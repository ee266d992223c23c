/*
 * Lays out a column header over a table and keeps the order, row count and page for the next
 * request. Pulls and presses of the change column meet in refreshhttpDataRowsOfPage(), which
 * passes these values to the weakly held delegate. The answer comes back through
 * reloadAllListDataList(), or through endLoading() when there are no new rows. The table callbacks
 * read dataList_ directly, so it must be replaced before the table reloads. loadChildView() has to
 * run once before the header and table exist.
 */
#include "quotes/screens/PriceHKDListView.h"

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/foundation/Device.h"
#include "platform/ui/TextLayout.h"
#include "quotes/screens/PriceColumnBar.h"
#include "quotes/screens/PriceHKCell.h"
#include "quotes/screens/PriceOrderArrow.h"
#include "widgets/UIScrollViewPullLoad.h"

namespace {

constexpr int kHKChangeTag = 104;
// A header button of that tag keeps its image when the order changes.
constexpr int kKeptImageTag = 105;

}  // namespace

std::shared_ptr<PriceHKDListView> PriceHKDListView::initWithFrame(const pf::Rect& frame, bool isDesc) {
  auto view = std::make_shared<PriceHKDListView>(frame);
  view->setBackgroundColor(pf::Color::white());
  view->isDesc_ = isDesc;
  view->curPage_ = 1;
  view->curRows_ = kRowsStep;
  view->titles_ = {"涨跌幅"};
  return view;
}

// Reads isDesc_, so the order must be up to date before the call.
void PriceHKDListView::showOrderArrow(pf::Button& button, float titleWidth) {
  placeOrderArrow(button, ImageHelper::localImage(isDesc_ ? "arrow_up.png" : "arrow_down.png"), titleWidth);
}

void PriceHKDListView::loadChildView() {
  const float w = bounds().width(), h = bounds().height();
  headView_ = makeColumnBar(w, kHeaderHeight);
  auto column = [&](const std::string& title, float share, int tag) {
    // The shares 0.35, 0.3 and 0.35 add up to the full width: 320 gives columns of 112, 96 and
    // 112.
    return addColumnButton(*headView_, title, share * w, pf::Font::systemFont(16), tag);
  };
  column("证券名称", 0.35f, 101);
  column("最新指数", 0.3f, 102);
  changePercBut_ = column(titles_.front(), 0.35f, kHKChangeTag);
  changePercBut_->setAccessibilityIdentifier("hkdlist.sort");
  // The target is the view itself, taken from self(), so the view must already be held by a
  // shared_ptr; initWithFrame() sees to that.
  changePercBut_->addTarget<PriceHKDListView>(
      std::static_pointer_cast<PriceHKDListView>(self()),
      [](PriceHKDListView& view, pf::Control& c) { view.updateOrder(static_cast<pf::Button&>(c)); },
      pf::Control::TouchUpInside);
  // The title's width is measured from its text and font here, as the button has not been laid out
  // yet; updateOrder() can use the label's real frame.
  showOrderArrow(*changePercBut_, pf::measureText(titles_.front(), changePercBut_->titleLabel()->font()).width);
  addSubview(headView_);

  table_ = std::make_shared<pf::TableView>(pf::Rect{0, kHeaderHeight, w, h - 44});
  table_->setAccessibilityIdentifier("hkdlist.table");
  auto me = std::static_pointer_cast<PriceHKDListView>(self());
  table_->setDataSource(me);
  // The table delegate first: the pull widget keeps the scroll delegate it
  // finds as the receiver of every scroll event.
  table_->setDelegate(me);
  UIScrollViewPullLoad::setPullDelegate(table_, me);
  UIScrollViewPullLoad::setCanPullDown(table_, true);
  UIScrollViewPullLoad::setCanPullUp(table_, true);
  TradeCommonUtil::setExtraCellLineHidden(*table_);
  if (pf::Device::systemVersion() >= "7.0") table_->setSeparatorInset({});
  table_->setBackgroundColor(pf::Color::white());
  addSubview(table_);
}

void PriceHKDListView::reloadAllListDataList(std::vector<std::shared_ptr<HQNormalBean>> beans) {
  dataList_ = std::move(beans);
  // Rows that arrive before loadChildView() stay in dataList_, where the table finds them once it
  // is built.
  if (!table_) return;
  table_->reloadData();
  endLoading();
}

void PriceHKDListView::endLoading() {
  if (!table_) return;
  // Both directions are ended, because a reply does not say which pull, if any, asked for it.
  UIScrollViewPullLoad::stopLoadWithState(table_, 0);
  UIScrollViewPullLoad::stopLoadWithState(table_, 1);
}

// The row count and page passed in are ignored in favour of the members; only the order is taken
// from the caller. A caller that wants more rows must raise curRows_ first.
void PriceHKDListView::refreshhttpDataRowsOfPage(int32_t /*rowsOfPage*/, int32_t /*curPage*/, bool isDesc) {
  if (auto delegate = HKDListView_Delegate()) delegate->againHttpRequestDataWithType(0, isDesc, curRows_, curPage_);
}

void PriceHKDListView::updateOrder(pf::Button& button) {
  // The view has no request service of its own: there is nothing of it to
  // cancel, only the flag to clear.
  if (isLoadingHQ_) isLoadingHQ_ = false;
  // Flipped before the request and the arrow below, which both depend on the new order.
  isDesc_ = !isDesc_;
  for (const auto& view : headView_->subviews()) {
    auto other = std::dynamic_pointer_cast<pf::Button>(view);
    // Clears the image of the other header buttons, so that just the pressed one carries an arrow.
    // The pressed button is skipped because it gets its new image at the end.
    if (other && other.get() != &button && other->tag() != kKeptImageTag) other->setImage(nullptr);
  }
  refreshhttpDataRowsOfPage(curRows_, curPage_, isDesc_);
  updateData();
  // Forces the layout now, so that the label's frame read on the next line is current when the
  // arrow is placed beside it.
  button.layoutIfNeeded();
  showOrderArrow(button, button.titleLabel()->frame().width());
}

void PriceHKDListView::PullDownLoadEnd() {
  if (!table_) return;
  UIScrollViewPullLoad::setCanPullUp(table_, true);
  UIScrollViewPullLoad::stopLoadWithState(table_, 1);
}

void PriceHKDListView::PullUpLoadEnd() {
  if (!table_) return;
  UIScrollViewPullLoad::setCanPullDown(table_, true);
  UIScrollViewPullLoad::stopLoadWithState(table_, 0);
}

void PriceHKDListView::updateData() {
  if (isLoadingHQ_) return;
  needRemove_ = true;
  addMoreData();
}

void PriceHKDListView::addMoreData() { isLoadingHQ_ = true; }

void PriceHKDListView::tableRequestOldData() {
  if (isLoadingHQ_) return;
  isLoadNext_ = true;
  addMoreData();
}

void PriceHKDListView::scrollViewLoadWithState(pf::ScrollView& /*scrollView*/, int state) {
  // The count grows from 20 to 40 to 60 with each pull up, and the page stays the same: the
  // request is for a longer list from the start, not for the next part. A pull down repeats the
  // request with the count reached so far.
  if (state == 0) curRows_ += kRowsStep;
  refreshhttpDataRowsOfPage(curRows_, curPage_, isDesc_);
}

int PriceHKDListView::numberOfRowsInSection(pf::TableView& /*table*/, int /*section*/) {
  return static_cast<int>(dataList_.size());
}

std::shared_ptr<pf::TableViewCell> PriceHKDListView::cellForRowAtIndexPath(pf::TableView& table,
                                                                           pf::IndexPath indexPath) {
  // The cast gives null both when no cell can be reused and when the cell is of another type;
  // either way a new one is built. The labels are drawn only then, and a reused cell just gets new
  // data.
  auto cell = std::dynamic_pointer_cast<PriceHKCell>(table.dequeueReusableCell(kCellIdentifier));
  if (!cell) {
    cell = std::make_shared<PriceHKCell>(pf::TableViewCell::Style::Default, kCellIdentifier);
    cell->setFrame({0, 0, table.bounds().width(), kRowHeight});
    cell->setSelectionStyle(pf::TableViewCell::SelectionStyle::None);
    cell->drawAllStockCell();
  }
  if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < dataList_.size()) {
    cell->setDataToAllStockCell(*dataList_[static_cast<size_t>(indexPath.row)], 0);
  }
  cell->setAccessibilityIdentifier("hkdlist.row." + std::to_string(indexPath.row));
  return cell;
}

void PriceHKDListView::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
  // The row is checked against the current list, which a reply may have replaced with a shorter
  // one.
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataList_.size()) return;
  if (auto delegate = HKDListView_Delegate()) delegate->doStockDetail(dataList_[static_cast<size_t>(indexPath.row)], 0);
}
