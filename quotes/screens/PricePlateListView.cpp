/*
 * Shows a ranked list that is loaded on request: a header, a state line with a spinner, and a
 * table made when the first rows arrive. Pulls and header taps go out through the weakly held
 * delegate, and the answer returns through refreshData or refreshError. isUpOrDown_ links the two:
 * a pull sets it before asking, and the answer reads it to know which indicator to stop. It is
 * never set back to 0, so after the first pull later answers, also those to a sort, end along the
 * last pull's path.
 */
#include "quotes/screens/PricePlateListView.h"

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/foundation/Device.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceColumnBar.h"
#include "quotes/screens/PriceOrderArrow.h"
#include "quotes/screens/PriceUpLeadPlatCell.h"
#include "widgets/UIScrollViewPullLoad.h"

namespace {

constexpr int kFirstTag = 101;
constexpr int kSecondTag = 102;

}  // namespace

// Needs the view's final width, as the header, label and spinner are sized from bounds() only
// here. At 320 points the spinner starts at 90, left of the centred text.
void PricePlateListView::loadChildView() {
  const float w = bounds().width();
  setBackgroundColor(pf::Color::white());
  addTopBar();
  stateLabel_ = std::make_shared<pf::Label>(pf::Rect{0, kHeaderHeight, w, 30});
  stateLabel_->setText(kLoadingText);
  stateLabel_->setFont(pf::Font::systemFont(16));
  stateLabel_->setTextColor(PriceCellStyle::color("#8B8A89"));
  stateLabel_->setTextAlignment(pf::TextAlignment::Center);
  stateLabel_->setBackgroundColor(PriceCellStyle::color("#F9F9F9"));
  addSubview(stateLabel_);
  activityView_ = std::make_shared<pf::ActivityIndicatorView>(pf::ActivityIndicatorView::Style::Gray);
  activityView_->setFrame({w / 2 - 70, kHeaderHeight, 30, 30});
  activityView_->startAnimating();
  addSubview(activityView_);
}

void PricePlateListView::makeHeadView() {
  headView_ = makeColumnBar(bounds().width(), kHeaderHeight);
  addSubview(headView_);
}

std::shared_ptr<pf::Button> PricePlateListView::addHeaderButton(const std::string& title, float widthShare, int tag) {
  return addColumnButton(*headView_, title, widthShare * bounds().width(), pf::Font::boldSystemFont(16), tag);
}

void PricePlateListView::setChangePercBut(std::shared_ptr<pf::Button> button) { changePercBut_ = std::move(button); }

void PricePlateListView::addTopBar() {
  // The container must exist before addHeaderButton, which dereferences it.
  makeHeadView();
  addHeaderButton("版块    ", 0.30f, kFirstTag);
  auto sort = addHeaderButton("涨跌幅", 0.30f, kSecondTag);
  sort->setAccessibilityIdentifier(identifierPrefix() + ".sort");
  sort->addTarget<PricePlateListView>(
      std::static_pointer_cast<PricePlateListView>(self()),
      [](PricePlateListView& view, pf::Control& c) { view.updateOrder(static_cast<pf::Button&>(c)); },
      pf::Control::TouchUpInside);
  // The leading-stock column does not sort.
  setChangePercBut(addHeaderButton("领涨股", 0.40f, kSortTag));
}

void PricePlateListView::showState(const char* text) {
  stateLabel_->setText(text);
  activityView_->stopAnimating();
}

// The records must hold no null pointer, since the row code dereferences them. An empty answer
// clears nothing once a table exists; before that it puts the empty text in place of the loading
// text.
void PricePlateListView::refreshData(std::vector<std::shared_ptr<HQNormalBean>> records) {
  if (records.empty() && pageTable_) {
    // Rows already shown stay; only the pull that asked ends.
    endPulls();
    showState(kEmptyText);
    return;
  }
  // The answer replaces the list: a pull-up asks for 40 rows after 20, not for the next 20.
  dataList_ = std::move(records);
  if (isUpOrDown_ == 1) {
    PullDownLoadEnd();
  } else if (isUpOrDown_ == 2) {
    PullUpLoadEnd();
  } else if (!dataList_.empty()) {
    // No pull has happened yet: the first rows make the table, and a later answer, say to a sort,
    // finds it and just reloads.
    initTableList();
    pageTable_->reloadData();
  } else {
    showState(kEmptyText);
  }
}

// The widget's numbers differ from isUpOrDown_: it stops a pull-down with 1 and a pull-up with 0,
// where the field holds 1 and 2.
void PricePlateListView::refreshError() {
  if (isUpOrDown_ == 1 && pageTable_) {
    UIScrollViewPullLoad::setCanPullUp(pageTable_, true);
    UIScrollViewPullLoad::stopLoadWithState(pageTable_, 1);
  } else if (isUpOrDown_ == 2 && pageTable_) {
    UIScrollViewPullLoad::stopLoadWithState(pageTable_, 0);
  } else {
    showState(kFailedText);
  }
}

