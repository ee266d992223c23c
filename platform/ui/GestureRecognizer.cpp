/*
 * Holds the state machine shared by gesture recognisers and settles which of several recognisers
 * on the same fingers wins. Touches are attached with addTouch() and delivered through dispatch()
 * to the touches... hooks, from which a subclass calls setState(). That call applies the claiming
 * rules, may fail rivals and take touches from views, and then runs the actions. A finished
 * recogniser keeps its final state until removeEndedTouches() or abandonGesture() empties its
 * touches; only then does resetIfFinished() make it Possible again.
 */
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace pf {

GestureRecognizerDelegate::~GestureRecognizerDelegate() = default;
bool GestureRecognizerDelegate::gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
bool GestureRecognizerDelegate::shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) { return false; }
bool GestureRecognizerDelegate::shouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }

GestureRecognizer::GestureRecognizer() = default;
GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addAction(Action action) {
  if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before the state changes, so actions run by the cancellation already see the recogniser as
  // disabled.
  enabled_ = enabled;
  if (!enabled) {
    if (state_ == State::Began || state_ == State::Changed) {
      setState(State::Cancelled);
    } else if (state_ == State::Possible && !touches_.empty()) {
      setState(State::Failed);
    }
  }
}

Point GestureRecognizer::locationInView(const View* view) const {
  Point c = lastLocation_;
  // Averages the fingers in window co-ordinates and converts once at the end. With no fingers left
  // it uses the centre saved by dispatch() or removeEndedTouches(), so an action run after lifting
  // still gets a position.
  if (!touches_.empty()) {
    c = {};
    for (auto& t : touches_) {
      c.x += t->location_.x;
      c.y += t->location_.y;
    }
    c.x /= static_cast<float>(touches_.size());
    c.y /= static_cast<float>(touches_.size());
  }
  return view ? view->convertPointFrom(c, nullptr) : c;
}

Point GestureRecognizer::locationOfTouch(size_t index, const View* view) const {
  // An index past the end falls back to the centre instead of failing.
  if (index >= touches_.size()) return locationInView(view);
  return touches_[index]->locationInView(view);
}

