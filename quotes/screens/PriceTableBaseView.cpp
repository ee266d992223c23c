/*
 * Keeps the rows, open state and failure mark of each table section, and drives the table that
 * shows them. initData lays out the sections, and refreshTableView fills them from a reply and
 * creates the table on the first one. A pull records its direction in isUpOrDown_ and asks the
 * pull delegate for data; the reply or refreshError reads that direction to end the right
 * indicator. Buttons in the group bars carry their section as a tag, which leads back to the
 * record to toggle or the list to open. Subclasses supply the cells.
 */
#include "quotes/screens/PriceTableBaseView.h"

#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "quotes/screens/PriceCellStyle.h"
#include "widgets/UIScrollViewPullLoad.h"

namespace {

std::shared_ptr<pf::View> lineView(const pf::Rect& frame, const char* color) {
  auto line = std::make_shared<pf::View>(frame);
  line->setBackgroundColor(PriceCellStyle::color(color));
  return line;
}

// One shared record for section numbers out of range, so getSectionDataArray can return a
// reference in that case too.
const PriceTableSection& emptySection() {
  static const PriceTableSection empty;
  return empty;
}

}  // namespace

PriceTableBaseView::PriceTableBaseView(const pf::Rect& frame) : pf::View(frame) {
  // 2 is the state without a sort arrow, from which sortDataList starts its cycle.
  orderway_ = 2;
  initData({});
}

// Starts the page over: rows, open states and failure marks are dropped, and the next refresh
// counts as one without a pull. The table is not reloaded here.
void PriceTableBaseView::initData(std::vector<std::string> sectionTitles) {
  sectiontitleList_ = std::move(sectionTitles);
  isExpanded_ = true;
  isUpOrDown_ = 0;
  setIsDesc(true);
  rowOfPage_ = kFirstPageRows;
  dataGroup_.clear();
  // Without titles there is still one section, so a plain list can be filled under key "0".
  if (sectiontitleList_.empty()) {
    dataGroup_.emplace_back();
  } else {
    // Each titled section starts as a placeholder with no open state of its own, so it follows
    // isExpanded_ until its bar is tapped.
    dataGroup_.assign(sectiontitleList_.size(), PriceTableSection{{}, true, std::nullopt});
  }
}

void PriceTableBaseView::refreshTableView(const PriceSectionRows& rows) {
  // A reply proves the connection works again, so the notice goes and the table moves back up
  // before the rows change.
  setRefreshFailing(false);
  for (const auto& [key, datas] : rows) {
    const int64_t section = pf::leadingInteger(key);
    // A reply for a section the table does not have changes nothing.
    if (section < 0 || section >= static_cast<int64_t>(dataGroup_.size())) continue;
    // New rows keep the section collapsed or expanded as the person left it.
    PriceTableSection& record = dataGroup_[static_cast<size_t>(section)];
    // The rows are replaced, not appended, and an empty list makes the section a placeholder. The
    // failure mark is not carried over.
    record = PriceTableSection{datas, datas.empty(), record.expanded};
  }
  // The direction stays set after a pull has ended, so later replies take the same branch until
  // another pull or initData changes it. Only the last branch can create the table.
  if (isUpOrDown_ == 1) {
    PullDownLoadEnd();
  } else if (isUpOrDown_ == 2) {
    PullUpLoadEnd();
  } else {
    initTableList();
  }
}

// Leaves the rows as they are and does not reload: the notice appears, and the indicator of the
// last pull is ended.
void PriceTableBaseView::refreshError() {
  setRefreshFailing(true);
  if (!touchTableView_) return;
  if (isUpOrDown_ == 1) endPullDown();
  if (isUpOrDown_ == 2) UIScrollViewPullLoad::stopLoadWithState(touchTableView_, 0);
}

