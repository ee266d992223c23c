/*
 * Shows one sortable quote list with pull loading, whose data a delegate fetches. moduleType_ and
 * tableType_ together choose the column titles, the cell class and the way a row is filled. A tap
 * on the change column or a pull updates isDesc_ or curRows_ and then asks the delegate through
 * refreshhttpDataRowsOfPage. Beans given to reloadAllListDataList replace the whole list and end
 * the pull indicators. loadChildView builds the header and table; beans that come earlier are kept
 * and read once the table exists.
 */
#include "quotes/screens/PriceStockListView.h"

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/foundation/Device.h"
#include "platform/ui/TextLayout.h"
#include "quotes/screens/PriceBondCell.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceColumnBar.h"
#include "quotes/screens/PriceNewShareCell.h"
#include "quotes/screens/PriceOrderArrow.h"
#include "quotes/screens/PriceRowsOnce.h"
#include "quotes/screens/PriceSzShCell.h"
#include "widgets/UIScrollViewPullLoad.h"

namespace {

constexpr int kNameTag = 101;
constexpr int kPriceTag = 102;
constexpr int kChangeTag = 104;

// This one list keeps isDesc_ reversed against the order it requests; initWithFrame and
// refreshhttpDataRowsOfPage both take part in that.
bool isNewShareQuotes(int32_t moduleType, int32_t tableType) { return moduleType == 1 && tableType == 1; }

// The turnover ranking's rows show the turnover, and its column says so.
const char* changeColumnTitle(int32_t moduleType, int32_t tableType) {
  return moduleType == 0 && tableType == 3 ? "换手率" : "涨跌幅";
}

}  // namespace

std::shared_ptr<PriceStockListView> PriceStockListView::initWithFrame(const pf::Rect& frame, int32_t tableType,
                                                                      int32_t moduleType, bool isDesc) {
  auto view = std::make_shared<PriceStockListView>(frame);
  view->setBackgroundColor(pf::Color::white());
  view->tableType_ = tableType;
  view->moduleType_ = moduleType;
  view->isDesc_ = isDesc;
  view->curPage_ = 1;
  view->curRows_ = kRowsStep;
  if (isNewShareQuotes(moduleType, tableType)) {
    view->isNewMarket_ = true;
    // The arrow follows the reversed value and the request reverses it back: a caller's true is
    // stored as false, shows the up arrow, and is sent to the delegate as true.
    view->isDesc_ = !isDesc;
  }
  return view;
}

void PriceStockListView::loadChildView() {
  const float w = bounds().width(), h = bounds().height();
  headView_ = makeColumnBar(w, kHeaderHeight);

  // The shares 0.35, 0.30 and 0.35 add up to the full width, so a change to one needs a change to
  // another.
  auto column = [&](const std::string& title, float share, int tag) {
    return addColumnButton(*headView_, title, share * w, pf::Font::systemFont(16), tag);
  };
  column("名称代码", 0.35f, kNameTag);
  column(moduleType_ == 1 && tableType_ == 0 ? "发行价" : "当前价", 0.30f, kPriceTag);
  // The only column with an action; the other two are plain titles.
  changePercBut_ = column(changeColumnTitle(moduleType_, tableType_), 0.35f, kChangeTag);
  changePercBut_->setAccessibilityIdentifier("stocklist.sort");
  changePercBut_->addTarget<PriceStockListView>(
      std::static_pointer_cast<PriceStockListView>(self()),
      [](PriceStockListView& view, pf::Control& c) { view.updateOrder(static_cast<pf::Button&>(c)); },
      pf::Control::TouchUpInside);
  showOrderArrow(*changePercBut_);
  addSubview(headView_);

  table_ = std::make_shared<pf::TableView>(pf::Rect{0, kHeaderHeight, w, h - 44});
  table_->setAccessibilityIdentifier("stocklist.table");
  auto me = std::static_pointer_cast<PriceStockListView>(self());
  table_->setDataSource(me);
  // The table delegate first: the pull widget keeps the scroll delegate it
  // finds as the receiver of every scroll event.
  table_->setDelegate(me);
  UIScrollViewPullLoad::setPullDelegate(table_, me);
  // Pulling down and pulling up both end in scrollViewLoadWithState, told apart by its state.
  UIScrollViewPullLoad::setCanPullDown(table_, true);
  UIScrollViewPullLoad::setCanPullUp(table_, true);
  table_->setTableFooterView(std::make_shared<pf::View>());
  if (pf::Device::systemVersion() >= "7.0") table_->setSeparatorInset({});
  table_->setBackgroundColor(ColorHelper::getAllColors(0));
  addSubview(table_);
}

