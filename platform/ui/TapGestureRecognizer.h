#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"

namespace pf {

// Taps: the required number of fingers down and up without moving more
// than 10 points, the required number of times, each next tap within
// 0.35 s of the last. Discrete: recognised when the last finger lifts.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr float kAllowableMovement = 10;
  static constexpr double kNextTapSeconds = 0.35;

  int numberOfTapsRequired() const { return tapsRequired_; }
  void setNumberOfTapsRequired(int n) { tapsRequired_ = std::max(1, n); }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int n) { touchesRequired_ = std::max(1, n); }

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  int tapsRequired_ = 1;
  int touchesRequired_ = 1;
  int taps_ = 0;
  size_t fingers_ = 0;  // most fingers down at once in this tap
  std::vector<std::pair<const Touch*, Point>> starts_;
  TimerRef wait_;
};

}  // namespace pf
