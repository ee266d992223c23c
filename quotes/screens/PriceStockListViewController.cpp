/*
 * Carries one ranked list from request to rows. The family and kind stored by init pick the title
 * and the service call, and the service answers through the reply handlers at the end. Those go
 * through takeReply to listReply, which hands rows to the list view or, on failure, shows the
 * failure line and schedules another try. The list view calls back for a new order, more rows or a
 * tapped row. Order, row count and page are kept here so that a refresh or retry repeats the last
 * request. init must run before the view loads, because requests go through service_.
 */
#include "quotes/screens/PriceStockListViewController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "quotes/screens/PriceNewShareCell.h"
#include "quotes/screens/PriceStockDetailPush.h"
#include "widgets/QuoteText.h"
#include "widgets/UINavigationItemCustomBarButtonItem.h"

namespace {

using Bar = UINavigationItemCustomBarButtonItem;

// The test sees these go out as the request's sort parameter ("1" or "8") and, for the turnover
// ranking, its type parameter.
constexpr int32_t kChangeSort = 1;
constexpr int32_t kTurnoverSort = 8;
constexpr const char* kTurnoverTypes = "0:1:2:9:10:18";

}  // namespace

// The kind indexes its family's titles, so the order of each array has to match the kind numbers
// used in the request switches. Kind 0 of family 0 is an empty placeholder that keeps the gainers
// at 1. Kind 4 of family 0 is past the four entries and gives "".
std::string PriceStockListViewController::titleOf(int32_t moduleType, int32_t tableType) {
  static const char* const kSzSh[] = {"", "领涨股", "领跌股", "换手率"};
  static const char* const kNewShares[] = {"新股日历", "新股行情"};
  static const char* const kBonds[] = {"可转债", "国债", "企债", "回购"};
  auto pick = [tableType](const auto& titles) -> std::string {
    const auto n = static_cast<int32_t>(std::size(titles));
    return tableType >= 0 && tableType < n ? titles[tableType] : "";
  };
  switch (moduleType) {
    case 0:
      return pick(kSzSh);
    case 1:
      return pick(kNewShares);
    case 2:
      return pick(kBonds);
    default:
      return "";
  }
}

// Uses the new-share cell's own formula, so the sort key here cannot drift from it. A price of 15
// over an issue price of 10 gives 50.
float PriceStockListViewController::totalChangeOf(float curPri, float issuePrice) {
  return PriceNewShareCell::riseSinceIssue(curPri, issuePrice);
}

void PriceStockListViewController::init(std::shared_ptr<AppContextImpl> context, int32_t tableType,
                                        int32_t moduleType) {
  PriceBaseViewController::init(std::move(context));
  tableType_ = tableType;
  moduleType_ = moduleType;
  // False for the losers, whose first request therefore asks for ascending order, and for the
  // new-share quotes, where it drives the local sort instead of the request. The other kinds that
  // have a list start descending.
  isDesc_ = !((moduleType == 0 && (tableType == 2 || tableType == 6)) || (moduleType == 1 && tableType == 1));
  // The service gets a weak reference back to the screen, since the screen owns the service and a
  // strong one would keep both alive.
  service_ = std::make_shared<_HQDataService_>(weakSelfAs<_HQDataService_delegate>());
  curRows_ = PriceStockListView::kRowsStep;
  curPage_ = 1;
}

// The first request goes out last, when the list view is in place to take the rows or the failure
// line. The list view reaches the screen through a weak delegate, because the screen owns the
// view.
void PriceStockListViewController::viewDidLoad() {
  PriceBaseViewController::viewDidLoad();
  const pf::Rect content = contentFrame();
  stockListView_ = PriceStockListView::initWithFrame({0, 0, content.width(), content.height() + 44}, tableType_,
                                                     moduleType_, isDesc_);
  stockListView_->loadChildView();
  stockListView_->setRefreshHttpDelegate(weakSelfAs<_PriceStockListRefreshData_Delegate>());
  contentView()->addSubview(stockListView_);
  addNavigationBar();
  loadHttpDatawithType(tableType_, isDesc_, curRows_, curPage_);
}

// The loading listener registered here is cancelled in viewWillDisappear, so the two must stay
// paired.
void PriceStockListViewController::viewWillAppear(bool animated) {
  PriceBaseViewController::viewWillAppear(animated);
  // The column bar starts below the navigation bar, not under it.
  adjustContentInsetForBars();
  showTabBar(false);
  registerNavLoadingListener();
  // Back from a detail after a failure: ask again at once.
  if (failed_) RefreshAction();
}

// Stops the running request and the pending retry together: with only the request cancelled, a
// screen out of view would still ask again when the wait ran out. The null checks cover a screen
// that was never initialised or loaded.
void PriceStockListViewController::viewWillDisappear(bool animated) {
  PriceBaseViewController::viewWillDisappear(animated);
  cancelNavLoadingListener();
  if (service_) service_->cancelAll();
  retry_.cancel();
  // The cancelled request never answers: a pull it was loading for ends
  // here rather than turning until the screen is shown again.
  if (stockListView_) stockListView_->endLoading();
}

