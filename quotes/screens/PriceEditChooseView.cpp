/*
 * Keeps the favourites shown in an editing table and works on two pieces of state: the rows in
 * their shown order, and the set of ticked keys. Drags and ticks change only this state and leave
 * the store alone. A delete removes the ticked rows from the store and then takes the store's list
 * as the new rows, so a drag not yet committed is lost whenever that read succeeds. Objects have
 * to be made through initWithFrame, since the table needs a view already owned by a shared
 * pointer.
 */
#include "quotes/screens/PriceEditChooseView.h"

#include <algorithm>

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/ui/Button.h"
#include "quotes/data/HQStockFocus.h"
#include "quotes/data/PriceChooseCach.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceEditChooseTableViewCell.h"
#include "quotes/screens/PriceFavouriteNotice.h"

// Building is done in two stages because initTable hands self() to the table, which a constructor
// cannot do before a shared pointer owns the view. A view made by the constructor alone has no
// table, hence the null tests on table_ elsewhere.
std::shared_ptr<PriceEditChooseView> PriceEditChooseView::initWithFrame(const pf::Rect& frame) {
  auto view = std::make_shared<PriceEditChooseView>(frame);
  view->drawTopBar();
  view->initTable();
  return view;
}

PriceEditChooseView::PriceEditChooseView(const pf::Rect& frame) : pf::View(frame) {
  setBackgroundColor(pf::Color::white());
  pool_ = _HQStockPool_::init();
}

void PriceEditChooseView::drawTopBar() {
  const float w = bounds().width();
  auto bar = std::make_shared<pf::View>(pf::Rect{0, 0, w, kTopBarHeight});
  bar->setBackgroundColor(PriceCellStyle::color("#EEEEEE"));
  const bool before7 = pf::leadingFloat(pf::Device::systemVersion()) < 7.0f;
  // The second title's left edge scales with the width so that it stays near the right side: at
  // 320 points it is 265.6, or 268.8 on systems before 7.
  const std::pair<const char*, pf::Rect> titles[] = {{"名称代码", {46, 5, 78, 34}},
                                                     {"移动", {(before7 ? 0.84f : 0.83f) * w, 5, 40, 34}}};
  for (const auto& [title, frame] : titles) {
    auto button = pf::Button::make(pf::Button::Type::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(PriceCellStyle::color("#888888"), pf::Control::Normal);
    button->titleLabel()->setFont(pf::Font::systemFont(15));
    bar->addSubview(button);
  }
  addSubview(bar);
}

void PriceEditChooseView::initTable() {
  // The frame is remembered so that layoutSubviews can tell a real resize from a repeated layout
  // pass. Both places must compute it the same way.
  tableFrame_ = {0, kTopBarHeight, bounds().width(), bounds().height() - 44};
  table_ = std::make_shared<pf::TableView>(tableFrame_);
  auto me = std::static_pointer_cast<PriceEditChooseView>(self());
  // The view owns the table, so the table gets weak pointers back; strong ones would form a cycle
  // and neither would be freed.
  table_->setDataSource(std::weak_ptr<pf::TableViewDataSource>(me));
  table_->setDelegate(std::weak_ptr<pf::TableViewDelegate>(me));
  // Editing mode is what brings out the reorder grips. Together with the editing style None, rows
  // can be moved but show no delete control of their own.
  table_->setEditing(true);
  table_->setAccessibilityIdentifier("edit.list");
  TradeCommonUtil::setExtraCellLineHidden(*table_);
  table_->setBackgroundColor(ColorHelper::getAllColors(0));
  addSubview(table_);
}

void PriceEditChooseView::layoutSubviews() {
  if (!table_) return;
  const pf::Rect frame{0, kTopBarHeight, bounds().width(), bounds().height() - 44};
  // An unchanged size leaves the table untouched. For a view 580 points high the table gets 536,
  // starting at 38.
  if (frame == tableFrame_) return;
  tableFrame_ = frame;
  table_->setFrame(tableFrame_);
}

void PriceEditChooseView::reloadEditTable(const Beans& list) {
  // The vector is copied but its beans are shared, so reordering here does not disturb the
  // caller's list. Ticks are kept: they go by key, and a key without a row matches nothing.
  dataList_ = list;
  if (table_) table_->reloadData();
}

int PriceEditChooseView::numberOfRowsInSection(pf::TableView& /*table*/, int /*section*/) {
  return static_cast<int>(dataList_.size());
}

float PriceEditChooseView::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
  return PriceEditChooseTableViewCell::kRowHeight;
}

std::shared_ptr<pf::TableViewCell> PriceEditChooseView::cellForRowAtIndexPath(pf::TableView& table,
                                                                              pf::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<PriceEditChooseTableViewCell>(
      table.dequeueReusableCell(PriceEditChooseTableViewCell::kIdentifier));
  if (!cell) cell = PriceEditChooseTableViewCell::loadFromNib();
  cell->setSelectionStyle(pf::TableViewCell::SelectionStyle::None);
  cell->setAccessoryType(pf::TableViewCell::AccessoryType::DisclosureIndicator);
  const auto row = static_cast<size_t>(indexPath.row);
  // A row outside the list still gets a cell, only without new content, because the table needs
  // one for any row it asks for.
  if (!dataList_.empty() && row < dataList_.size()) {
    cell->setEditChooseDelegate(
        std::weak_ptr<PriceEditChooseTableViewCellDelegate>(std::static_pointer_cast<PriceEditChooseView>(self())));
    cell->loadStk(dataList_[row], indexPath.row, allChecked_);
  }
  return cell;
}

