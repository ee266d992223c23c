/*
 * Keeps a set of child controllers by key and shows one at a time above a tab bar. A selection by
 * code enters at setSelectedIndexWithId, which shows the module and then marks its button; a tap
 * comes back from the bar as tabBarDidSelectWithName. Both paths end in displayViewWithName, which
 * swaps the views, sends the appearance calls and updates shown_ and selectedId_. A module message
 * first goes through the same selection and is then handed over.
 */
#include "shell/VelkaTabBarController.h"

#include "Classes/AppEgine/Core/MessageEngine.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Screen.h"
#include "store/NSMutableDictionaryDataRow.h"
#include "web/openCtl.h"

namespace {

// The slot is created on first use and is weak, so it does not keep a controller alive; locking it
// after the last owner has gone gives null.
std::weak_ptr<VelkaTabBarController>& newest() {
  static std::weak_ptr<VelkaTabBarController> slot;
  return slot;
}

// The system version read as a number, as the layout has always read it.
bool systemBelow7() { return NSMutableDictionaryDataRow::floatValue(pf::Device::systemVersion()) < 7.0f; }

// The platform's grouped-table background.
const pf::Color kGroupedBackground(0.937f, 0.937f, 0.957f, 1);

}  // namespace

std::shared_ptr<VelkaTabBarController> VelkaTabBarController::initWithViewControllersDic(
    ControllerDic viewControllersDic, const nlohmann::json& imageArray, bool isMore, std::string firstId) {
  // The constructor gets an empty dictionary on purpose: its initializer only stores the map,
  // while setViewControllersDic also makes the entries children. The delegate link has to wait
  // too, because a weak pointer to the controller can only be made once make_shared has returned.
  auto controller =
      std::make_shared<VelkaTabBarController>(Passkey{}, ControllerDic{}, imageArray, isMore, std::move(firstId));
  controller->tabBar_->setDelegate(std::weak_ptr<VelkaTabBarDelegate>(controller));
  controller->setViewControllersDic(std::move(viewControllersDic));
  newest() = controller;
  return controller;
}

VelkaTabBarController::VelkaTabBarController(Passkey, ControllerDic viewControllersDic,
                                             const nlohmann::json& imageArray, bool isMore, std::string firstId)
    : isMore_(isMore), selectedId_(std::move(firstId)), viewControllersDic_(std::move(viewControllersDic)) {
  const pf::Rect screen = pf::Screen::bounds();
  containerView_ = std::make_shared<pf::View>(screen);
  const float h = containerView_->bounds().height();
  transitionView_ = std::make_shared<pf::View>(pf::Rect{0, 0, 320, h - kTabBarHeight});
  transitionView_->setBackgroundColor(kGroupedBackground);
  // On a 480-point screen the bar starts at 480 - 49 = 431, or at 480 - 20 - 49 = 411 before
  // system 7. With isMore_ the buttons share 280 points, which leaves 40 of the bar's 320 free.
  const float barY = systemBelow7() ? h - kStatusBarHeight - kTabBarHeight : h - kTabBarHeight;
  tabBar_ = std::make_shared<VelkaTabBar>(pf::Rect{0, barY, 320, kTabBarHeight}, imageArray, isMore_ ? 280 : 320);
}

VelkaTabBarController::~VelkaTabBarController() {
  // tabBar() hands out shared ownership, so the bar can outlive this controller.
  if (tabBar_) tabBar_->setDelegate({});
}

std::shared_ptr<VelkaTabBarController> VelkaTabBarController::velkaTabBarController() { return newest().lock(); }

void VelkaTabBarController::setViewControllersDic(ControllerDic dic) {
  for (auto& [key, controller] : viewControllersDic_) {
    // A controller that has since moved to another parent is left there. Old children are removed
    // before new ones are added, so one present in both dictionaries ends up as a child again.
    if (controller && controller->parentViewController().get() == this) controller->removeFromParentViewController();
  }
  viewControllersDic_ = std::move(dic);
  for (auto& [key, controller] : viewControllersDic_) {
    if (controller) addChildViewController(controller);
  }
}

void VelkaTabBarController::loadView() {
  containerView_->addSubview(transitionView_);
  containerView_->addSubview(tabBar_);
  setView(containerView_);
}

void VelkaTabBarController::viewDidLoad() {
  auto self = selfAs<VelkaTabBarController>();
  MessageEngine::shareInstance()->registToController(self);
  setSelectedIndexWithId(selectedId_);
}

void VelkaTabBarController::setTabBarTransparent(bool transparent) {
  const pf::Rect b = containerView_->bounds();
  // moduleFrame reads this frame, so the next module shown takes the new size.
  transitionView_->setFrame(transparent ? b : pf::Rect{0, 0, 320, b.height() - kTabBarHeight});
}

void VelkaTabBarController::hidesTabBar(bool hide, bool animated) {
  const float h = view()->bounds().height();
  const float target = hide ? h : h - kTabBarHeight;
  const pf::Rect f = tabBar_->frame();
  if (f.y() == target) return;
  const pf::Rect moved = f.offsetBy(0, hide ? kTabBarHeight : -kTabBarHeight);
  if (animated) {
    auto bar = tabBar_;
    pf::View::animate(kSlideSeconds, [&] { bar->setFrame(moved); });
  } else {
    tabBar_->setFrame(moved);
  }
}

