/*
 * Follows fingers from press to lift: a press records where each one started, movement is measured
 * from there, and the last lift either completes the gesture or starts a timer for the next tap.
 * Clearing the counts is left to reset.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace pf {

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
  if (wait_) wait_->invalidate();
  for (auto& t : touches) starts_.emplace_back(t.get(), t->locationInView(nullptr));
  // Keeps the peak, so two fingers that land one after the other still count as two.
  fingers_ = std::max(fingers_, this->touches().size());
  if (fingers_ > static_cast<size_t>(touchesRequired_)) setState(State::Failed);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
  for (auto& t : touches) {
    for (auto& [touch, start] : starts_) {
      if (touch != t.get()) continue;
      Point p = t->locationInView(nullptr);
      if (std::hypot(p.x - start.x, p.y - start.y) > kAllowableMovement) {
        setState(State::Failed);
        return;
      }
    }
  }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
  // The lift may lie farther away than the last reported move, so its distance is tested as well.
  touchesMoved(touches, event);
  if (state() != State::Possible) return;
  if (touches.size() < this->touches().size()) return;  // fingers still down
  if (fingers_ != static_cast<size_t>(touchesRequired_)) {
    setState(State::Failed);
    return;
  }
  ++taps_;
  fingers_ = 0;
  starts_.clear();
  if (taps_ >= tapsRequired_) {
    setState(State::Ended);
    return;
  }
  // Wait for the next tap; without one in time, this was not the gesture.
  std::weak_ptr<GestureRecognizer> weak = weak_from_this();
  // The timer holds a weak pointer, so a pending wait does not keep the recogniser alive.
  wait_ = RunLoop::main().scheduleTimer(kNextTapSeconds, false, [weak] {
    if (auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock())) {
      if (self->state() == State::Possible) self->setState(State::Failed);
    }
  });
}

void TapGestureRecognizer::reset() {
  taps_ = 0;
  fingers_ = 0;
  starts_.clear();
  if (wait_) wait_->invalidate();
  wait_.reset();
}

}  // namespace pf