// Measures the title in the same 16-point font the header button uses; if the two differ, the
// arrow no longer sits right beside the text.
void PriceStockListView::showOrderArrow(pf::Button& button) {
  placeOrderArrow(button, ImageHelper::localImage(isDesc_ ? "arrow_down.png" : "arrow_up.png"),
                  pf::measureText(changeColumnTitle(moduleType_, tableType_), pf::Font::systemFont(16)).width);
}

// The order flips first, so that the arrow and the request both use the new one. The rows stay in
// their old order until new beans arrive.
void PriceStockListView::updateOrder(pf::Button& button) {
  isDesc_ = !isDesc_;
  for (const auto& view : headView_->subviews()) {
    auto other = std::dynamic_pointer_cast<pf::Button>(view);
    // Clears any arrow on the other columns, so only the tapped one carries it.
    if (other && other.get() != &button) other->setImage(nullptr);
  }
  showOrderArrow(button);
  refreshhttpDataRowsOfPage(curRows_, curPage_, isDesc_);
}

void PriceStockListView::reloadAllListDataList(std::vector<std::shared_ptr<HQNormalBean>> beans) {
  dataList_ = priceRowsOnce(std::move(beans));
  // An empty result leaves a failure label that is already showing in place.
  if (stateLabel_ && !dataList_.empty()) stateLabel_->setHidden(true);
  if (!table_) return;
  table_->reloadData();
  endLoading();
}

// Ends both directions, because the caller need not know which pull, if any, started the request.
// Before the table is built there is nothing to end.
void PriceStockListView::endLoading() {
  if (!table_) return;
  UIScrollViewPullLoad::stopLoadWithState(table_, 0);
  UIScrollViewPullLoad::stopLoadWithState(table_, 1);
}

void PriceStockListView::showLoadFailure() {
  // Rows already loaded stay in view, and the message appears only when the list would be blank.
  if (!dataList_.empty()) return;
  // Made on the first failure and then reused, hidden or shown; it is added after the table and so
  // lies over its top.
  if (!stateLabel_) {
    stateLabel_ = std::make_shared<pf::Label>(pf::Rect{0, kHeaderHeight, bounds().width(), 30});
    stateLabel_->setText(kFailedText);
    stateLabel_->setFont(pf::Font::systemFont(16));
    stateLabel_->setTextColor(PriceCellStyle::color("#8B8A89"));
    stateLabel_->setTextAlignment(pf::TextAlignment::Center);
    stateLabel_->setBackgroundColor(PriceCellStyle::color("#F9F9F9"));
    stateLabel_->setAccessibilityIdentifier("stocklist.failed");
    addSubview(stateLabel_);
  }
  stateLabel_->setHidden(false);
}

// Ignores its arguments and sends the members, so a caller must update curRows_ or isDesc_ before
// calling.
void PriceStockListView::refreshhttpDataRowsOfPage(int32_t /*rowsOfPage*/, int32_t /*curPage*/, bool /*isDesc*/) {
  if (auto delegate = refreshHttpDelegate()) {
    delegate->againHttpRequestDataWithType(tableType_, isNewMarket_ ? !isDesc_ : isDesc_, curRows_, curPage_);
  }
}

