/*
 * Shows a list of articles in a table as tall as its rows, with a prompt over it while there is
 * nothing to show. The owner passes each reply to receiveTableDatasource(), which either changes
 * the prompt's text or stores the rows in dataList_, where the table's callbacks read them.
 * Heights and requests for more rows go out through info_delegate(). Selecting a row pushes its
 * detail screen on the navigation controller found above this view.
 */
#include "info/screens/InfoNewsAndNoticeView.h"

#include "info/screens/InfoNewsDetailViewController.h"
#include "info/screens/InfoNewsTableViewCell.h"
#include "info/screens/InfoScreenVersion.h"
#include "platform/ui/NavigationController.h"

// Create the view here rather than by its constructor: initUI() needs shared pointers to the view
// itself, which don't exist until construction has finished.
std::shared_ptr<InfoNewsAndNoticeView> InfoNewsAndNoticeView::initWithFrame(const pf::Rect& frame) {
  auto view = std::make_shared<InfoNewsAndNoticeView>(frame);
  view->initUI();
  return view;
}

InfoNewsAndNoticeView::InfoNewsAndNoticeView(const pf::Rect& frame) : pf::View(frame) {}

void InfoNewsAndNoticeView::initUI() {
  const pf::Rect b = bounds();
  table_ = std::make_shared<pf::TableView>(pf::Rect{0, 8, b.size.width, b.size.height});
  auto me = std::static_pointer_cast<InfoNewsAndNoticeView>(self());
  table_->setDataSource(std::weak_ptr<pf::TableViewDataSource>(me));
  table_->setDelegate(std::weak_ptr<pf::TableViewDelegate>(me));
  if (!infoscreens::beforeSeven()) table_->setSeparatorInset({});
  // The table is given the full height of its rows, so scrolling is left to the screen around it.
  table_->setScrollEnabled(false);
  table_->setBounces(false);
  table_->setBackgroundColor(pf::Color::clear());
  table_->setAccessibilityIdentifier("info.list.table");
  setExtraCellLineHidden(*table_);
  addSubview(table_);

  promptView_ = std::make_shared<pf::View>(pf::Rect{0, 0, table_->bounds().size.width, 110});
  promptLab_ = std::make_shared<pf::Label>(promptView_->bounds());
  promptLab_->setTextAlignment(pf::TextAlignment::Center);
  promptLab_->setTextColor(pf::Color::gray());
  promptLab_->setBackgroundColor(pf::Color::clear());
  promptLab_->setText(kLoading);
  promptView_->addSubview(promptLab_);
  activityView_ = std::make_shared<pf::ActivityIndicatorView>(pf::ActivityIndicatorView::Style::Gray);
  // The spinner stands left of the centred text: at a width of 320 its x is 90, and its middle, 40
  // + 15, is half of the prompt's 110.
  activityView_->setFrame({b.size.width * 0.5f - 70, 40, 30, 30});
  activityView_->startAnimating();
  promptView_->addSubview(activityView_);
  addSubview(promptView_);
}

// Replaces whatever footer is there, the button for more included, so moreButton() returns null
// afterwards.
void InfoNewsAndNoticeView::setExtraCellLineHidden(pf::TableView& table) {
  auto footer = std::make_shared<pf::View>();
  footer->setBackgroundColor(pf::Color::white());
  table.setTableFooterView(footer);
}

// The prompt leaves the view once a list has arrived, so it may have to be added again.
void InfoNewsAndNoticeView::showLoading() {
  if (!promptView_->superview()) addSubview(promptView_);
  promptLab_->setText(kLoading);
  activityView_->startAnimating();
}

// A failure is checked first, whatever the list holds. Failed and empty replies return early and
// leave dataList_ and the table as they were.
void InfoNewsAndNoticeView::receiveTableDatasource(const std::optional<std::vector<InfoNewsBeans>>& list, int infoType,
                                                   bool loadFail) {
  activityView_->stopAnimating();
  if (loadFail) {
    promptLab_->setText(kLoadFail);
    return;
  }
  if (!list || list->empty()) {
    promptLab_->setText(kNoData);
    return;
  }
  promptView_->removeFromSuperview();
  dataList_ = *list;
  infotype_ = infoType;
  // Drops a button left from the last reply, whose title may still say that it is loading or has
  // failed; showMoreDataBut() makes a new one if needed.
  setExtraCellLineHidden(*table_);
  showMoreDataBut(dataList_.size() > kPageRows);
  // Counts the rows only, not the button under them: eleven rows of 50 give 550.
  const float h = static_cast<float>(dataList_.size()) * kRowHeight;
  returnHeight(h);
  if (table_->superview()) {
    table_->reloadData();
  } else {
    addSubview(table_);
  }
  const float w = bounds().size.width;
  // Moves the table up from its starting y of 8 and fits both it and this view to the rows.
  table_->setFrame({0, 0, w, h});
  setFrame({0, 0, w, h});
}

