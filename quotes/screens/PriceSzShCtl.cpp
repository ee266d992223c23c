/*
 * Fills the page from two sources: cached lists when the view has loaded, then service replies
 * that replace both the shown rows and the cached ones. Appearing sends a round of requests and
 * starts a repeating timer, which disappearing stops. Group 0 is the index grid, and groups 1 to 3
 * are at once table sections and cache groups, so the two numberings must stay in step. A failed
 * reply never writes to the cache.
 */
#include "quotes/screens/PriceSzShCtl.h"

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "quotes/data/PriceCach.h"
#include "quotes/screens/PricePlateListViewController.h"
#include "quotes/screens/PricePlateStockListController.h"
#include "quotes/screens/PriceRowsOnce.h"
#include "quotes/screens/PriceStockDetailPush.h"
#include "quotes/screens/PriceStockListViewController.h"
#include "quotes/screens/PriceTradeState.h"
#include "widgets/UIScrollViewPullLoad.h"

namespace {

constexpr int32_t kRankRows = 5;
constexpr const char* kSzShTurnoverTypes = "0:1:2:9:10:18";

// The rows as the page shows and caches them: no change before a first
// trade.
PriceCach::Beans asBeans(const _HQDataService_delegate::StockInfos& data) {
  // Held in a local because both iterators must come from the same container; two calls would give
  // iterators into two different temporaries.
  const _HQDataService_delegate::StockInfos rows = quotesWithChangesOfTradesOnly(data);
  return {rows.begin(), rows.end()};
}

}  // namespace

PriceSzShCtl::PriceSzShCtl() : service_(std::make_shared<_HQDataService_>(std::weak_ptr<_HQDataService_delegate>())) {}

// Requests go through here and not straight to service_, so that the delegate is bound before the
// first one is sent. The constructor can't bind it, as no shared pointer owns the page yet.
_HQDataService_& PriceSzShCtl::requests() {
  // Plain creation leaves no owner to answer to until the page is shared.
  if (!service_->delegate().lock()) service_->setDelegate(weakSelfAs<_HQDataService_delegate>());
  return *service_;
}

std::string PriceSzShCtl::indexStocks() {
  return StringHelper::combinewithSign("|", {"SH:000001", "SZ:399001", "SZ:399006"});
}

void PriceSzShCtl::loadView() {
  PriceBaseViewController::loadView();
  drawView();
}

void PriceSzShCtl::drawView() {
  auto root = view();
  const float w = root->bounds().width(), h = root->bounds().height();
  // With h = 568 the table is 420 high from system version 7 on, and 440 below it.
  const float height = pf::leadingFloat(pf::Device::systemVersion()) >= 7.0f ? h - 148 : h - 128;
  szShView_ =
      PriceTableBaseView::initWithFrame<PriceSzShTableView>({0, 0, w, height}, {"", "领涨股", "领跌股", "换手率"});
  // The page owns the table, so the table gets weak references back; strong ones would keep both
  // alive for good.
  szShView_->setTableListViewDelegate(weakSelfAs<PriceTableListViewDelegate>());
  szShView_->setPullUpDownDelegate(weakSelfAs<PullUpDownDelegate>());
  szShView_->setSzShGridViewDelegate(weakSelfAs<PriceSzShGridViewDelegate>());
  szShView_->setDelegate(weakSelfAs<PriceTableBaseViewDelegate>());
  szShView_->setAccessibilityIdentifier("szsh.table");
  UIScrollViewPullLoad::setCanPullUp(szShView_->touchTableView(), false);
  root->addSubview(szShView_);
}

void PriceSzShCtl::viewDidLoad() {
  PriceBaseViewController::viewDidLoad();
  // Needs szShView_, which loadView has built by now.
  loadCach();
}

void PriceSzShCtl::viewWillAppear(bool animated) {
  PriceBaseViewController::viewWillAppear(animated);
  if (auto tab = parentViewController()) tab->navigationItem()->setTitle(kTitle);
  // Asked directly because the timer first fires only after a full interval.
  loadSzShData();
  // Appearing twice without disappearing in between would otherwise leave two timers running.
  if (priceSzShTimer_) priceSzShTimer_->invalidate();
  priceSzShTimer_ = pf::RunLoop::main().scheduleTimer<PriceSzShCtl>(kRefreshSeconds, true, selfAs<PriceSzShCtl>(),
                                                                    [](PriceSzShCtl& page) { page.loadSzShData(); });
}

void PriceSzShCtl::viewWillDisappear(bool animated) {
  PriceBaseViewController::viewWillDisappear(animated);
  if (priceSzShTimer_) priceSzShTimer_->invalidate();
  priceSzShTimer_.reset();
}

void PriceSzShCtl::loadCach() {
  auto cache = PriceCach::instance();
  auto indexes = cache->queryHQ(kCacheSelectType, 0);
  // An empty cached group is skipped: passed on as a success it would replace the grid's loading
  // text with the one for no data.
  if (!indexes.empty()) szShView_->SzShGridViewUpdateItems(indexes, true);
  szShView_->refreshTableView({{"1", cache->queryHQ(kCacheSelectType, 1)},
                               {"2", cache->queryHQ(kCacheSelectType, 2)},
                               {"3", cache->queryHQ(kCacheSelectType, 3)}});
}

void PriceSzShCtl::loadSzShData() {
  loadSzShDataWithStks(indexStocks());
  // The same sort key with opposite direction flags gives both ends of one ranking: the top five
  // gainers, then the top five losers.
  requests().getPriceUpStockPlateByOrder(1, true, kRankRows, 1);
  requests().getPriceUpStockPlateByOrder_NO(1, false, kRankRows, 1);
  requests().getStocksSortByHuanShou(8, true, kRankRows, 1, kSzShTurnoverTypes);
}

