/*
 * Builds the one-row emoticon strip, a scroll view inside a clear container, and sends each tap on
 * as a token made from the button's tag. loadFacialView runs once, after the view is held by a
 * shared pointer, since the buttons take that pointer as their target.
 */
#include "chat/screens/FaceInputAssorView.h"

#include "platform/foundation/Log.h"

void FaceInputAssorView::loadFacialView() {
  auto self = std::dynamic_pointer_cast<FaceInputAssorView>(this->self());
  auto container = std::make_shared<pf::View>(pf::Rect{0, 0, 320, 45});
  container->setBackgroundColor(pf::Color::clear());
  scrollView_ = std::make_shared<pf::ScrollView>(pf::Rect{0, 0, 320, 45});
  scrollView_->setBackgroundColor(pf::Color::gray());
  // 50 buttons of 45 points: 50 * 45 = 2250. A change in the number or the width has to be made
  // here as well as in the loop.
  scrollView_->setContentSize({2250, 45});
  scrollView_->setPagingEnabled(true);
  scrollView_->setDelegate(self);
  for (int k = 0; k < 50; ++k) {
    auto button = pf::Button::make(pf::Button::Type::Custom, {static_cast<float>(k * 45), 0, 45, 45});
    button->setBackgroundColor(pf::Color::clear());
    button->setImage(pf::Image::named(pf::format("%d.png", k)));
    // The tag is the only link from a button to its emoticon; selected() reads it back.
    button->setTag(k);
    button->setAccessibilityIdentifier(pf::format("chat.strip.%d", k));
    button->addTarget<FaceInputAssorView>(
        self, [](FaceInputAssorView& v, pf::Control& b) { v.selected(static_cast<pf::Button&>(b)); },
        pf::Control::TouchUpInside);
    scrollView_->addSubview(button);
  }
  container->addSubview(scrollView_);
  addSubview(container);
}

void FaceInputAssorView::selected(const pf::Button& button) {
  if (auto d = delegate()) d->selectedFacialView(pf::format("[face:%d]", button.tag()));
}
