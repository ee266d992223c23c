/*
 * Builds the landscape stock detail and links three parties: the refresh chain that fetches, the
 * detail view that draws, and the application's bars, drawer and modules around them. init() makes
 * the chain with the screen as its weakly held delegate, viewDidLoad() builds the view, and each
 * appearance hides the surroundings, turns the view and starts loading. Replies come back through
 * the delegate methods, which hand them to the view. viewWillDisappear() undoes the changes to the
 * surroundings and stops the chain, so the two appearance methods have to stay in step.
 */
#include "quotes/screens/PriceHDetailViewController.h"

#include <numbers>

#include "Classes/AppEgine/Core/AppControlImpl.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeviceOrientation.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "quotes/data/IMHandleService.h"

namespace {

// Looks the control up as interface 7 of the context. Without a context, or when that interface is
// not an AppControlImpl, the message is dropped silently.
void sendModuleMessage(const std::shared_ptr<AppContextImpl>& context, const char* text, const char* id) {
  if (!context) return;
  auto control = std::dynamic_pointer_cast<AppControlImpl>(context->queryInterface(7));
  if (!control) return;
  ::Message message;
  message.MessageWithModuleName("", "", text, id);
  control->sendMessage(message);
}

}  // namespace

std::shared_ptr<PriceHDetailViewController> PriceHDetailViewController::init(std::shared_ptr<AppContextImpl> context,
                                                                             std::shared_ptr<_HQ_stock_info> priceData,
                                                                             bool isLandscapeRight, int32_t HMSeg_index,
                                                                             bool isIndex) {
  // The screen must already be owned by a shared_ptr here, because the chain below takes a
  // weak_ptr made from it. Passkey is private, so outside code cannot construct the screen
  // directly.
  auto screen = std::make_shared<PriceHDetailViewController>(Passkey{});
  screen->init(std::move(context));
  screen->HMSeg_index_ = HMSeg_index;
  // A missing stock becomes an empty one, so the later uses of priceInfo_, such as the type check
  // below and the subscription in viewDidLoad(), need no null check.
  screen->priceInfo_ = priceData ? std::move(priceData) : std::make_shared<_HQ_stock_info>();
  screen->isRight_ = isLandscapeRight;
  // Must follow the assignment of priceInfo_, which the chain is created with. The delegate is
  // weak because the screen owns the chain; a strong pointer back would keep both alive for good.
  screen->chain_ = PriceDetailChain::create(screen->priceInfo_, PriceDetailChain::landscape(),
                                            std::weak_ptr<PriceDetailChainDelegate>(screen));
  const std::string& type = screen->priceInfo_->type();
  screen->isIndex_ = isIndex || type == "7" || type == "15";
  return screen;
}

void PriceHDetailViewController::viewDidLoad() {
  PriceBaseViewController::viewDidLoad();
  const pf::Rect screen = pf::Screen::bounds();
  // Width and height are swapped on purpose: on an upright screen of 390 by 844 the view is made
  // 844 by 390, and viewWillAppear() turns it to fit.
  HDetailView_ = std::make_shared<PriceHDetailView>(pf::Rect{0, 0, screen.height(), screen.width()}, priceInfo_,
                                                    HMSeg_index_, isIndex_);
  // The delegate is in place before loadChildView() builds the panel, so it can be read while
  // building.
  HDetailView_->setHTimeAndKLineViewDelegate(
      std::weak_ptr<PriceHTimeAndKLineViewDelegate>(selfAs<PriceHDetailViewController>()));
  HDetailView_->loadChildView();
  view()->addSubview(HDetailView_);
  // Subscribes to one security, named by its market directly followed by its code: market "sh" and
  // code "600000" would give "sh600000".
  IMHandleService().doSubscribe(
      nlohmann::json::array({"0", "1", nlohmann::json::array({priceInfo_->market() + priceInfo_->stkCode()})}));
}

void PriceHDetailViewController::viewWillAppear(bool animated) {
  PriceBaseViewController::viewWillAppear(animated);
  sendModuleMessage(appContext(), "close", "1002");
  sendModuleMessage(appContext(), "close", "1003");
  if (auto drawer = pf::DrawerController::drawerControllerOf(controllerSelf())) {
    // The masks are read on the first appearance only. Reading them again while they are already 0
    // would save 0 as the value to give back.
    if (!drawerMasksSaved_) {
      drawerOpenMask_ = drawer->openDrawerGestureModeMask();
      drawerCloseMask_ = drawer->closeDrawerGestureModeMask();
      drawerMasksSaved_ = true;
    }
    drawer->setOpenDrawerGestureModeMask(0);
    drawer->setCloseDrawerGestureModeMask(0);
  }
  if (auto navigation = navigationController()) {
    // Taken before the bar is hidden, so that viewWillDisappear() can put back the frame the bar
    // had while visible.
    navBarFram_ = navigation->navigationBar()->frame();
    navigation->setNavigationBarHidden(true, true);
  }
  pf::Application::shared().setStatusBarHidden(true, pf::StatusBar::Animation::Slide);
  // The detail view, as wide as the screen is tall, turned a quarter turn
  // about the root view's centre so that it fills the screen sideways. The
  // root view itself stays upright: the navigation controller keeps
  // setting its frame.
  const pf::Rect root = view()->bounds();
  const float quarter = static_cast<float>(std::numbers::pi / 2);
  // The transform is reset and then set, not added to, so a second appearance does not turn the
  // view further. With a root of 390 by 844 the centre is (195, 422); the 844 by 390 view around
  // it first spans x -227 to 617 and y 227 to 617, and after the quarter turn x 0 to 390 and y 0
  // to 844.
  HDetailView_->setTransform(pf::AffineTransform::identity());
  HDetailView_->setCenter({root.width() / 2, root.height() / 2});
  HDetailView_->setTransform(pf::AffineTransform::rotation(isRight_ ? -quarter : quarter));
  loadAllData();
}

