/*
 * Shows two groups of new shares in one table, first from the cache and then from two independent
 * requests. Loading the view builds the table, viewDidLoad fills it from the cache, and each
 * appearance, pull-down or refresh asks for both lists again. The replies may land in either
 * order: each one replaces its own group and caches it, and a failed one leaves the rows as they
 * were.
 */
#include "quotes/screens/PriceNewShareCtl.h"

#include <algorithm>

#include "platform/foundation/Device.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "quotes/data/PriceCach.h"
#include "quotes/screens/PriceNewShareCell.h"
#include "quotes/screens/PriceStockDetailPush.h"
#include "quotes/screens/PriceStockListViewController.h"
#include "widgets/QuoteText.h"
#include "widgets/UIScrollViewPullLoad.h"

namespace {

// These numbers are at once the table's sections, the cache's groups and the positions of the
// titles given in drawView, so they must change together.
constexpr int32_t kCalendarGroup = 0;
constexpr int32_t kQuotesGroup = 1;
constexpr int32_t kNewShareCtlChangeSort = 1;

}  // namespace

PriceNewShareCtl::PriceNewShareCtl()
    : service_(std::make_shared<_HQDataService_>(std::weak_ptr<_HQDataService_delegate>())) {}

// Requests go through here rather than through service_, so that the page is set as the delegate
// before a reply can come.
_HQDataService_& PriceNewShareCtl::requests() {
  // Plain creation leaves no owner to answer to until the page is shared.
  if (!service_->delegate().lock()) service_->setDelegate(weakSelfAs<_HQDataService_delegate>());
  return *service_;
}

void PriceNewShareCtl::loadView() {
  PriceBaseViewController::loadView();
  drawView();
}

void PriceNewShareCtl::drawView() {
  auto root = view();
  const float w = root->bounds().width(), h = root->bounds().height();
  // The space left for the table depends on the system version: a root 460 points high gives 262
  // from version 7 on and 282 before it.
  const float height = pf::leadingFloat(pf::Device::systemVersion()) >= 7.0f ? h - 198 : h - 178;
  shareView_ = PriceTableBaseView::initWithFrame<PriceNewShareView>({0, 0, w, height}, {"新股日历", "新股行情"});
  shareView_->setTableListViewDelegate(weakSelfAs<PriceTableListViewDelegate>());
  shareView_->setDelegate(weakSelfAs<PriceTableBaseViewDelegate>());
  shareView_->setPullUpDownDelegate(weakSelfAs<PullUpDownDelegate>());
  shareView_->setAccessibilityIdentifier("newshare.table");
  // The page only ever asks for page 1, so there is nothing further to pull up.
  UIScrollViewPullLoad::setCanPullUp(shareView_->touchTableView(), false);
  root->addSubview(shareView_);
}

void PriceNewShareCtl::viewDidLoad() {
  PriceBaseViewController::viewDidLoad();
  loadCach();
}

void PriceNewShareCtl::loadCach() {
  // Every cached group goes to the table: an empty one shows "暂无数据".
  auto cache = PriceCach::instance();
  shareView_->refreshTableView({{std::to_string(kQuotesGroup), cache->queryHQ(kCacheSelectType, kQuotesGroup)},
                                {std::to_string(kCalendarGroup), cache->queryHQ(kCacheSelectType, kCalendarGroup)}});
}

void PriceNewShareCtl::viewWillAppear(bool animated) {
  PriceBaseViewController::viewWillAppear(animated);
  // The page is a child of its container, so the title goes on the container's navigation item.
  if (auto parent = parentViewController()) parent->navigationItem()->setTitle(kTitle);
  loadNewShareData();
}

void PriceNewShareCtl::loadNewShareData() {
  requests().getNewShareDateData();
  // The server's order is not the page's: the rows are ranked here.
  requests().getNewShareHQDataByOrder_NO(kNewShareCtlChangeSort, false, kQuoteRows, 1);
}

void PriceNewShareCtl::doRefreshCurrCtlData() { loadNewShareData(); }

// The wanted order is ignored, as the quotes are always ranked downwards here. The loading sign
// ends with the quotes reply, not with the calendar's.
void PriceNewShareCtl::pullDownRefreshIsDESCOrder(bool /*isDesc*/) {
  showNavLoading(true);
  loadNewShareData();
}

void PriceNewShareCtl::toMore(int32_t section) {
  auto navigation = navigationController();
  if (!navigation) return;
  auto list = std::make_shared<PriceStockListViewController>();
  list->init(AppContextImpl::instance(), section, 1);
  navigation->pushViewController(list, true);
}

void PriceNewShareCtl::doStockDetail(const std::shared_ptr<HQNormalBean>& bean, int32_t tableType) {
  // A calendar row opens nothing.
  if (!bean || tableType == kCalendarGroup) return;
  pushStockDetail(*this, AppContextImpl::instance(), bean);
}

// Unlike the quotes, a successful calendar without rows is accepted and replaces the old one, in
// the table and in the cache.
void PriceNewShareCtl::hqDataServiceSucNewShareDateListData(
    bool suc, const std::vector<std::shared_ptr<_NewShareDate_info_>>& data, const std::string& /*errorMsg*/) {
  if (!shareView_) return;
  if (!suc) {
    shareView_->refreshError();
    return;
  }
  PriceCach::Beans beans(data.begin(), data.end());
  shareView_->reloadNewShareDataList(beans, kCalendarGroup);
  PriceCach::instance()->cachHQ(std::move(beans), kCacheSelectType, kCalendarGroup);
}

void PriceNewShareCtl::hqDataServiceSucNewShareHQListData(bool suc, const StockInfos& data,
                                                          const std::string& /*errorMsg*/) {
  if (!shareView_) return;
  if (!suc || data.empty()) {
    shareView_->refreshError();
    showNavLoading(false);
    return;
  }
  for (const auto& bean : data) {
    // The same function fills the cell's change column, so the ranking and the shown percentages
    // agree.
    bean->setTotalChange(PriceNewShareCell::riseSinceIssue(bean->curPri(), bean->MarketCurPri()));
  }
  PriceCach::Beans beans(data.begin(), data.end());
  // Highest rise first; equal rises keep the server's order because the sort is stable.
  std::stable_sort(beans.begin(), beans.end(), [](const auto& a, const auto& b) {
    return QuoteText::sortsBefore(a->totalChange(), b->totalChange(), false);
  });
  shareView_->reloadNewShareDataList(beans, kQuotesGroup);
  // Moving the beans empties the local list, so the table has to be given its rows before this.
  PriceCach::instance()->cachHQ(std::move(beans), kCacheSelectType, kQuotesGroup);
  showNavLoading(false);
}
