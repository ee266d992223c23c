/*
 * Puts one button on the screen and passes its tap to the delegate; without a live delegate that
 * answers "moreVCShowAbout:", the tap does nothing.
 */
#include "chat/screens/MoreVC.h"

#include "platform/ui/Button.h"

void MoreVC::viewDidLoad() {
  view()->setBackgroundColor(pf::Color::white());
  auto button = pf::Button::make(pf::Button::Type::System, {100, 200, 120, 50});
  button->setTitle("关于");
  button->setAccessibilityIdentifier(kAboutId);
  button->addTarget<MoreVC>(
      selfAs<MoreVC>(), [](MoreVC& c, pf::Control&) { c.clickAbout(); }, pf::Control::TouchUpInside);
  view()->addSubview(button);
}

void MoreVC::clickAbout() {
  if (auto d = delegate(); d && d->answers("moreVCShowAbout:")) d->moreVCShowAbout(*this);
}
