/*
 * Shows four groups of bonds in one table, first from the cache and then from the quote service.
 * viewDidLoad fills the table with cached rows, and each appearance, refresh or pull-down sends
 * four requests. Each reply comes back through its own handler and passes through takeGroup, which
 * updates one section and stores it for the next start. Taps on a group or a row push further
 * screens.
 */
#include "quotes/screens/PriceBondCtl.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/ui/NavigationController.h"
#include "quotes/data/PriceCach.h"
#include "quotes/screens/PriceStockDetailPush.h"
#include "quotes/screens/PriceStockListViewController.h"
#include "widgets/UIScrollViewPullLoad.h"

namespace {

constexpr int32_t kBondCtlChangeSort = 1;

PriceCach::Beans bondBeans(const _HQDataService_delegate::StockInfos& data) { return {data.begin(), data.end()}; }

}  // namespace

// A constructor cannot hand out a weak pointer to its own object, so the service starts without a
// delegate.
PriceBondCtl::PriceBondCtl() : service_(std::make_shared<_HQDataService_>(std::weak_ptr<_HQDataService_delegate>())) {}

// Requests have to go through here: the delegate is filled in just before use, and a call made
// directly on service_ could go out with nobody to receive the reply.
_HQDataService_& PriceBondCtl::requests() {
  // Plain creation leaves no owner to answer to until the page is shared.
  if (!service_->delegate().lock()) service_->setDelegate(weakSelfAs<_HQDataService_delegate>());
  return *service_;
}

// The base runs first because drawView needs the root view. The table is added to the root after
// the content view and so lies over it.
void PriceBondCtl::loadView() {
  PriceBaseViewController::loadView();
  drawView();
}

void PriceBondCtl::drawView() {
  auto root = view();
  const float w = root->bounds().width(), h = root->bounds().height();
  // The two deductions differ by the 20-point status bar, which the root's height includes from
  // 7.0 on. A 480-point root there and a 460-point root on an older system both leave 282 points.
  const float height = pf::leadingFloat(pf::Device::systemVersion()) >= 7.0f ? h - 198 : h - 178;
  bondView_ = PriceTableBaseView::initWithFrame<PricebondView>({0, 0, w, height}, {"可转债", "国债", "企债", "回购"});
  bondView_->setTableListViewDelegate(weakSelfAs<PriceTableListViewDelegate>());
  bondView_->setDelegate(weakSelfAs<PriceTableBaseViewDelegate>());
  bondView_->setPullUpDownDelegate(weakSelfAs<PullUpDownDelegate>());
  bondView_->setAccessibilityIdentifier("bond.table");
  // Pulling up has nothing to add, as loadBondData asks for the same rows each time.
  UIScrollViewPullLoad::setCanPullUp(bondView_->touchTableView(), false);
  root->addSubview(bondView_);
}

void PriceBondCtl::viewDidLoad() {
  PriceBaseViewController::viewDidLoad();
  loadCach();
}

// The page sits inside a container, so the title goes to the parent's navigation item. Without a
// parent no title is set.
void PriceBondCtl::viewWillAppear(bool animated) {
  PriceBaseViewController::viewWillAppear(animated);
  if (auto parent = parentViewController()) parent->navigationItem()->setTitle(kTitle);
  loadBondData();
}

void PriceBondCtl::loadCach() {
  // The cache answers an empty group with an empty list: every group goes
  // to the table, which shows an empty one as "暂无数据".
  auto cache = PriceCach::instance();
  // The keys are the section numbers as text, "0" to "3", and the table gets all four groups in a
  // single refresh.
  PriceSectionRows groups;
  for (int32_t group = 0; group < 4; ++group) {
    groups[std::to_string(group)] = cache->queryHQ(kCacheSelectType, group);
  }
  bondView_->refreshTableView(groups);
}

void PriceBondCtl::loadBondData() {
  // Types 21, 22, 23 and 24 in this order.
  requests().getPricebondViewWithListOfTypeConvertibleBondsByOrder(kBondCtlChangeSort, true, kRows, 1);
  requests().getPricebondViewWithListOfTypeNationalDebtByOrder(kBondCtlChangeSort, true, kRows, 1);
  requests().getPricebondViewWithListOfTypeEnterpriseBondsByOrder(kBondCtlChangeSort, true, kRows, 1);
  requests().getPricebondViewWithListOfTypeBuyBackByOrder(kBondCtlChangeSort, true, kRows, 1);
}

void PriceBondCtl::doRefreshCurrCtlData() { loadBondData(); }

// The loading state announced here ends with the reply of type 21. The direction is ignored, since
// the order of the requests is fixed.
void PriceBondCtl::pullDownRefreshIsDESCOrder(bool /*isDesc*/) {
  showNavLoading(true);
  loadBondData();
}

void PriceBondCtl::toMore(int32_t section) {
  auto navigation = navigationController();
  if (!navigation) return;
  auto list = std::make_shared<PriceStockListViewController>();
  // The context and the section are handed over before the push, so the list has both when its
  // view loads.
  list->init(AppContextImpl::instance(), section, kBondModule);
  navigation->pushViewController(list, true);
}

void PriceBondCtl::doStockDetail(const std::shared_ptr<HQNormalBean>& bean, int32_t /*tableType*/) {
  if (bean) pushStockDetail(*this, AppContextImpl::instance(), bean);
}

// The section number is also the cache group that loadCach reads, so both calls have to use the
// same one. A failed reply leaves the cached rows as they were. A reply that arrives before the
// table exists is dropped.
void PriceBondCtl::takeGroup(bool suc, const StockInfos& data, int section) {
  if (!bondView_) return;
  if (!suc) {
    bondView_->refreshError();
    return;
  }
  bondView_->reloadBondDataList(bondBeans(data), section);
  PriceCach::instance()->cachHQ(bondBeans(data), kCacheSelectType, section);
}

// Loading ends here on success and on failure alike. The other three handlers do not touch that
// state, so their replies may still be on the way.
void PriceBondCtl::hqDataServiceSucBondListData_21(bool suc, const StockInfos& data, const std::string& /*errorMsg*/) {
  takeGroup(suc, data, 1);
  showNavLoading(false);
}

void PriceBondCtl::hqDataServiceSucBondListData_22(bool suc, const StockInfos& data, const std::string& /*errorMsg*/) {
  takeGroup(suc, data, 2);
}

void PriceBondCtl::hqDataServiceSucBondListData_23(bool suc, const StockInfos& data, const std::string& /*errorMsg*/) {
  takeGroup(suc, data, 0);
}

void PriceBondCtl::hqDataServiceSucBondListData_24(bool suc, const StockInfos& data, const std::string& /*errorMsg*/) {
  takeGroup(suc, data, 3);
}
