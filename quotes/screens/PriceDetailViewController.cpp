/*
 * Runs the portrait screen of one security: it builds the scrolling views, starts and stops the
 * refresh chain, and routes the chain's replies to the detail view or the title. init() prepares
 * the bean and the chain, viewDidLoad() builds the views from them, viewWillAppear() starts the
 * loading and viewWillDisappear() stops it. User actions ask the chain again, push another screen
 * or send a message to the application. The information panel reports its height and page changes
 * back, and the scroll position decides where its tabs sit. Reply methods test for their views, so
 * a reply that comes before these exist is dropped.
 */
#include "quotes/screens/PriceDetailViewController.h"

#include <algorithm>

#include "Classes/AppEgine/Core/AppControlImpl.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/DeviceOrientation.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextLayout.h"
#include "quotes/data/HQStockFocus.h"
#include "quotes/data/IMHandleService.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceFavouriteNotice.h"
#include "quotes/screens/PriceHDetailViewController.h"
#include "widgets/UINavigationItemCustomBarButtonItem.h"
#include "widgets/UIScrollViewPullLoad.h"
#include "widgets/WidgetAction.h"

using DetailBar = UINavigationItemCustomBarButtonItem;

namespace {

// The title: the name over the code line (and its failure), asking the bar
// for the width of the longer line; the bar keeps it between its buttons,
// and there a line too long shrinks and is cut.
class DetailTitleView : public pf::View {
 public:
  DetailTitleView() : pf::View(pf::Rect{0, 0, 0, 44}) {}
  // Measures each label's text at its full font, not at a shrunken size, and asks for the widest.
  // Lines of 80 and 120 points give a width of 120, whatever size was offered.
  pf::Size sizeThatFits(pf::Size) const override {
    float w = 0;
    for (const auto& child : subviews()) {
      if (auto line = std::dynamic_pointer_cast<pf::Label>(child))
        w = std::max(w, pf::measureText(line->text(), line->font()).width);
    }
    return {w, 44};
  }
  void layoutSubviews() override {
    const float w = bounds().width();
    const auto& lines = subviews();
    // The lines are told apart by position: the first child is the name, the second the code. The
    // code line starts at 25, two points above the end of the name line at 27. With any other
    // number of children nothing is placed.
    if (lines.size() == 2) {
      lines[0]->setFrame({0, 0, w, 27});
      lines[1]->setFrame({0, 25, w, 22});
    }
  }
};

// Spacers and empty entries in the list are skipped; the others all get the same identifier.
void identify(const std::vector<std::shared_ptr<pf::BarButtonItem>>& items, const std::string& identifier) {
  for (const auto& item : items) {
    if (item && !item->isSpace()) item->view()->setAccessibilityIdentifier(identifier);
  }
}

// Without a context, or when interface 7 is not an AppControlImpl, the message is dropped and the
// caller is not told.
void sendMessage(const std::shared_ptr<AppContextImpl>& context, const ::Message& message) {
  if (!context) return;
  if (auto control = std::dynamic_pointer_cast<AppControlImpl>(context->queryInterface(7))) {
    control->sendMessage(message);
  }
}

}  // namespace

std::shared_ptr<PriceDetailViewController> PriceDetailViewController::init(std::shared_ptr<AppContextImpl> context,
                                                                           std::shared_ptr<_HQ_stock_info> priceData) {
  // The object has to be owned by a shared_ptr before the chain and the news service are made,
  // since both take a weak pointer to it as their delegate. A constructor could not supply that.
  auto screen = std::make_shared<PriceDetailViewController>(Passkey{});
  screen->init(std::move(context));
  // The bean is settled before the chain is created, so the chain and the screen work on the same
  // object, and the type can be read below even when the caller passed null.
  screen->priceInfo_ = priceData ? std::move(priceData) : std::make_shared<_HQ_stock_info>();
  screen->chain_ = PriceDetailChain::create(screen->priceInfo_, PriceDetailChain::portrait(),
                                            std::weak_ptr<PriceDetailChainDelegate>(screen));
  screen->infoService_ = InfoService::initWithDelegate(std::weak_ptr<InfoServiceDelegate>(screen));
  const std::string& type = screen->priceInfo_->type();
  screen->isIndex_ = type == "7" || type == "15";
  screen->isBond_ = type == "6" || type == "14";
  screen->footNum_ = footNumFor(type);
  return screen;
}

