/*
 * Loads a fixed list of index quotes and keeps them fresh while the page is visible. Appearing,
 * the repeating timer, a pull down and the refresh action all end in loadHttpData, whose reply
 * comes back to hqDataServiceSucAll_personDetailAllInfoData. That method either hands new rows to
 * the table or ends the refresh and keeps the old ones. Disappearing stops the timer, so requests
 * at intervals are tied to visibility.
 */
#include "quotes/screens/PriceExpondsViewController.h"

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/ui/NavigationItem.h"
#include "quotes/screens/PriceStockDetailPush.h"
#include "quotes/screens/PriceTradeState.h"
#include "widgets/UIScrollViewPullLoad.h"

PriceExpondsViewController::PriceExpondsViewController()
    : service_(std::make_shared<_HQDataService_>(std::weak_ptr<_HQDataService_delegate>())) {}

_HQDataService_& PriceExpondsViewController::requests() {
  // Plain creation leaves no owner to answer to until the page is shared.
  if (!service_->delegate().lock()) service_->setDelegate(weakSelfAs<_HQDataService_delegate>());
  return *service_;
}

std::string PriceExpondsViewController::indexStocks() {
  // The order here is the order in which the codes are sent, joined as "SH:000001|SZ:399001|...".
  return StringHelper::combinewithSign(
      "|", {"SH:000001", "SZ:399001", "SH:000300", "SZ:399005", "SZ:399006", "SH:000002", "SZ:399905", "SH:000009",
            "SH:000010", "SH:000016", "SZ:399106", "SZ:399107", "SH:000003", "SZ:399108", "SH:000011", "SH:000012",
            "SH:000013"});
}

void PriceExpondsViewController::loadView() {
  PriceBaseViewController::loadView();
  drawView();
}

void PriceExpondsViewController::drawView() {
  auto root = view();
  const float w = root->bounds().width(), h = root->bounds().height();
  const float height = pf::leadingFloat(pf::Device::systemVersion()) >= 7.0f ? h - 148 : h - 128;
  priceExpondsView_ = PriceTableBaseView::initWithFrame<PriceExpondsView>({0, 0, w, height}, {kTitle});
  priceExpondsView_->setTableListViewDelegate(weakSelfAs<PriceTableListViewDelegate>());
  priceExpondsView_->setDelegate(weakSelfAs<PriceTableBaseViewDelegate>());
  priceExpondsView_->setPullUpDownDelegate(weakSelfAs<PullUpDownDelegate>());
  priceExpondsView_->setAccessibilityIdentifier("index.table");
  // One request covers the whole fixed list of 17 codes, so there is no further page to pull up
  // for.
  UIScrollViewPullLoad::setCanPullUp(priceExpondsView_->touchTableView(), false);
  root->addSubview(priceExpondsView_);
}

void PriceExpondsViewController::viewWillAppear(bool animated) {
  PriceBaseViewController::viewWillAppear(animated);
  if (auto tab = parentViewController()) tab->navigationItem()->setTitle(kTitle);
  // Asked for at once, because the timer first fires after a full interval.
  loadHttpData();
  // If the page appears twice without disappearing in between, the old timer must end here, or two
  // would send requests side by side.
  if (priceExpondTimer_) priceExpondTimer_->invalidate();
  priceExpondTimer_ = pf::RunLoop::main().scheduleTimer<PriceExpondsViewController>(
      kRefreshSeconds, true, selfAs<PriceExpondsViewController>(),
      [](PriceExpondsViewController& page) { page.loadHttpData(); });
}

void PriceExpondsViewController::viewWillDisappear(bool animated) {
  PriceBaseViewController::viewWillDisappear(animated);
  if (priceExpondTimer_) priceExpondTimer_->invalidate();
  priceExpondTimer_.reset();
}

void PriceExpondsViewController::loadHttpData() { requests().getAll_PersonStockDetailByStkList(indexStocks()); }

void PriceExpondsViewController::doRefreshCurrCtlData() { loadHttpData(); }

void PriceExpondsViewController::pullDownRefreshIsDESCOrder(bool /*isDesc*/) {
  showNavLoading(true);
  loadHttpData();
}

void PriceExpondsViewController::doStockDetail(const std::shared_ptr<HQNormalBean>& bean, int32_t /*tableType*/) {
  pushStockDetail(*this, AppContextImpl::instance(), bean);
}

void PriceExpondsViewController::hqDataServiceSucAll_personDetailAllInfoData(bool suc, const StockInfos& data,
                                                                             const std::string& /*errorMsg*/) {
  // Before drawView has run there is no table to fill, so such a reply is dropped.
  if (!priceExpondsView_) return;
  if (suc && !data.empty()) {
    const StockInfos rows = quotesWithChangesOfTradesOnly(data);
    // The quotes are copied into the vector type that the table takes; the copies are shared
    // pointers, so the beans themselves are not duplicated.
    priceExpondsView_->reloadExpondsDataList({rows.begin(), rows.end()});
  } else {
    // The rows stay; a pull waiting for them ends. Without rows the page
    // says the load failed (not "loading" for good); the 20 s timer and
    // the refresh item ask again.
    priceExpondsView_->refreshError();
    // No check for existing rows is needed here, as showLoadFailure returns early when the table
    // has some.
    if (!suc) priceExpondsView_->showLoadFailure();
  }
}