void PriceTableBaseView::setRefreshFailing(bool failing) {
  const float shift = failing ? kRefreshNoticeHeight : 0;
  // Only a change of state moves the table, so a second failure in a row does not push it down
  // again.
  if (shift != noticeShift_) {
    const float by = shift - noticeShift_;
    // Recorded even when there is no table yet; creatTableViewControllerWithFrame applies it to
    // one made later.
    noticeShift_ = shift;
    moveUnderRefreshNotice(by);
  }
  if (!failing) {
    if (refreshNotice_) refreshNotice_->setHidden(true);
    return;
  }
  const pf::Rect frame{0, 0, bounds().width(), kRefreshNoticeHeight};
  if (!refreshNotice_) {
    auto notice = std::make_shared<pf::Label>(frame);
    notice->setText(kRefreshFailedText);
    notice->setFont(pf::Font::systemFont(13));
    notice->setTextColor(PriceCellStyle::color("#B54708"));
    notice->setTextAlignment(pf::TextAlignment::Center);
    notice->setBackgroundColor(PriceCellStyle::color("#FFF4D6"));
    notice->setAccessibilityIdentifier("price.refreshFailed");
    refreshNotice_ = notice;
  }
  // Set on each failure, so a kept notice follows a changed view width.
  refreshNotice_->setFrame(frame);
  refreshNotice_->setHidden(false);
  addSubview(refreshNotice_);  // in front of a table made since
}

// Moves the top edge and keeps the bottom one. With by = 30, a table at y 0 and 400 high goes to y
// 30 and 370 high; by = -30 brings it back.
void PriceTableBaseView::moveUnderRefreshNotice(float by) {
  if (!touchTableView_) return;
  pf::Rect frame = touchTableView_->frame();
  frame.origin.y += by;
  frame.size.height -= by;
  touchTableView_->setFrame(frame);
}

void PriceTableBaseView::markSectionFailed(int section) {
  if (section < 0 || static_cast<size_t>(section) >= dataGroup_.size()) return;
  PriceTableSection& record = dataGroup_[static_cast<size_t>(section)];
  // Rows already shown outweigh a failed load, and a section already marked needs no second
  // reload.
  if (hasData(record) || record.failed) return;
  record.failed = true;
  if (touchTableView_) touchTableView_->reloadData();
}

void PriceTableBaseView::PullDownLoadEnd() {
  if (!touchTableView_) return;
  // The new rows are in place before the indicator goes.
  touchTableView_->reloadData();
  endPullDown();
}

// Ends a pull-down only once the table is at rest. While it is dragged or still moving, the end is
// noted in pullDownEndPending_, and the scroll callbacks below call this again.
void PriceTableBaseView::endPullDown() {
  auto table = touchTableView_;
  if (!table) return;
  if (table->isDragging() || table->isDecelerating() || table->isScrollAnimating()) {
    pullDownEndPending_ = true;
    return;
  }
  pullDownEndPending_ = false;
  UIScrollViewPullLoad::stopLoadWithState(table, 1);
  // Back to the top edge in one step: a movement through the pulled-down
  // range would arm the indicator again.
  const pf::Point offset = table->contentOffset();
  const float top = -table->contentInset().top;
  // Only an offset above the top edge is corrected: with no inset, -60 becomes 0, while a list
  // scrolled to 200 stays there.
  if (offset.y < top) table->setContentOffset({offset.x, top});
}

void PriceTableBaseView::scrollViewDidEndDragging(pf::ScrollView& /*scrollView*/, bool decelerate) {
  // If the list goes on moving after the finger lifts, the end waits for
  // scrollViewDidEndDecelerating.
  if (pullDownEndPending_ && !decelerate) endPullDown();
}

void PriceTableBaseView::scrollViewDidEndDecelerating(pf::ScrollView& /*scrollView*/) {
  if (pullDownEndPending_) endPullDown();
}

void PriceTableBaseView::scrollViewDidEndScrollingAnimation(pf::ScrollView& /*scrollView*/) {
  // Covers a scroll started by code, which ends without a drag or deceleration callback.
  if (pullDownEndPending_) endPullDown();
}

// Unlike a pull-down this ends at once and leaves the offset alone, so the reader stays where the
// added rows begin to show.
void PriceTableBaseView::PullUpLoadEnd() {
  if (!touchTableView_) return;
  touchTableView_->reloadData();
  UIScrollViewPullLoad::stopLoadWithState(touchTableView_, 0);
}

