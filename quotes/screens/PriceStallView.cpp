/*
 * Shows order-book levels and trades in one table view, with fivetype_ deciding at each data
 * source call which of the two a row holds. loadTradeInfo and fiveCountOfDealDetail store what
 * they are given even before the table exists, and reload it only once the first layoutSubviews
 * has built it. Tab changes, taps on the list and the first layout all go through
 * selectTimeAndKline, which updates the state before it reloads. Both kinds of row share lastpri_
 * for colouring and the type in priceInfo_ for decimals.
 */
#include "quotes/screens/PriceStallView.h"

#include "Classes/AppEgine/Core/Other/NumberText.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/foundation/Device.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceStallTableViewCell.h"

// The hide button's action is attached here because it needs a weak pointer to the finished panel,
// which the constructor cannot give. A strong capture would make a cycle, as the panel owns the
// button and the button keeps the action.
std::shared_ptr<PriceStallView> PriceStallView::initWithFrame(const pf::Rect& frame,
                                                              std::weak_ptr<PriceStallView_Delegate> delegate,
                                                              std::shared_ptr<_HQ_stock_info> priceInfo,
                                                              float lastPri) {
  auto panel = std::make_shared<PriceStallView>(frame, std::move(delegate), std::move(priceInfo), lastPri);
  std::weak_ptr<PriceStallView> weak = panel;
  panel->hideBut_->addAction(
      [weak](pf::Control& button) {
        if (auto self = weak.lock()) self->hidbutAction(static_cast<pf::Button&>(button));
      },
      pf::Control::TouchUpInside);
  return panel;
}

PriceStallView::PriceStallView(const pf::Rect& frame, std::weak_ptr<PriceStallView_Delegate> delegate,
                               std::shared_ptr<_HQ_stock_info> priceInfo, float lastPri)
    : pf::View(frame), priceInfo_(std::move(priceInfo)), stallView_Delegate_(std::move(delegate)), lastpri_(lastPri) {
  setBackgroundColor(pf::Color::clear());
  // Starts 15 points in, which leaves the left strip free for the hide button.
  view_ = std::make_shared<pf::View>(pf::Rect{15, frame.y(), frame.width(), frame.height()});
  addSubview(view_);
  // Centred vertically at 30 points high: a panel 180 high puts it at y 75.
  hideBut_ = std::make_shared<pf::Button>(pf::Button::Type::Custom, pf::Rect{0, frame.height() / 2 - 15, 15, 30});
  // Tag 0 means the panel is out and the next tap hides it; hidbutAction flips the tag and relies
  // on this start value.
  hideBut_->setTag(0);
  hideBut_->setImage(pf::Image::named("but_hide.png"));
  hideBut_->setAccessibilityIdentifier("stall.hide");
  addSubview(hideBut_);
}

void PriceStallView::buildTabsAndList() {
  auto self = std::static_pointer_cast<PriceStallView>(pf::View::self());
  // Ten rows of kRowHeight 15 fill the 150 points exactly, below the 30-point tabs.
  table_ = std::make_shared<pf::TableView>(pf::Rect{0, 30, 120, 150});
  table_->setDataSource(self);
  table_->setDelegate(self);
  if (pf::Device::systemVersion() >= "7.0") table_->setSeparatorInset({});
  table_->setSeparatorStyle(pf::TableView::SeparatorStyle::None);
  // The ten levels fit without scrolling; selectTimeAndKline turns scrolling on for the trades,
  // which can be longer.
  table_->setScrollEnabled(false);
  table_->setAccessibilityIdentifier("stall.list");
  // Lies at y 75, between the fifth ask row and the first bid row. It belongs to the order book
  // alone, so selectTimeAndKline hides it over the trades.
  lineView_ = std::make_shared<pf::View>(pf::Rect{0, 150 / 2.0f, 120, 0.5f});
  lineView_->setBackgroundColor(pf::Color::gray());
  table_->addSubview(lineView_);
  auto tap = std::make_shared<pf::TapGestureRecognizer>();
  tap->addTarget<PriceStallView>(self, [](PriceStallView& panel, pf::GestureRecognizer& r) { panel.changeHmseg(r); });
  table_->addGestureRecognizer(tap);
  view_->addSubview(table_);

  tableSeg_ = std::make_shared<pf::SegmentedControl>(std::vector<std::string>{"盘口", "明细"}, pf::Rect{0, 0, 120, 30});
  tableSeg_->setSelectionStyle(pf::SegmentedControl::SelectionStyle::Stripe);
  tableSeg_->setBackgroundColor(PriceCellStyle::color("#0F85CC"));
  tableSeg_->setTitleColor(pf::Color::gray());
  tableSeg_->setTitleFont(pf::Font::boldSystemFont(12));
  tableSeg_->setSelectedTitleColor(PriceCellStyle::color("#ffffff"));
  tableSeg_->setSelectionIndicatorHeight(2);
  tableSeg_->setSelectionIndicatorLocation(pf::SegmentedControl::IndicatorLocation::Top);
  tableSeg_->setSelectionIndicatorColor(PriceCellStyle::color("#ffffff"));
  tableSeg_->layer().borderWidth = 0.5f;
  tableSeg_->layer().borderColor = PriceCellStyle::color("#DDE2EA");
  tableSeg_->setTag(kTabsTag);
  tableSeg_->setAccessibilityIdentifier("stall.tabs");
  tableSeg_->addTarget<PriceStallView>(
      self,
      [](PriceStallView& panel, pf::Control& c) {
        panel.selectTimeAndKline(static_cast<pf::SegmentedControl&>(c).selectedSegmentIndex());
      },
      pf::Control::ValueChanged);
  view_->addSubview(tableSeg_);
}

