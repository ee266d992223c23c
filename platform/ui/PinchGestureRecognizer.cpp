/*
 * Turns the distance between two touches into a scale and a rate of change. The second touch fixes
 * the reference distance, later moves are divided by it, and reset clears it for the next gesture.
 */
#include "platform/ui/PinchGestureRecognizer.h"

#include <cmath>

namespace pf {

float PinchGestureRecognizer::distance() const {
  Point a = locationOfTouch(0, nullptr);
  Point b = locationOfTouch(1, nullptr);
  return std::hypot(a.x - b.x, a.y - b.y);
}

void PinchGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
  // A reference already taken is kept until reset, so later touches can't shift the scale's base.
  if (touches().size() == 2 && state() == State::Possible && initialDistance_ == 0) {
    initialDistance_ = distance();
    lastTime_ = event.timestamp();
  }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
  if (touches().size() < 2 || initialDistance_ <= 0) return;
  float d = distance();
  float s = d / initialDistance_;
  double dt = event.timestamp() - lastTime_;
  if (state() == State::Possible) {
    // From 100 points apart, 103 leaves the state Possible, while 104 begins the gesture at scale
    // 1.04.
    if (std::fabs(d - initialDistance_) >= kHysteresis) {
      // Must run before scale_ and lastTime_ are overwritten, as it needs their previous values;
      // equal timestamps give 0 instead of a division by zero.
      velocity_ = dt > 0 ? static_cast<float>((s - scale_) / dt) : 0;
      scale_ = s;
      lastTime_ = event.timestamp();
      setState(State::Began);
    }
  } else if (state() == State::Began || state() == State::Changed) {
    velocity_ = dt > 0 ? static_cast<float>((s - scale_) / dt) : 0;
    scale_ = s;
    lastTime_ = event.timestamp();
    setState(State::Changed);
  }
}

void PinchGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
  if (state() == State::Began || state() == State::Changed) {
    setState(State::Ended);
  } else if (state() == State::Possible && touches.size() >= this->touches().size()) {
    setState(State::Failed);
  }
}

void PinchGestureRecognizer::reset() {
  scale_ = 1;
  velocity_ = 0;
  initialDistance_ = 0;
}

}  // namespace pf