std::vector<std::string> PriceDetailViewController::infoTitles(bool isIndex) {
  if (isIndex) return {"新闻"};
  return {"新闻", "公告", "点评", "公司简介", "财务数据", "股东状态"};
}

int32_t PriceDetailViewController::footNumFor(const std::string& type) {
  // The whole chain of comparisons is the condition of the ?:, so type "2" gives 1 and type "7"
  // gives 0.
  return type == "0" || type == "2" || type == "9" || type == "18" ? 1 : 0;
}

// Compares numbers, not text, so a version that begins with 10 ranks above 7, where a text
// comparison would put it below.
bool PriceDetailViewController::isSeven() { return pf::leadingFloat(pf::Device::systemVersion()) >= 7.0f; }

// ---- building -----------------------------------------------------------------

void PriceDetailViewController::viewDidLoad() {
  PriceBaseViewController::viewDidLoad();
  addNavigationTitle();
  addNavigationBar();

  auto me = selfAs<PriceDetailViewController>();
  const pf::Rect content = contentFrame();
  scrollContentView_ = std::make_shared<pf::ScrollView>(content);
  scrollContentView_->setAccessibilityIdentifier("detail.scroll");
  // From 7.0 on the content lies under the navigation bar, so the view starts at 65 instead of 0.
  detailView_ =
      PriceDetailView::initWithFrame({0, isSeven() ? 65.0f : 0.0f, content.width(), kDetailHeight}, priceInfo_);
  // Has to come before loadChildView(), which passes the delegate on to the chart panel as it
  // builds it.
  detailView_->setTimeAndKLineViewDelegate(std::weak_ptr<PriceTimeAndKLineViewDelegate>(me));
  detailView_->loadChildView();
  scrollContentView_->addSubview(detailView_);
  // Read from the view once its children are in, and before addInfoChildCtls(), because infoTop()
  // is computed from it. A height of 390 puts the information panel at 450 from 7.0 on and at 370
  // before.
  infoMain_Height_ = detailView_->frame().height();
  // A starting height only: returnInfoViewHeight() replaces it when the information panel reports
  // its size. A Hong Kong stock has no panel, so there it stays at 654.
  scrollContentView_->setContentSize({view()->bounds().width(), kContentHeight});
  scrollContentView_->setDelegate(std::weak_ptr<pf::ScrollViewDelegate>(me));
  view()->addSubview(scrollContentView_);

  // For a Hong Kong stock infoContentView_ and infoMainCtl_ stay null, which is why the methods
  // that use them test them first.
  if (priceInfo_->market() != "HK") addInfoChildCtls();
  // Added to the screen's view and not to the scroll view, and after it, so the bar stays put and
  // lies over the scrolling content.
  addFootView();

  // The subscription key joins market and code without a space: "SH" and "600000" give "SH600000".
  // The title puts a space between them.
  IMHandleService().doSubscribe(
      nlohmann::json::array({"0", "1", nlohmann::json::array({priceInfo_->market() + priceInfo_->stkCode()})}));

  UIScrollViewPullLoad::setPullDelegate(scrollContentView_, std::weak_ptr<PullDelegate>(me));
  UIScrollViewPullLoad::setCanPullDown(scrollContentView_, true);
  UIScrollViewPullLoad::setCanPullUp(scrollContentView_, false);
}

