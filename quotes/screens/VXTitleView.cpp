/*
 * Builds a white title bar with a search-icon button at each end and a centred label, all inside
 * one container view laid out during construction. A tap runs a handler that captures nothing,
 * climbs from the button to the enclosing VXTitleView and calls its virtual doLeft or doRight, so
 * a subclass chooses the action.
 */
#include "quotes/screens/VXTitleView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

// The title view a button sits in, found through its superviews, so a
// button never reaches a title view that is gone.
VXTitleView* owner(pf::Control& button) {
  // The nearest enclosing title view wins; outside one the result is null and the tap does
  // nothing.
  for (auto view = button.superview(); view; view = view->superview()) {
    if (auto* title = dynamic_cast<VXTitleView*>(view.get())) return title;
  }
  return nullptr;
}

}  // namespace

VXTitleView::VXTitleView(const pf::Rect& frame) : pf::View(frame) { loadChildView(); }

void VXTitleView::loadChildView() {
  // Positions are worked out once from this width: at 320 the right button starts at 260 and the
  // label at 110.
  const float w = bounds().width();
  titleView_ = std::make_shared<pf::View>(pf::Rect{0, 0, w, kHeight});
  titleView_->setBackgroundColor(pf::Color::white());

  auto left = std::make_shared<pf::Button>(pf::Button::Type::Custom, pf::Rect{0, 7, 30, 30});
  left->setImage(pf::Image::named("but_search"));
  left->setAccessibilityIdentifier("title.left");
  left->addAction(
      [](pf::Control& c) {
        if (auto* title = owner(c)) title->doLeft();
      },
      pf::Control::TouchUpInside);
  titleView_->addSubview(left);

  auto right = std::make_shared<pf::Button>(pf::Button::Type::Custom, pf::Rect{w - 60, 0, 60, kHeight});
  right->setImage(pf::Image::named("but_search"));
  right->setAccessibilityIdentifier("title.right");
  right->addAction(
      [](pf::Control& c) {
        if (auto* title = owner(c)) title->doRight();
      },
      pf::Control::TouchUpInside);
  titleView_->addSubview(right);

  auto title = std::make_shared<pf::Label>(pf::Rect{(w - 100) / 2, 0, 100, kHeight});
  title->setText("沪深");
  title->setTextColor(pf::Color::black());
  title->setTextAlignment(pf::TextAlignment::Center);
  title->setBackgroundColor(pf::Color::clear());
  titleView_->addSubview(title);
  addSubview(titleView_);
}
