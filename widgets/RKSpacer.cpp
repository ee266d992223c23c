/*
 * Sets look and touch behaviour in the constructor, which spacerWithWidth also runs, so its views
 * need no further setup.
 */
#include "widgets/RKSpacer.h"

RKSpacer::RKSpacer(const pf::Rect& frame) : pf::View(frame) {
  setBackgroundColor(pf::Color::clear());
  setUserInteractionEnabled(false);
}

std::shared_ptr<RKSpacer> RKSpacer::spacerWithWidth(float width, float height) {
  return std::make_shared<RKSpacer>(pf::Rect{0, 0, width, height});
}