void PriceDetailViewController::addNavigationTitle() {
  const std::string name = priceInfo_->stkName();
  const std::string code = priceInfo_->market() + " " + priceInfo_->stkCode();
  auto title = std::make_shared<DetailTitleView>();
  title->setBackgroundColor(pf::Color::clear());
  // Each label joins the title as it is made, so the order of the two calls below fixes the order
  // of the subviews. DetailTitleView places its lines by that order.
  auto label = [&](const std::string& text, const pf::Font& font) {
    auto l = std::make_shared<pf::Label>();
    l->setText(text);
    l->setFont(font);
    l->setTextColor(pf::Color::white());
    l->setTextAlignment(pf::TextAlignment::Center);
    l->setBackgroundColor(pf::Color::clear());
    // A line wider than the room between the bar's buttons shrinks, and
    // below the least size is cut with "…".
    l->setAdjustsFontSizeToFitWidth(true);
    l->setMinimumFontSize(kTitleMinimumFontSize);
    l->setLineBreakMode(pf::LineBreakMode::TruncateTail);
    title->addSubview(l);
    return l;
  };
  stkNameLab_ = label(name, pf::Font::systemFont(22));
  stkCodeLab_ = label(code, pf::Font::systemFont(13));
  fitTitle();
  navigationItem()->setTitleView(title);
}

void PriceDetailViewController::fitTitle() {
  // The bar sizes the title anew to what its lines ask for.
  auto title = stkCodeLab_ ? stkCodeLab_->superview() : nullptr;
  // The title is found through the code label, so a call before addNavigationTitle() does nothing.
  // The first call comes before the title is set on the navigation item; later ones also make the
  // view around it lay out again.
  if (!title) return;
  title->setNeedsLayout();
  if (auto bar = title->superview()) bar->setNeedsLayout();
}

void PriceDetailViewController::showTitleLine(const std::string& error) {
  if (!stkCodeLab_ || !stkNameLab_) return;
  // The code is built afresh from the bean and not taken from the label, so repeated failures
  // replace each other instead of piling up. An empty error brings back the plain code in white.
  const std::string code = priceInfo_->market() + " " + priceInfo_->stkCode();
  // The code line carries the failure, so the name and code stay in sight.
  stkCodeLab_->setText(error.empty() ? code : code + "  " + error);
  stkCodeLab_->setTextColor(error.empty() ? pf::Color::white() : PriceCellStyle::color(kErrorColor));
  fitTitle();
}

void PriceDetailViewController::addNavigationBar() {
  auto me = selfAs<PriceDetailViewController>();
  auto& item = *navigationItem();
  DetailBar::setLeftItemWithTarget(item, widgets::bindAction(me, &PriceDetailViewController::doBack), kBackImage, -11);
  // The identifiers can only be set once the helper has filled the item's button list, so each
  // call follows its setter.
  identify(item.leftBarButtonItems(), "detail.back");
  DetailBar::setRightItemWithTarget(item, widgets::bindAction(me, &PriceDetailViewController::doRefresh), kRefreshImage,
                                    -5);
  identify(item.rightBarButtonItems(), "detail.refresh");
}

// Needs scrollContentView_ and infoMain_Height_, so viewDidLoad() calls it after both are set.
void PriceDetailViewController::addInfoChildCtls() {
  const pf::Rect content = contentFrame();
  infoContentView_ = std::make_shared<pf::View>(pf::Rect{0, infoTop(), content.width(), content.height()});
  infoMainCtl_ = std::make_shared<InfoMainViewController>();
  // The titles and the bean are handed over before view() is asked for below, so the panel has its
  // data by the time its view is used.
  infoMainCtl_->initDataAndArray(infoTitles(isIndex_), priceInfo_);
  addChildViewController(infoMainCtl_);
  infoMainCtl_->view()->setFrame(infoContentView_->bounds());
  infoContentView_->addSubview(infoMainCtl_->view());
  scrollContentView_->addSubview(infoContentView_);
  // Set last, when the container that returnInfoViewHeight() resizes is in the scroll view.
  infoMainCtl_->setInfoDelegate(std::weak_ptr<HQInfoDelegate>(selfAs<PriceDetailViewController>()));
}

void PriceDetailViewController::addFootView() {
  const pf::Rect b = view()->bounds();
  // From 7.0 on the bar ends flush with the bottom of the view: a height of 568 gives a y of 524.
  const float y = isSeven() ? b.height() - kFootHeight : b.height() - 4;
  footView_ =
      PriceFootBarsView::initWithFrame({0, y, b.width(), kFootHeight}, footNum_, priceInfo_,
                                       std::weak_ptr<PriceFootBarsView_Delegate>(selfAs<PriceDetailViewController>()));
  view()->addSubview(footView_);
}

