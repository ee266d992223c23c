/*
 * Shows the index quotes as a grid that stands in for a loading text. initWithFrame builds the
 * state label and spinner, and updateItems then decides what each reply does. A good list is
 * stored in dataList_ and makes or reloads the collection view, while a failed or empty reply only
 * changes the state label. The collection view reads dataList_ back through the data source
 * methods, which have fillItem dress each cell, and a tap goes from the same list to the delegate.
 */
#include "quotes/screens/PriceSzShGridView.h"

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Text.h"
#include "quotes/screens/PriceCellStyle.h"
#include "widgets/QuoteText.h"

std::shared_ptr<PriceSzShGridView> PriceSzShGridView::initWithFrame(const pf::Rect& frame, int32_t rowNum,
                                                                    std::weak_ptr<PriceSzShGridViewDelegate> delegate) {
  auto view = std::make_shared<PriceSzShGridView>(frame);
  view->rowNum_ = rowNum;
  view->delegate_ = std::move(delegate);
  // Comes after make_shared because the children are added to a finished view.
  view->loadChildView();
  return view;
}

void PriceSzShGridView::loadChildView() {
  const float w = bounds().width(), h = bounds().height();
  stateLabel_ = std::make_shared<pf::Label>(pf::Rect{0, 0, w, h});
  stateLabel_->setText(kLoadingText);
  stateLabel_->setFont(pf::Font::systemFont(16));
  stateLabel_->setTextColor(PriceCellStyle::color("#8B8A89"));
  stateLabel_->setTextAlignment(pf::TextAlignment::Center);
  stateLabel_->setBackgroundColor(PriceCellStyle::color("#F9F9F9"));
  // Added first, so the spinner and the later grid lie in front of it. That is why unhiding the
  // label after a failed reply does not cover items already shown.
  addSubview(stateLabel_);
  indicator_ = std::make_shared<pf::ActivityIndicatorView>(pf::ActivityIndicatorView::Style::Gray);
  // Left of the centred text: in a 320 by 90 view the spinner sits at x 90, y 29.
  indicator_->setFrame({w / 2 - 70, h / 2 - 16, 30, 30});
  // A stopped spinner stays visible, so updateItems has to take it out of the view itself.
  indicator_->setHidesWhenStopped(false);
  indicator_->startAnimating();
  addSubview(indicator_);
}

void PriceSzShGridView::updateItems(std::vector<std::shared_ptr<HQNormalBean>> items, bool isSuc) {
  // An empty success is treated like a failure apart from its text: dataList_ and the grid keep
  // the last good list.
  if (isSuc && !items.empty()) {
    // Stored before the grid is made or reloaded, since the grid's callbacks read dataList_.
    dataList_ = std::move(items);
    initGridTable();
    // Under the items, a failure said before they came says nothing now.
    stateLabel_->setHidden(true);
  } else {
    stateLabel_->setText(isSuc ? kEmptyText : kFailedText);
    stateLabel_->setHidden(false);
    indicator_->stopAnimating();
  }
  // Any reply ends the loading state, and no later step adds the spinner back.
  indicator_->removeFromSuperview();
}

void PriceSzShGridView::initGridTable() {
  // The first good list makes the grid and later ones only reload it, so its layout and cell
  // registration are done once.
  if (gridTable_) {
    gridTable_->reloadData();
    return;
  }
  pf::CollectionViewFlowLayout layout;
  layout.itemSize = {100, 80};
  layout.minimumInteritemSpacing = 2;
  layout.minimumLineSpacing = 0;
  // Three items need 3 * 100 + 2 * 2 = 304 points across; a view 320 wide leaves the grid 310.
  gridTable_ = std::make_shared<pf::CollectionView>(pf::Rect{5, 6, bounds().width() - 10, bounds().height()}, layout);
  gridTable_->setAccessibilityIdentifier("szsh.grid");
  auto me = std::static_pointer_cast<PriceSzShGridView>(self());
  gridTable_->setDataSource(me);
  gridTable_->setDelegate(me);
  gridTable_->setBackgroundColor(ColorHelper::getAllColors(0));
  gridTable_->setBounces(false);
  // Must be registered before a cell is dequeued. The frame repeats itemSize because the cell
  // sizes its labels from its own bounds.
  gridTable_->registerCell(kCellIdentifier, [] {
    return std::make_shared<PriceSzShGridViewCell>(pf::Rect{0, 0, 100, 80});
  });
  addSubview(gridTable_);
}

