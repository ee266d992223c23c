/*
 * Builds the quotes tab in viewDidLoad (navigation items, segmented control, three child pages)
 * and moves between the pages. A tap on the control calls changeTab; a swipe goes through
 * swipeCtl, which moves the control and then calls changeTab as well. From there changeCtl runs
 * the transition, or keeps the request until the running one ends. curIndex_ is the page last
 * asked for and currentCtl_ the one whose transition has ended, so the two can differ during a
 * switch.
 */
#include "quotes/screens/PriceViewController.h"

#include "Classes/AppEgine/Core/AppControlImpl.h"
#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "quotes/screens/GATextField.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceChooseViewController.h"
#include "quotes/screens/PriceExpondsViewController.h"
#include "quotes/screens/PriceSearchViewController.h"
#include "quotes/screens/PriceSzShCtl.h"
#include "widgets/UINavigationItemCustomBarButtonItem.h"

namespace {
// Chooses between two sets of frames: from system version 7 on the control sits at 63 instead of
// 3, and the content frame changes with it.
bool since7() { return pf::leadingFloat(pf::Device::systemVersion()) >= 7.0f; }
}  // namespace

void PriceViewController::init(std::shared_ptr<AppContextImpl> context) {
  PriceBaseViewController::init(std::move(context));
}

void PriceViewController::loadView() {
  PriceBaseViewController::loadView();
  view()->setBackgroundColor(pf::Color::white());
  contentView()->setBackgroundColor(pf::Color::white());
}

void PriceViewController::viewDidLoad() {
  PriceBaseViewController::viewDidLoad();
  drawNavView();
  // The order of the titles is the index order that pageAt and changeTab rely on, so a new or
  // moved title needs the same change there and in the limits of swipeCtl.
  addToolBar({"自选", "沪深", "指数"});
  addCtl();
  auto self = std::static_pointer_cast<PriceViewController>(controllerSelf());
  // Makes one recognizer for each direction; both report to swipeCtl, which reads the direction
  // back from the recognizer. They are added last, when the control and the pages that swipeCtl
  // uses exist.
  auto swipe = [&](unsigned direction) {
    auto recognizer = std::make_shared<pf::SwipeGestureRecognizer>();
    recognizer->setDirection(direction);
    recognizer->addTarget<PriceViewController>(self, [](PriceViewController& tab, pf::GestureRecognizer& r) {
      tab.swipeCtl(static_cast<pf::SwipeGestureRecognizer&>(r));
    });
    view()->addGestureRecognizer(recognizer);
    return recognizer;
  };
  swipeLeft_ = swipe(pf::SwipeGestureRecognizer::Left);
  swipeRight_ = swipe(pf::SwipeGestureRecognizer::Right);
}

void PriceViewController::drawNavView() {
  using Items = UINavigationItemCustomBarButtonItem;
  auto self = std::static_pointer_cast<PriceViewController>(controllerSelf());
  auto item = navigationItem();
  Items::setRightTwoItemsWithTarget(*item, widgets::bindAction(self, &PriceViewController::doSearch),
                                    widgets::bindAction(self, &PriceViewController::doRefresh), "but_search.png",
                                    "but_refresh.png", -8);
  // Replaces the general identifiers the helper gives its two items with ones that belong to this
  // tab.
  for (const auto& bar : item->rightBarButtonItems()) {
    if (bar->accessibilityIdentifier() == "nav.right.1") bar->setAccessibilityIdentifier("price.search");
    if (bar->accessibilityIdentifier() == "nav.right.2") bar->setAccessibilityIdentifier("price.refresh");
  }
}

void PriceViewController::addToolBar(const std::vector<std::string>& titles) {
  const float w = view()->bounds().width();
  topBar_ = std::make_shared<pf::SegmentedControl>(titles, pf::Rect{0, since7() ? 63.0f : 3.0f, w, 38});
  topBar_->setBackgroundColor(PriceCellStyle::color("#0F85CC"));
  topBar_->setSelectionStyle(pf::SegmentedControl::SelectionStyle::Stripe);
  topBar_->setTitleColor(PriceCellStyle::color("#9FCEEB"));
  topBar_->setTitleFont(pf::Font::systemFont(16));
  topBar_->setSelectedTitleColor(PriceCellStyle::color("#ffffff"));
  topBar_->setSelectionIndicatorHeight(2);
  topBar_->setSelectionIndicatorColor(PriceCellStyle::color("#ffffff"));
  topBar_->setSelectionIndicatorLocation(pf::SegmentedControl::IndicatorLocation::Bottom);
  topBar_->setTag(kTopBarTag);
  // Matches the favourites page that addCtl puts in place. It is set before the target is added,
  // so it cannot reach changeTab while there are no pages yet.
  topBar_->setSelectedSegmentIndex(0);
  topBar_->setAccessibilityIdentifier("price.segments");
  topBar_->addTarget<PriceViewController>(
      std::static_pointer_cast<PriceViewController>(controllerSelf()),
      [](PriceViewController& tab, pf::Control& c) {
        tab.changeTab(static_cast<pf::SegmentedControl&>(c).selectedSegmentIndex());
      },
      pf::Control::ValueChanged);
  view()->addSubview(topBar_);
}

