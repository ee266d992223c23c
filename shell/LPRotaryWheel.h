#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "shell/LPRotaryProtocol.h"
#include "shell/LPWheelButton.h"

// The first screen's rotary wheel: a ring of entry buttons that the finger
// turns (with a braked fling after a quick drag) and whose entries, and
// the centre button, report their tag to the delegate when tapped. The
// entry icons stay upright however the ring turns. Touches count for a
// turn when they start from 40 to 200 points from the centre; any other
// touch moves nothing. A finger that stays within the tap slop of where it
// went down is a tap, not a turn (a hand's tremor on a click); beyond it
// the ring follows the finger from where it went down.
//
// Make it with make(); use on the main thread.
class LPRotaryWheel : public pf::View, public LPWheelButtonTouchDelegate {
 public:
  static constexpr float kEntryWidth = 70;
  static constexpr float kEntryHeight = 58;
  static constexpr float kCentreSize = 58;
  static constexpr float kMinTouchDistance = 40;
  static constexpr float kMaxTouchDistance = 200;
  // Braking of a fling, in radians per second squared.
  static constexpr float kBraking = 30;
  // The farthest one fling turns the ring, in radians.
  static constexpr float kMaxFling = 1.4959966f;
  static constexpr double kOpeningDuration = 0.8;
  static constexpr int kOpeningAngle = -10;

  static std::shared_ptr<LPRotaryWheel> make(const pf::Rect& frame, std::weak_ptr<LPRotaryProtocol> delegate,
                                             int sections, float radius);
  explicit LPRotaryWheel(const pf::Rect& frame);

  // Builds the ring, its entries and the centre button, and starts the
  // opening turn.
  void drawWheel();
  // Turns the ring to the drag's start transform rotated by -angle inside
  // one animation of that duration.
  void startAnimation(float duration, float angle);
  void rotatePie(float angle);
  // Every entry button rotated by -angle, so icons stay upright on a ring
  // turned by angle.
  void resetImagePostion(float angle);
  void onSelected(pf::Control& button);
  void onTouch(pf::Point p);
  void onMove(pf::Point p, bool fromEntry);
  void onTouchEnd();
  float calculateDistanceFromCenter(pf::Point p) const;
  // The ring's angle, atan2 of its transform.
  float ringAngle() const;

  void touchesBegan(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesMoved(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesEnded(const pf::TouchSet& touches, const pf::Event& event) override;
  void wheelButtonTouchesBegan(LPWheelButton& button, const pf::TouchSet& touches, const pf::Event& event) override;
  void wheelButtonTouchesMoved(LPWheelButton& button, const pf::TouchSet& touches, const pf::Event& event) override;
  void wheelButtonTouchesEnded(LPWheelButton& button, const pf::TouchSet& touches, const pf::Event& event) override;

  std::shared_ptr<LPRotaryProtocol> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<LPRotaryProtocol> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<pf::View>& container() const { return container_; }
  int numberOfSections() const { return numberOfSections_; }
  void setNumberOfSections(int sections) { numberOfSections_ = sections; }
  float radius() const { return radius_; }
  void setRadius(float radius) { radius_ = radius; }
  const pf::AffineTransform& startTransform() const { return startTransform_; }
  void setStartTransform(const pf::AffineTransform& t) { startTransform_ = t; }
  const std::shared_ptr<pf::Button>& mask() const { return mask_; }
  // The entry buttons by tag order (tag 1 first).
  const std::vector<std::shared_ptr<LPWheelButton>>& buttons() const { return buttons_; }
  bool isMoved() const { return isMoved_; }

 private:
  pf::Point pointOf(const pf::TouchSet& touches) const;
  void handleEnd();

  float or_ = 0;
  int autoRoateAngle_ = 0;
  bool isMoved_ = false;
  std::shared_ptr<pf::Button> mask_;
  double beginTime_ = 0;
  double endTime_ = 0;
  bool isTouchMoved_ = false;
  double currentTransformAngle_ = 0;
  std::weak_ptr<LPRotaryProtocol> delegate_;
  std::shared_ptr<pf::View> container_;
  int numberOfSections_ = 0;
  float radius_ = 0;
  pf::AffineTransform startTransform_;
  // The finger's angle when the current drag began.
  float dragStartAngle_ = 0;
  // The current touch started within the wheel's ring of touches, and
  // where; whether it has left the tap slop (and so turns the ring).
  bool dragAccepted_ = false;
  pf::Point dragStartPoint_;
  bool turning_ = false;
  std::vector<std::shared_ptr<LPWheelButton>> buttons_;
};
