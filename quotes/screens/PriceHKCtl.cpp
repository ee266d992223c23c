/*
 * Shows the index quotes as a page inside a parent controller. Appearing, pulling down and
 * doRefreshCurrCtlData() all lead to loadHttpData(), whose reply arrives in
 * hqDataServiceSucAll_personDetailAllInfoData() and fills the table or only ends the pull. Taps on
 * a row or on "more" push a further screen.
 */
#include "quotes/screens/PriceHKCtl.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "quotes/screens/PriceExpondsViewController.h"
#include "quotes/screens/PriceHKDListViewController.h"
#include "quotes/screens/PriceStockDetailPush.h"
#include "quotes/screens/PriceTradeState.h"
#include "widgets/UIScrollViewPullLoad.h"

// The service starts without a delegate, since no shared_ptr owns the page yet during
// construction; requests() supplies it.
PriceHKCtl::PriceHKCtl() : service_(std::make_shared<_HQDataService_>(std::weak_ptr<_HQDataService_delegate>())) {}

// Requests have to go through here, not through service_ directly, or the reply may have no
// receiver.
_HQDataService_& PriceHKCtl::requests() {
  if (!service_->delegate().lock()) service_->setDelegate(weakSelfAs<_HQDataService_delegate>());
  return *service_;
}

void PriceHKCtl::loadView() {
  PriceBaseViewController::loadView();
  drawView();
}

void PriceHKCtl::drawView() {
  auto root = view();
  const float w = root->bounds().width(), h = root->bounds().height();
  // The space left for the table depends on the system version: a root 568 high gives 370 from
  // version 7 on and 390 before.
  const float height = pf::leadingFloat(pf::Device::systemVersion()) >= 7.0f ? h - 198 : h - 178;
  HKView_ = PriceTableBaseView::initWithFrame<PriceHKView>({0, 0, w, height}, {kTitle});
  HKView_->setTableListViewDelegate(weakSelfAs<PriceTableListViewDelegate>());
  HKView_->setDelegate(weakSelfAs<PriceTableBaseViewDelegate>());
  HKView_->setPullUpDownDelegate(weakSelfAs<PullUpDownDelegate>());
  // The request is for a fixed list of indexes, so there are no further rows to pull up for.
  UIScrollViewPullLoad::setCanPullUp(HKView_->touchTableView(), false);
  root->addSubview(HKView_);
}

void PriceHKCtl::viewWillAppear(bool animated) {
  PriceBaseViewController::viewWillAppear(animated);
  // The title goes on the parent's navigation item, as this page is shown inside it.
  if (auto parent = parentViewController()) parent->navigationItem()->setTitle(kTitle);
  loadHttpData();
}

void PriceHKCtl::loadHttpData() {
  requests().getAll_PersonStockDetailByStkList(PriceExpondsViewController::indexStocks());
}

void PriceHKCtl::doRefreshCurrCtlData() { loadHttpData(); }

void PriceHKCtl::pullDownRefreshIsDESCOrder(bool /*isDesc*/) {
  showNavLoading(true);
  loadHttpData();
}

void PriceHKCtl::toMore(int32_t /*section*/) {
  auto navigation = navigationController();
  if (!navigation) return;
  navigation->pushViewController(std::make_shared<PriceHKDListViewController>(), true);
}

void PriceHKCtl::doStockDetail(const std::shared_ptr<HQNormalBean>& bean, int32_t /*tableType*/) {
  pushStockDetail(*this, AppContextImpl::instance(), bean);
}

void PriceHKCtl::hqDataServiceSucAll_personDetailAllInfoData(bool suc, const StockInfos& data,
                                                             const std::string& /*errorMsg*/) {
  if (!HKView_) return;
  // A successful but empty reply is treated like a failure, so it does not clear the table.
  if (suc && !data.empty()) {
    const StockInfos rows = quotesWithChangesOfTradesOnly(data);
    HKView_->reloadHKDataList({rows.begin(), rows.end()});
  } else {
    // The rows stay; a pull waiting for them ends.
    HKView_->refreshError();
  }
}
