/*
 * Builds the common frame of the quote screens and connects it to the shell. loadView derives two
 * frames from the root view and the system version and adds the content view, whose inset can
 * later be adjusted for the bars. Tab bar requests travel as module messages through the
 * application context, and the loading state travels through the default notification center.
 * Posting and listening share two static strings that are told apart by address.
 */
#include "quotes/screens/PriceBaseViewController.h"

#include <algorithm>

#include "Classes/AppEgine/Core/AppControlImpl.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBar.h"

const std::string PriceBaseViewController::kLoadingShown = "1";
const std::string PriceBaseViewController::kLoadingHidden = "0";

std::optional<std::string> PriceBaseViewController::loadingText(const pf::Notification& notification) {
  if (notification.object == &kLoadingShown) return kLoadingShown;
  if (notification.object == &kLoadingHidden) return kLoadingHidden;
  return std::nullopt;
}

// Removal goes by the plain address because the weak pointer to this object has already expired
// when the destructor runs.
PriceBaseViewController::~PriceBaseViewController() {
  pf::NotificationCenter::defaultCenter().removeObserver(observerKey());
}

// Before 7.0 the root starts below the 20-point status bar, and that offset is taken off again for
// the subview. A root of {0, 20, 320, 460} on 6.1 gives y 0 with heights 416 and 460.
PriceBaseViewController::ContentFrames PriceBaseViewController::contentFramesFor(const pf::Rect& root,
                                                                                 float systemVersion) {
  const float x = root.x(), w = root.width(), h = root.height();
  const float y = systemVersion >= 7.0f ? root.y() : root.y() - 20;
  return {{x, y, w, h - 44}, {x, y, w, h}};
}

// The platform's loadView has to run first, since the root view and its frame are used right after
// it.
void PriceBaseViewController::loadView() {
  pf::ViewController::loadView();
  auto root = view();
  root->setBackgroundColor(pf::Color::white());
  ContentFrames frames = contentFramesFor(root->frame(), pf::leadingFloat(pf::Device::systemVersion()));
  contentFrame_ = frames.contentFrame;
  contentView_ = std::make_shared<pf::LinearLayoutView>(frames.contentView);
  root->addSubview(contentView_);
}

void PriceBaseViewController::adjustContentInsetForBars() {
  auto nav = navigationController();
  if (!nav || !contentView_) return;
  const auto& stack = nav->viewControllers();
  // A page inside a container can find a navigation controller without being on its stack itself,
  // and it returns here with its inset untouched.
  if (std::find(stack.begin(), stack.end(), controllerSelf()) == stack.end()) return;
  float top = 0;
  if (pf::leadingFloat(pf::Device::systemVersion()) >= 7.0f && !nav->isNavigationBarHidden() &&
      nav->navigationBar()->isTranslucent()) {
    top = pf::StatusBar::height() + pf::NavigationBar::kHeight;
  }
  // A top of 0 also clears an inset set earlier. The negative offset puts the first content right
  // below the bars, for example −64 for bars of 20 and 44 points, and so each call scrolls back to
  // the top.
  contentView_->setContentInset({top, 0, 0, 0});
  contentView_->setContentOffset({0, -top});
}

void PriceBaseViewController::showTabBar(bool show) const {
  if (!appContext_) return;
  // The cast gives null both for a missing service and for one of another type, and then nothing
  // is sent.
  auto control = std::dynamic_pointer_cast<AppControlImpl>(appContext_->queryInterface(7));
  if (!control) return;
  Message message;
  message.MessageWithModuleName("", "", show ? "open" : "close", "1002");
  control->sendMessage(message);
}

void PriceBaseViewController::showNavLoading(bool loading) const {
  pf::NotificationCenter::defaultCenter().post(kNavLoadingNotification, loading ? &kLoadingShown : &kLoadingHidden);
}

void PriceBaseViewController::registerNavLoadingListener() {
  auto& center = pf::NotificationCenter::defaultCenter();
  // Removing the earlier entry first keeps repeated calls at one observation. Only this name is
  // removed, so other observations by the screen stay.
  center.removeObserver(observerKey(), kTwoNavLoadingNotification);
  auto self = controllerSelf();
  if (!self) return;
  // The centre keys the entry by the owner's address, which is observerKey().
  std::weak_ptr<PriceBaseViewController> weak = weakSelfAs<PriceBaseViewController>();
  // The handler captures a weak pointer, so the center does not keep the screen alive. The lock
  // holds the screen while two_navLoading runs, and an object other than the two texts is dropped.
  center.addObserver(std::weak_ptr<void>(self), kTwoNavLoadingNotification, nullptr,
                     [weak](const pf::Notification& note) {
                       auto screen = weak.lock();
                       auto text = loadingText(note);
                       if (screen && text) screen->two_navLoading(*text == kLoadingShown);
                     });
}

void PriceBaseViewController::cancelNavLoadingListener() {
  showNavLoading(false);
  pf::NotificationCenter::defaultCenter().removeObserver(observerKey(), kNavLoadingNotification);
}
