#include "platform/window/DesktopInput.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

constexpr float kMinPinchDistance = 10;
constexpr float kMaxPinchDistance = 4000;

bool shown(const View& v) {
  for (const View* p = &v; p; p = p->superview().get()) {
    if (p->isHidden() || p->alpha() < 0.01f) return false;
  }
  return true;
}

// The front-most shown, enabled button under `root` titled `title`.
std::shared_ptr<Button> keyTitled(const std::shared_ptr<View>& root, const std::string& title) {
  auto subviews = root->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if (auto key = keyTitled(*it, title)) return key;
  }
  auto button = std::dynamic_pointer_cast<Button>(root);
  if (button && button->isEnabled() && button->currentTitle() == title && shown(*button)) return button;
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

// Screens name their own back controls "back" or "<screen>.back"
// ("detail.back", "chartH.back"), wherever they put them.
bool identifiedAsBack(const View& view) {
  const std::string& id = view.accessibilityIdentifier();
  constexpr std::string_view kSuffix = ".back";
  return id == "back" || (id.size() > kSuffix.size() && id.ends_with(kSuffix));
}

// What a navigation bar offers as back: its own back button, or, on a
// screen pushed onto another, the screen's first left item (where screens
// put a back item of their own).
std::shared_ptr<View> barBackItem(const NavigationBar& bar) {
  if (auto button = bar.backButton(); button && shown(*button)) return button;
  auto top = bar.topItem();
  if (!top || bar.items().size() < 2) return nullptr;
  for (const auto& left : top->leftBarButtonItems()) {
    if (left->isSpace()) continue;
    auto view = left->view();
    return view && view->superview() && shown(*view) ? view : nullptr;
  }
  return nullptr;
}

// The front-most shown back control under `root` that a finger would
// reach: one identified as back, or a navigation bar's back item.
std::shared_ptr<View> backControl(const std::shared_ptr<View>& root, Window& window) {
  if (root->isHidden() || root->alpha() < 0.01f) return nullptr;
  auto subviews = root->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if (auto found = backControl(*it, window)) return found;
  }
  std::shared_ptr<View> candidate;
  if (auto bar = std::dynamic_pointer_cast<NavigationBar>(root)) {
    candidate = barBackItem(*bar);
  } else if (identifiedAsBack(*root)) {
    auto control = std::dynamic_pointer_cast<Control>(root);
    if (!control || control->isEnabled()) candidate = root;
  }
  return candidate && reachable(candidate, window) ? candidate : nullptr;
}

}  // namespace

DesktopInput::DesktopInput(std::string snapshotFolder) : folder_(std::move(snapshotFolder)) {}

DesktopInput::~DesktopInput() {
  if (pinchIdle_) pinchIdle_->invalidate();
}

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
  wheelPinch_ = false;
  sendPinch(TouchPhase::Began, pinchDistance_);
}

void DesktopInput::pinchUpdate(double scale) {
  if (!isPinching() || !(scale > 0)) return;
  pinchDistance_ = std::clamp(static_cast<float>(pinchStart_ * scale), kMinPinchDistance, kMaxPinchDistance);
  sendPinch(TouchPhase::Moved, pinchDistance_);
}

void DesktopInput::pinchEnd(bool cancelled) {
  if (pinchIdle_) pinchIdle_->invalidate();
  pinchIdle_.reset();
  if (!isPinching()) return;
  sendPinch(cancelled ? TouchPhase::Cancelled : TouchPhase::Ended, pinchDistance_);
  pinchWindow_.reset();
  wheelPinch_ = false;
}

void DesktopInput::zoomWheel(Point p, double notches) {
  if (mouseWindow_ || !std::isfinite(notches) || notches == 0) return;
  if (!isPinching()) {
    pinchBegin(p);
    if (!isPinching()) return;
    wheelPinch_ = true;
  }
  if (!wheelPinch_) return;  // a touchpad pinch is under way
  const double scale = std::pow(static_cast<double>(kPinchNotch), std::clamp(notches, -20.0, 20.0));
  pinchUpdate(pinchDistance_ / pinchStart_ * scale);
  armPinchIdle();
}

void DesktopInput::armPinchIdle() {
  if (pinchIdle_) pinchIdle_->invalidate();
  // The input is not shared: the timer only lives while this object does
  // (the destructor invalidates it).
  pinchIdle_ = RunLoop::main().scheduleTimer(kWheelPinchIdleSeconds, false, [this] { pinchEnd(false); });
}

void DesktopInput::modifierReleased() {
  if (wheelPinch_) pinchEnd(false);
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
  auto control = backControl(window, *window);
  if (!control) return false;
  tapView(control, kKeyFinger);
  return true;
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