void PriceEditChooseView::willDisplayCell(pf::TableView& /*table*/, pf::TableViewCell& tableCell,
                                          pf::IndexPath indexPath) {
  auto* cell = dynamic_cast<PriceEditChooseTableViewCell*>(&tableCell);
  if (!cell) return;
  // The whole row left of the grip starts a drag; the tick box lies over
  // that area and keeps its taps.
  cell->setReorderAreaFromLeftEdge(true);
  // A cell gets its box on first display and keeps it when reused, so the action is attached once
  // and a tap is not handled several times.
  if (!cell->checkBox()) {
    auto box = std::make_shared<pf::CheckBox>(pf::Rect{25, 10, 180, 30}, 2, allChecked_);
    box->addTarget<PriceEditChooseView>(
        std::static_pointer_cast<PriceEditChooseView>(self()),
        [](PriceEditChooseView& view, pf::Control& c) { view.checkBoxClick(static_cast<pf::CheckBox&>(c)); },
        pf::Control::ValueChanged);
    cell->setCheckBox(box);
    cell->addSubview(box);
  }
  cell->bringSubviewToFront(cell->checkBox().get());
  const auto row = static_cast<size_t>(indexPath.row);
  // The tick is looked up by key on each display. Without this a reused cell would carry over the
  // tick of the favourite it showed before.
  const bool ticked = row < dataList_.size() && ticked_.count(keyOf(*dataList_[row])) > 0;
  cell->checkBox()->setChecked(ticked);
  if (row < dataList_.size()) {
    cell->checkBox()->setAccessibilityIdentifier("edit.tick." + dataList_[row]->market() + dataList_[row]->stkCode());
  }
}

// The box does not know its row, so the visible cells are searched for the one holding this very
// object, and that cell's stkIndex gives the row. A box found in no visible cell changes nothing.
void PriceEditChooseView::checkBoxClick(pf::CheckBox& box) {
  for (const auto& cell : table_->visibleCells()) {
    auto row = std::dynamic_pointer_cast<PriceEditChooseTableViewCell>(cell);
    if (row && row->checkBox().get() == &box) {
      doPriceEditChooseTableViewCellDel(row->stkIndex(), box.isChecked());
      return;
    }
  }
}

void PriceEditChooseView::doPriceEditChooseTableViewCellDel(int32_t row, bool isSeleted) {
  if (row < 0 || static_cast<size_t>(row) >= dataList_.size()) return;
  // The row number is turned into a key at once, so later moves do not shift the tick to another
  // favourite.
  const std::string key = keyOf(*dataList_[static_cast<size_t>(row)]);
  if (isSeleted) {
    ticked_.insert(key);
  } else {
    ticked_.erase(key);
  }
}

// The target index counts the list with the moved row already taken out. In A B C D, moving 1 to 3
// gives A C D B, and moving 2 to 0 gives C A B D. After the erase, a target of size - 1 is the end
// position, which insert accepts.
void PriceEditChooseView::moveRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath from, pf::IndexPath to) {
  const auto size = static_cast<int>(dataList_.size());
  if (from.row < 0 || from.row >= size || to.row < 0 || to.row >= size) return;
  auto bean = dataList_[static_cast<size_t>(from.row)];
  dataList_.erase(dataList_.begin() + from.row);
  dataList_.insert(dataList_.begin() + to.row, bean);
}

// Removals go to the store one by one, from the last row up, while dataList_ stays unchanged so
// that the iterators remain valid. One refusal does not stop the rest.
void PriceEditChooseView::doDel() {
  bool refused = false;
  for (auto it = dataList_.rbegin(); it != dataList_.rend(); ++it) {
    const auto& bean = **it;
    if (!ticked_.count(keyOf(bean))) continue;
    auto entry = pool_->getStockByStkCode(bean.stkCode(), bean.market());
    VXSqlStatus removed;
    // changeFocus switches the mark over, so it may only be called for an entry that is marked; on
    // an unmarked one it would add the favourite instead.
    if (entry && entry->isOnFocus()) {
      removed = HQStockFocus::changeFocus(*entry);
    } else {
      // A favourite the pool does not know (or no longer marks) is removed
      // all the same: otherwise it could never be deleted.
      removed = HQStockFocus::removeFocus(bean.market(), bean.stkCode());
      // removeFocus receives just the market and code, so the pool entry's mark is cleared here,
      // and only once the removal succeeded.
      if (removed && entry) entry->onFocus = "";
    }
    refused = refused || !removed;
  }
  ticked_.clear();
  // The rows the store still holds: a removal it refused is told and the
  // row stays. A store that cannot be read tells no rows (it refused every
  // removal): the rows stay as they were shown.
  if (refused) PriceFavouriteNotice::show(HQStockFocus::kDeleteFailedText);
  // An empty result means the read failed, which differs from an empty list: the latter is taken
  // over and empties the table.
  if (auto stored = PriceChooseCach::instance()->readChooseHQ()) dataList_ = std::move(*stored);
  if (table_) table_->reloadData();
}

void PriceEditChooseView::doChangePosition() const {
  // The order the store holds, which is the order shown once the commit
  // stored it: an order the store refused must not reach the copy, whose
  // count would then claim it.
  HQStockFocus::copyFromStore();
}
