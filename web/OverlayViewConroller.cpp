/*
 * Draws a white rounded frame in the middle of the view with a line of hint text above it, and
 * places both from the view's bounds at each layout.
 */
#include "web/OverlayViewConroller.h"

#include "platform/ui/Label.h"

void OverlayViewConroller::loadView() {
  pf::ViewController::loadView();
  view()->setUserInteractionEnabled(false);  // touches go to the camera's own controls
}

void OverlayViewConroller::viewDidLoad() {
  guide_ = std::make_shared<pf::View>();
  guide_->layer().borderWidth = 2;
  guide_->layer().borderColor = pf::Color::rgb255(255, 255, 255, 0.9f);
  guide_->layer().cornerRadius = 8;
  guide_->setAccessibilityIdentifier("overlay.guide");
  auto hint = std::make_shared<pf::Label>();
  hint->setText(kHint);
  hint->setTextColor(pf::Color::white());
  hint->setFont(pf::Font::systemFont(14));
  hint->setTextAlignment(pf::TextAlignment::Center);
  hint->setBackgroundColor(pf::Color::white(0, 0.45f));
  hint_ = hint;
  view()->addSubview(guide_);
  view()->addSubview(hint_);
  viewDidLayoutSubviews();
}

void OverlayViewConroller::viewDidLayoutSubviews() {
  if (!guide_) return;
  const pf::Rect b = view()->bounds();
  const float width = b.width() * 0.8f;
  // A view 400 wide and 700 high gets a guide of 320 by 201.6 at y 249.2, and a hint from y 205.2
  // to 235.2, 14 above the guide.
  const float height = width * 0.63f;  // the proportions of an identity card
  guide_->setFrame({(b.width() - width) / 2, (b.height() - height) / 2, width, height});
  hint_->setFrame({0, (b.height() - height) / 2 - 44, b.width(), 30});
}