// ---- appearing ----------------------------------------------------------------

void PriceDetailViewController::viewWillAppear(bool animated) {
  PriceBaseViewController::viewWillAppear(animated);
  ::Message close;
  // This message goes through the shared application context, while the trade message below uses
  // the screen's own.
  close.MessageWithModuleName("", "", "close", "1002");
  sendMessage(AppContextImpl::instance(), close);
  registerNavLoadingListener();
  // Runs at each appearance, not just the first: viewWillDisappear() has stopped the chain, so
  // coming back from another screen has to start it again.
  reloadAllData();
}

void PriceDetailViewController::viewWillDisappear(bool animated) {
  PriceBaseViewController::viewWillDisappear(animated);
  cancelNavLoadingListener();
  // The class has several bases whose addresses can differ. The cast settles which one names the
  // observer to the notification center.
  pf::NotificationCenter::defaultCenter().removeObserver(static_cast<const pf::ViewController*>(this),
                                                         pf::DeviceOrientation::kDidChangeNotification);
  pf::DeviceOrientation::endGeneratingNotifications();
  // The pending refresh and any call-auction reload go with the requests:
  // a screen that is not shown polls nothing.
  chain_->stop();
}

// ---- actions ------------------------------------------------------------------

void PriceDetailViewController::refreshPersonStocksData() {
  // Asks for two of the chain's loads only, where doRefresh() goes through loadAllData().
  loadPersonStockData();
  loadStallData();
}

void PriceDetailViewController::doRefresh() {
  // The indicator is switched off in priceDetailChainQuoteReplyEnded(), so it stays on until the
  // chain reports the end of the quote's reply.
  showNavLoading(true);
  loadAllData();
  // A news list that failed to load is asked again too.
  if (infoMainCtl_) infoMainCtl_->reloadEmptyPage();
}

void PriceDetailViewController::doBack() {
  if (auto navigation = navigationController()) navigation->popViewController(true);
}

void PriceDetailViewController::pushLandscape(bool isLandscapeRight) {
  auto navigation = navigationController();
  if (!navigation) return;
  // The landscape screen gets the same bean and the index last given to transmit_HMSeg_index(),
  // which is 0 until the chart panel sends one.
  navigation->pushViewController(
      PriceHDetailViewController::init(appContext(), priceInfo_, isLandscapeRight, HMSeg_index_, isIndex_), true);
}

// A tap carries no direction, so it opens the charts the same way as a turn to LandscapeLeft.
void PriceDetailViewController::doLDetail() { pushLandscape(false); }

void PriceDetailViewController::deviceOrientationDidChange() {
  switch (pf::DeviceOrientation::current()) {
    case pf::DeviceOrientation::LandscapeLeft:
      pushLandscape(false);
      break;
    case pf::DeviceOrientation::LandscapeRight:
      pushLandscape(true);
      break;
    // Portrait and the remaining orientations leave the screen as it is.
    default:
      break;
  }
}

void PriceDetailViewController::addOptionalWithPriceData(std::shared_ptr<_HQ_stock_info> priceData, bool isAdd) {
  if (!priceData) return;
  // The flag says what the user wants; the store says what is. Only a
  // difference is written, so a stock the pool does not know is stored as
  // well, and a second tap never undoes the first by accident.
  const bool stored = PriceFootBarsView::isStoredFavourite(*priceData);
  // Past this line stored is the opposite of isAdd, so it alone tells which change is under way:
  // true means removing, false means adding.
  if (stored == isAdd) return;
  _HQ_stock_base entry;
  entry.stkCode = priceData->stkCode();
  entry.stkName = priceData->stkName();
  entry.market = priceData->market();
  entry.type = priceData->type();
  // Carries the state before the change, not the one wanted: adding a stock that is not stored
  // sends "0", removing a stored one sends "1".
  entry.onFocus = stored ? "1" : "0";
  // The foot bar shows what is stored after the call; a refusal is told.
  if (!HQStockFocus::changeFocus(entry)) {
    PriceFavouriteNotice::show(stored ? HQStockFocus::kDeleteFailedText : HQStockFocus::kSaveFailedText);
  }
}