void PriceSzShCtl::loadSzShDataWithStks(const std::string& stocks) { requests().getStocksInfoByStkList(stocks); }

void PriceSzShCtl::loadUpLeadingPlat() { requests().getUpLeadingPlate(1, true, 6, 1); }

void PriceSzShCtl::doRefreshCurrCtlData() {
  // loadSzShData asks for the indexes again; the service drops that second request while the first
  // is running, so one refresh still asks once.
  loadSzShDataWithStks(indexStocks());
  loadSzShData();
}

// The pull isn't ended here: the first ranking to come back ends it, whether with rows or with a
// failure.
void PriceSzShCtl::pullDownRefreshIsDESCOrder(bool /*isDesc*/) {
  showNavLoading(true);
  doRefreshCurrCtlData();
}

void PriceSzShCtl::toMore(int32_t section) {
  // Other section numbers double as the kind of list to open: "more" in section 3 opens the list
  // of table type 3.
  if (section == kSectorSection) {
    doPlateList();
  } else {
    doStockList(section);
  }
}

void PriceSzShCtl::doPlateList() {
  auto navigation = navigationController();
  if (!navigation) return;
  auto sectors = std::make_shared<PricePlateListViewController>();
  sectors->init(AppContextImpl::instance());
  navigation->pushViewController(sectors, true);
}

void PriceSzShCtl::doJump(const std::shared_ptr<HQNormalBean>& record) {
  auto navigation = navigationController();
  if (!record || !navigation) return;
  auto members = std::make_shared<PricePlateStockListController>();
  members->init(AppContextImpl::instance());
  // Set before the push, so the list has its sector by the time it is shown.
  members->setData(record);
  navigation->pushViewController(members, true);
}

void PriceSzShCtl::doStockList(int32_t kind) {
  auto navigation = navigationController();
  if (!navigation) return;
  auto list = std::make_shared<PriceStockListViewController>();
  list->init(AppContextImpl::instance(), kind, 0);
  navigation->pushViewController(list, true);
}

void PriceSzShCtl::doStockDetail(const std::shared_ptr<HQNormalBean>& bean, int32_t tableType) {
  if (!bean) return;
  // Rows of the two money flow tables are turned into a plain quote that carries only name, code,
  // market and type; price and change are not copied. Other rows are passed on as they are.
  if (tableType == 5 || tableType == 6) {
    auto quote = std::make_shared<_HQ_stock_info>();
    quote->setStkName(bean->stkName());
    quote->setStkCode(bean->stkCode());
    quote->setMarket(bean->stkMarket());
    quote->setType(bean->type());
    pushStockDetail(*this, AppContextImpl::instance(), quote);
    return;
  }
  pushStockDetail(*this, AppContextImpl::instance(), bean);
}

void PriceSzShCtl::doPriceDetail(const std::shared_ptr<HQNormalBean>& bean) {
  pushStockDetail(*this, AppContextImpl::instance(), bean);
}

void PriceSzShCtl::hqDataServiceSucStksInfoData(bool suc, const StockInfos& data, const std::string& /*errorMsg*/) {
  // The table exists only once drawView has run; a reply before that has nothing to fill.
  if (!szShView_) return;
  const PriceCach::Beans indexes = asBeans(data);
  // The grid is told of failures too: it keeps the items it has, and without any it shows the
  // failure text.
  szShView_->SzShGridViewUpdateItems(indexes, suc);
  if (!suc) {
    szShView_->refreshError();
    return;
  }
  szShView_->setRefreshFailing(false);
  PriceCach::instance()->cachHQ(indexes, kCacheSelectType, 0);
  // Chained to a successful index reply, so a good refresh makes five requests: the indexes, three
  // rankings and this one.
  loadUpLeadingPlat();
}

// Callers must have checked szShView_. Repeats are removed before both uses, so table and cache
// agree: five rows in which two stocks come twice leave three, each at its first place.
void PriceSzShCtl::fillRanking(int group, const StockInfos& data) {
  const PriceCach::Beans rows = priceRowsOnce(asBeans(data));
  szShView_->reloadBondDataList(rows, group);
  PriceCach::instance()->cachHQ(rows, kCacheSelectType, group);
}

// The cache is left alone, so the next opening still starts from the last good rows.
void PriceSzShCtl::rankingFailed(int group, const std::string& log) {
  // The section's rows stay; without rows it says it failed, not that
  // there is no data.
  szShView_->refreshError();
  szShView_->markSectionFailed(group);
  pf::log(log);
}

// The rankings succeed or fail separately: a failure here marks section 1 and leaves the rows of 2
// and 3 in place.
void PriceSzShCtl::hqDataServiceSucUpStockListData(bool suc, const StockInfos& data, const std::string& errorMsg) {
  if (!szShView_) return;
  if (suc) {
    fillRanking(1, data);
  } else {
    rankingFailed(1, "领涨股数据失败:" + errorMsg);
  }
}

void PriceSzShCtl::hqDataServiceSucDownStockListData(bool suc, const StockInfos& data, const std::string& errorMsg) {
  if (!szShView_) return;
  if (suc) {
    fillRanking(2, data);
  } else {
    rankingFailed(2, "领跌股数据失败:" + errorMsg);
  }
}

// Group 3 holds the turnover ranking, the reply to the request with sort key 8.
void PriceSzShCtl::hqDataServiceSucStkSortDataHS(bool suc, const StockInfos& data, const std::string& errorMsg) {
  if (!szShView_) return;
  if (suc) {
    fillRanking(3, data);
  } else {
    rankingFailed(3, "换手率数据失败:" + errorMsg);
  }
}