void PriceHDetailViewController::viewWillDisappear(bool animated) {
  PriceBaseViewController::viewWillDisappear(animated);
  pf::NotificationCenter::defaultCenter().removeObserver(static_cast<const pf::ViewController*>(this),
                                                         pf::DeviceOrientation::kDidChangeNotification);
  pf::DeviceOrientation::endGeneratingNotifications();
  // Only the leading number of the version counts: "6.1.3" reads as 6.1 and slides the bar in,
  // "7.0" shows it at once.
  const bool seven = pf::leadingFloat(pf::Device::systemVersion()) >= 7.0f;
  pf::Application::shared().setStatusBarHidden(
      false, seven ? pf::StatusBar::Animation::None : pf::StatusBar::Animation::Slide);
  if (auto navigation = navigationController()) {
    // The bar is shown first and then given its saved frame.
    navigation->setNavigationBarHidden(false, true);
    navigation->navigationBar()->setFrame(navBarFram_);
  }
  // If no drawer was found on appearing, the saved masks are still their initial 0, and writing
  // them would switch the drawer's gestures off.
  if (drawerMasksSaved_) {
    if (auto drawer = pf::DrawerController::drawerControllerOf(controllerSelf())) {
      drawer->setOpenDrawerGestureModeMask(drawerOpenMask_);
      drawer->setCloseDrawerGestureModeMask(drawerCloseMask_);
    }
  }
  // The counterpart of loadAllData() in viewWillAppear(), which loads again when the screen comes
  // back.
  chain_->stop();
  sendModuleMessage(appContext(), "open", "1003");
}

void PriceHDetailViewController::doBack() {
  if (auto navigation = navigationController()) navigation->popViewController(true);
}

// Shows the activity indicator until priceDetailChainQuoteReplyEnded() hides it.
void PriceHDetailViewController::doH_refresh() {
  if (HDetailView_) HDetailView_->showActityView(true);
  loadAllData();
  pf::log("横屏幕加载刷新");
}

// Only the upright position leaves the screen; turning to the other landscape side or laying the
// device flat changes nothing.
void PriceHDetailViewController::deviceOrientationDidChange() {
  if (pf::DeviceOrientation::current() == pf::DeviceOrientation::Portrait) doBack();
}

void PriceHDetailViewController::subscribeResultReturnSuc(const std::string& result) {
  if (result == "0") pf::log("行情订阅成功！");
}

// The view exists only from viewDidLoad() on. Like the other delegate methods below, this one
// drops what arrives earlier.
void PriceHDetailViewController::priceDetailChainQuote(const std::shared_ptr<_HQ_stock_info>& quote) {
  if (HDetailView_) HDetailView_->updateH_NavgationData(quote);
}

void PriceHDetailViewController::timeAndKLineViewUpdateLastEndP(float lastEndPrice) {
  if (HDetailView_) HDetailView_->timeAndKLineViewUpdateLastEndP(lastEndPrice);
}

void PriceHDetailViewController::timeAndKLineViewOfTimeChartUpdateItems(
    const std::vector<TimeLineSimpleChartItem>& items) {
  // The kind "1" marks the one-day line; the five-day line below goes to a method of the same name
  // with "5".
  if (HDetailView_) HDetailView_->timeAndKLineViewOfTimeChartUpdateItems(items, "1");
}

void PriceHDetailViewController::timeAndKLineViewOfFiveDayChartUpdateItems(
    const std::vector<FiveTimeLineSimpleChartItem>& items) {
  if (HDetailView_) HDetailView_->timeAndKLineViewOfTimeChartUpdateItems(items, "5");
}

void PriceHDetailViewController::timeAndKLineViewOfKChartUpdateItems(const std::vector<KLineSimpleItem>& items,
                                                                     const std::string& kind) {
  if (HDetailView_) HDetailView_->timeAndKLineViewOfKChartUpdateItems(items, kind);
}

void PriceHDetailViewController::timeAndKLineViewOfKChartUpdateRightData(
    const std::vector<_HQ_stock_Ex_right>& events) {
  if (HDetailView_) HDetailView_->timeAndKLineViewOfKChartUpdateRightData(events);
}

void PriceHDetailViewController::priceDetailChainQuoteReplyEnded() {
  if (HDetailView_) HDetailView_->showActityView(false);
}

void PriceHDetailViewController::priceDetailChainFailed(const std::string& message) {
  if (HDetailView_) HDetailView_->showFailure(message);
}

void PriceHDetailViewController::priceDetailChainRecovered() {
  // The empty text clears the failure that priceDetailChainFailed() put up.
  if (HDetailView_) HDetailView_->showFailure("");
}
