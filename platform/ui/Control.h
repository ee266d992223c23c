#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace pf {

// The base of the controls (buttons, switches, segmented controls, text
// fields, page controls): a state of enabled, highlighted and selected
// flags, touch tracking and target-action.
//
// Touch tracking follows the first finger that goes down on the control:
// TouchDown (and TouchDownRepeat for a second quick tap); moves report
// TouchDragInside / TouchDragOutside and, when the finger crosses the edge,
// TouchDragEnter / TouchDragExit; lifting reports TouchUpInside or
// TouchUpOutside; a cancelled touch (a recogniser took it, such as a
// scroll view's drag) reports TouchCancel. "Inside" means within
// kTouchSlop points of the bounds, so a finger that wanders a little still
// counts. The control is highlighted while the finger is inside. A control
// keeps its touches: they do not travel on to the next responder.
//
// A disabled control, like one with interaction off, is skipped by hit
// testing, so touches reach what lies under it.
//
// A control answers yes to View::preventsAncestorGesture for single-tap
// recognisers of its superviews: a tap on a button works the button, not a
// tap recogniser of the screen behind it.
//
// Targets are held weakly (addTarget); an action of a target that has gone
// is skipped. addAction takes a plain function: it must not capture strong
// references to the control's owners, or they keep each other alive.
class Control : public View {
 public:
  enum State : uint32_t {
    Normal = 0,
    Highlighted = 1 << 0,
    Disabled = 1 << 1,
    Selected = 1 << 2,
  };
  enum Events : uint32_t {
    TouchDown = 1 << 0,
    TouchDownRepeat = 1 << 1,
    TouchDragInside = 1 << 2,
    TouchDragOutside = 1 << 3,
    TouchDragEnter = 1 << 4,
    TouchDragExit = 1 << 5,
    TouchUpInside = 1 << 6,
    TouchUpOutside = 1 << 7,
    TouchCancel = 1 << 8,
    ValueChanged = 1 << 12,
    EditingDidBegin = 1 << 16,
    EditingChanged = 1 << 17,
    EditingDidEnd = 1 << 18,
    EditingDidEndOnExit = 1 << 19,
    AllTouchEvents = 0x0FFF,
    AllEditingEvents = 0x000F0000,
    AllEvents = 0xFFFFFFFF,
  };
  enum class HorizontalAlignment { Center, Left, Right, Fill };
  enum class VerticalAlignment { Center, Top, Bottom, Fill };
  using Action = std::function<void(Control&)>;

  static constexpr float kTouchSlop = 70;

  explicit Control(const Rect& frame = {});

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  // The flags as a State mask.
  uint32_t state() const;
  bool isTracking() const { return tracking_; }
  bool isTouchInside() const { return touchInside_; }

  HorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
  void setContentHorizontalAlignment(HorizontalAlignment a);
  VerticalAlignment contentVerticalAlignment() const { return vAlign_; }
  void setContentVerticalAlignment(VerticalAlignment a);

  // Target-action for the events of `events` (a mask of Events).
  void addAction(Action action, uint32_t events);
  template <class T>
  void addTarget(const std::shared_ptr<T>& target, std::function<void(T&, Control&)> action, uint32_t events) {
    std::weak_ptr<T> weak = target;
    addEntry(
        target.get(),
        [weak, action = std::move(action)](Control& c) {
          if (auto t = weak.lock()) action(*t, c);
        },
        events);
  }
  // Drops the actions of one target (null: the plain actions) for the
  // events of `events`.
  void removeTarget(const void* target, uint32_t events = AllEvents);
  void removeAllTargets();
  // The events some action listens to (a mask of Events).
  uint32_t allControlEvents() const;
  // Runs the actions of the events in `events`, in the order they were
  // added (what a tap does; also for tests).
  void sendActionsForControlEvents(uint32_t events);

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  std::shared_ptr<View> hitTest(Point p, const Event* event) override;
  bool preventsAncestorGesture(const GestureRecognizer& recognizer) const override;

 protected:
  // Tracking hooks for subclasses, in the control's co-ordinates.
  // beginTracking answering false stops tracking this touch.
  virtual bool beginTracking(Point /*p*/) { return true; }
  virtual bool continueTracking(Point /*p*/) { return true; }
  virtual void endTracking(Point /*p*/, bool /*inside*/) {}
  virtual void cancelTracking() {}
  // Called after enabled, selected or highlighted changed.
  virtual void stateDidChange() { setNeedsDisplay(); }
  bool isInsideTouchArea(Point p) const;

 private:
  struct Entry {
    const void* target;
    Action action;
    uint32_t events;
  };
  void addEntry(const void* target, Action action, uint32_t events);
  bool tracks(const TouchSet& touches) const;

  std::vector<Entry> entries_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool touchInside_ = false;
  const Touch* trackedTouch_ = nullptr;
  HorizontalAlignment hAlign_ = HorizontalAlignment::Center;
  VerticalAlignment vAlign_ = VerticalAlignment::Center;
};

}  // namespace pf
