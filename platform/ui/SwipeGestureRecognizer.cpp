/*
 * Judges a stroke by its displacement from where it began: the first touch stores place and time,
 * each move is tested against them, and a lift gets the same test before the gesture fails.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace pf {

void SwipeGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
  if (touches().size() > static_cast<size_t>(touchesRequired_)) {
    setState(State::Failed);
    return;
  }
  if (!started_) {
    started_ = true;
    start_ = locationInView(view());
    startTime_ = event.timestamp();
  }
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
  if (state() != State::Possible) return;
  if (event.timestamp() - startTime_ > kMaximumSeconds) {
    setState(State::Failed);
    return;
  }
  if (touches().size() != static_cast<size_t>(touchesRequired_)) return;
  Point p = locationInView(view());
  float dx = p.x - start_.x, dy = p.y - start_.y;
  bool horizontal = std::fabs(dx) >= std::fabs(dy);
  float along = horizontal ? std::fabs(dx) : std::fabs(dy);
  float across = horizontal ? std::fabs(dy) : std::fabs(dx);
  if (along < kMinimumDistance) return;
  unsigned dir = horizontal ? (dx > 0 ? Right : Left) : (dy > 0 ? Down : Up);
  // Reaching 30 points settles the gesture one way or the other. With Right allowed, a move of 40
  // right and 20 down ends it as recognised (20 <= 24), while 40 right and 30 down fails it.
  if ((direction_ & dir) && across <= along * kMaximumSlant) {
    setState(State::Ended);
  } else {
    setState(State::Failed);
  }
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
  touchesMoved(touches, event);
  if (state() == State::Possible) setState(State::Failed);
}

}  // namespace pf