std::string PriceDetailViewController::tradeScript(const std::string& flag, const std::string& stockCode) {
  // Anything but "0" sells, an empty flag included.
  const char* page = flag == "0" ? "buy" : "sell";
  return pf::format(
      "window.switchPageShell(\"trade\", {'pageCode': 'trade/stock/stock/order',\"pageParam\": {\"pageRegion\": "
      "\"stock\",\"pageCode\": \"%s\",\"stockCode\": '%s'}});",
      page, stockCode.c_str());
}

void PriceDetailViewController::doJumpTradeViewController(const std::string& flag, const std::string& stockCode) {
  ::Message message;
  // The script travels inside the message; this method does not run it or open the page itself.
  message.MessageWithModuleName("index", "trade", tradeScript(flag, stockCode), "50002");
  sendMessage(appContext(), message);
}

// ---- information panel and scrolling --------------------------------------------

void PriceDetailViewController::returnInfoViewHeight(float height) {
  pf::log(pf::format("_height ==%f", height));
  if (!infoContentView_ || !scrollContentView_) return;
  float s = 0;
  // s is where the titles now stand in window coordinates, so it changes with the scroll position.
  // Without a title view it stays 0.
  if (auto titles = infoMainCtl_ ? infoMainCtl_->titleView() : nullptr) {
    s = titles->convertRect(titles->bounds(), nullptr).y();
  }
  const float screenHeight = pf::Screen::bounds().height();
  // The page gets its own height or the room left on the screen below the titles, whichever is
  // larger, plus a fixed 544. On a screen 568 high with s at 100 the room is 383, so a page of 300
  // gives 927 and a page of 600 gives 1144.
  const float H = std::max(height, screenHeight - s - 85) + 544;
  infoContentView_->setFrame({0, infoTop(), contentFrame().width(), H});
  // The panel fills its container, so a tall page is drawn and touched to
  // its end.
  if (infoMainCtl_) infoMainCtl_->view()->setFrame(infoContentView_->bounds());
  scrollContentView_->setContentSize({scrollContentView_->bounds().width(), H});
}

void PriceDetailViewController::scrollViewDidScroll(pf::ScrollView& scrollView) {
  // Other scroll views may report to the same delegate; only the outer one moves the titles.
  if (!infoContentView_ || !infoMainCtl_ || &scrollView != scrollContentView_.get()) return;
  auto titles = infoMainCtl_->titleView();
  if (!titles) return;
  // A null target converts to window coordinates, the same ones barBottom is given in, so the two
  // can be compared directly.
  const float top = infoContentView_->convertRect(infoContentView_->bounds(), nullptr).y();
  const float barBottom = isSeven() ? 64 : 44;
  pf::Rect frame = titles->frame();
  // Scrolled up under the navigation bar, the titles stay in sight just
  // below it; back below the bar they return to the top of the panel.
  frame.origin.y = top < barBottom ? barBottom - top : 0;
  // Only y has changed. With the bar ending at 64 and the panel's top at 20, y becomes 44 and the
  // titles show at 20 + 44 = 64; with the top at 100, y is 0.
  titles->setFrame(frame);
}

void PriceDetailViewController::infoPageSwitched() {
  if (!infoContentView_ || !scrollContentView_) return;
  const float top = infoContentView_->convertRect(infoContentView_->bounds(), nullptr).y();
  const float barBottom = isSeven() ? 64 : 44;
  // Scrolled less far, the page's top is in sight already.
  if (top >= barBottom) return;
  pf::Point offset = scrollContentView_->contentOffset();
  // Takes back exactly the distance scrolled past the bar. With the panel's top at -136 and the
  // bar ending at 64, the offset drops by 200 and the top comes to rest at 64.
  offset.y -= barBottom - top;
  scrollContentView_->setContentOffset(offset);
  // Places the titles for the new offset at once, without relying on the offset change to report
  // itself. The panel's top is now at the bar, so they go back to its top.
  scrollViewDidScroll(*scrollContentView_);
}

