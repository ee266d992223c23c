#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"

namespace pf {

class GestureRecognizer;
class View;

// Optional answers about one recogniser; the defaults are the platform's.
class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate();
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer);
  // Either recogniser's delegate answering yes lets the two work at once.
  virtual bool shouldRecognizeSimultaneously(GestureRecognizer& recognizer, GestureRecognizer& other);
  virtual bool shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch);
};

// Turns touches into a gesture. A recogniser is attached to one view
// (View::addGestureRecognizer) and receives every touch that goes down on
// that view or its subviews, before the views do.
//
// States: Possible until it decides; a continuous gesture (pan, pinch, long
// press) goes Began, Changed..., then Ended or Cancelled; a discrete one
// (tap, swipe) goes straight to Ended ("recognised"); Failed when the
// touches were not its gesture. Actions run on Began, Changed, Ended and
// Cancelled. Once the touches of a sequence have all ended, a recogniser
// that finished returns to Possible. When its view leaves the window (or
// the recogniser leaves its view) in the middle of a gesture, the gesture
// is cancelled and the recogniser lets go of its fingers at once.
//
// Claiming rules, when a recogniser leaves Possible for Began or Ended:
//  1. It fails instead if its delegate's gestureRecognizerShouldBegin or its
//     view's gestureRecognizerShouldBegin says no, if a view between the
//     touched view and its own view (a control) prevents the gesture
//     (View::preventsAncestorGesture), or if another recogniser sharing one
//     of its touches has already begun or recognised and neither delegate
//     allows the two at once.
//  2. Otherwise it claims the touches: every other recogniser still Possible
//     on them fails, unless a delegate allows the two at once.
//  3. With cancelsTouchesInView (the default) the views stop receiving the
//     claimed touches: a view that saw one begin gets touchesCancelled,
//     before the recogniser's actions run.
// Views' touches are never delayed.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
  static constexpr State Recognized = State::Ended;
  using Action = std::function<void(GestureRecognizer&)>;

  GestureRecognizer();
  virtual ~GestureRecognizer();
  GestureRecognizer(const GestureRecognizer&) = delete;
  GestureRecognizer& operator=(const GestureRecognizer&) = delete;

  // An action called with the recogniser. A lambda may capture the view the
  // recogniser belongs to: the view owns its recognisers.
  void addAction(Action action);
  // A target held weakly: the action runs only while it is alive.
  template <class T>
  void addTarget(const std::shared_ptr<T>& target, std::function<void(T&, GestureRecognizer&)> action) {
    std::weak_ptr<T> weak = target;
    addAction([weak, action = std::move(action)](GestureRecognizer& r) {
      if (auto t = weak.lock()) action(*t, r);
    });
  }

  State state() const { return state_; }
  // The view it is attached to (null when detached).
  View* view() const { return view_; }
  bool isEnabled() const { return enabled_; }
  // Disabling a recogniser in the middle of a gesture cancels it.
  void setEnabled(bool enabled);
  bool cancelsTouchesInView() const { return cancelsTouches_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouches_ = cancels; }
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }

  // The centre of its touches (the last place they were, once lifted), in
  // the view's co-ordinates; null for the window's.
  Point locationInView(const View* view) const;
  size_t numberOfTouches() const { return touches_.size(); }
  Point locationOfTouch(size_t index, const View* view) const;

 protected:
  virtual void touchesBegan(const TouchSet& touches, const Event& event);
  virtual void touchesMoved(const TouchSet& touches, const Event& event);
  virtual void touchesEnded(const TouchSet& touches, const Event& event);
  // Default: a gesture in progress is cancelled, one not yet begun fails.
  virtual void touchesCancelled(const TouchSet& touches, const Event& event);
  // Back to Possible: forget the last gesture.
  virtual void reset() {}
  // Moves to a state under the claiming rules; the actions run.
  void setState(State state);
  // The touches it follows now.
  const TouchSet& touches() const { return touches_; }

 private:
  friend class View;
  friend class Window;
  bool canBegin();
  bool simultaneousWith(GestureRecognizer& other);
  std::vector<GestureRecognizer*> sharing() const;
  void addTouch(const std::shared_ptr<Touch>& touch);
  void dispatch(TouchPhase phase, const TouchSet& touches, const Event& event);
  void removeEndedTouches(const TouchSet& touches);
  void resetIfFinished();
  bool receivesTouches() const;
  // Its view left the window or let it go: a gesture under way is
  // cancelled (one not yet begun fails) and the fingers are let go, so
  // nothing more of them reaches it.
  void abandonGesture();

  State state_ = State::Possible;
  View* view_ = nullptr;
  bool enabled_ = true;
  bool cancelsTouches_ = true;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::vector<Action> actions_;
  TouchSet touches_;
  Point lastLocation_;  // window co-ordinates
};

}  // namespace pf