void PriceStockListViewController::addNavigationBar() {
  auto self = selfAs<PriceStockListViewController>();
  auto item = navigationItem();
  Bar::setLeftItemWithTarget(*item, widgets::bindAction(self, &PriceStockListViewController::doBack), "back_vx.png",
                             -11);
  Bar::setRightItemWithTarget(*item, widgets::bindAction(self, &PriceStockListViewController::RefreshAction),
                              "but_refresh.png", -5);
}

// A kind without a title leaves the navigation item as it was instead of setting an empty title.
void PriceStockListViewController::setNavigationTitle() {
  const std::string title = titleOf(moduleType_, tableType_);
  if (!title.empty()) Bar::setNewTitle(*navigationItem(), title);
}

// The order is stored here, so a later RefreshAction or retry repeats the order last asked for.
// The new-share reply handler also reads it to sort, so it must be in place before that reply is
// handled.
void PriceStockListViewController::loadHttpDatawithType(int32_t /*tableType*/, bool isDesc, int32_t rowOfPage,
                                                        int32_t curPage) {
  showNavLoading(true);
  switch (moduleType_) {
    case 0:
      requestSzShIsDesc(isDesc, rowOfPage, curPage);
      break;
    case 1:
      requestNewShareIsDesc(isDesc, rowOfPage, curPage);
      break;
    case 2:
      requestBondIsDesc(isDesc, rowOfPage, curPage);
      break;
    default:
      break;
  }
  isDesc_ = isDesc;
  isLoadingHttp_ = true;
}

void PriceStockListViewController::requestSzShIsDesc(bool isDesc, int32_t rowOfPage, int32_t curPage) {
  setNavigationTitle();
  switch (tableType_) {
    case 1:
      service_->getPriceUpStockPlateByOrder(kChangeSort, isDesc, rowOfPage, curPage);
      break;
    case 2:
      service_->getPriceUpStockPlateByOrder_NO(kChangeSort, isDesc, rowOfPage, curPage);
      break;
    case 3:
      service_->getStocksSortByHuanShou(kTurnoverSort, isDesc, rowOfPage, curPage, kTurnoverTypes);
      break;
    default:
      break;
  }
}

// The calendar takes neither order nor paging. The quotes send the order as false whatever the
// caller wants; the wanted order takes effect through isDesc_ when the reply is sorted.
void PriceStockListViewController::requestNewShareIsDesc(bool /*isDesc*/, int32_t rowOfPage, int32_t curPage) {
  setNavigationTitle();
  if (tableType_ == 0) {
    service_->getNewShareDateData();
  } else if (tableType_ == 1) {
    // The server keeps its own order; the rows are sorted here.
    service_->getNewShareHQDataByOrder_NO(kChangeSort, false, rowOfPage, curPage);
  }
}

// Pair kinds and calls by the type that is sent, not by the words in the method names: the test
// expects types 23, 21, 22 and 24 for kinds 0 to 3, in step with the titles in titleOf.
void PriceStockListViewController::requestBondIsDesc(bool isDesc, int32_t rowOfPage, int32_t curPage) {
  setNavigationTitle();
  switch (tableType_) {
    case 0:
      service_->getPricebondViewWithListOfTypeEnterpriseBondsByOrder(kChangeSort, isDesc, rowOfPage, curPage);
      break;
    case 1:
      service_->getPricebondViewWithListOfTypeConvertibleBondsByOrder(kChangeSort, isDesc, rowOfPage, curPage);
      break;
    case 2:
      service_->getPricebondViewWithListOfTypeNationalDebtByOrder(kChangeSort, isDesc, rowOfPage, curPage);
      break;
    case 3:
      service_->getPricebondViewWithListOfTypeBuyBackByOrder(kChangeSort, isDesc, rowOfPage, curPage);
      break;
    default:
      break;
  }
}

// Stops the running request before sending the new one, so an older reply with fewer rows cannot
// replace the newer list. The count is stored too: after a pull-up to 40 rows, the refresh button
// asks for 40 again.
void PriceStockListViewController::againHttpRequestDataWithType(int32_t /*tableType*/, bool isDesc, int32_t rowsOfPage,
                                                                int32_t curPage) {
  if (isLoadingHttp_) {
    service_->cancelAll();
    isLoadingHttp_ = false;
  }
  curRows_ = rowsOfPage;
  curPage_ = curPage;
  loadHttpDatawithType(tableType_, isDesc, curRows_, curPage);
  isLoadingHttp_ = true;
  showNavLoading(true);
}

// Shared by the refresh button, the retry and the return to a failed screen. The cancel has to
// come first, because the request queue drops a duplicate of one still running.
void PriceStockListViewController::RefreshAction() {
  if (isLoadingHttp_) service_->cancelAll();
  doRefresh();
}

void PriceStockListViewController::doRefresh() {
  loadHttpDatawithType(tableType_, isDesc_, curRows_, curPage_);
  showNavLoading(true);
}

