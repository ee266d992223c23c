#include "quotes/screens/PriceChooseViewController.h"

#include <algorithm>

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "quotes/data/HQPushBeans.h"
#include "quotes/data/HQStockFocus.h"
#include "quotes/data/IMHandleService.h"
#include "quotes/data/PriceChooseCach.h"
#include "quotes/screens/PriceEditChooseViewController.h"
#include "quotes/screens/PriceFavouriteNotice.h"
#include "quotes/screens/PriceQuoteIdentity.h"
#include "quotes/screens/PriceSearchViewController.h"
#include "quotes/screens/PriceStockDetailPush.h"
#include "quotes/screens/PriceTradeState.h"

void PriceChooseViewController::init(std::shared_ptr<AppContextImpl> context) {
  PriceBaseViewController::init(std::move(context));
  dataList_.clear();
  auto self = std::static_pointer_cast<PriceChooseViewController>(controllerSelf());
  service_ = std::make_shared<_HQDataService_>(std::weak_ptr<_HQDataService_delegate>(self));
  pool_ = _HQStockPool_::initWithDelegate(std::weak_ptr<_HQStockPoolDelegate>(self));
}

void PriceChooseViewController::loadView() {
  PriceBaseViewController::loadView();
  const pf::Rect& content = contentFrame();
  priceChooseView_ = PriceChooseView::initWithFrame({0, 0, content.width(), content.height() - 50});
  auto self = std::static_pointer_cast<PriceChooseViewController>(controllerSelf());
  priceChooseView_->setChooseViewDelegate(std::weak_ptr<PriceChooseViewDelegate>(self));
  priceChooseView_->setPullUpDownDelegate(std::weak_ptr<PullUpDownDelegate>(self));
  contentView()->addItem(pf::LinearLayoutItem::with(priceChooseView_));
  view()->setBackgroundColor(ColorHelper::getAllColors(0));
}

std::shared_ptr<pf::ViewController> PriceChooseViewController::titleOwner() {
  if (auto parent = parentViewController(); parent && !std::dynamic_pointer_cast<pf::NavigationController>(parent)) {
    return parent;
  }
  return controllerSelf();
}

void PriceChooseViewController::viewWillAppear(bool animated) {
  PriceBaseViewController::viewWillAppear(animated);
  adjustContentInsetForBars();
  showTabBar(true);
  isFirstLanuchApp();
  loadFavourites();
  showList();
  updateData();
  if (chooseStockTimer_) chooseStockTimer_->invalidate();
  chooseStockTimer_ = pf::RunLoop::main().scheduleTimer<PriceChooseViewController>(
      kRefreshInterval, true, std::static_pointer_cast<PriceChooseViewController>(controllerSelf()),
      [](PriceChooseViewController& page) { page.updateData(); });
  titleOwner()->navigationItem()->setTitle("自选");
}

void PriceChooseViewController::viewWillDisappear(bool animated) {
  PriceBaseViewController::viewWillDisappear(animated);
  if (priceChooseView_) priceChooseView_->clearViewState();
  service_->cancelAll();
  if (chooseStockTimer_) chooseStockTimer_->invalidate();
}

void PriceChooseViewController::isFirstLanuchApp() {
  auto& defaults = pf::UserDefaults::standard();
  if (defaults.string(kFirstLaunchKey).value_or("") != "first") return;
  // Only an empty list is seeded: user defaults found damaged make a
  // launch look like the first, and the user's own list must not get back
  // the defaults they removed. A store that cannot be read is not seeded.
  std::optional<Beans> stored = PriceChooseCach::instance()->readChooseHQ();
  if (!stored) return;
  if (!stored->empty()) {
    defaults.setString(kFirstLaunchKey, "noFirst");
    return;
  }
  struct Default {
    const char* code;
    const char* market;
  };
  const Default defaults3[] = {{kFirmStockCode, "SH"}, {"000001", "SH"}, {"399001", "SZ"}};
  bool refused = false;
  for (const Default& d : defaults3) {
    auto entry = pool_->getStockByStkCode(d.code, d.market);
    // A default the pool does not know, or one that is a favourite
    // already, is left as it is.
    if (entry && !entry->isOnFocus()) refused = !HQStockFocus::changeFocus(*entry) || refused;
  }
  if (refused) {
    // Storage that takes no write (full, read-only): said, and the seeding
    // is tried again at the next showing.
    PriceFavouriteNotice::show(HQStockFocus::kSaveFailedText);
    return;
  }
  defaults.setString(kFirstLaunchKey, "noFirst");
}