void PriceViewController::addCtl() {
  const pf::Rect b = view()->bounds();
  // The height left for the pages depends on the same version test as the control: a view 568 high
  // gives 420 from version 7 on and 484 before.
  const pf::Rect frame =
      since7() ? pf::Rect{0, 35, b.width(), b.height() - 148} : pf::Rect{0, 15, b.width(), b.height() - 84};
  priceContentView_ = std::make_shared<pf::ScrollView>(frame);
  priceContentView_->setBackgroundColor(pf::Color::white());

  priceSzShCtl_ = std::make_shared<PriceSzShCtl>();
  priceChooseCtl_ = std::make_shared<PriceChooseViewController>();
  // The context is handed on here, so init must have run before the view loads.
  priceChooseCtl_->init(appContext());
  priceExpondsCtl_ = std::make_shared<PriceExpondsViewController>();
  priceChooseCtl_->setChooseMainDelegate(std::static_pointer_cast<PriceViewController>(controllerSelf()));

  // All three become children at once, because the transitions in changeCtl run between child
  // controllers. The favourites' view alone goes into the content area now; another page's view
  // comes in with its first switch.
  for (const std::shared_ptr<pf::ViewController>& page :
       {std::static_pointer_cast<pf::ViewController>(priceSzShCtl_),
        std::static_pointer_cast<pf::ViewController>(priceChooseCtl_),
        std::static_pointer_cast<pf::ViewController>(priceExpondsCtl_)}) {
    addChildViewController(page);
  }
  priceContentView_->addSubview(priceChooseCtl_->view());
  // Must be set before the first switch: changeCtl takes the frame and the starting page from it
  // without a null check.
  currentCtl_ = priceChooseCtl_;
  contentView()->addSubview(priceContentView_);
}

void PriceViewController::viewWillAppear(bool animated) {
  PriceBaseViewController::viewWillAppear(animated);
  adjustContentInsetForBars();
  showTabBar(true);
  registerNavLoadingListener();
  if (!appContext()) return;
  // Sends "open" to "1003" at each appearance, not just the first. Without a context, or if the
  // lookup gives no AppControlImpl, nothing is sent and the page still appears.
  if (auto control = std::dynamic_pointer_cast<AppControlImpl>(appContext()->queryInterface(7))) {
    Message message;
    message.MessageWithModuleName("", "", "open", "1003");
    control->sendMessage(message);
  }
}

void PriceViewController::viewWillDisappear(bool animated) {
  PriceBaseViewController::viewWillDisappear(animated);
  // Undoes the registration made in viewWillAppear, so the two stay in pairs.
  cancelNavLoadingListener();
}

// Follows the order of the segments, not the order in which addCtl adds the children. Any other
// index gives null.
std::shared_ptr<PriceBaseViewController> PriceViewController::pageAt(int index) const {
  switch (index) {
    case 0:
      return priceChooseCtl_;
    case 1:
      return priceSzShCtl_;
    case 2:
      return priceExpondsCtl_;
    default:
      return nullptr;
  }
}

void PriceViewController::changeTab(int index) {
  if (index >= 0 && index <= 2) changeCtl(pageAt(index));
  // These two pages have no edit action, so the left item is replaced by one with an empty action.
  // The favourites' edit item is put up by changeNavigationBar instead.
  if (index == 1 || index == 2) {
    UINavigationItemCustomBarButtonItem::setLeftItemWithTarget(*navigationItem(), widgets::Action{}, std::string(), -5);
  }
  // Set at once, even if the page itself has to wait for a running transition, so a further swipe
  // counts on from the page last asked for.
  curIndex_ = index;
}

