/*
 * Shows the favourites as one table section under a column bar, or an empty state with an add
 * button. The page hands its list to updatePriceChooseView, which picks one of the two, sorts if a
 * sort is in force and refreshes the table; cellForRowAtIndexPath then fills the rows. The
 * orderway, sortTag_ and cellChangeType_ are shared by the header taps, the row taps and the sort,
 * and they outlive a refresh until clearViewState resets them. Taps on a row or on the add button
 * go out through the weakly held delegate.
 */
#include "quotes/screens/PriceChooseView.h"

#include <algorithm>

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/ui/Label.h"
#include "quotes/data/PriceChooseCach.h"
#include "quotes/screens/PriceChooseTableCell.h"
#include "quotes/screens/PriceColumnBar.h"
#include "widgets/QuoteText.h"
#include "widgets/UIScrollViewPullLoad.h"

std::shared_ptr<PriceChooseView> PriceChooseView::initWithFrame(const pf::Rect& frame) {
  auto view = std::make_shared<PriceChooseView>(frame);
  // One section without a title, unsorted.
  view->initData({});
  return view;
}

PriceChooseView::PriceChooseView(const pf::Rect& frame) : PriceTableBaseView(frame) {
  setBackgroundColor(ColorHelper::getAllColors(0));
  setBounds({0, 0, frame.width(), frame.height()});
}

PriceSectionRows PriceChooseView::rowsOf(const Beans& list) {
  // The base class works on HQNormalBean, so the rows are widened here and cast back in shownRows
  // and the table methods.
  return {{"0", std::vector<std::shared_ptr<HQNormalBean>>(list.begin(), list.end())}};
}

PriceChooseView::Beans PriceChooseView::shownRows() const {
  Beans rows;
  for (const auto& bean : getSectionDataArray(0).datas) {
    if (auto info = std::dynamic_pointer_cast<_HQ_stock_info>(bean)) rows.push_back(info);
  }
  return rows;
}

void PriceChooseView::updatePriceChooseView(const Beans& list) {
  if (!list.empty()) {
    // New numbers keep the person's sort and third column.
    initTable();
    // Orderway 2 means unsorted, so the list goes in as given; otherwise fresh figures are sorted
    // again and a row may change place.
    refreshTableView(rowsOf(orderway() == 2 ? list : sorted(list)));
    return;
  }
  drawLayerView();
  // The bar and the table are only detached, not destroyed, so initTable can put the same ones
  // back when a favourite is added.
  if (headView_ && headView_->superview()) headView_->removeFromSuperview();
  if (auto table = touchTableView(); table && table->superview()) table->removeFromSuperview();
}

void PriceChooseView::initTable() {
  // Comes first because the code below uses headView_ without a null check.
  drawTopBar();
  auto table = touchTableView();
  if (table && table->superview()) {
    addSubview(headView_);
    addSubview(table);
    return;
  }
  const float w = bounds().width(), h = bounds().height();
  if (!table) {
    table = creatTableViewControllerWithFrame({0, 45, w, h - 100});
    UIScrollViewPullLoad::setCanPullUp(table, false);
    UIScrollViewPullLoad::setCanPullDown(table, true);
    table->setBackgroundColor(pf::Color::white());
    table->setAccessibilityIdentifier("choose.list");
    setTouchTableView(table);
  }
  if (!headView_->superview()) addSubview(headView_);
  addSubview(table);
}

void PriceChooseView::drawTopBar() {
  if (headView_) return;
  const float w = bounds().width();
  headView_ = makeColumnBar(w, kTopBarHeight);
  // A bar built while the refresh notice is open missed the earlier moveUnderRefreshNotice, so it
  // takes the whole shift at once here.
  if (refreshNoticeShift() != 0) {
    pf::Rect frame = headView_->frame();
    frame.origin.y += refreshNoticeShift();
    headView_->setFrame(frame);
  }
  struct Column {
    int tag;
    const char* title;
    float width;
    bool sorts;
  };
  // The width shares equal those of the row's columns in PriceChooseTableCell, which keeps the
  // titles above their figures; change both together.
  const Column columns[] = {{kNameTag, "证券名称", 0.4f, false},
                            {kPriceTag, "当前价  ", 0.3f, true},
                            {kChangeTag, kChangePercentTitle, 0.3f, true}};
  auto me = std::static_pointer_cast<PriceChooseView>(self());
  for (const Column& c : columns) {
    auto button = addColumnButton(*headView_, c.title, c.width * w, pf::Font::systemFont(15), c.tag);
    if (c.sorts) {
      button->setAccessibilityIdentifier(c.tag == kPriceTag ? "choose.sort.price" : "choose.sort.change");
      button->addTarget<PriceChooseView>(
          me, [](PriceChooseView& v, pf::Control& b) { v.updateOrder(static_cast<pf::Button&>(b)); },
          pf::Control::TouchUpInside);
    }
    if (c.tag == kChangeTag) changePercBut_ = button;
  }
}

void PriceChooseView::moveUnderRefreshNotice(float by) {
  PriceTableBaseView::moveUnderRefreshNotice(by);
  if (!headView_) return;
  pf::Rect frame = headView_->frame();
  frame.origin.y += by;
  headView_->setFrame(frame);
}

