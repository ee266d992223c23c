/*
 * Turns the touches of one finger into control events and runs the actions registered for them.
 * touchesBegan picks the finger, and the move, end and cancel handlers go on only while tracks()
 * finds that same finger in the set. Each handler updates the tracking and highlight state first
 * and sends its events last, so actions see the state after the touch. The handlers hold a
 * reference to the control throughout, because a hook or an action may release it.
 */
#include "platform/ui/Control.h"

#include <algorithm>

#include "platform/ui/TapGestureRecognizer.h"

namespace pf {

Control::Control(const Rect& frame) : View(frame) {}

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // A touch under way is dropped without an event, and its later moves or lift fail tracks().
  // highlighted_ is written directly so that stateDidChange() runs once for the whole change.
  if (!enabled && tracking_) {
    tracking_ = false;
    trackedTouch_ = nullptr;
    highlighted_ = false;
  }
  stateDidChange();
}

void Control::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  stateDidChange();
}

uint32_t Control::state() const {
  uint32_t s = Normal;
  if (highlighted_) s |= Highlighted;
  if (!enabled_) s |= Disabled;
  if (selected_) s |= Selected;
  return s;
}

void Control::setContentHorizontalAlignment(HorizontalAlignment a) {
  hAlign_ = a;
  setNeedsLayout();
}

void Control::setContentVerticalAlignment(VerticalAlignment a) {
  vAlign_ = a;
  setNeedsLayout();
}

void Control::addEntry(const void* target, Action action, uint32_t events) {
  if (!action || events == 0) return;
  entries_.push_back({target, std::move(action), events});
}

void Control::addAction(Action action, uint32_t events) { addEntry(nullptr, std::move(action), events); }

void Control::removeTarget(const void* target, uint32_t events) {
  for (auto& e : entries_) {
    // Only the given bits go: an entry for TouchDown | TouchUpInside that loses TouchUpInside
    // still runs on TouchDown.
    if (e.target == target) e.events &= ~events;
  }
  std::erase_if(entries_, [](const Entry& e) { return e.events == 0; });
}

void Control::removeAllTargets() { entries_.clear(); }

uint32_t Control::allControlEvents() const {
  uint32_t all = 0;
  for (auto& e : entries_) all |= e.events;
  return all;
}

void Control::sendActionsForControlEvents(uint32_t events) {
  std::shared_ptr<View> keep = self();
  // A copy: an action may add or remove actions.
  auto entries = entries_;
  // An action removed during this loop still runs this time, and an added one waits for the next
  // send.
  for (auto& e : entries) {
    if (e.events & events) e.action(*this);
  }
}

// The negative inset grows the bounds: a control 100 wide counts x from -70 to 170 as inside.
bool Control::isInsideTouchArea(Point p) const { return bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(p); }

bool Control::tracks(const TouchSet& touches) const {
  return tracking_ && std::any_of(touches.begin(), touches.end(), [&](auto& t) { return t.get() == trackedTouch_; });
}

void Control::touchesBegan(const TouchSet& touches, const pf::Event&) {
  if (tracking_ || !enabled_ || touches.empty()) return;
  std::shared_ptr<View> keep = self();
  const auto& touch = touches.front();
  Point p = touch->locationInView(this);
  if (!beginTracking(p)) return;
  tracking_ = true;
  trackedTouch_ = touch.get();
  touchInside_ = true;
  setHighlighted(true);
  uint32_t events = TouchDown;
  if (touch->tapCount() > 1) events |= TouchDownRepeat;
  sendActionsForControlEvents(events);
}

void Control::touchesMoved(const TouchSet& touches, const pf::Event&) {
  if (!tracks(touches)) return;
  std::shared_ptr<View> keep = self();
  Point p;
  for (auto& t : touches) {
    if (t.get() == trackedTouch_) p = t->locationInView(this);
  }
  bool inside = isInsideTouchArea(p);
  uint32_t events = inside ? TouchDragInside : TouchDragOutside;
  // The crossing bit joins the drag bit: leaving sends TouchDragOutside | TouchDragExit, 8 | 32 =
  // 40, and an action listening to both runs once.
  if (inside != touchInside_) events |= inside ? TouchDragEnter : TouchDragExit;
  touchInside_ = inside;
  setHighlighted(inside);
  // When a subclass stops here, this move's events are still sent, but later touches of the finger
  // are ignored.
  if (!continueTracking(p)) {
    tracking_ = false;
    trackedTouch_ = nullptr;
    setHighlighted(false);
  }
  sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const pf::Event&) {
  if (!tracks(touches)) return;
  std::shared_ptr<View> keep = self();
  Point p;
  for (auto& t : touches) {
    if (t.get() == trackedTouch_) p = t->locationInView(this);
  }
  bool inside = isInsideTouchArea(p);
  tracking_ = false;
  trackedTouch_ = nullptr;
  touchInside_ = inside;
  setHighlighted(false);
  endTracking(p, inside);
  sendActionsForControlEvents(inside ? TouchUpInside : TouchUpOutside);
}

void Control::touchesCancelled(const TouchSet& touches, const pf::Event&) {
  if (!tracks(touches)) return;
  std::shared_ptr<View> keep = self();
  tracking_ = false;
  trackedTouch_ = nullptr;
  touchInside_ = false;
  setHighlighted(false);
  cancelTracking();
  sendActionsForControlEvents(TouchCancel);
}

std::shared_ptr<View> Control::hitTest(Point p, const pf::Event* event) {
  if (!enabled_) return nullptr;
  return View::hitTest(p, event);
}

bool Control::preventsAncestorGesture(const GestureRecognizer& recognizer) const {
  auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
  // A double-tap or two-finger recogniser is not held back, and a disabled control holds back
  // none.
  return enabled_ && tap && tap->numberOfTapsRequired() == 1 && tap->numberOfTouchesRequired() == 1;
}

}  // namespace pf