void PriceTableBaseView::initTableList() {
  // A table that has been taken out of its parent is not reused; a new one is made in its place.
  if (touchTableView_ && touchTableView_->superview()) {
    touchTableView_->reloadData();
    return;
  }
  touchTableView_ = creatTableViewControllerWithFrame({0, 0, bounds().width(), bounds().height()});
  addSubview(touchTableView_);
}

std::shared_ptr<PriceTouchTableView> PriceTableBaseView::creatTableViewControllerWithFrame(const pf::Rect& frame) {
  pf::Rect placed = frame;
  // A table made while the failure notice is up starts below it, with its bottom edge where the
  // frame put it.
  placed.origin.y += noticeShift_;
  placed.size.height -= noticeShift_;
  auto table = std::make_shared<PriceTouchTableView>(placed);
  auto me = shared();
  table->setDataSource(me);
  // The table delegate first: the pull widget keeps the scroll delegate it
  // finds as the receiver of every scroll event.
  table->setDelegate(me);
  table->setTouchDelegate(me);
  UIScrollViewPullLoad::setPullDelegate(table, me);
  UIScrollViewPullLoad::setCanPullDown(table, true);
  UIScrollViewPullLoad::setCanPullUp(table, true);
  table->setBackgroundColor(pf::Color::clear());
  TradeCommonUtil::setExtraCellLineHidden(*table);
  if (pf::Device::systemVersion() >= "7.0") table->setSeparatorInset({});
  return table;
}

// The reference points into dataGroup_, so it must not be kept across initData, which clears that
// list.
const PriceTableSection& PriceTableBaseView::getSectionDataArray(int section) const {
  if (section < 0 || static_cast<size_t>(section) >= dataGroup_.size()) return emptySection();
  return dataGroup_[static_cast<size_t>(section)];
}

std::shared_ptr<HQNormalBean> PriceTableBaseView::getSectionData(pf::IndexPath indexPath) const {
  const PriceTableSection& section = getSectionDataArray(indexPath.section);
  // A placeholder section counts one row but has no bean for it. Callers get null there and show a
  // message instead.
  if (!hasData(section) || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= section.datas.size()) {
    return nullptr;
  }
  return section.datas[static_cast<size_t>(indexPath.row)];
}

bool PriceTableBaseView::hasData(const PriceTableSection& section) {
  return !section.placeholder && !section.datas.empty();
}

void PriceTableBaseView::collapseOrExpand(int section) {
  if (section < 0 || static_cast<size_t>(section) >= dataGroup_.size()) return;
  // Stores an explicit choice, which from then on overrides isExpanded_ for this section. With no
  // choice stored and isExpanded_ true, the first call stores false, the second true. The caller
  // reloads the table.
  dataGroup_[static_cast<size_t>(section)].expanded = !isExpanded(section);
}

bool PriceTableBaseView::isExpanded(int section) const {
  const PriceTableSection& record = getSectionDataArray(section);
  return record.expanded.value_or(isExpanded_);
}

void PriceTableBaseView::expandButtonClicked(pf::Button& button) {
  // createTableHeader stored the section number in the button's tag.
  collapseOrExpand(button.tag());
  if (touchTableView_) touchTableView_->reloadData();
}

void PriceTableBaseView::toMoreList(pf::Button& button) {
  if (auto target = delegate()) target->toMore(button.tag());
}

void PriceTableBaseView::pullDownRefresh() {
  // Set before the delegate is asked, because the reply reads it, even one that comes within the
  // call.
  isUpOrDown_ = 1;
  rowOfPage_ = kFirstPageRows;
  if (auto target = pullUpDownDelegate()) target->pullDownRefreshIsDESCOrder(isDesc_);
}

void PriceTableBaseView::pullUpGetData() {
  isUpOrDown_ = 2;
  // A total, not a page number: successive pulls ask for two pages of rows, then three. The
  // request has to cover the rows already shown, since a refresh replaces a section's list.
  rowOfPage_ += kFirstPageRows;
  if (auto target = pullUpDownDelegate()) target->pullUpGetData(rowOfPage_, isDesc_);
}

