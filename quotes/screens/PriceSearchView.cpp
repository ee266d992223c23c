/*
 * Shows one list, dataList_, that is filled in two ways: from the codes of the stored history,
 * looked up again in the stock pool, or from the matches passed to refreshData. Each method that
 * changes the list reloads the table, which then asks back for the row count, the header and the
 * cells. isSearch_ starts false and refreshData sets it for good, which switches the header's
 * wording from history to matches. Choosing a row writes the history but leaves the list on show
 * as it is. Touches, scrolling and the add button are passed on to a delegate that is held weakly
 * and may be gone.
 */
#include "quotes/screens/PriceSearchView.h"

#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceSearchTableViewCell.h"
#include "store/StorageUtil.h"

std::shared_ptr<PriceSearchView> PriceSearchView::initWithFrame(const pf::Rect& frame) {
  // Two steps, because initTable takes shared pointers to the view from self(), and inside the
  // constructor no shared pointer owns the view yet. A view made by the constructor alone has no
  // table, hence the checks of table_ before each reload.
  auto view = std::make_shared<PriceSearchView>(frame);
  view->initTable();
  return view;
}

PriceSearchView::PriceSearchView(const pf::Rect& frame) : pf::View(frame) {
  setBackgroundColor(pf::Color::white());
  pool_ = _HQStockPool_::init();
}

void PriceSearchView::initTable() {
  table_ = std::make_shared<PriceTouchTableView>(bounds());
  table_->setBackgroundColor(pf::Color::white());
  // The view owns the table, so the table gets weak pointers back; strong ones would keep both
  // alive for ever.
  auto me = std::static_pointer_cast<PriceSearchView>(self());
  table_->setDelegate(std::weak_ptr<pf::TableViewDelegate>(me));
  table_->setDataSource(std::weak_ptr<pf::TableViewDataSource>(me));
  table_->setTouchDelegate(std::weak_ptr<PriceTouchTableViewDelegate>(me));
  table_->setAccessibilityIdentifier("search.list");
  TradeCommonUtil::setExtraCellLineHidden(*table_);
  addSubview(table_);
}

nlohmann::json PriceSearchView::readHistory() {
  nlohmann::json stored = StorageUtil::getItemByKey(kHistoryKey);
  // The stored item may be JSON text or already a JSON value; only text is parsed. The text
  // ["600000"] parses to an array, so the caller gets an empty object and can add members without
  // a check.
  nlohmann::json history = stored.is_string() ? TradeCommonUtil::parseJson(stored.get<std::string>()) : stored;
  return history.is_object() ? history : nlohmann::json::object();
}

void PriceSearchView::priceSearchViewWillAppear() {
  nlohmann::json stored = StorageUtil::getItemByKey(kHistoryKey);
  dataList_.clear();
  if (!stored.is_null()) {
    nlohmann::json history = readHistory();
    // A JSON object iterates in the order of its keys, so the history shows by code and not by
    // time of choosing. Only the code is looked up, never the stored name, and one code can give
    // several rows: 000001 gives both SH:000001 and SZ:000001.
    for (auto it = history.begin(); it != history.end(); ++it) {
      for (auto& stock : pool_->findStocksByWord(it.key())) dataList_.push_back(stock);
    }
  }
  if (table_) table_->reloadData();
}

void PriceSearchView::refreshData(std::vector<std::shared_ptr<_HQ_stock_base>> list) {
  dataList_ = std::move(list);
  isSearch_ = true;
  if (table_) table_->reloadData();
}

void PriceSearchView::doClearHis() {
  // isSearch_ stays as it is: called after a search, this leaves the header at "无相关股票", not at
  // "暂无历史记录".
  StorageUtil::removeItem(kHistoryKey);
  dataList_.clear();
  if (table_) table_->reloadData();
}

void PriceSearchView::doPackUpKeyBoard() {
  if (auto d = searchViewDelegate()) d->packUpkeyboard();
}

int PriceSearchView::numberOfRowsInSection(pf::TableView& /*table*/, int /*section*/) {
  return static_cast<int>(dataList_.size());
}

float PriceSearchView::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) {
  return PriceSearchTableViewCell::kRowHeight;
}

float PriceSearchView::heightForHeaderInSection(pf::TableView& /*table*/, int /*section*/) { return kHeaderHeight; }

