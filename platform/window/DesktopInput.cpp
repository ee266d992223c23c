#include "platform/window/DesktopInput.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomAlertBox.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

constexpr float kMinPinchDistance = 10;
constexpr float kMaxPinchDistance = 4000;

// The front-most shown, enabled button under `root` titled `title`.
std::shared_ptr<Button> keyTitled(const std::shared_ptr<View>& root, const std::string& title) {
  auto subviews = root->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if (auto key = keyTitled(*it, title)) return key;
  }
  auto button = std::dynamic_pointer_cast<Button>(root);
  if (button && button->isEnabled() && button->currentTitle() == title && button->isShownWithSuperviews())
    return button;
  return nullptr;
}

// A finger down and up at the view's centre, as a tap by a person.
void tapView(const std::shared_ptr<View>& view, int finger) {
  auto window = view->window();
  if (!window) return;
  const Point p = view->convertPoint(view->bounds().center(), nullptr);
  window->sendTouches(TouchPhase::Began, {{finger, p}});
  window->sendTouches(TouchPhase::Ended, {{finger, p}});
}

// Whether a finger at the view's centre would land on it (or within it):
// nothing, such as a presented screen, covers it.
bool reachable(const std::shared_ptr<View>& view, Window& window) {
  const Point p = view->convertPoint(view->bounds().center(), nullptr);
  auto hit = window.hitTest(p, nullptr);
  return hit && (hit == view || hit->isDescendantOf(view.get()));
}

// Screens name their own back and cancel controls "back" or
// "<screen>.back" ("detail.back", "chartH.back"), "cancel" or
// "<screen>.cancel" (the stock search's right-hand "search.cancel", a
// picker's or a wait view's), wherever they put them.
bool identifiedAsBackOrCancel(const View& view) {
  const std::string& id = view.accessibilityIdentifier();
  for (std::string_view name : {"back", "cancel"}) {
    if (id == name) return true;
    if (id.size() > name.size() + 1 && id.ends_with(name) && id[id.size() - name.size() - 1] == '.') return true;
  }
  return false;
}

// The button a person reads as "not this".
constexpr std::string_view kCancelTitle = "取消";

// Of an alert's buttons (their titles, the index of its cancel button and
// of the first of its others, -1 for none), the index of its way out (its
// button titled 取消 where it offers one, else its cancel button) or of its
// default button (the first of its other buttons, else its cancel button).
// An alert's cancel button is merely the one it lists first, not always
// "not this": the witness call's hang-up question lists 确定 there.
int alertButtonIndex(const std::vector<std::string>& titles, int cancelIndex, int otherIndex, bool cancel) {
  if (cancel) {
    const auto titled = std::find(titles.begin(), titles.end(), kCancelTitle);
    return titled != titles.end() ? static_cast<int>(titled - titles.begin()) : cancelIndex;
  }
  return otherIndex >= 0 ? otherIndex : cancelIndex;
}

// An alert's way out, or its default button (alertButtonIndex). Null for a
// view that is no alert, or an alert without such a button.
std::shared_ptr<View> alertButton(const std::shared_ptr<View>& view, bool cancel) {
  if (auto alert = std::dynamic_pointer_cast<AlertView>(view)) {
    std::vector<std::string> titles;
    for (int i = 0; i < alert->numberOfButtons(); ++i) titles.push_back(alert->buttonTitleAtIndex(i));
    return alert->buttonAtIndex(
        alertButtonIndex(titles, alert->cancelButtonIndex(), alert->firstOtherButtonIndex(), cancel));
  }
  if (auto box = std::dynamic_pointer_cast<CustomAlertBox>(view)) {
    const auto& buttons = box->buttons();
    const int cancelIndex = box->cancelButtonIndex();
    std::vector<std::string> titles;
    for (const auto& button : buttons) titles.push_back(button->currentTitle());
    const int first = cancelIndex == 0 ? 1 : 0;  // the first of its other buttons
    const int index =
        alertButtonIndex(titles, cancelIndex, first < static_cast<int>(titles.size()) ? first : -1, cancel);
    return index >= 0 && index < static_cast<int>(buttons.size()) ? buttons[static_cast<size_t>(index)] : nullptr;
  }
  return nullptr;
}