void GestureRecognizer::touchesBegan(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesMoved(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesEnded(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
  if (state_ == State::Began || state_ == State::Changed) {
    setState(State::Cancelled);
  } else if (state_ == State::Possible) {
    setState(State::Failed);
  }
}

bool GestureRecognizer::receivesTouches() const {
  // A finished recogniser takes no touches until it has been reset, so a new finger cannot join a
  // gesture that is already decided.
  return enabled_ && view_ && (state_ == State::Possible || state_ == State::Began || state_ == State::Changed);
}

std::vector<GestureRecognizer*> GestureRecognizer::sharing() const {
  std::vector<GestureRecognizer*> out;
  for (auto& t : touches_) {
    for (auto& r : t->recognizers_) {
      // Two recognisers may share several fingers; the search keeps such a rival from being listed
      // twice.
      if (r.get() != this && std::find(out.begin(), out.end(), r.get()) == out.end()) out.push_back(r.get());
    }
  }
  return out;
}

bool GestureRecognizer::simultaneousWith(GestureRecognizer& other) {
  auto mine = delegate_.lock();
  auto theirs = other.delegate_.lock();
  return (mine && mine->shouldRecognizeSimultaneously(*this, other)) ||
         (theirs && theirs->shouldRecognizeSimultaneously(other, *this));
}

bool GestureRecognizer::canBegin() {
  if (auto d = delegate_.lock(); d && !d->gestureRecognizerShouldBegin(*this)) return false;
  if (view_ && !view_->gestureRecognizerShouldBegin(*this)) return false;
  for (auto& t : touches_) {
    auto touched = t->view();
    // Climbs from the touched view and stops before the recogniser's own view, so only views in
    // between can object.
    for (View* v = touched.get(); v && v != view_; v = v->superview().get()) {
      if (v->preventsAncestorGesture(*this)) return false;
    }
  }
  for (GestureRecognizer* other : sharing()) {
    // Ended counts as well: a recognised tap stays Ended while it still has touches, and goes on
    // blocking rivals for that time.
    bool claimed = other->state_ == State::Began || other->state_ == State::Changed || other->state_ == State::Ended;
    if (claimed && !simultaneousWith(*other)) return false;
  }
  return true;
}

void GestureRecognizer::setState(State state) {
  // Actions and delegates may drop the last outside reference to this recogniser; the local one
  // keeps it alive until the method returns.
  auto keep = weak_from_this().lock();
  bool finished = state_ == State::Ended || state_ == State::Cancelled || state_ == State::Failed;
  if (finished || state == State::Possible || state == state_) {
    // Changed is the one state that may repeat: a pan reports each move by setting it again. Other
    // repeats, and any change after finishing, are ignored.
    if (state == State::Changed && state_ == State::Changed) {
      for (auto actions = actions_; auto& a : actions) a(*this);
    }
    return;
  }
  if (state_ == State::Possible && (state == State::Began || state == State::Ended)) {
    if (!canBegin()) {
      // Written directly, so no action runs for a gesture that was refused.
      state_ = State::Failed;
      resetIfFinished();
      return;
    }
    // Rivals are failed before the actions run, so none of them can still begin on these touches
    // from within an action.
    for (GestureRecognizer* other : sharing()) {
      if (other->state_ == State::Possible && !simultaneousWith(*other)) {
        other->state_ = State::Failed;
        other->resetIfFinished();
      }
    }
    if (cancelsTouches_) {
      TouchSet taken;
      for (auto& t : touches_) {
        if (t->toView_) {
          // Cutting off delivery here also means a touch is taken from its view only once. Views
          // that never saw the touch begin get no cancellation.
          t->toView_ = false;
          if (t->viewBegan_) taken.push_back(t);
        }
      }
      if (!taken.empty()) {
        if (auto window = taken.front()->window()) window->cancelViewTouches(taken);
      }
    }
  } else if (state_ == State::Possible && (state == State::Changed || state == State::Cancelled)) {
    return;  // only a begun gesture changes or is cancelled
  }
  state_ = state;
  if (state != State::Failed) {
    // Iterates over a copy, because an action may add another and reallocate the vector. Failing
    // runs no actions.
    for (auto actions = actions_; auto& a : actions) a(*this);
  }
  resetIfFinished();
}

void GestureRecognizer::resetIfFinished() {
  bool finished = state_ == State::Ended || state_ == State::Cancelled || state_ == State::Failed;
  // Waiting for the last finger keeps a recogniser that failed or ended early from starting again
  // halfway through the same sequence.
  if (finished && touches_.empty()) {
    state_ = State::Possible;
    reset();
  }
}

void GestureRecognizer::abandonGesture() {
  auto keep = weak_from_this().lock();
  // The state changes while the touches are still held, so cancel actions can read finger
  // positions and the later reset finds a finished state.
  if (state_ == State::Began || state_ == State::Changed) {
    setState(State::Cancelled);
  } else if (state_ == State::Possible && !touches_.empty()) {
    setState(State::Failed);
  }
  // Removes the link from both sides; leaving the touch's entry would let later events reach this
  // recogniser. That entry may also be the last owner, hence the reference held above.
  for (auto& t : touches_) std::erase_if(t->recognizers_, [this](auto& r) { return r.get() == this; });
  touches_.clear();
  resetIfFinished();
}

void GestureRecognizer::addTouch(const std::shared_ptr<Touch>& touch) { touches_.push_back(touch); }

void GestureRecognizer::dispatch(TouchPhase phase, const TouchSet& touches, const Event& event) {
  auto keep = weak_from_this().lock();
  // Saved before the hook runs, so the position is current if the hook ends the gesture.
  if (!touches.empty()) lastLocation_ = locationInView(nullptr);
  switch (phase) {
    case TouchPhase::Began:
      touchesBegan(touches, event);
      break;
    case TouchPhase::Moved:
      touchesMoved(touches, event);
      break;
    case TouchPhase::Stationary:
      break;
    case TouchPhase::Ended:
      touchesEnded(touches, event);
      break;
    case TouchPhase::Cancelled:
      touchesCancelled(touches, event);
      break;
  }
}

void GestureRecognizer::removeEndedTouches(const TouchSet& ended) {
  if (touches_.empty()) return;
  // Taken while the lifted fingers still count, since after the erase there may be nothing left to
  // average.
  lastLocation_ = locationInView(nullptr);
  std::erase_if(touches_, [&](auto& t) { return std::find(ended.begin(), ended.end(), t) != ended.end(); });
  resetIfFinished();
}

}  // namespace pf
