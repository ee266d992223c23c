#pragma once

#include <memory>

#include "platform/ui/Button.h"

class LPWheelButton;

// Hears the touches of a wheel's entry buttons, after the buttons have
// handled them themselves.
class LPWheelButtonTouchDelegate {
 public:
  virtual ~LPWheelButtonTouchDelegate() = default;
  virtual void wheelButtonTouchesBegan(LPWheelButton& button, const pf::TouchSet& touches, const pf::Event& event) = 0;
  virtual void wheelButtonTouchesMoved(LPWheelButton& button, const pf::TouchSet& touches, const pf::Event& event) = 0;
  virtual void wheelButtonTouchesEnded(LPWheelButton& button, const pf::TouchSet& touches, const pf::Event& event) = 0;
};

// An entry button of the rotary wheel: a plain button that also hands its
// touches to the wheel, so a drag that starts on an entry turns the wheel.
class LPWheelButton : public pf::Button {
 public:
  explicit LPWheelButton(const pf::Rect& frame = {}) : pf::Button(Type::Custom, frame) {}

  std::shared_ptr<LPWheelButtonTouchDelegate> touchDelegate() const { return touchDelegate_.lock(); }
  void setTouchDelegate(std::weak_ptr<LPWheelButtonTouchDelegate> delegate) { touchDelegate_ = std::move(delegate); }

  void touchesBegan(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesMoved(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesEnded(const pf::TouchSet& touches, const pf::Event& event) override;

 private:
  std::weak_ptr<LPWheelButtonTouchDelegate> touchDelegate_;
};