// What a navigation bar offers as back: its own back button, or, on a
// screen pushed onto another, the screen's first left item (where screens
// put a back item of their own).
std::shared_ptr<View> barBackItem(const NavigationBar& bar) {
  if (auto button = bar.backButton(); button && button->isShownWithSuperviews()) return button;
  auto top = bar.topItem();
  if (!top || bar.items().size() < 2) return nullptr;
  for (const auto& left : top->leftBarButtonItems()) {
    if (left->isSpace()) continue;
    auto view = left->view();
    return view && view->superview() && view->isShownWithSuperviews() ? view : nullptr;
  }
  return nullptr;
}

// The web view whose page's way back `view` stands over, if it is one.
std::shared_ptr<WebView> pageBackOwner(const std::shared_ptr<View>& view) {
  for (auto p = view->superview(); p; p = p->superview()) {
    if (auto web = std::dynamic_pointer_cast<WebView>(p)) return web->pageBackControl() == view ? web : nullptr;
  }
  return nullptr;
}

// The front-most shown view under `root` that `pick` offers (from the view
// it is asked about) and a finger would reach. A page's way back scrolls
// with the page, out of view too: it counts while its web view is within
// reach.
std::shared_ptr<View> frontMost(const std::shared_ptr<View>& root, Window& window,
                                const std::function<std::shared_ptr<View>(const std::shared_ptr<View>&)>& pick) {
  if (root->isHidden() || root->alpha() < 0.01f) return nullptr;
  auto subviews = root->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if (auto found = frontMost(*it, window, pick)) return found;
  }
  auto candidate = pick(root);
  if (!candidate || !candidate->isShownWithSuperviews()) return nullptr;
  if (auto control = std::dynamic_pointer_cast<Control>(candidate); control && !control->isEnabled()) return nullptr;
  auto owner = pageBackOwner(candidate);
  return reachable(owner ? std::static_pointer_cast<View>(owner) : candidate, window) ? candidate : nullptr;
}

// What Escape taps: an alert's cancel button, a navigation bar's back
// item, or a control identified as back or cancel.
std::shared_ptr<View> backOrCancel(const std::shared_ptr<View>& view) {
  if (auto button = alertButton(view, true)) return button;
  // A styled alert box identifies its own buttons ("alert.cancel" is the
  // one it lists first): within it the box chooses.
  for (auto p = view->superview(); p; p = p->superview()) {
    if (auto box = std::dynamic_pointer_cast<CustomAlertBox>(p)) return alertButton(box, true);
  }
  if (auto bar = std::dynamic_pointer_cast<NavigationBar>(view)) return barBackItem(*bar);
  return identifiedAsBackOrCancel(*view) ? view : nullptr;
}

// A web view whose page does not show yet: its page's way back is not in
// view, and the web view takes it (at once where its owner gave it a way
// back of its own, otherwise once the page shows).
std::shared_ptr<View> pageNotThereYet(const std::shared_ptr<View>& view) {
  auto web = std::dynamic_pointer_cast<WebView>(view);
  return web && web->holdsInput() ? view : nullptr;
}

}  // namespace

DesktopInput::DesktopInput(std::string snapshotFolder) : folder_(std::move(snapshotFolder)) {}

DesktopInput::~DesktopInput() = default;

void DesktopInput::buttonDown(Point p) {
  if (isPinching()) pinchEnd(false);
  mouseWindow_ = Window::keyWindow();
  if (mouseWindow_) mouseWindow_->sendTouches(TouchPhase::Began, {{kMouseFinger, p}});
}

