#include "quotes/screens/PriceHKDListViewController.h"

#include "platform/ui/NavigationController.h"
#include "quotes/screens/PriceExpondsViewController.h"
#include "quotes/screens/PriceStockDetailPush.h"
#include "widgets/UINavigationItemCustomBarButtonItem.h"

namespace {
using HKListBar = UINavigationItemCustomBarButtonItem;
}  // namespace

PriceHKDListViewController::PriceHKDListViewController()
    : service_(std::make_shared<_HQDataService_>(std::weak_ptr<_HQDataService_delegate>())) {}

_HQDataService_& PriceHKDListViewController::requests() {
  // Plain creation leaves no owner to answer to until the screen is shared.
  if (!service_->delegate().lock()) service_->setDelegate(weakSelfAs<_HQDataService_delegate>());
  return *service_;
}

void PriceHKDListViewController::viewDidLoad() {
  PriceBaseViewController::viewDidLoad();
  // Made with the plain initialiser: the module messages go through the
  // application's context.
  if (!appContext()) init(AppContextImpl::instance());
  HKListBar::setNewTitle(*navigationItem(), kTitle);
  const pf::Rect content = contentFrame();
  HKDListView_ = PriceHKDListView::initWithFrame({0, 0, content.width(), content.height() + 44}, isDesc_);
  HKDListView_->loadChildView();
  HKDListView_->setHKDListView_Delegate(weakSelfAs<PriceHKDListView_Delegate>());
  contentView()->addSubview(HKDListView_);
  addNavigationBar();
  loadHttpData();
}

void PriceHKDListViewController::viewWillAppear(bool animated) {
  PriceBaseViewController::viewWillAppear(animated);
  // The column bar starts below the navigation bar, not under it.
  adjustContentInsetForBars();
  showTabBar(false);
  registerNavLoadingListener();
}

void PriceHKDListViewController::viewWillDisappear(bool animated) {
  PriceBaseViewController::viewWillDisappear(animated);
  cancelNavLoadingListener();
  service_->cancelAll();
  // The cancelled request never answers: a pull it was loading for ends
  // here rather than turning until the screen is shown again.
  if (HKDListView_) HKDListView_->endLoading();
}

void PriceHKDListViewController::addNavigationBar() {
  auto self = selfAs<PriceHKDListViewController>();
  auto item = navigationItem();
  HKListBar::setLeftItemWithTarget(*item, widgets::bindAction(self, &PriceHKDListViewController::doBack), "back_vx.png",
                                   -11);
  HKListBar::setRightItemWithTarget(*item, widgets::bindAction(self, &PriceHKDListViewController::doRefresh),
                                    "but_refresh.png", -5);
}

void PriceHKDListViewController::doBack() {
  if (isLoadingHttp_) service_->cancelAll();
  if (auto navigation = navigationController()) navigation->popViewController(true);
}

void PriceHKDListViewController::doRefresh() {
  if (isLoadingHttp_) service_->cancelAll();
  loadHttpData();
}

void PriceHKDListViewController::loadHttpData() {
  showNavLoading(true);
  requests().getAll_PersonStockDetailByStkList(PriceExpondsViewController::indexStocks());
}

void PriceHKDListViewController::hqDataServiceSucAll_personDetailAllInfoData(bool suc, const StockInfos& data,
                                                                             const std::string& /*errorMsg*/) {
  if (suc && !data.empty()) {
    if (HKDListView_) HKDListView_->reloadAllListDataList({data.begin(), data.end()});
    isLoadingHttp_ = false;
  } else if (HKDListView_) {
    // The rows stay; the pull that asked for them ends.
    HKDListView_->endLoading();
  }
  showNavLoading(false);
}

void PriceHKDListViewController::againHttpRequestDataWithType(int32_t /*type*/, bool isDesc, int32_t rowsOfPage,
                                                              int32_t curPage) {
  if (isLoadingHttp_) {
    service_->cancelAll();
    isLoadingHttp_ = false;
  }
  curRows_ = rowsOfPage;
  curPage_ = curPage;
  isDesc_ = isDesc;
  isLoadingHttp_ = true;
  loadHttpData();
  showNavLoading(true);
}

void PriceHKDListViewController::doStockDetail(const std::shared_ptr<HQNormalBean>& bean, int32_t /*tableType*/) {
  if (bean) pushStockDetail(*this, AppContextImpl::instance(), bean);
}