void InfoNewsAndNoticeView::showMoreDataBut(bool show) {
  if (!show) {
    if (moreButton()) setExtraCellLineHidden(*table_);
    return;
  }
  auto more = pf::Button::make(pf::Button::Type::Custom, pf::Rect{0, 0, bounds().size.width, 60});
  more->setTitle(kMore);
  more->setTitleColor(pf::Color::gray());
  more->setAccessibilityIdentifier("info.list.more");
  // This view holds the table, which holds the button, so a strong pointer in the action would
  // close a cycle.
  std::weak_ptr<InfoNewsAndNoticeView> weak = std::static_pointer_cast<InfoNewsAndNoticeView>(self());
  more->addAction(
      [weak](pf::Control&) {
        if (auto me = weak.lock()) me->showMoreDataAction();
      },
      pf::Control::TouchUpInside);
  table_->setTableFooterView(more);
}

void InfoNewsAndNoticeView::showMoreLoading() {
  if (auto more = moreButton()) more->setTitle(kLoading);
}

// The button stays in place with its action, so another tap asks again.
void InfoNewsAndNoticeView::showMoreFailed() {
  if (auto more = moreButton()) more->setTitle(kLoadFail);
}

// The footer is either the plain view or the button; the cast gives null for the plain one, which
// makes the title changes above do nothing.
std::shared_ptr<pf::Button> InfoNewsAndNoticeView::moreButton() const {
  return std::dynamic_pointer_cast<pf::Button>(table_->tableFooterView());
}

void InfoNewsAndNoticeView::showMoreDataAction() {
  if (auto d = info_delegate()) d->doLoadMoreData();
}

void InfoNewsAndNoticeView::returnHeight(float height) {
  if (auto d = info_delegate()) d->returnInfoViewHeight(height);
}

// A controller's root view has that controller as its next responder, so the walk up ends at the
// nearest one. Null when no view above belongs to a controller.
std::shared_ptr<pf::ViewController> InfoNewsAndNoticeView::viewController() const {
  for (auto v = superview(); v; v = v->superview()) {
    if (auto controller = std::dynamic_pointer_cast<pf::ViewController>(v->nextResponder())) return controller;
  }
  return nullptr;
}

int InfoNewsAndNoticeView::numberOfRowsInSection(pf::TableView&, int) { return static_cast<int>(dataList_.size()); }

std::shared_ptr<pf::TableViewCell> InfoNewsAndNoticeView::cellForRowAtIndexPath(pf::TableView& table,
                                                                                pf::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<InfoNewsTableViewCell>(
      table.dequeueReusableCell(InfoNewsTableViewCell::kReuseIdentifier));
  if (!cell) {
    cell = std::make_shared<InfoNewsTableViewCell>();
    cell->setSelectionStyle(pf::TableViewCell::SelectionStyle::None);
    cell->setAccessoryType(pf::TableViewCell::AccessoryType::None);
  }
  // A reused cell still carries its former row, so content and identifier are set each time, not
  // just on creation.
  const auto row = static_cast<size_t>(indexPath.row);
  if (row < dataList_.size()) cell->loadViewData(dataList_[row], infotype_);
  cell->setAccessibilityIdentifier("info.list.row." + std::to_string(row));
  cell->setBackgroundColor(pf::Color::clear());
  return cell;
}

float InfoNewsAndNoticeView::heightForRowAtIndexPath(pf::TableView&, pf::IndexPath) { return kRowHeight; }

// Missing fields are passed on as empty strings. Without a navigation controller above, the
// selection has no effect.
void InfoNewsAndNoticeView::didSelectRowAtIndexPath(pf::TableView&, pf::IndexPath indexPath) {
  const auto row = static_cast<size_t>(indexPath.row);
  if (row >= dataList_.size()) return;
  const InfoNewsBeans& bean = dataList_[row];
  auto detail = InfoNewsDetailViewController::initWithId(bean.guid.value_or(""), bean.title.value_or(""),
                                                         bean.publishDate.value_or(""), infotype_);
  auto controller = viewController();
  auto navigation = controller ? controller->navigationController() : nullptr;
  if (navigation) navigation->pushViewController(detail, true);
}
