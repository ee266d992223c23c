#include "shell/LPRotaryWheel.h"

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/ui/Angle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touch.h"

std::shared_ptr<LPRotaryWheel> LPRotaryWheel::make(const pf::Rect& frame, std::weak_ptr<LPRotaryProtocol> delegate,
                                                   int sections, float radius) {
  auto wheel = std::make_shared<LPRotaryWheel>(frame);
  wheel->setNumberOfSections(sections);
  wheel->setDelegate(std::move(delegate));
  wheel->setRadius(radius);
  wheel->drawWheel();
  return wheel;
}

LPRotaryWheel::LPRotaryWheel(const pf::Rect& frame) : pf::View(frame) {}

void LPRotaryWheel::drawWheel() {
  pf::Rect frame = this->frame();
  container_ = std::make_shared<pf::View>(frame);
  auto background = std::make_shared<pf::ImageView>(frame);
  background->setImage(pf::Image::named("wheelNavBg.png"));
  addSubview(background);

  auto self = std::static_pointer_cast<LPRotaryWheel>(shared_from_this());
  std::weak_ptr<LPRotaryWheel> weak = self;
  const pf::Rect& b = bounds();
  float step = 2 * static_cast<float>(M_PI) / static_cast<float>(numberOfSections_);
  buttons_.clear();
  for (int i = 0; i < numberOfSections_; ++i) {
    or_ = radius_;
    auto holder = std::make_shared<pf::View>(pf::Rect{0, 0, kEntryWidth, kEntryHeight});
    double angle = static_cast<double>(step) * (i + 0.5);
    holder->setCenter({static_cast<float>(b.size.width / 2 + or_ * std::cos(angle)),
                       static_cast<float>(b.size.height / 2 + or_ * std::sin(angle))});
    auto button = std::make_shared<LPWheelButton>(pf::Rect{0, 0, kEntryWidth, kEntryHeight});
    button->setTouchDelegate(self);
    button->setTag(i + 1);
    button->setAccessibilityIdentifier("wheel.entry" + std::to_string(i + 1));
    button->addAction(
        [weak](pf::Control& c) {
          if (auto wheel = weak.lock()) wheel->onSelected(c);
        },
        pf::Control::TouchUpInside);
    button->setShowsTouchWhenHighlighted(true);
    auto image = pf::Image::named("wheelNav" + std::to_string(i + 1) + ".png");
    button->setBackgroundImage(image, pf::Control::Normal);
    button->setBackgroundImage(image, pf::Control::Highlighted);
    holder->addSubview(button);
    container_->addSubview(holder);
    buttons_.push_back(button);
  }
  addSubview(container_);

  mask_ = pf::Button::make(pf::Button::Type::Custom, {0, 0, kCentreSize, kCentreSize});
  mask_->setCenter({b.size.width / 2, b.size.height / 2 + 3});
  mask_->setTag(0);
  mask_->setAccessibilityIdentifier("wheel.centre");
  mask_->addAction(
      [weak](pf::Control& c) {
        if (auto wheel = weak.lock()) wheel->onSelected(c);
      },
      pf::Control::TouchUpInside);
  addSubview(mask_);

  autoRoateAngle_ = kOpeningAngle;
  startTransform_ = container_->transform();
  startAnimation(static_cast<float>(kOpeningDuration), static_cast<float>(autoRoateAngle_));
}

void LPRotaryWheel::startAnimation(float duration, float angle) {
  pf::View::animate(duration, [this, angle] { rotatePie(angle); });
}

void LPRotaryWheel::rotatePie(float angle) {
  // Turned by exactly the angle, whole turns included (the opening turn
  // goes round more than once), and the icons back by as much, so that they
  // stay upright all the way round.
  container_->setTransform(startTransform_);
  container_->rotateTransformBy(-angle);
  resetImagePostion(std::atan2(startTransform_.b, startTransform_.a));
  for (auto& holder : container_->subviews()) {
    for (auto& button : holder->subviews()) button->rotateTransformBy(angle);
  }
}

void LPRotaryWheel::resetImagePostion(float angle) {
  for (auto& holder : container_->subviews()) {
    for (auto& button : holder->subviews()) button->setTransform(pf::AffineTransform::rotation(-angle));
  }
}

float LPRotaryWheel::ringAngle() const {
  const auto& t = container_->transform();
  return std::atan2(t.b, t.a);
}

void LPRotaryWheel::onSelected(pf::Control& button) {
  if (isMoved_) {
    isMoved_ = false;
    return;
  }
  if (auto delegate = delegate_.lock()) delegate->wheelDidSelectedValue(button.tag());
}

