#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"

namespace pf {

// A finger held still (within 10 points) for the minimum press duration,
// 0.5 s by default: Began when the time is up (on the run loop's clock),
// Changed as the finger then moves, Ended when it lifts. Lifting or moving
// too far before the time is up fails it.
class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  double minimumPressDuration() const { return minimumDuration_; }
  void setMinimumPressDuration(double seconds) { minimumDuration_ = std::max(0.0, seconds); }
  float allowableMovement() const { return allowableMovement_; }
  void setAllowableMovement(float points) { allowableMovement_ = std::max(0.0f, points); }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int n) { touchesRequired_ = std::max(1, n); }

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  double minimumDuration_ = 0.5;
  float allowableMovement_ = 10;
  int touchesRequired_ = 1;
  Point start_;
  TimerRef timer_;
};

}  // namespace pf
