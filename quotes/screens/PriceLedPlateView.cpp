/*
 * Shows sector records as a tappable grid, with a state label and a spinner in its place until the
 * first usable result. The factory stores the delegate and builds the placeholder; updateItems
 * then either keeps the records and creates or reloads the grid, or changes the label's text. The
 * grid reads its items back from dataList_ through the data source methods, and a tap passes the
 * chosen record to the delegate.
 */
#include "quotes/screens/PriceLedPlateView.h"

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceUpLeadPlatCell.h"
#include "widgets/QuoteText.h"

std::shared_ptr<PriceLedPlateView> PriceLedPlateView::initWithFrame(const pf::Rect& frame,
                                                                    std::weak_ptr<PriceLedPlateViewDelegate> delegate) {
  auto view = std::make_shared<PriceLedPlateView>(frame);
  view->ledPlateViewDelegate_ = std::move(delegate);
  view->loadChildView();
  return view;
}

// Has to run before updateItems, which uses the label and the spinner without a null check.
void PriceLedPlateView::loadChildView() {
  const float w = bounds().width(), h = bounds().height();
  stateLabel_ = std::make_shared<pf::Label>(pf::Rect{0, 0, w, h - 40});
  stateLabel_->setText(kLoadingText);
  stateLabel_->setFont(pf::Font::systemFont(16));
  stateLabel_->setTextColor(PriceCellStyle::color("#8B8A89"));
  stateLabel_->setTextAlignment(pf::TextAlignment::Center);
  stateLabel_->setBackgroundColor(PriceCellStyle::color("#F9F9F9"));
  addSubview(stateLabel_);
  activityView_ = std::make_shared<pf::ActivityIndicatorView>(pf::ActivityIndicatorView::Style::Gray);
  // Places the spinner left of the centred text and level with it: at a height of 300 its middle
  // is at 129, the label's at 130.
  activityView_->setFrame({w / 2 - 70, h / 2 - 36, 30, 30});
  activityView_->setHidesWhenStopped(false);
  activityView_->startAnimating();
  addSubview(activityView_);
}

// An empty or failed result leaves dataList_ as it was, so records from an earlier success stay in
// place. The records themselves must not be null, since filling an item dereferences them.
void PriceLedPlateView::updateItems(std::vector<std::shared_ptr<HQNormalBean>> records, bool isSuc) {
  if (isSuc && !records.empty()) {
    dataList_ = std::move(records);
    initGridTable();
    return;
  }
  stateLabel_->setText(isSuc ? kEmptyText : kFailedText);
  activityView_->stopAnimating();
  activityView_->removeFromSuperview();
}

void PriceLedPlateView::initGridTable() {
  // dataList_ is already replaced at this point, so a reload is enough to show the new records.
  if (gridTable_) {
    gridTable_->reloadData();
    return;
  }
  pf::CollectionViewFlowLayout layout;
  // Three items and two gaps of 1 take 318.2, so a view 320 wide holds three to a row.
  layout.itemSize = kItemSize;
  layout.minimumInteritemSpacing = 1;
  layout.minimumLineSpacing = 2;
  gridTable_ = std::make_shared<pf::CollectionView>(pf::Rect{0, 0, bounds().width(), bounds().height() - 40}, layout);
  gridTable_->setAccessibilityIdentifier("ledplate.grid");
  auto me = std::static_pointer_cast<PriceLedPlateView>(self());
  gridTable_->setDataSource(me);
  gridTable_->setDelegate(me);
  gridTable_->setBackgroundColor(PriceCellStyle::color("#F4F4F4"));
  gridTable_->setBounces(false);
  gridTable_->registerCell(kCellIdentifier, [] {
    return std::make_shared<PriceSzShGridViewCell>(pf::Rect{0, 0, kItemSize.width, kItemSize.height});
  });
  addSubview(gridTable_);
}

int PriceLedPlateView::numberOfItemsInSection(pf::CollectionView& /*view*/, int /*section*/) {
  return static_cast<int>(dataList_.size());
}

void PriceLedPlateView::fillItem(PriceSzShGridViewCell& cell, const HQNormalBean& record) {
  cell.drawLZView();
  cell.name()->setText(record.BKName());
  cell.name()->setTextColor(PriceCellStyle::color("#6E6E6E"));
  cell.name()->setFont(pf::Font::systemFont(15));

  // The record holds a fraction: 0.0123 becomes 1.23 for the percent text.
  const float change = record.upLift() * 100;
  cell.code()->setText(QuoteText::signedPercent(change));
  // Stays for a change of exactly zero, which neither comparison below matches.
  pf::Color changeColor = pf::Color::darkGray();
  if (change > 0) changeColor = PriceCellStyle::color("#FF0000");
  if (change < 0) changeColor = PriceCellStyle::color("#2AA459");
  cell.code()->setTextColor(changeColor);
  cell.code()->setFont(pf::Font::systemFont(15));
  cell.code()->setTextAlignment(pf::TextAlignment::Center);

  cell.percent()->setText(record.stockName() + " " + QuoteText::signedPercent(record.stockUpLift() * 100));
  cell.percent()->setTextColor(PriceCellStyle::color("#6E6E6E"));
  cell.percent()->setFont(pf::Font::systemFont(11));
  cell.pride()->setFont(pf::Font::systemFont(11));
  cell.contentView()->setBackgroundColor(PriceCellStyle::color("#ffffff"));
}

std::shared_ptr<pf::CollectionViewCell> PriceLedPlateView::cellForItemAtIndexPath(pf::CollectionView& view,
                                                                                  pf::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<PriceSzShGridViewCell>(view.dequeueReusableCell(kCellIdentifier, indexPath));
  if (!cell) cell = std::make_shared<PriceSzShGridViewCell>(pf::Rect{0, 0, kItemSize.width, kItemSize.height});
  cell->drawLZView();
  // A row outside the list still gets a cell, only without a record's texts.
  if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < dataList_.size()) {
    fillItem(*cell, *dataList_[static_cast<size_t>(indexPath.row)]);
  }
  cell->setAccessibilityIdentifier("ledplate.item." + std::to_string(indexPath.row));
  return cell;
}

void PriceLedPlateView::didSelectItemAtIndexPath(pf::CollectionView& /*view*/, pf::IndexPath indexPath) {
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataList_.size()) return;
  // The delegate is held weakly, so a tap after it is gone does nothing.
  if (auto delegate = ledPlateViewDelegate_.lock()) delegate->doJump(dataList_[static_cast<size_t>(indexPath.row)]);
}