std::map<std::string, std::string> PriceChooseViewController::getChooseStks(const Beans& list) {
  std::string hk, szsh;
  for (const auto& bean : list) {
    if (!bean) continue;
    if (bean->market() == "HK") {
      hk += bean->stkCode() + "|";
    } else {
      szsh += bean->market() + ":" + bean->stkCode() + "|";
    }
  }
  return {{"HK", hk}, {"SZSH", szsh}};
}

void PriceChooseViewController::updateData() {
  auto stocks = getChooseStks(dataList_);
  std::string szsh = stocks["SZSH"];
  std::string hk = stocks["HK"];
  if (!szsh.empty()) {
    szsh.pop_back();
    service_->getStocksInfoByStkList(szsh);
  }
  if (!hk.empty()) {
    hk.pop_back();
    service_->getHKDetailInfo(hk);
  }
}

void PriceChooseViewController::doRefresh() {
  service_->cancelAll();
  showNavLoading(true);
  updateData();
}

void PriceChooseViewController::loadFavourites() {
  if (std::optional<Beans> stored = PriceChooseCach::instance()->readChooseHQ()) {
    dataList_ = std::move(*stored);
    return;
  }
  // The store cannot be read (its database unusable): said, and the list
  // is the key-value store's copy, which nothing overwrites meanwhile.
  dataList_ = HQStockFocus::copiedBeans();
  PriceFavouriteNotice::show(HQStockFocus::kReadFailedText);
}

void PriceChooseViewController::showList() {
  if (priceChooseView_) priceChooseView_->updatePriceChooseView(dataList_);
  addNavigationBar();
}

void PriceChooseViewController::addNavigationBar() {
  if (dataList_.empty()) {
    titleOwner()->navigationItem()->setLeftBarButtonItems({});
    return;
  }
  if (auto tab = chooseMainDelegate()) tab->changeNavigationBar();
}

void PriceChooseViewController::reply(bool suc, const StockInfos& data) {
  showNavLoading(false);
  if (!suc) {
    if (priceChooseView_) priceChooseView_->refreshError();
    return;
  }
  // A reply brings the favourites' figures: each quote under its
  // favourite's own name and type, so that a damaged reply (a name sent
  // empty, another field's value in its place) renames none of them and
  // keeps each price in the decimals of its type. A quote of no favourite
  // (its code did not read) changes nothing.
  StockInfos quotes;
  for (const auto& bean : dataList_) {
    auto quote = std::find_if(data.begin(), data.end(), [&](const auto& q) {
      return q && q->market() == bean->market() && q->stkCode() == bean->stkCode();
    });
    if (quote != data.end()) quotes.push_back(quoteOfSecurity(*bean, **quote));
  }
  auto store = PriceChooseCach::instance();
  store->cachChooseHQList(quotes);
  if (std::optional<Beans> stored = store->readChooseHQ()) {
    dataList_ = std::move(*stored);
  } else {
    // The copy's favourites shown while the store cannot be read take
    // their quotes here.
    for (auto& bean : dataList_) {
      auto quote = std::find_if(quotes.begin(), quotes.end(), [&](const auto& q) {
        return q->market() == bean->market() && q->stkCode() == bean->stkCode();
      });
      if (quote != quotes.end()) bean = *quote;
    }
  }
  showList();
  if (isLogin_) doSubscribe();
}

void PriceChooseViewController::hqDataServiceSucStksInfoData(bool suc, const StockInfos& data,
                                                             const std::string& /*errorMsg*/) {
  reply(suc, quotesWithChangesOfTradesOnly(data));
}

