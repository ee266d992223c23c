#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace pf {

// A quick stroke in one of the allowed directions, measured in the view's
// own co-ordinates (so a turned view turns its swipes): at least 30 points
// along the direction, at most 0.6 of that across it, within 0.5 s of the
// finger going down. Discrete: recognised as soon as the stroke qualifies.
class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  enum Direction : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };
  static constexpr float kMinimumDistance = 30;
  static constexpr float kMaximumSlant = 0.6f;
  static constexpr double kMaximumSeconds = 0.5;

  unsigned direction() const { return direction_; }
  void setDirection(unsigned mask) { direction_ = mask; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int n) { touchesRequired_ = std::max(1, n); }

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override { started_ = false; }

 private:
  unsigned direction_ = Right;
  int touchesRequired_ = 1;
  bool started_ = false;
  Point start_;  // view co-ordinates
  double startTime_ = 0;
};

}  // namespace pf
