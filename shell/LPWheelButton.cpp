/*
 * Passes each touch phase to the base button first and then to the delegate. The delegate is held
 * weakly and locked for each call, so a button that outlives it goes on working as a plain button.
 */
#include "shell/LPWheelButton.h"

void LPWheelButton::touchesBegan(const pf::TouchSet& touches, const pf::Event& event) {
  pf::Button::touchesBegan(touches, event);
  if (auto delegate = touchDelegate_.lock()) delegate->wheelButtonTouchesBegan(*this, touches, event);
}

void LPWheelButton::touchesMoved(const pf::TouchSet& touches, const pf::Event& event) {
  pf::Button::touchesMoved(touches, event);
  if (auto delegate = touchDelegate_.lock()) delegate->wheelButtonTouchesMoved(*this, touches, event);
}

void LPWheelButton::touchesEnded(const pf::TouchSet& touches, const pf::Event& event) {
  pf::Button::touchesEnded(touches, event);
  if (auto delegate = touchDelegate_.lock()) delegate->wheelButtonTouchesEnded(*this, touches, event);
}