void PriceStallView::layoutSubviews() {
  pf::View::layoutSubviews();
  // Built once, on the order book; later passes keep the tab the person
  // chose (a refresh lays the panel out again).
  if (table_) return;
  buildTabsAndList();
  tableSeg_->setSelectedSegmentIndex(0);
  selectTimeAndKline(0);
}

// Each array holds five prices at 0 to 4, then five volumes at 5 to 9, so level n has its price at
// n - 1 and its volume at n + 4. cellForRowAtIndexPath depends on this layout.
void PriceStallView::loadTradeInfo(const _HQ_trade_info& info, float lastPri) {
  lastpri_ = lastPri;
  // Kept whichever tab is shown, so the order book is current when chosen.
  buyArray_ = {info.buy1,      info.buy2,      info.buy3,      info.buy4,      info.buy5,
               info.buy1Count, info.buy2Count, info.buy3Count, info.buy4Count, info.buy5Count};
  sellArray_ = {info.sell1,      info.sell2,      info.sell3,      info.sell4,      info.sell5,
                info.sell1Count, info.sell2Count, info.sell3Count, info.sell4Count, info.sell5Count};
  if (table_) table_->reloadData();
}

void PriceStallView::fiveCountOfDealDetail(const std::vector<_HQ_trade_his>& trades,
                                           std::shared_ptr<_HQ_stock_info> priceInfo) {
  // Kept whichever tab is shown, so "明细" shows the last trades at once.
  saledArray_ = trades;
  // A null stock keeps the previous one, so the rows still have a type to format by.
  if (priceInfo) priceInfo_ = std::move(priceInfo);
  if (!table_) return;
  // The newest trade stays in sight unless the person scrolled back to
  // older ones, where a refresh leaves them.
  const bool followNewest = fivetype_ != 1 || isScrolledToEnd();
  // The scroll position has to be judged before this reload: going from 40 to 42 trades moves the
  // end from 450 to 480, and a list resting at 450 would then look scrolled back.
  table_->reloadData();
  if (fivetype_ == 1 && followNewest) scrollToLastRow();
}

// Allows one point of rounding. A list shorter than the table counts as at its end: three trades
// give 45 - 150 = -105, and offset 0 lies beyond that.
bool PriceStallView::isScrolledToEnd() const {
  const float end = table_->contentSize().height - table_->bounds().height();
  return table_->contentOffset().y >= end - 1;
}

void PriceStallView::updateStockType(const std::string& type) {
  // Writes into the shared stock object itself, so other holders of the same pointer see the new
  // type too.
  if (priceInfo_) priceInfo_->setType(type);
  if (table_) table_->reloadData();
}

void PriceStallView::scrollToLastRow() {
  const int rows = table_->numberOfRowsInSection(0);
  if (rows > 0) table_->scrollToRowAtIndexPath({0, rows - 1}, pf::TableView::ScrollPosition::Bottom, false);
}