// Both are stopped because isUpOrDown_ tells only the kind of the last pull, not whether it still
// waits.
void PricePlateListView::endPulls() {
  if (!pageTable_) return;
  UIScrollViewPullLoad::stopLoadWithState(pageTable_, 0);
  UIScrollViewPullLoad::stopLoadWithState(pageTable_, 1);
}

void PricePlateListView::initTableList() {
  if (pageTable_) return;
  const float w = bounds().width(), h = bounds().height();
  pageTable_ = std::make_shared<pf::TableView>(pf::Rect{0, kHeaderHeight, w, h - 44});
  pageTable_->setAccessibilityIdentifier(identifierPrefix() + ".table");
  auto me = std::static_pointer_cast<PricePlateListView>(self());
  pageTable_->setDataSource(me);
  // The table delegate first: the pull widget keeps the scroll delegate it
  // finds as the receiver of every scroll event.
  pageTable_->setDelegate(me);
  UIScrollViewPullLoad::setPullDelegate(pageTable_, me);
  UIScrollViewPullLoad::setCanPullDown(pageTable_, true);
  UIScrollViewPullLoad::setCanPullUp(pageTable_, true);
  TradeCommonUtil::setExtraCellLineHidden(*pageTable_);
  pageTable_->setBackgroundColor(ColorHelper::getAllColors(0));
  if (pf::Device::systemVersion() >= "7.0") pageTable_->setSeparatorInset({});
  addSubview(pageTable_);
}

void PricePlateListView::PullDownLoadEnd() {
  if (!pageTable_) return;
  UIScrollViewPullLoad::setCanPullUp(pageTable_, true);
  pageTable_->reloadData();
  UIScrollViewPullLoad::stopLoadWithState(pageTable_, 1);
}

void PricePlateListView::PullUpLoadEnd() {
  if (!pageTable_) return;
  pageTable_->reloadData();
  UIScrollViewPullLoad::stopLoadWithState(pageTable_, 0);
}

void PricePlateListView::pullDownRefresh() {
  // The kind is stored before the delegate is asked, so even an answer given at once finds it.
  isUpOrDown_ = 1;
  rowOfPage_ = kRowsStep;
  if (auto target = delegate()) target->pullDownRefreshIsDESCOrder(isDesc_);
}

void PricePlateListView::pullUpGetData() {
  isUpOrDown_ = 2;
  // Counts up from 20: the first pull asks for 40 rows in all, the second for 60, until a
  // pull-down starts again at 20.
  rowOfPage_ += kRowsStep;
  if (auto target = delegate()) target->pullUpGetData(rowOfPage_, isDesc_);
}

void PricePlateListView::sortDataList(pf::Button& button) {
  isDesc_ = !isDesc_;
  // The arrow is placed by the title label's width, which is right only after a layout pass.
  button.layoutIfNeeded();
  placeOrderArrow(button, ImageHelper::localImage(isDesc_ ? "arrow_down.png" : "arrow_up.png"),
                  button.titleLabel()->frame().width());
}

void PricePlateListView::updateOrder(pf::Button& button) {
  // The flip comes first, so the request carries the new order.
  sortDataList(button);
  if (auto target = delegate()) target->pullDownRefreshIsDESCOrder(isDesc_);
}

int PricePlateListView::numberOfRowsInSection(pf::TableView& /*table*/, int /*section*/) {
  return static_cast<int>(dataList_.size());
}

std::shared_ptr<PriceUpLeadPlatCell> PricePlateListView::makeCell(pf::TableView& table) const {
  auto cell = std::make_shared<PriceUpLeadPlatCell>(pf::TableViewCell::Style::Default, kCellIdentifier);
  cell->setFrame({0, 0, table.bounds().width(), kRowHeight});
  cell->setSelectionStyle(pf::TableViewCell::SelectionStyle::None);
  return cell;
}

std::shared_ptr<pf::TableViewCell> PricePlateListView::cellForRowAtIndexPath(pf::TableView& table,
                                                                             pf::IndexPath indexPath) {
  // An empty queue and a cell of another class both end as null here, and a new cell is made.
  auto cell = std::dynamic_pointer_cast<PriceUpLeadPlatCell>(table.dequeueReusableCell(kCellIdentifier));
  if (!cell) cell = makeCell(table);
  if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < dataList_.size()) {
    cell->drawUpLeadPlatCell(*dataList_[static_cast<size_t>(indexPath.row)]);
    cell->contentView()->setBackgroundColor(ColorHelper::getAllColors(0));
  }
  // Set on every call, since a reused cell still carries its former row's identifier.
  cell->setAccessibilityIdentifier(identifierPrefix() + ".row." + std::to_string(indexPath.row));
  return cell;
}

void PricePlateListView::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataList_.size()) return;
  if (auto target = delegate()) target->doJump(dataList_[static_cast<size_t>(indexPath.row)]);
}

void PricePlateListView::scrollViewLoadWithState(pf::ScrollView& /*scrollView*/, int state) {
  if (state == 1) {
    pullDownRefresh();
  } else {
    pullUpGetData();
  }
}