float LPRotaryWheel::calculateDistanceFromCenter(pf::Point p) const {
  float dx = p.x - bounds().size.width / 2;
  float dy = p.y - bounds().size.height / 2;
  return std::sqrt(dx * dx + dy * dy);
}

void LPRotaryWheel::onTouch(pf::Point p) {
  float distance = calculateDistanceFromCenter(p);
  // A touch outside the ring of touches moves nothing at all, rather than
  // turning the ring from the previous drag's start.
  dragAccepted_ = distance >= kMinTouchDistance && distance <= kMaxTouchDistance;
  turning_ = false;
  isTouchMoved_ = false;
  if (!dragAccepted_) return;
  dragStartPoint_ = p;
  pf::Point c = container_->center();
  dragStartAngle_ = std::atan2(p.y - c.y, p.x - c.x);
  startTransform_ = container_->transform();
}

void LPRotaryWheel::onMove(pf::Point p, bool fromEntry) {
  if (!dragAccepted_) return;
  if (!turning_) {
    // Within the tap slop the press is still a tap on what it went down on.
    if (std::hypot(p.x - dragStartPoint_.x, p.y - dragStartPoint_.y) <= pf::TapGestureRecognizer::kAllowableMovement) {
      return;
    }
    turning_ = true;
  }
  isTouchMoved_ = true;
  if (fromEntry) isMoved_ = true;
  beginTime_ = pf::uptime();
  currentTransformAngle_ = ringAngle();
  pf::Point c = container_->center();
  float angle = std::atan2(p.y - c.y, p.x - c.x);
  rotatePie(dragStartAngle_ - angle);
}

void LPRotaryWheel::onTouchEnd() {
  float theta = ringAngle();
  endTime_ = pf::uptime();
  // The last step's turn the short way round: one across the ring's ±π
  // angle is a small step onwards, not nearly a whole turn back.
  float turned = pf::shortestTurn(static_cast<float>(currentTransformAngle_), theta);
  float elapsed = static_cast<float>(endTime_ - beginTime_);
  currentTransformAngle_ = 0;
  // A move and a lift at the same instant give no speed to fling with.
  if (!(elapsed > 0)) return;
  float omega = turned / elapsed;
  float duration = std::fabs(omega) / kBraking;
  // The braking works against the motion, whichever way the ring turns:
  // the travel is ω²/60 in the direction of ω.
  float travel = omega * duration - std::copysign(kBraking / 2 * duration * duration, omega);
  if (travel > static_cast<float>(M_PI_2) || travel < -static_cast<float>(M_PI_2)) {
    travel = std::copysign(kMaxFling, travel);
    // Braked evenly from ω to rest over that travel.
    duration = 2 * kMaxFling / std::fabs(omega);
  }
  if (!(duration > 0) || travel == 0) return;
  pf::AffineTransform target = container_->transform().rotated(travel);
  pf::AnimationOptions options;
  options.curve = pf::AnimationOptions::Curve::EaseOut;
  pf::View::animate(duration, 0, options, [this, target] {
    container_->setTransform(target);
    resetImagePostion(ringAngle());
  });
}

pf::Point LPRotaryWheel::pointOf(const pf::TouchSet& touches) const {
  return touches.empty() ? pf::Point{} : touches.front()->locationInView(this);
}

void LPRotaryWheel::handleEnd() {
  if (isTouchMoved_) onTouchEnd();
  isTouchMoved_ = false;
  dragAccepted_ = false;
  turning_ = false;
}

void LPRotaryWheel::touchesBegan(const pf::TouchSet& touches, const pf::Event&) { onTouch(pointOf(touches)); }

void LPRotaryWheel::touchesMoved(const pf::TouchSet& touches, const pf::Event&) { onMove(pointOf(touches), false); }

void LPRotaryWheel::touchesEnded(const pf::TouchSet&, const pf::Event&) { handleEnd(); }

void LPRotaryWheel::wheelButtonTouchesBegan(LPWheelButton&, const pf::TouchSet& touches, const pf::Event&) {
  onTouch(pointOf(touches));
}

void LPRotaryWheel::wheelButtonTouchesMoved(LPWheelButton&, const pf::TouchSet& touches, const pf::Event&) {
  onMove(pointOf(touches), true);
}

void LPRotaryWheel::wheelButtonTouchesEnded(LPWheelButton&, const pf::TouchSet&, const pf::Event&) {
  handleEnd();
  // The button has had its own say first: a drag lifted inside it was
  // swallowed by onSelected already; one lifted outside must not swallow
  // the next tap instead.
  isMoved_ = false;
}
