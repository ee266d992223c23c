/*
 * Gives screens a shared base that turns theme, keyboard and rotation events into overridable
 * hooks. Theme changes are observed from construction and keyboard events from view load, and the
 * destructor drops both. BaseFuncController adds a layout name chosen by screen size and a content
 * shift for the status bar.
 */
#include "shell/BaseViewController.h"

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Device.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "shell/ThemeManager.h"
#include "store/NSMutableDictionaryDataRow.h"

namespace {

float systemVersion() { return NSMutableDictionaryDataRow::floatValue(pf::Device::systemVersion()); }

}  // namespace

// Because listening starts here, a theme change can call reloadAllBackgroundImg before viewDidLoad
// has run.
BaseViewController::BaseViewController() {
  // Observed by identity: the destructor removes every entry of this screen.
  pf::NotificationCenter::defaultCenter().addObserver(this, ThemeManager::kThemeChangeNotice, nullptr,
                                                      [this](const pf::Notification&) { themeChange(); });
}

BaseViewController::~BaseViewController() { pf::NotificationCenter::defaultCenter().removeObserver(this); }

void BaseViewController::viewDidLoad() {
  pf::ViewController::viewDidLoad();
  reloadAllBackgroundImg();
  auto& center = pf::NotificationCenter::defaultCenter();
  center.addObserver(this, pf::Keyboard::kWillShowNotification, nullptr,
                     [this](const pf::Notification& n) { keyboardWillShow(n); });
  center.addObserver(this, pf::Keyboard::kWillHideNotification, nullptr,
                     [this](const pf::Notification& n) { keyboardWillHide(n); });
  // Frame changes share the will-show handler, so one appearance can call the subclass hook twice
  // with the same frame; overrides must bear repeats.
  if (systemVersion() >= 5.0f) {
    center.addObserver(this, pf::Keyboard::kWillChangeFrameNotification, nullptr,
                       [this](const pf::Notification& n) { keyboardWillShow(n); });
  }
}

void BaseViewController::keyboardWillShow(const pf::Notification& notification) {
  baseViewController_keyboard_will_show(pf::Keyboard::frameFromUserInfo(notification.userInfo));
}

void BaseViewController::keyboardWillHide(const pf::Notification& /*notification*/) {
  baseViewController_keyboard_will_hide();
}

void BaseViewController::addBackGroundImg(const pf::ImagePtr& image, const pf::Rect& targetFrame, int leftCap,
                                          int heightCap) {
  auto background = std::make_shared<pf::ImageView>(image ? image->stretchable(leftCap, heightCap) : nullptr);
  // Only the target's size counts; its origin is dropped and the image starts at the view's own
  // origin.
  background->setFrame({0, 0, targetFrame.width(), targetFrame.height()});
  view()->insertSubview(background, 0);
}

void BaseViewController::alertWarning(const std::string& text) {
  pf::AlertView::make("提示", text, {}, "知道了")->show();
}

// Asking has a side effect: each refused orientation also calls the matching rotate hook, even
// though the method is const.
bool BaseViewController::shouldAutorotateToInterfaceOrientation(int orientation) const {
  if (orientation == 3 || orientation == 4) {
    rotateOrientationToLandscape();
    return false;
  }
  if (orientation == 1 || orientation == 2) {
    rotateOrientationToPortrait();
    return false;
  }
  return true;
}

// The suffix needs both the flag and a 4-inch screen: "Trade" then becomes "Trade568", and
// otherwise stays as given.
BaseFuncController::BaseFuncController(const std::string& nibName, bool has568xib,
                                       std::weak_ptr<MainContentDelegate> mainDelegate)
    : nibName_(has568xib ? nibName + (StringHelper::is4Inch() ? "568" : "") : nibName),
      mainDelegate_(std::move(mainDelegate)) {}

void BaseFuncController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  if (systemVersion() >= 7.0f) {
    const pf::Rect b = view()->bounds();
    // A bounds origin of -20 moves content down, so a subview at y 0 appears 20 points below the
    // view's top edge.
    view()->setBounds({0, -20, b.width(), b.height()});
  }
}