std::shared_ptr<pf::View> PriceTableBaseView::createTableHeader(int section) {
  const float w = bounds().width();
  auto header = std::make_shared<pf::View>(pf::Rect{0, 0, w, kGroupBarHeight});
  header->setBackgroundColor(pf::Color::white());
  // The first bar has nothing above it to be divided from.
  if (section != 0) header->addSubview(lineView({0, 0, w, 1}, "#CCCCCC"));
  // With three titles, section 2 is the last, as 3 == 2 + 1. A collapsed bar in the middle needs
  // no bottom line, because the next bar's top line follows it directly.
  const bool last = sectiontitleList_.size() == static_cast<size_t>(section) + 1;
  if (isExpanded(section) || last) header->addSubview(lineView({0, 34, w, 1}, "#CCCCCC"));

  auto bar = std::make_shared<pf::View>(pf::Rect{0, 0, w, kGroupBarHeight});
  bar->setBackgroundColor(pf::Color::clear());
  auto arrow = std::make_shared<pf::ImageView>(pf::Rect{5, 8, 20, 20});
  arrow->setImage(pf::Image::named(isExpanded(section) ? "u37.png" : "u36.png"));
  bar->addSubview(arrow);

  auto more = std::make_shared<pf::Label>(pf::Rect{w - 60, 7, 60, 22});
  more->setText("● ● ●");
  more->setTextColor(PriceCellStyle::color("#CCCCCC"));
  more->setFont(pf::Font::boldSystemFont(12));
  more->setTextAlignment(pf::TextAlignment::Center);
  more->setBackgroundColor(pf::Color::clear());
  bar->addSubview(more);

  auto title = std::make_shared<pf::Label>(pf::Rect{30, 10, w - 60, 15});
  // A table without titles still gets a bar, with the title left blank.
  if (section >= 0 && static_cast<size_t>(section) < sectiontitleList_.size()) {
    title->setText(sectiontitleList_[static_cast<size_t>(section)]);
  }
  title->setTextColor(PriceCellStyle::color("#2da1e8"));
  title->setFont(pf::Font::systemFont(15));
  title->setMinimumFontSize(10);
  title->setNumberOfLines(0);
  title->setBackgroundColor(pf::Color::clear());
  bar->addSubview(title);

  // Two clear buttons go over the drawn bar and split it: at a width of 320, points 0 to 260
  // toggle the section and 260 to 320 open the full list. They are added after the labels, so they
  // lie in front and receive the touches.
  auto expand = std::make_shared<pf::Button>(pf::Button::Type::Custom, pf::Rect{0, 0, w - 60, kGroupBarHeight});
  expand->setTag(section);
  expand->setAccessibilityIdentifier("price.group.expand." + std::to_string(section));
  expand->addTarget<PriceTableBaseView>(
      shared(), [](PriceTableBaseView& view, pf::Control& c) { view.expandButtonClicked(static_cast<pf::Button&>(c)); },
      pf::Control::TouchUpInside);
  bar->addSubview(expand);

  auto toMore = std::make_shared<pf::Button>(pf::Button::Type::Custom, pf::Rect{w - 60, 0, 60, kGroupBarHeight});
  toMore->setTag(section);
  toMore->setAccessibilityIdentifier("price.group.more." + std::to_string(section));
  toMore->addTarget<PriceTableBaseView>(
      shared(), [](PriceTableBaseView& view, pf::Control& c) { view.toMoreList(static_cast<pf::Button&>(c)); },
      pf::Control::TouchUpInside);
  bar->addSubview(toMore);

  header->addSubview(bar);
  return header;
}