void DesktopInput::pointerMoved(Point p) {
  if (mouseWindow_) mouseWindow_->sendTouches(TouchPhase::Moved, {{kMouseFinger, p}});
}

void DesktopInput::buttonUp(Point p) {
  if (!mouseWindow_) return;
  auto window = std::move(mouseWindow_);
  window->sendTouches(TouchPhase::Ended, {{kMouseFinger, p}});
}

void DesktopInput::cancelButton() {
  if (!mouseWindow_) return;
  auto window = std::move(mouseWindow_);
  window->sendTouches(TouchPhase::Cancelled, {{kMouseFinger, {}}});
}

void DesktopInput::sendPinch(TouchPhase phase, float distance) {
  const float half = distance / 2;
  pinchWindow_->sendTouches(phase, {{kPinchFingers[0], {pinchCenter_.x - half, pinchCenter_.y}},
                                    {kPinchFingers[1], {pinchCenter_.x + half, pinchCenter_.y}}});
}

void DesktopInput::pinchBegin(Point p) {
  if (isPinching()) pinchEnd(true);
  if (mouseWindow_) return;  // one finger is down already: the mouse's drag goes on
  pinchWindow_ = Window::keyWindow();
  if (!pinchWindow_) return;
  pinchCenter_ = p;
  pinchStart_ = pinchDistance_ = kPinchStartDistance;
  sendPinch(TouchPhase::Began, pinchDistance_);
}

void DesktopInput::pinchUpdate(double scale) {
  if (!isPinching() || !(scale > 0)) return;
  pinchDistance_ = std::clamp(static_cast<float>(pinchStart_ * scale), kMinPinchDistance, kMaxPinchDistance);
  sendPinch(TouchPhase::Moved, pinchDistance_);
}

void DesktopInput::pinchEnd(bool cancelled) {
  if (!isPinching()) return;
  sendPinch(cancelled ? TouchPhase::Cancelled : TouchPhase::Ended, pinchDistance_);
  pinchWindow_.reset();
}

void DesktopInput::wheelNotch(Point p, bool in) {
  pinchBegin(p);
  if (!isPinching()) return;
  pinchUpdate(in ? kPinchNotch : 1 / kPinchNotch);
  pinchEnd(false);
}

void DesktopInput::zoomWheel(Point p, double notches) {
  // Not while a finger is down (the mouse's drag goes on) or a touchpad
  // pinches.
  if (mouseWindow_ || isPinching() || !std::isfinite(notches)) return;
  zoomNotches_ += std::clamp(notches, -20.0, 20.0);
  while (zoomNotches_ >= 1 || zoomNotches_ <= -1) {
    const bool in = zoomNotches_ > 0;
    zoomNotches_ -= in ? 1 : -1;
    wheelNotch(p, in);
  }
}

void DesktopInput::modifierReleased() { zoomNotches_ = 0; }

bool DesktopInput::scrollWheel(Point p, double right, double down) {
  if (mouseWindow_ || isPinching() || !std::isfinite(right) || !std::isfinite(down)) return false;
  right = std::clamp(right, -20.0, 20.0);
  down = std::clamp(down, -20.0, 20.0);
  if (right == 0 && down == 0) return false;
  auto window = Window::keyWindow();
  if (!window) return false;
  for (auto view = window->hitTest(p, nullptr); view; view = view->superview()) {
    auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
    if (!scroll || !scroll->isScrollEnabled() || scroll->isPagingEnabled()) continue;
    // The wheel's way on the screen in the scroll view's co-ordinates (a
    // landscape screen is turned), a notch long.
    const Point from = scroll->convertPointFrom(p, nullptr);
    const Point to =
        scroll->convertPointFrom({p.x + static_cast<float>(right), p.y + static_cast<float>(down)}, nullptr);
    const Size visible = scroll->bounds().size;
    const Point step{(to.x - from.x) * std::pow(std::max(visible.width, 0.0f), 2.0f / 3),
                     (to.y - from.y) * std::pow(std::max(visible.height, 0.0f), 2.0f / 3)};
    const Point offset = scroll->contentOffset();
    const Point low = scroll->minimumContentOffset(), high = scroll->maximumContentOffset();
    const Point target{std::clamp(offset.x + step.x, low.x, high.x), std::clamp(offset.y + step.y, low.y, high.y)};
    // At its end that way (or not scrolling that way at all): the scroll
    // view around it takes the wheel.
    if (std::fabs(target.x - offset.x) < 0.01f && std::fabs(target.y - offset.y) < 0.01f) continue;
    scroll->setContentOffset(target);
    return true;
  }
  return false;
}