void PriceChooseView::drawLayerView() {
  if (layerView_) return;
  const float W = bounds().width(), H = bounds().height();
  layerView_ = std::make_shared<pf::View>(pf::Rect{0, 0, W, H - 35});
  layerView_->setBackgroundColor(pf::Color::white());
  // With W 320 and H 500 the button spans x 110 to 210 and y 160 to 260, and the label starts just
  // below it at y 265.
  addBut_ = pf::Button::make(pf::Button::Type::Custom, {(W - 100) / 2, (H - 180) / 2, 100, 100});
  addBut_->setBackgroundImage(ImageHelper::localImage("add_stocks_item.png"));
  addBut_->setAccessibilityIdentifier("choose.add");
  addBut_->addTarget<PriceChooseView>(
      std::static_pointer_cast<PriceChooseView>(self()), [](PriceChooseView& v, pf::Control&) { v.doAdd(); },
      pf::Control::TouchUpInside);
  auto label = std::make_shared<pf::Label>(pf::Rect{(W - 320) / 2, (H - 130) / 2 + 80, 320, 30});
  label->setText("暂无股票 点击添加");
  label->setTextColor(pf::Color::black());
  label->setFont(pf::Font::systemFont(15));
  label->setTextAlignment(pf::TextAlignment::Center);
  label->setBackgroundColor(pf::Color::clear());
  layerView_->addSubview(addBut_);
  layerView_->addSubview(label);
  addSubview(layerView_);
}

void PriceChooseView::doAdd() {
  if (auto d = chooseViewDelegate()) d->doPriceSearch();
}

void PriceChooseView::clearViewState() {
  if (headView_) {
    for (int tag : {kPriceTag, kChangeTag}) {
      if (auto button = std::dynamic_pointer_cast<pf::Button>(headView_->viewWithTag(tag))) {
        button->setImage(nullptr);
        button->setTitleEdgeInsets({});
        button->setImageEdgeInsets({});
      }
    }
  }
  // Orderway, column kind and title are reset together, or the bar would disagree with the rows.
  // The rows are not reloaded here; the page does that through updatePriceChooseView when it next
  // appears.
  setOrderway(2);
  sortTag_ = 0;
  cellChangeType_ = 0;
  if (changePercBut_) changePercBut_->setTitle(kChangePercentTitle);
}

void PriceChooseView::updateOrder(pf::Button& button) {
  // Must run before orderway() is read, since the branch below acts on the state this tap leads
  // to.
  sortDataList(button);
  // A sort shows the same quotes again: a failing refresh is still told.
  const bool failing = refreshFailing();
  if (orderway() == 2) {
    // The rows on screen have lost the store order through sorting, so it is read again from the
    // store.
    cachList_ = PriceChooseCach::instance()->queryChooseHQ();
    refreshTableView(rowsOf(cachList_));
  } else {
    sortTag_ = button.tag();
    refreshTableView(rowsOf(sorted(shownRows())));
  }
  setRefreshFailing(failing);
}

// Works on its own copy, so the caller's list keeps its order. The third column sorts by the
// figure it currently shows: under kind 1 a tap on its title compares the change, not the percent.
PriceChooseView::Beans PriceChooseView::sorted(Beans rows) const {
  const bool byPrice = sortTag_ == kPriceTag;
  const int32_t kind = cellChangeType_;
  auto key = [byPrice, kind](const _HQ_stock_info& bean) {
    if (byPrice) return bean.curPri();
    if (kind == 1) return bean.change();
    if (kind == 2) return bean.totalMarketCap();
    return bean.changePer();
  };
  const bool ascending = isDesc();
  std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
    // Null rows go last and count as equal to each other, which keeps the comparison valid for
    // stable_sort: null, A, null, B ends as A and B by key, then the two nulls.
    if (!a || !b) return static_cast<bool>(a) && !b;
    return QuoteText::sortsBefore(key(*a), key(*b), ascending);
  });
  return rows;
}

void PriceChooseView::doChangeTableCellType() {
  // Steps 0, 1, 2 and back to 0. The title table, thirdColumnText and the key in sorted must agree
  // on these numbers. Only the texts change here; the rows keep their places until the next update
  // or header tap.
  cellChangeType_ = (cellChangeType_ + 1) % 3;
  static const char* const kTitles[] = {"涨跌幅", "涨跌额  ", "市值"};
  if (changePercBut_) changePercBut_->setTitle(kTitles[cellChangeType_]);
  if (auto table = touchTableView()) table->reloadData();
}

float PriceChooseView::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
  return PriceChooseTableCell::kRowHeight;
}

std::shared_ptr<pf::TableViewCell> PriceChooseView::cellForRowAtIndexPath(pf::TableView& table,
                                                                          pf::IndexPath indexPath) {
  auto cell =
      std::dynamic_pointer_cast<PriceChooseTableCell>(table.dequeueReusableCell(PriceChooseTableCell::kIdentifier));
  if (!cell) {
    cell = PriceChooseTableCell::loadFromNib();
    cell->setSelectionStyle(pf::TableViewCell::SelectionStyle::None);
    cell->setAccessoryType(pf::TableViewCell::AccessoryType::None);
  }
  auto bean = std::dynamic_pointer_cast<_HQ_stock_info>(getSectionData(indexPath));
  // The current kind is passed for each row, so a reload after a switch also corrects reused rows.
  cell->loadStkData(bean,
                    std::weak_ptr<PriceChooseTableCellDelegate>(std::static_pointer_cast<PriceChooseView>(self())),
                    cellChangeType_);
  cell->contentView()->setBackgroundColor(ColorHelper::getAllColors(0));
  return cell;
}

void PriceChooseView::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
  auto bean = std::dynamic_pointer_cast<_HQ_stock_info>(getSectionData(indexPath));
  if (!bean) return;
  if (auto d = chooseViewDelegate()) d->doPriceDetail(bean);
}
