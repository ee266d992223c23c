#pragma once

#include <limits>

#include "platform/ui/GestureRecognizer.h"

namespace pf {

// A drag: Began once the fingers' centre has moved 10 points from where
// they went down, then Changed with every move, Ended when they lift.
// Translation is measured from where the fingers went down.
class PanGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr float kHysteresis = 10;

  int minimumNumberOfTouches() const { return minTouches_; }
  void setMinimumNumberOfTouches(int n) { minTouches_ = std::max(1, n); }
  int maximumNumberOfTouches() const { return maxTouches_; }
  void setMaximumNumberOfTouches(int n) { maxTouches_ = std::max(1, n); }

  // In the view's co-ordinates (null: the window's).
  Point translationInView(const View* view) const;
  void setTranslation(Point translation, const View* view);
  // Points per second, from the last two moves.
  Point velocityInView(const View* view) const;

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  int minTouches_ = 1;
  int maxTouches_ = std::numeric_limits<int>::max();
  Point start_;  // window co-ordinates
  Point previous_, current_;
  double previousTime_ = 0, currentTime_ = 0;
  bool started_ = false;
};

}  // namespace pf
