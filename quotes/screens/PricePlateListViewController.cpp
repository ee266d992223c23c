/*
 * Joins the sector list view to the quote service: the view's pulls, its sorting and the refresh
 * button all end in loadUpLeadingPlat, and the service's answer goes back to the view as rows or
 * as an error. The service and the view are both handed weak references to the screen. init must
 * run before the view loads, since without a service no request is made. Leaving the screen
 * cancels what is pending.
 */
#include "quotes/screens/PricePlateListViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "quotes/screens/PricePlateStockListController.h"
#include "widgets/UINavigationItemCustomBarButtonItem.h"

namespace {

using PlateListBar = UINavigationItemCustomBarButtonItem;

// The change of the sector.
constexpr int32_t kPlateListViewControllerChangeSort = 1;

}  // namespace

void PricePlateListViewController::init(std::shared_ptr<AppContextImpl> context) {
  PriceBaseViewController::init(std::move(context));
  service_ = std::make_shared<_HQDataService_>(weakSelfAs<_HQDataService_delegate>());
  curHttp_rows_ = kFirstRows;
}

void PricePlateListViewController::viewDidLoad() {
  PriceBaseViewController::viewDidLoad();
  auto self = selfAs<PricePlateListViewController>();
  auto item = navigationItem();
  PlateListBar::setNewTitle(*item, kTitle);
  PlateListBar::setLeftItemWithTarget(*item, widgets::bindAction(self, &PricePlateListViewController::doBack),
                                      "back_vx.png", -11);
  PlateListBar::setRightItemWithTarget(*item, widgets::bindAction(self, &PricePlateListViewController::doRefresh),
                                       "but_refresh.png", -5);
  const pf::Rect content = contentFrame();
  plateListView_ = PricePlateListView::initWithFrame({0, 0, content.width(), content.height() + 44},
                                                     weakSelfAs<PullUpDownDelegate>());
  contentView()->addSubview(plateListView_);
  contentView()->setBackgroundColor(pf::Color::white());
  // The list view is made first so that the answer has a receiver; true matches the order the view
  // starts with.
  loadUpLeadingPlat(kFirstRows, true);
}

void PricePlateListViewController::viewWillAppear(bool animated) {
  PriceBaseViewController::viewWillAppear(animated);
  // The column bar starts below the navigation bar, not under it.
  adjustContentInsetForBars();
  showTabBar(false);
  registerNavLoadingListener();
}

void PricePlateListViewController::viewWillDisappear(bool animated) {
  PriceBaseViewController::viewWillDisappear(animated);
  cancelNavLoadingListener();
  if (service_) service_->cancelAll();
  // The cancelled request never answers: its pull ends here.
  if (plateListView_) plateListView_->endPulls();
}

void PricePlateListViewController::loadUpLeadingPlat(int32_t rows, bool isDesc) {
  if (!service_) return;
  showNavLoading(true);
  service_->getUpLeadingPlate(kPlateListViewControllerChangeSort, isDesc, rows, 1);
}

void PricePlateListViewController::hqDataServiceSucUpLeadPlatData(
    bool suc, const std::vector<std::shared_ptr<_HQ_UpLeadingPlat_info>>& data, const std::string& errorMsg) {
  if (plateListView_) {
    if (suc) {
      // The records are shared, not copied: only the pointers go into a new vector of the base
      // type.
      plateListView_->refreshData({data.begin(), data.end()});
    } else {
      pf::log("---领涨版块-----" + errorMsg + "------------");
      plateListView_->refreshError();
    }
  }
  // Runs for success and failure alike, to balance the showNavLoading(true) of the request.
  showNavLoading(false);
}

void PricePlateListViewController::pullDownRefreshIsDESCOrder(bool isDesc) {
  curHttp_rows_ = kFirstRows;
  loadUpLeadingPlat(kFirstRows, isDesc);
}

void PricePlateListViewController::pullUpGetData(int32_t rows, bool isDesc) {
  loadUpLeadingPlat(rows, isDesc);
  curHttp_rows_ = rows;
}

// Unlike a pull-down, this leaves the view's pull kind as it was; the order asked for is the one
// the view holds.
void PricePlateListViewController::doRefresh() {
  curHttp_rows_ = kFirstRows;
  loadUpLeadingPlat(kFirstRows, plateListView_ ? plateListView_->isDesc() : true);
}

void PricePlateListViewController::doJump(const std::shared_ptr<HQNormalBean>& record) {
  auto navigation = navigationController();
  if (!record || !navigation) return;
  auto members = std::make_shared<PricePlateStockListController>();
  // The context is handed over before the push, so it is there when the new screen loads its view.
  members->init(appContext());
  members->setData(record);
  navigation->pushViewController(members, true);
}

void PricePlateListViewController::doBack() {
  if (auto navigation = navigationController()) navigation->popViewController(true);
}