pf::Rect VelkaTabBarController::moduleFrame() const {
  // The module's frame inside the transition view: before system 7 a {0, 0, 320, 431} transition
  // view gives {0, -20, 320, 431}.
  const pf::Rect f = transitionView_->frame();
  return systemBelow7() ? f.offsetBy(0, -kStatusBarHeight) : f;
}

std::vector<std::shared_ptr<pf::ViewController>> VelkaTabBarController::childrenForAppearanceForwarding() {
  auto shown = shown_.lock();
  // The isViewLoaded tests come before the calls to view(), so that asking for the children does
  // not itself load a screen.
  if (!shown || !shown->isViewLoaded() || !isViewLoaded()) return {};
  auto shownView = shown->view();
  if (shownView->isHidden() || !shownView->isDescendantOf(view().get())) return {};
  return {shown};
}

void VelkaTabBarController::displayViewWithName(const std::string& key) {
  // Delegate and appearance callbacks run below and may drop the last outside owner; this
  // reference keeps the controller alive until the method returns.
  auto keep = controllerSelf();
  auto it = viewControllersDic_.find(key);
  // An unknown key and a null entry are treated alike: the delegate is not asked and the shown
  // module is hidden. Holding a copy of the pointer keeps the coming controller alive even if a
  // callback replaces the dictionary.
  std::shared_ptr<pf::ViewController> coming = it == viewControllersDic_.end() ? nullptr : it->second;
  if (coming) {
    // A refusal returns before anything is changed, so selectedId_, shown_ and the views stay as
    // they were.
    if (auto d = delegate_.lock(); d && !d->tabBarControllerShouldSelectViewController(*this, *coming)) return;
  }
  pf::log("Display View.");
  selectedId_ = key;

  // The module left disappears and the one shown appears, through the
  // platform's transitions, and only while this container is on screen;
  // otherwise the container's own appearance reaches the shown one later.
  auto leaving = shown_.lock();
  // Read once, so that each begin below is matched by its end even if a callback changes the
  // visibility in between.
  const bool onScreen = isViewVisible() || isAppearing();
  if (onScreen && leaving) leaving->beginAppearanceTransition(false, true);
  if (onScreen && coming) coming->beginAppearanceTransition(true, true);

  // Views stay in the transition view after their module is left; hiding them all first means just
  // the coming one has to be unhidden.
  for (auto& sub : transitionView_->subviews()) sub->setHidden(true);
  if (coming) {
    auto v = coming->view();
    v->setHidden(false);
    // Set at each showing, because setTabBarTransparent may have resized the transition view since
    // the last one.
    v->setFrame(moduleFrame());
    if (v->superview() == transitionView_) {
      transitionView_->bringSubviewToFront(v.get());
    } else {
      transitionView_->addSubview(v);
    }
    shown_ = coming;
  } else {
    shown_.reset();
  }
  if (coming) {
    // shown_ and selectedId_ are already updated here, but an on-screen module has not yet had its
    // end call, so the delegate hears of the selection before did-appear.
    if (auto d = delegate_.lock()) d->tabBarControllerDidSelectViewController(*this, *coming);
  }

  if (onScreen && leaving) leaving->endAppearanceTransition();
  if (onScreen && coming) coming->endAppearanceTransition();
}

void VelkaTabBarController::setSelectedIndexWithId(const std::string& key) {
  auto keep = controllerSelf();
  const std::string k = key;  // the caller's text may change under the selection
  displayViewWithName(k);
  // The bar answers with tabBarDidSelectWithName for a key that has a
  // button; the module is shown already, so that answer shows nothing again.
  selecting_ = true;
  selectingKey_ = k;
  tabBar_->selectTabWithName(k);
  // Cleared at once, so that a later tap on the same button is not taken for the bar's answer and
  // shows its module again.
  selecting_ = false;
  selectingKey_.clear();
}

void VelkaTabBarController::tabBarDidSelectWithName(VelkaTabBar& /*tabBar*/, const std::string& name) {
  // The name is compared too: if a different key arrives during the selection, it is still shown.
  if (selecting_ && name == selectingKey_) return;
  displayViewWithName(name);
}

void VelkaTabBarController::sendMessageToModule(const Message& message) {
  auto keep = controllerSelf();
  // The selection below runs callbacks that may change or destroy the caller's message, so the
  // copy is used throughout.
  const Message copy = message;
  if (!viewControllersDic_.contains(copy.moduleName)) {
    pf::log(pf::format("Invalid moduleName is %s , and Message is %s| %s| %s", copy.moduleName.c_str(),
                       copy.msgId.c_str(), copy.cModuleName.c_str(), copy.message.c_str()));
    return;
  }
  setSelectedIndexWithId(copy.moduleName);
  // Looked up after the selection, so a module dictionary replaced by a callback is respected. A
  // key with a shown controller but no module entry is selected and its message goes no further.
  auto it = modulesDic_.find(copy.moduleName);
  if (it != modulesDic_.end() && it->second) it->second->onMessage(copy);
}

void VelkaTabBarController::doOpen(const std::shared_ptr<AppContextImpl>& context) {
  auto screen = std::make_shared<openCtl>();
  screen->init(context);
  // Kept so that handleMessageEngine can dismiss this screen later; a second doOpen replaces the
  // reference.
  openCtl_ = screen;
  presentViewController(screen, true, [] {});
}

void VelkaTabBarController::handleMessageEngine(MessageObject* /*message*/) {
  // openCtl_ stays set after the dismissal, so later bus messages repeat the call on a screen that
  // is no longer presented.
  if (openCtl_) openCtl_->dismissModalViewControllerAnimated(true);
}