void PriceChooseViewController::hqDataServiceSucAll_personDetailAllInfoData(bool suc, const StockInfos& data,
                                                                            const std::string& /*errorMsg*/) {
  reply(suc, quotesWithChangesOfTradesOnly(data));
}

void PriceChooseViewController::hqDataServiceSucSelStockInfoFromServer(bool suc, const StockInfos& data,
                                                                       const std::string& /*errorMsg*/) {
  showNavLoading(false);
  if (!suc) {
    pf::log("自选股信息请求失败");
    return;
  }
  for (const auto& bean : data) {
    if (!bean) continue;
    const bool known =
        std::any_of(dataList_.begin(), dataList_.end(), [&](const auto& b) { return b->stkCode() == bean->stkCode(); });
    if (known) continue;
    if (auto entry = pool_->getStockByStkCode(bean->stkCode(), bean->market())) HQStockFocus::changeFocus(*entry);
  }
  showNavLoading(true);
  loadFavourites();
  showList();
  updateData();
}

void PriceChooseViewController::doEdit() {
  auto editor = std::make_shared<PriceEditChooseViewController>();
  editor->init(appContext(), priceChooseView_ ? priceChooseView_->shownRows() : dataList_);
  editor->setDelegate(std::static_pointer_cast<PriceChooseViewController>(controllerSelf()));
  if (auto nav = navigationController()) nav->pushViewController(editor, true);
}

void PriceChooseViewController::reloadPriceEditChooseViewControllerDataList(const Beans& list) {
  auto store = PriceChooseCach::instance();
  dataList_ = list;
  const bool stored = store->insertCachChooseHQList(list).ok();
  // The copy with the order stored, or (refused) the order as it was.
  HQStockFocus::copyFromStore();
  if (!stored) {
    // The new order was not stored: said, and the list shows the stored
    // order again.
    PriceFavouriteNotice::show(HQStockFocus::kSaveFailedText);
    loadFavourites();
  }
  if (priceChooseView_) priceChooseView_->updatePriceChooseView(dataList_);
  addNavigationBar();
  if (isLogin_) doSubscribe();
}

void PriceChooseViewController::doSearch() {
  auto search = std::make_shared<PriceSearchViewController>();
  search->init(appContext());
  if (auto nav = navigationController()) nav->pushViewController(search, true);
}

void PriceChooseViewController::doPriceDetail(const std::shared_ptr<_HQ_stock_info>& bean) {
  pushStockDetail(*this, appContext(), bean);
}

void PriceChooseViewController::imctl_loginSuccess() {
  isLogin_ = true;
  doSubscribe();
}

void PriceChooseViewController::imctl_loginFail(const std::string& /*message*/) { isLogin_ = false; }

void PriceChooseViewController::doSubscribe() {
  nlohmann::json keys = nlohmann::json::array();
  for (const auto& bean : dataList_) keys.push_back(bean->market() + bean->stkCode());
  IMHandleService().doSubscribe(nlohmann::json::array({"0", std::to_string(dataList_.size()), keys}));
}

void PriceChooseViewController::doCancelSubscribe() { IMHandleService().doCancelSubscribe(); }

void PriceChooseViewController::stockInfoResultSuc(const HQ_push_trade_info& quote) {
  bool changed = false;
  for (auto& bean : dataList_) {
    if (bean->market() + bean->stkCode() != quote.stockCode) continue;
    const float last = bean->lastEndPri();
    bean->setCurPri(quote.now);
    // A previous close of 0 gives no change rate rather than a division by 0.
    bean->setChangePer(last != 0 ? (quote.now - last) / last * 100 : 0);
    bean->setChange(quote.now - last);
    pf::log(pf::format("curPri is %f ，changePer is %f", static_cast<double>(bean->curPri()),
                       static_cast<double>(bean->changePer())));
    changed = true;
  }
  if (changed && priceChooseView_) priceChooseView_->updatePriceChooseView(dataList_);
}