void PriceStockListView::scrollViewLoadWithState(pf::ScrollView& /*scrollView*/, int state) {
  // State 0 asks for more rows by enlarging the request, not by turning the page: the next result
  // holds the old rows and the new ones, which suits a list that is replaced whole. Another state
  // repeats the request at its present size.
  if (state == 0) curRows_ += kRowsStep;
  refreshhttpDataRowsOfPage(curRows_, curPage_, isDesc_);
}

int PriceStockListView::numberOfRowsInSection(pf::TableView& /*table*/, int /*section*/) {
  return static_cast<int>(dataList_.size());
}

// The flow tables exist only in module 0, so the same tableType_ in another module is an ordinary
// list.
bool PriceStockListView::isFlowsKind() const {
  return moduleType_ == 0 && (tableType_ == PriceSzShCell::kInflowTable || tableType_ == PriceSzShCell::kOutflowTable);
}

// All three classes share kCellIdentifier, so a dequeued cell may be of a class made for an
// earlier module if moduleType_ changes after rows exist. Modules other than 1 and 2 get
// PriceSzShCell.
std::shared_ptr<pf::TableViewCell> PriceStockListView::creatTableCell(int32_t moduleType) {
  if (moduleType == 1) return std::make_shared<PriceNewShareCell>(pf::TableViewCell::Style::Default, kCellIdentifier);
  if (moduleType == 2) return std::make_shared<PriceBondCell>(pf::TableViewCell::Style::Default, kCellIdentifier);
  return std::make_shared<PriceSzShCell>(pf::TableViewCell::Style::Default, kCellIdentifier);
}

// Chooses by the cell's actual class as well as the table kind, trying the flows and calendar rows
// before the general one. A cell of no known class is left unfilled.
void PriceStockListView::fill(pf::TableViewCell& cell, const HQNormalBean& bean, bool calendar) const {
  if (auto flows = dynamic_cast<PriceSzShCell*>(&cell); flows && isFlowsKind()) {
    flows->setDataToFlowsCell(bean, tableType_);
  } else if (auto newShare = dynamic_cast<PriceNewShareCell*>(&cell); newShare && calendar) {
    newShare->drawNewShareDateStockCell(bean, tableType_);
  } else if (auto row = dynamic_cast<PriceNormalCell*>(&cell)) {
    row->setDataToAllStockCell(bean, tableType_);
  }
}

std::shared_ptr<pf::TableViewCell> PriceStockListView::cellForRowAtIndexPath(pf::TableView& table,
                                                                             pf::IndexPath indexPath) {
  // The calendar row lays itself out when filled.
  const bool calendar = moduleType_ == 1 && tableType_ == PriceNewShareCell::kCalendarTable;
  auto cell = table.dequeueReusableCell(kCellIdentifier);
  if (!cell) {
    cell = creatTableCell(moduleType_);
    // Sized before its columns are drawn. They are drawn once, when the cell is created; a reused
    // cell is only filled again.
    cell->setFrame({0, 0, table.bounds().width(), kRowHeight});
    cell->setSelectionStyle(pf::TableViewCell::SelectionStyle::None);
    auto flows = std::dynamic_pointer_cast<PriceSzShCell>(cell);
    if (flows && isFlowsKind()) {
      flows->drawFlowsCell();
    } else if (auto row = std::dynamic_pointer_cast<PriceNormalCell>(cell); row && !calendar) {
      row->drawAllStockCell();
    }
  }
  // A row outside the list or a null bean skips the filling and still returns a cell, which the
  // table needs.
  if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < dataList_.size()) {
    if (const auto& bean = dataList_[static_cast<size_t>(indexPath.row)]) fill(*cell, *bean, calendar);
  }
  // Set on each use, since a reused cell still carries the identifier of its earlier row.
  cell->setAccessibilityIdentifier("stocklist.row." + std::to_string(indexPath.row));
  return cell;
}

void PriceStockListView::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
  // Ignores a tap on a row that the current list no longer has.
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataList_.size()) return;
  if (auto delegate = refreshHttpDelegate())
    delegate->doStockDetail(dataList_[static_cast<size_t>(indexPath.row)], tableType_);
}
