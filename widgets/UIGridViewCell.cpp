/*
 * Adds content to a button, then overwrites the view's touch, scaling and background settings, so
 * a different background must be set afterwards.
 */
#include "widgets/UIGridViewCell.h"

UIGridViewCell::UIGridViewCell(const pf::Rect& frame) : pf::Button(pf::Button::Type::Custom, frame) {}

void UIGridViewCell::addSubview(const std::shared_ptr<pf::View>& view) {
  pf::Button::addSubview(view);
  view->setExclusiveTouch(false);
  view->setUserInteractionEnabled(false);
  view->setContentMode(pf::ContentMode::ScaleToFill);
  view->setBackgroundColor(pf::Color::white());
}