int PriceSzShGridView::numberOfItemsInSection(pf::CollectionView& /*view*/, int /*section*/) {
  return static_cast<int>(dataList_.size());
}

void PriceSzShGridView::fillItem(PriceSzShGridViewCell& cell, const HQNormalBean& bean, int row) {
  // Builds the layout on a new cell and does nothing on a reused one. The texts and the background
  // are set again on each call, so none stay from the bean shown before.
  cell.drawView();
  const std::string name = bean.stkName();
  // The third item keeps one character more: 上证指数 in row 0 becomes 上证, while 创业板指 in row 2 becomes
  // 创业板.
  cell.name()->setText(pf::text::substr(name, 0, row == 2 ? 3 : 2));
  cell.name()->setTextColor(pf::Color::white());
  cell.name()->setFont(pf::Font::boldSystemFont(13));
  cell.name()->setTextAlignment(pf::TextAlignment::Left);

  const float change = bean.change();
  const float changePer = bean.changePer();
  // Only a rise needs its sign written out, as a fall prints its own minus: 12.5 gives "+12.50",
  // -3.25 gives "-3.25".
  std::string pride = QuoteText::format(change > 0 ? "+%.2f" : "%.2f", change);
  cell.pride()->setText(pride);
  cell.pride()->setTextColor(pf::Color::white());

  // Later lines override earlier ones, so a percentage of exactly 0 turns the item grey even when
  // the change itself is not 0.
  pf::Color background = pf::Color::darkGray();
  if (change > 0) background = PriceCellStyle::color("#FF393F");
  if (change < 0) background = PriceCellStyle::color("#00A93D");
  if (changePer == 0) background = pf::Color::darkGray();
  cell.contentView()->setBackgroundColor(background);

  // Before the first trade there is no change to tell: one "--" says so.
  const std::string percent = !QuoteText::has(change) && !QuoteText::has(changePer)
                                  ? std::string(QuoteText::kNoValue)
                                  : pride + "(" + QuoteText::signedPercent(changePer) + ")";
  // This one label carries the whole change line, the amount followed by the percentage in
  // brackets.
  cell.percent()->setText(percent);
  cell.percent()->setTextColor(pf::Color::white());
  cell.percent()->setFont(pf::Font::boldSystemFont(12));

  // The label called code holds the current level with two decimals.
  cell.code()->setText(QuoteText::fixed(bean.curPri(), 2));
  cell.code()->setTextColor(pf::Color::white());
  cell.code()->setFont(pf::Font::systemFont(18));
  cell.code()->setTextAlignment(pf::TextAlignment::Left);
  cell.pride()->setFont(pf::Font::systemFont(12));
}

std::shared_ptr<pf::CollectionViewCell> PriceSzShGridView::cellForItemAtIndexPath(pf::CollectionView& view,
                                                                                  pf::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<PriceSzShGridViewCell>(view.dequeueReusableCell(kCellIdentifier, indexPath));
  if (!cell) return std::make_shared<pf::CollectionViewCell>();
  // A row outside the list still gets a cell, just not a newly filled one. Entries are
  // dereferenced here, so dataList_ must hold no null beans.
  if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < dataList_.size()) {
    fillItem(*cell, *dataList_[static_cast<size_t>(indexPath.row)], indexPath.row);
  }
  cell->setAccessibilityIdentifier("szsh.grid." + std::to_string(indexPath.row));
  return cell;
}

void PriceSzShGridView::didSelectItemAtIndexPath(pf::CollectionView& /*view*/, pf::IndexPath indexPath) {
  if (dataList_.empty() || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataList_.size()) return;
  // The delegate is held weakly; once it is gone a tap does nothing.
  if (auto delegate = delegate_.lock()) delegate->doPriceDetail(dataList_[static_cast<size_t>(indexPath.row)]);
}
