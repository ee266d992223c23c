#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace pf {

// Two fingers moving apart or together. scale() is the distance between
// them divided by their distance when the second went down: cumulative over
// the whole gesture, 1 before it. Began once that distance has changed by 4
// points, Changed with every move after, Ended when a finger lifts.
class PinchGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr float kHysteresis = 4;

  float scale() const { return scale_; }
  void setScale(float scale) { scale_ = scale; }
  // Scale per second, from the last two moves.
  float velocity() const { return velocity_; }

 protected:
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  float distance() const;
  float scale_ = 1;
  float velocity_ = 0;
  float initialDistance_ = 0;
  double lastTime_ = 0;
};

}  // namespace pf
