/*
 * Turns touches and a one-shot timer into the states of a long press. The required number of
 * fingers starts the timer, its end moves Possible to Began, and later touches give Changed and
 * Ended. The callback checks the state again, so a timer that outlasts a failed press changes
 * nothing.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include <cmath>

namespace pf {

void LongPressGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
  size_t n = touches().size();
  // An extra finger fails a press that is still waiting; one that has begun goes on.
  if (n > static_cast<size_t>(touchesRequired_)) {
    if (state() == State::Possible) {
      setState(State::Failed);
    }
    return;
  }
  if (n == static_cast<size_t>(touchesRequired_) && state() == State::Possible) {
    start_ = locationInView(nullptr);
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    if (timer_) timer_->invalidate();
    timer_ = RunLoop::main().scheduleTimer(minimumDuration_, false, [weak] {
      auto self = weak.lock();
      if (self && self->state() == State::Possible)
        static_cast<LongPressGestureRecognizer*>(self.get())->setState(State::Began);
    });
  }
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
  if (state() == State::Possible) {
    Point p = locationInView(nullptr);
    // Straight-line distance from the start: 6 across and 8 down is exactly 10, which still passes
    // the default limit.
    if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement_) setState(State::Failed);
  } else if (state() == State::Began || state() == State::Changed) {
    setState(State::Changed);
  }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
  if (state() == State::Possible) {
    setState(State::Failed);
  } else if (state() == State::Began || state() == State::Changed) {
    setState(State::Ended);
  }
}

void LongPressGestureRecognizer::reset() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

}  // namespace pf