void PriceDetailViewController::scrollViewLoadWithState(pf::ScrollView& /*scrollView*/, int state) {
  // The pull-down reports several states; only 1 starts a load, so the others must not reach
  // doRefresh().
  if (state != 1) return;
  showNavLoading(true);
  doRefresh();
}

void PriceDetailViewController::PullDownLoadEnd() {
  // Pull-down is enabled again before the running one is ended, so the user can pull once more.
  UIScrollViewPullLoad::setCanPullDown(scrollContentView_, true);
  UIScrollViewPullLoad::stopLoadWithState(scrollContentView_, 1);
}

void PriceDetailViewController::scrollToTop() {
  if (!scrollContentView_) return;
  scrollContentView_->setContentOffset({0, 0}, true);
  scrollContentView_->setScrollEnabled(true);
  pf::log(" 状态栏添加点击事件 scrollToTop");
}

// The answer to the subscription needs no action. Pushed data comes through
// stockTimeInfoResultSuc() and stockInfoResultSuc(), which hand it to the chain.
void PriceDetailViewController::subscribeResultReturnSuc(const std::string& /*result*/) {}

// ---- replies to the views ---------------------------------------------------------

void PriceDetailViewController::priceDetailChainQuote(const std::shared_ptr<_HQ_stock_info>& quote) {
  if (detailView_) detailView_->receivePassDataWithinfo(quote);
}

void PriceDetailViewController::priceDetailChainAverageOf30(const std::string& average) {
  if (detailView_) detailView_->receiveAverageOf30(average);
}

void PriceDetailViewController::timeAndKLineViewUpdateLastEndP(float lastEndPrice) {
  if (detailView_) detailView_->timeAndKLineViewUpdateLastEndP(lastEndPrice);
}

// The chain sends one-day and five-day points through separate methods without a kind. The kind is
// added here, "1" for one day and "5" in the method below, and the item type picks the matching
// overload in the detail view.
void PriceDetailViewController::timeAndKLineViewOfTimeChartUpdateItems(
    const std::vector<TimeLineSimpleChartItem>& items) {
  if (detailView_) detailView_->timeAndKLineViewOfTimeChartUpdateItems(items, "1");
}

void PriceDetailViewController::timeAndKLineViewOfFiveDayChartUpdateItems(
    const std::vector<FiveTimeLineSimpleChartItem>& items) {
  if (detailView_) detailView_->timeAndKLineViewOfTimeChartUpdateItems(items, "5");
}

// Unlike the time lines, candle data arrives with its kind, which goes through unchanged.
void PriceDetailViewController::timeAndKLineViewOfKChartUpdateItems(const std::vector<KLineSimpleItem>& items,
                                                                    const std::string& kind) {
  if (detailView_) detailView_->timeAndKLineViewOfKChartUpdateItems(items, kind);
}

void PriceDetailViewController::timeAndKLineViewOfKChartUpdateRightData(const std::vector<_HQ_stock_Ex_right>& events) {
  if (detailView_) detailView_->timeAndKLineViewOfKChartUpdateRightData(events);
}

void PriceDetailViewController::timeAndKLineViewOfFiveCountLoadTradeInfo(const _HQ_trade_info& tradeInfo) {
  if (detailView_) detailView_->timeAndKLineViewOfFiveCountLoadTradeInfo(tradeInfo);
}

void PriceDetailViewController::receiveDetailList(const std::vector<_HQ_trade_his>& rows,
                                                  const std::shared_ptr<_HQ_stock_info>& priceInfo) {
  if (detailView_) detailView_->receiveDetailList(rows, priceInfo);
}

// A failure touches the title only, so the grid and the charts keep what they last showed.
void PriceDetailViewController::priceDetailChainFailed(const std::string& message) { showTitleLine(message); }

void PriceDetailViewController::priceDetailChainRecovered() { showTitleLine(""); }

void PriceDetailViewController::priceDetailChainQuoteReplyEnded() {
  // Ends both signs of loading, whether the refresh came from a pull or from the button.
  if (scrollContentView_) UIScrollViewPullLoad::stopLoadWithState(scrollContentView_, 1);
  showNavLoading(false);
}