void PriceStockListViewController::doBack() {
  if (isLoadingHttp_) service_->cancelAll();
  if (auto navigation = navigationController()) navigation->popViewController(true);
}

// Quotes open as they are. Calendar and money-flow rows are not quotes, so a bare quote with just
// name, code and market is built for the detail screen. A calendar row flagged "0" opens nothing,
// and neither does a null bean, since all the casts then yield null.
void PriceStockListViewController::doStockDetail(const std::shared_ptr<HQNormalBean>& bean, int32_t /*tableType*/) {
  if (std::dynamic_pointer_cast<_HQ_stock_info>(bean)) {
    pushStockDetail(*this, appContext(), bean);
    return;
  }
  auto calendar = std::dynamic_pointer_cast<_NewShareDate_info_>(bean);
  if (calendar && calendar->stkFlag() == "0") return;
  if (calendar || std::dynamic_pointer_cast<_HQ_Flows_info_>(bean)) {
    auto quote = std::make_shared<_HQ_stock_info>();
    quote->setStkName(bean->stkName());
    quote->setStkCode(bean->stkCode());
    quote->setMarket(bean->stkMarket());
    pushStockDetail(*this, appContext(), quote);
  }
}

// Only a reply with rows clears isLoadingHttp_. After a failed or empty one it stays true, so the
// next refresh cancels before it asks. Any success, even an empty one, resets the backoff;
// failures in a row wait 5, 10, 20, 40 and then 60 seconds.
void PriceStockListViewController::listReply(bool suc, std::vector<std::shared_ptr<HQNormalBean>> beans,
                                             const std::string& errorMsg) {
  failed_ = !suc;
  if (!suc) {
    pf::log("请求行情失败:" + errorMsg);
    if (stockListView_) {
      stockListView_->endLoading();
      stockListView_->showLoadFailure();
    }
    retry_.schedule<PriceStockListViewController>(selfAs<PriceStockListViewController>(),
                                                  [](PriceStockListViewController& screen) { screen.RefreshAction(); });
  } else {
    retry_.reset();
    if (!beans.empty()) {
      if (stockListView_) stockListView_->reloadAllListDataList(std::move(beans));
      isLoadingHttp_ = false;
    } else if (stockListView_) {
      stockListView_->endLoading();
    }
  }
  showNavLoading(false);
}

void PriceStockListViewController::hqDataServiceSucUpStockListData(bool suc, const StockInfos& data,
                                                                   const std::string& errorMsg) {
  takeReply(suc, data, errorMsg);
}
void PriceStockListViewController::hqDataServiceSucDownStockListData(bool suc, const StockInfos& data,
                                                                     const std::string& errorMsg) {
  takeReply(suc, data, errorMsg);
}
void PriceStockListViewController::hqDataServiceSucStkSortDataHS(bool suc, const StockInfos& data,
                                                                 const std::string& errorMsg) {
  takeReply(suc, data, errorMsg);
}
// Calendar beans are not quotes, so takeReply passes them on without the step that drops changes
// before the first trade.
void PriceStockListViewController::hqDataServiceSucNewShareDateListData(
    bool suc, const std::vector<std::shared_ptr<_NewShareDate_info_>>& data, const std::string& errorMsg) {
  takeReply(suc, data, errorMsg);
}
// The suffix is the bond type of the request: 21 answers kind 1, 22 kind 2, 23 kind 0 and 24 kind
// 3.
void PriceStockListViewController::hqDataServiceSucBondListData_21(bool suc, const StockInfos& data,
                                                                   const std::string& errorMsg) {
  takeReply(suc, data, errorMsg);
}
void PriceStockListViewController::hqDataServiceSucBondListData_22(bool suc, const StockInfos& data,
                                                                   const std::string& errorMsg) {
  takeReply(suc, data, errorMsg);
}
void PriceStockListViewController::hqDataServiceSucBondListData_23(bool suc, const StockInfos& data,
                                                                   const std::string& errorMsg) {
  takeReply(suc, data, errorMsg);
}
void PriceStockListViewController::hqDataServiceSucBondListData_24(bool suc, const StockInfos& data,
                                                                   const std::string& errorMsg) {
  takeReply(suc, data, errorMsg);
}

// Writes the rise into the shared beans, then sorts a copy of the pointers, so the caller's vector
// keeps its order. The flag reads the other way round here: with isDesc_ false, rises of 50, 0,
// 200 and -10 come out as 200, 50, 0, -10. The stable sort leaves equal rises in the server's
// order.
void PriceStockListViewController::hqDataServiceSucNewShareHQListData(bool suc, const StockInfos& data,
                                                                      const std::string& errorMsg) {
  for (const auto& bean : data) bean->setTotalChange(totalChangeOf(bean->curPri(), bean->MarketCurPri()));
  StockInfos sorted = data;
  std::stable_sort(sorted.begin(), sorted.end(), [this](const auto& a, const auto& b) {
    return QuoteText::sortsBefore(a->totalChange(), b->totalChange(), isDesc_);
  });
  takeReply(suc, sorted, errorMsg);
}