std::shared_ptr<RKLayout> PriceTableBaseView::addTopGroupBar(const std::array<std::string, 3>& titles,
                                                             const pf::Rect& frame, int section) {
  // Column titles make sense only above visible rows, so callers must expect null for a collapsed
  // or empty section.
  if (!isExpanded(section) || !hasData(getSectionDataArray(section))) return nullptr;
  const float w = bounds().width();
  auto column = std::make_shared<RKLayout>(frame, 1, 0);
  column->setHorizontalAlign(2);
  column->setBackgroundColor(PriceCellStyle::color("#EEEEEE"));

  auto row = std::make_shared<RKLayout>(pf::Rect{0, 0, frame.width(), frame.height()}, 0, 0);
  row->setHorizontalAlign(2);
  // The shares add up to the full width: at 320 points they are 112, 96 and 112.
  const float widths[3] = {0.35f * w, 0.30f * w, 0.35f * w};
  for (size_t i = 0; i < 3; ++i) {
    auto button = std::make_shared<pf::Button>(pf::Button::Type::Custom, pf::Rect{0, 0, widths[i], 38});
    button->setTitle(titles[i]);
    button->setTitleColor(PriceCellStyle::color("#888888"));
    button->titleLabel()->setFont(pf::Font::systemFont(15));
    button->setTag(kSortButtonTags[i]);
    button->setAccessibilityIdentifier("price.sort." + std::to_string(section) + "." +
                                       std::to_string(kSortButtonTags[i]));
    row->addSubview(button);
  }
  column->addSubview(row);
  column->addSubview(lineView({0, 0, frame.width(), 1}, "#f4f4f4"));
  return column;
}

// Steps orderway_ through 2, 1, 0 and back to 2. From a button without an image, the first tap
// sets ascending with arrow_down, the second finds the image and flips to descending with
// arrow_up, and the third removes the arrow. That last step leaves isDesc_ as it was.
void PriceTableBaseView::sortDataList(pf::Button& button) {
  orderway_ = orderway_ == 1 ? 0 : orderway_ == 2 ? 1 : 2;
  if (orderway_ == 2) {
    button.setImage(nullptr);
    button.setTitleEdgeInsets({});
    button.setImageEdgeInsets({});
    return;
  }
  if (button.imageForState(pf::Control::Normal)) {
    setIsDesc(!isDesc_);
  } else {
    setIsDesc(false);
  }
  pf::ImagePtr image = pf::Image::named(isDesc_ ? "arrow_up.png" : "arrow_down.png");
  button.setImage(image);
  const float imageWidth = image ? image->size().width : 0;
  // The title's frame is read next, so the layout has to catch up with the new image first.
  button.layoutIfNeeded();
  const float titleWidth = button.titleLabel()->frame().width();
  // The arrow just right of the title.
  button.setTitleEdgeInsets({0, 10 - imageWidth, 0, imageWidth});
  // Equal and opposite side insets shift the image without resizing it: a 40-point title moves it
  // 40 to the right.
  button.setImageEdgeInsets({3, titleWidth, 3, -titleWidth});
}

int PriceTableBaseView::numberOfSectionsInTableView(pf::TableView& /*table*/) {
  return static_cast<int>(dataGroup_.size());
}

int PriceTableBaseView::numberOfRowsInSection(pf::TableView& /*table*/, int section) {
  if (!isExpanded(section)) return 0;
  const PriceTableSection& record = getSectionDataArray(section);
  // The placeholder counts as one row, so an open section without data has a place for its
  // message.
  return record.placeholder ? 1 : static_cast<int>(record.datas.size());
}

std::shared_ptr<pf::TableViewCell> PriceTableBaseView::cellForRowAtIndexPath(pf::TableView& /*table*/,
                                                                             pf::IndexPath /*indexPath*/) {
  // Subclasses supply the rows; an empty cell keeps a bare table drawable.
  return std::make_shared<pf::TableViewCell>();
}

std::shared_ptr<pf::View> PriceTableBaseView::viewForHeaderInSection(pf::TableView& /*table*/, int section) {
  return createTableHeader(section);
}

void PriceTableBaseView::didHighlightRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) {
  // The row may have no cell on screen at the moment, in which case there is nothing to tint.
  if (auto cell = table.cellForRowAtIndexPath(indexPath)) {
    cell->contentView()->setBackgroundColor(PriceCellStyle::color("#EEEEEE"));
  }
}

void PriceTableBaseView::didUnhighlightRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) {
  if (auto cell = table.cellForRowAtIndexPath(indexPath)) {
    // White is also the resting colour that the rows are given when they are filled.
    cell->contentView()->setBackgroundColor(PriceCellStyle::color("#ffffff"));
  }
}

void PriceTableBaseView::scrollViewLoadWithState(pf::ScrollView& /*scrollView*/, int state) {
  // Every state other than 1 counts as a pull-up.
  if (state == 1) {
    pullDownRefresh();
  } else {
    pullUpGetData();
  }
}