std::shared_ptr<pf::View> PriceSearchView::viewForHeaderInSection(pf::TableView& table, int /*section*/) {
  const float w = table.bounds().width();
  const pf::Color blue = PriceCellStyle::color("#48679A");
  auto header = std::make_shared<pf::View>(pf::Rect{0, 0, w, kHeaderHeight});
  header->setBackgroundColor(PriceCellStyle::color("#EEF3FA"));
  // Each call builds a new header, so both members point at the newest one. At a width of 320 the
  // label spans 12 to 236 and the button 246.4 to 310.4.
  stateLabel_ = std::make_shared<pf::Label>(pf::Rect{12, 0, 0.7f * w, kHeaderHeight});
  stateLabel_->setFont(pf::Font::systemFont(15));
  stateLabel_->setTextColor(blue);
  stateLabel_->setBackgroundColor(pf::Color::clear());
  clearButton_ = pf::Button::make(pf::Button::Type::Custom, {0.77f * w, 5, 0.2f * w, 30});
  clearButton_->setTitle("清空");
  clearButton_->setTitleColor(blue, pf::Control::Normal);
  clearButton_->titleLabel()->setFont(pf::Font::systemFont(15));
  clearButton_->layer().borderWidth = 1;
  clearButton_->layer().borderColor = blue;
  clearButton_->setAccessibilityIdentifier("search.clear");
  clearButton_->addTarget<PriceSearchView>(
      std::static_pointer_cast<PriceSearchView>(self()), [](PriceSearchView& v, pf::Control&) { v.doClearHis(); },
      pf::Control::TouchUpInside);
  const bool rows = !dataList_.empty();
  if (!isSearch_) {
    stateLabel_->setText(rows ? "查询记录" : "暂无历史记录");
    // Only a history with rows can be cleared; matches never show the button.
    clearButton_->setHidden(!rows);
  } else {
    stateLabel_->setText(rows ? "相关股票" : "无相关股票");
    clearButton_->setHidden(true);
  }
  header->addSubview(stateLabel_);
  header->addSubview(clearButton_);
  return header;
}

std::shared_ptr<pf::TableViewCell> PriceSearchView::cellForRowAtIndexPath(pf::TableView& table,
                                                                          pf::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<PriceSearchTableViewCell>(
      table.dequeueReusableCell(PriceSearchTableViewCell::kIdentifier));
  if (!cell) cell = PriceSearchTableViewCell::loadFromNib();
  // Set on each pass, because loadFromNib makes a cell without a delegate.
  cell->setDelegate(std::weak_ptr<PriceSearchTableViewCellDelegate>(std::static_pointer_cast<PriceSearchView>(self())));
  if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < dataList_.size()) {
    cell->loadStk(dataList_[static_cast<size_t>(indexPath.row)]);
  }
  return cell;
}

void PriceSearchView::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
  // The negative row is ruled out first, since the cast to size_t would turn it into a huge
  // number.
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataList_.size()) return;
  auto stock = dataList_[static_cast<size_t>(indexPath.row)];
  if (!stock) return;
  auto bean = std::make_shared<_HQ_stock_info>();
  bean->setStkName(stock->stkName);
  bean->setStkCode(stock->stkCode);
  bean->setMarket(stock->market);
  bean->setType(stock->type);
  // The remaining figures of a new bean are 0 already.
  nlohmann::json history = readHistory();
  // The stored text is read afresh because dataList_ may hold matches instead of the history.
  // Choosing SZ:000001 after SH:000001 finds the code present and writes nothing.
  if (!history.contains(stock->stkCode)) {
    history[stock->stkCode] = stock->stkName;
    StorageUtil::setItemWithKey(kHistoryKey, TradeCommonUtil::stringify(history));
  }
  if (auto d = searchViewDelegate()) d->doPriceDetail(bean);
}

void PriceSearchView::scrollViewWillBeginDecelerating(pf::ScrollView& /*scrollView*/) { doPackUpKeyBoard(); }

void PriceSearchView::tableViewTouchesBegan(PriceTouchTableView& /*table*/, const pf::TouchSet& /*touches*/,
                                            const pf::Event& /*event*/) {
  doPackUpKeyBoard();
}

void PriceSearchView::priceSearchTableViewCellClickAdd(const std::shared_ptr<_HQ_stock_base>& stock) {
  if (auto d = searchViewDelegate()) d->priceSearchTableViewCellClickAdd(stock);
}