void PriceViewController::changeCtl(const std::shared_ptr<PriceBaseViewController>& page) {
  // This test must come before the one against currentCtl_, which is still the old page during a
  // transition. Going from 0 to 1 and straight back to 0 would otherwise look like asking for the
  // page already shown, and the tab would end on page 1 with the control on 0.
  if (switching_) {
    pendingCtl_ = page;
    return;
  }
  if (!page || page == currentCtl_) return;
  switching_ = true;
  auto from = currentCtl_;
  page->view()->setFrame(from->view()->frame());
  // The completion holds the tab weakly, so a pending transition does not keep it alive; if the
  // tab has gone by then, nothing is done.
  std::weak_ptr<PriceViewController> weak = std::static_pointer_cast<PriceViewController>(controllerSelf());
  transitionFromViewController(
      from, page, kTransitionSeconds, {}, [] {},
      [weak, page](bool /*finished*/) {
        auto tab = weak.lock();
        if (!tab) return;
        // Both fields are updated before the kept request is started; with switching_ still true,
        // changeCtl would just store it again. If the kept page is the one that has just arrived,
        // changeCtl returns without a transition.
        tab->currentCtl_ = page;
        tab->switching_ = false;
        auto next = std::move(tab->pendingCtl_);
        tab->pendingCtl_.reset();
        if (next) tab->changeCtl(next);
      });
}

// A swipe to the right goes one page back, the other one page on. At either end it returns before
// the control or the index is touched, which keeps curIndex_ within 0 to 2.
void PriceViewController::swipeCtl(pf::SwipeGestureRecognizer& recognizer) {
  if (recognizer.direction() & pf::SwipeGestureRecognizer::Right) {
    pf::log("right");
    if (curIndex_ <= 0) return;
    --curIndex_;
  } else {
    pf::log("left");
    if (curIndex_ >= 2) return;
    ++curIndex_;
  }
  topBar_->setSelectedSegmentIndex(curIndex_);
  changeTab(curIndex_);
}

void PriceViewController::doSearch() {
  auto search = std::make_shared<PriceSearchViewController>();
  search->init(appContext());
  if (auto nav = navigationController()) nav->pushViewController(search, true);
}

// Goes to currentCtl_, which changes when a transition ends; a refresh asked for during a switch
// therefore reaches the page being left.
void PriceViewController::doRefresh() {
  showNavLoading(true);
  if (currentCtl_) currentCtl_->doRefreshCurrCtlData();
}

// Puts up the edit item that changeTab replaces on the other two pages, and renames its identifier
// as drawNavView does on the right.
void PriceViewController::changeNavigationBar() {
  UINavigationItemCustomBarButtonItem::setLeftItemWithTarget(
      *navigationItem(),
      widgets::bindAction(std::static_pointer_cast<PriceViewController>(controllerSelf()),
                          &PriceViewController::doEdit),
      std::string("btn_edit.png"), -5);
  for (const auto& bar : navigationItem()->leftBarButtonItems()) {
    if (bar->accessibilityIdentifier() == "nav.left") bar->setAccessibilityIdentifier("price.edit");
  }
}

void PriceViewController::doEdit() {
  if (priceChooseCtl_) priceChooseCtl_->doEdit();
}

void PriceViewController::addTopSearchBar() {
  const float W = contentFrame().width();
  auto bar = std::make_shared<pf::View>(pf::Rect{0.025f * W, since7() ? 68.0f : 5.0f, 0.95f * W, 35});
  bar->layer().cornerRadius = 5;
  bar->setBackgroundColor(PriceCellStyle::color("#EEEEEE"));
  auto icon = std::make_shared<pf::ImageView>(ImageHelper::localImage("but_search.png"));
  // With W at 320 the icon starts at 145 - 96 = 49 and ends at 64, 5 before the field at 69.
  icon->setFrame({(W - 30) / 2 - 0.3f * W, 10, 15, 15});
  auto field = GATextField::initWithFrame({0.2f * W + 5, 3, 0.8f * W, 30});
  field->setPlaceholder("输入股票名称/代码添加自选股");
  field->setFont(pf::Font::systemFont(14));
  // The field is there for its look and placeholder; being disabled it takes no typing, and a tap
  // on the bar opens the search page.
  field->setEnabled(false);
  bar->addSubview(icon);
  bar->addSubview(field);
  auto tap = std::make_shared<pf::TapGestureRecognizer>();
  tap->addTarget<PriceViewController>(std::static_pointer_cast<PriceViewController>(controllerSelf()),
                                      [](PriceViewController& tab, pf::GestureRecognizer&) { tab.doSearch(); });
  bar->addGestureRecognizer(tap);
  view()->addSubview(bar);
}
