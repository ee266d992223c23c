/*
 * Shows the member stocks of one sector and asks for them again on a pull or a refresh. Each of
 * these paths ends in loadBKStockList, which remembers the order and asks page 1 with a row count;
 * the reply comes back through the delegate method, which passes the rows or the failure to the
 * list view. Both init and setData have to run before the view loads, because loading reads the
 * sector's name for the title and sends the first request.
 */
#include "quotes/screens/PricePlateStockListController.h"

#include "platform/ui/NavigationController.h"
#include "quotes/screens/PriceStockDetailPush.h"
#include "widgets/UINavigationItemCustomBarButtonItem.h"

namespace {

using PlateStockBar = UINavigationItemCustomBarButtonItem;

constexpr int32_t kPlateStockListControllerChangeSort = 1;

}  // namespace

void PricePlateStockListController::init(std::shared_ptr<AppContextImpl> context) {
  PriceBaseViewController::init(std::move(context));
  // The service is given a weak reference, so screen and service do not keep each other alive.
  service_ = std::make_shared<_HQDataService_>(weakSelfAs<_HQDataService_delegate>());
  curHttp_rows_ = kFirstRows;
  isDesc_ = true;
}

void PricePlateStockListController::viewDidLoad() {
  PriceBaseViewController::viewDidLoad();
  auto self = selfAs<PricePlateStockListController>();
  auto item = navigationItem();
  PlateStockBar::setNewTitle(*item, data_ ? data_->BKName() : "");
  PlateStockBar::setLeftItemWithTarget(*item, widgets::bindAction(self, &PricePlateStockListController::doBack),
                                       "back_vx.png", -11);
  PlateStockBar::setRightItemWithTarget(*item, widgets::bindAction(self, &PricePlateStockListController::doRefresh),
                                        "but_refresh.png", -5);
  const pf::Rect content = contentFrame();
  plateStockListView_ = PricePlateListView::initWithFrame<PricePlatStockListView>(
      {0, 0, content.width(), content.height() + 44}, weakSelfAs<PullUpDownDelegate>());
  contentView()->addSubview(plateStockListView_);
  contentView()->setBackgroundColor(pf::Color::white());
  // Comes last, so the list view is in place whenever the reply arrives.
  loadBKStockList(kFirstRows, true);
}

void PricePlateStockListController::viewWillAppear(bool animated) {
  PriceBaseViewController::viewWillAppear(animated);
  // The column bar starts below the navigation bar, not under it.
  adjustContentInsetForBars();
  showTabBar(false);
  registerNavLoadingListener();
}

void PricePlateStockListController::viewWillDisappear(bool animated) {
  PriceBaseViewController::viewWillDisappear(animated);
  if (service_) service_->cancelAll();
  cancelNavLoadingListener();
  // The cancelled request never answers: its pull ends here.
  if (plateStockListView_) plateStockListView_->endPulls();
}

void PricePlateStockListController::loadBKStockList(int32_t rows, bool isDesc) {
  isDesc_ = isDesc;
  // Without a service the order is still remembered, but the loading sign stays off, since no
  // reply would come to hide it.
  if (!service_) return;
  showNavLoading(true);
  service_->getStocksSortByIsDESCOrderRowOfPageForPageForBK(kPlateStockListControllerChangeSort, isDesc, rows, 1,
                                                            data_ ? data_->BKCode() : "");
}

void PricePlateStockListController::hqDataServiceSucBkStkSortData(bool suc, const StockInfos& data,
                                                                  const std::string& /*errorMsg*/) {
  if (plateStockListView_) {
    if (suc) {
      plateStockListView_->refreshData({data.begin(), data.end()});
    } else {
      plateStockListView_->refreshError();
    }
  }
  // Runs after success and failure alike, so the sign started with the request ends with its
  // reply.
  showNavLoading(false);
}

void PricePlateStockListController::pullDownRefreshIsDESCOrder(bool isDesc) {
  curHttp_rows_ = kFirstRows;
  loadBKStockList(kFirstRows, isDesc);
}

// The count is the new total, not an addition: with 20 rows shown the list passes 40, and page 1
// is asked again with 40 rows.
void PricePlateStockListController::pullUpGetData(int32_t rows, bool isDesc) {
  loadBKStockList(rows, isDesc);
  curHttp_rows_ = rows;
}

// Goes back to 20 rows but keeps the order of the last request.
void PricePlateStockListController::doRefresh() {
  curHttp_rows_ = kFirstRows;
  loadBKStockList(kFirstRows, isDesc_);
}

void PricePlateStockListController::doJump(const std::shared_ptr<HQNormalBean>& bean) {
  if (bean) pushStockDetail(*this, appContext(), bean);
}

void PricePlateStockListController::doBack() {
  if (auto navigation = navigationController()) navigation->popViewController(true);
}