// An index other than 1 shows the order book, while HMseg_Index_ keeps the index as passed. Before
// the table is built the call does nothing, and the first layout then picks tab 0.
void PriceStallView::selectTimeAndKline(int32_t index) {
  if (!table_) return;
  // Set before the reload, because the row count and the cells both read it.
  fivetype_ = index == 1 ? 1 : 0;
  lineView_->setHidden(fivetype_ == 1);
  table_->setScrollEnabled(fivetype_ == 1);
  HMseg_Index_ = index;
  table_->reloadData();
  if (fivetype_ == 1) {
    scrollToLastRow();
  } else {
    // The ten levels fill the list: back to its top after the longer details.
    table_->setContentOffset({0, 0});
  }
}

void PriceStallView::changeHmseg(pf::GestureRecognizer& /*recognizer*/) {
  const int32_t current = HMseg_Index_ >= 1 ? 1 : 0;
  // Records the direction of the switch: true when going back from the trades to the order book,
  // false the other way.
  isLeft_ = current >= 1;
  const int32_t next = isLeft_ ? current - 1 : current + 1;
  if (tableSeg_) tableSeg_->setSelectedSegmentIndex(next);
  selectTimeAndKline(next);
}

// Image, tag and isHide_ change before the delegate is called, so the host sees the new state;
// without a host they still change.
void PriceStallView::hidbutAction(pf::Button& button) {
  const int tag = button.tag();
  isHide_ = tag == 0;
  button.setImage(pf::Image::named(tag == 0 ? "but_show.png" : "but_hide.png"));
  button.setTag(tag == 0 ? 1 : 0);
  if (auto delegate = stallView_Delegate()) delegate->doHideAndShowStall(button, isHide_);
}

int PriceStallView::numberOfRowsInSection(pf::TableView& /*table*/, int /*section*/) {
  if (fivetype_ == 1 && !saledArray_.empty()) return static_cast<int>(saledArray_.size());
  // The order book has ten rows, and so do the trades while none are stored, filled with
  // placeholders.
  return 10;
}

std::shared_ptr<pf::TableViewCell> PriceStallView::cellForRowAtIndexPath(pf::TableView& table,
                                                                         pf::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<PriceStallTableViewCell>(
      table.dequeueReusableCell(PriceStallTableViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<PriceStallTableViewCell>();
  cell->setSelectionStyle(pf::TableViewCell::SelectionStyle::None);
  if (!priceInfo_) return cell;
  const std::string type = priceInfo_->type();
  const int r = indexPath.row;
  if (fivetype_ != 1) {
    PriceStallRow row;
    // Asks run downwards from the fifth level: row 0 is 卖5 with price index 4 and volume index 9,
    // row 4 is 卖1 with indexes 0 and 5. Bids run from the first level: row 7 is 买3 with indexes 2
    // and 7.
    if (r < 5) {
      row.label = "卖" + std::to_string(5 - r);
      // The array is empty until the first loadTradeInfo; price and volume then stay 0, which the
      // cell shows as "--".
      if (sellArray_.size() == 10) {
        row.price = sellArray_[static_cast<size_t>(4 - r)];
        row.volume = sellArray_[static_cast<size_t>(9 - r)];
      }
    } else {
      row.label = "买" + std::to_string(r - 4);
      if (buyArray_.size() == 10) {
        row.price = buyArray_[static_cast<size_t>(r - 5)];
        row.volume = buyArray_[static_cast<size_t>(r)];
      }
    }
    cell->drawCellWithdata(row, lastpri_, type);
    return cell;
  }
  // Covers the placeholder rows and a row beyond the stored trades. The empty flag is neither buy
  // nor sell and leaves the marker out.
  if (saledArray_.empty() || r < 0 || static_cast<size_t>(r) >= saledArray_.size()) {
    cell->drawDealDetailCellWithdata({"--", "--", "--"}, lastpri_, type, "");
    return cell;
  }
  const _HQ_trade_his& trade = saledArray_[static_cast<size_t>(r)];
  // The price as received: the cell gives it the decimals of the stock's
  // type (three for a Hong Kong stock).
  cell->drawDealDetailCellWithdata({StringHelper::timeFormatted(trade.minute), NumberText::shortest(trade.pri),
                                    TradeCommonUtil::newFloat(trade.count, 0)},
                                   lastpri_, type, trade.flag);
  return cell;
}