bool DesktopInput::typeCharacter(const std::string& character) {
  auto responder = Responder::firstResponder();
  if (auto web = std::dynamic_pointer_cast<WebView>(responder)) {
    web->insertText(character);
    return true;
  }
  auto field = std::dynamic_pointer_cast<TextField>(responder);
  if (!field) return false;
  if (auto keypad = field->inputView(); keypad && character != "\n") {
    // A keypad takes only what it has keys for; a letter pad shows
    // capitals, which a lower-case letter types as well.
    auto key = keyTitled(keypad, character);
    if (!key && character.size() == 1 && character[0] >= 'a' && character[0] <= 'z') {
      key = keyTitled(keypad, std::string(1, static_cast<char>(character[0] - 'a' + 'A')));
    }
    if (!key) return false;
    tapView(key, kKeyFinger);
    return true;
  }
  field->insertText(character);
  return true;
}

bool DesktopInput::typeText(const std::string& text) {
  bool typed = false;
  for (size_t pos = 0; pos < text.size();) {
    const size_t from = pos;
    text::decodeNext(text, pos);
    typed = typeCharacter(text.substr(from, pos - from)) || typed;
  }
  return typed;
}

bool DesktopInput::backspace() {
  auto responder = Responder::firstResponder();
  if (auto field = std::dynamic_pointer_cast<TextField>(responder)) {
    field->deleteBackward();
    return true;
  }
  return false;
}

bool DesktopInput::back() {
  auto window = Window::keyWindow();
  if (!window) return false;
  auto control = frontMost(window, *window, backOrCancel);
  // A screen's own back goes first; a full-screen module has none but its
  // page's.
  if (!control) control = frontMost(window, *window, pageNotThereYet);
  if (!control) return false;
  // The page takes the tap on its way back wherever the page is scrolled.
  if (auto web = pageBackOwner(control)) return web->tapPageBack();
  if (auto web = std::dynamic_pointer_cast<WebView>(control)) return web->tapPageBack();
  tapView(control, kKeyFinger);
  return true;
}

bool DesktopInput::returnKey() {
  if (auto window = Window::keyWindow()) {
    auto button =
        frontMost(window, *window, [](const std::shared_ptr<View>& view) { return alertButton(view, false); });
    if (button) {
      tapView(button, kKeyFinger);
      return true;
    }
  }
  return typeText("\n");
}

std::string DesktopInput::snapshot() {
  auto window = Window::keyWindow();
  if (!window) {
    log("window: no window to snapshot");
    return {};
  }
  if (!files::makeDirs(folder_)) {
    log("window: cannot make the snapshot folder " + folder_);
    return {};
  }
  std::string path;
  for (int n = 1;; ++n) {
    path = files::join(folder_, "window-" + std::to_string(n) + ".png");
    if (!files::exists(path)) break;
  }
  ImagePtr image = window->snapshotWindow();
  // Through a temporary file, so whoever watches the folder never reads
  // half a picture.
  if (!image || !files::atomicWrite(path, image->pngData())) {
    log("window: cannot write the snapshot " + path);
    return {};
  }
  log("window: snapshot " + path);
  return path;
}

}  // namespace pf
