/*
 * Paints a navigation bar red and hangs a coloured strip above it. The setters store their value
 * and may run applyLook, as each layout pass does. That routine is built to be repeated: it finds
 * the strip by its tag and makes one only when there is none.
 */
#include "widgets/Navbar.h"

#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"

namespace {
pf::Color houseRed() { return TradeCommonUtil::stringToColor("#D70B17").value_or(pf::Color::red()); }
}  // namespace

Navbar::Navbar(const pf::Rect& frame) : pf::NavigationBar(frame) {
  // A plain 640 × 90 image of the house red, stretched over the bar.
  setBackgroundImage(TradeCommonUtil::imageWithColor(houseRed(), pf::Size{640, 90}));
}

void Navbar::layoutSubviews() {
  pf::NavigationBar::layoutSubviews();
  applyLook();
}

void Navbar::applyLook() {
  setBarStyle(stateBarStyle_.value_or(2));
  if (!viewWithTag(kStripTag)) {
    // The negative y puts the strip outside the bar's own bounds, from 20 points above the top
    // edge down to it.
    auto strip = std::make_shared<pf::View>(pf::Rect{0, -20, bounds().width(), 20});
    strip->setTag(kStripTag);
    strip->setBackgroundColor(stateBarColor_.value_or(houseRed()));
    addSubview(strip);
  }
  setTranslucent(false);
  // Only on a change: a tint change asks for layout again.
  if (!(tintColor() == pf::Color::clear())) setTintColor(pf::Color::clear());
}

void Navbar::setStateBarColor(std::optional<pf::Color> color) {
  stateBarColor_ = color;
  // With nullopt nothing is built here; the next applyLook then falls back to red.
  if (!viewWithTag(kStripTag) && stateBarColor_) applyLook();
}

void Navbar::setCusBarStyele(int style) {
  stateBarStyle_ = style;
  applyLook();
}

void Navbar::setDefault() {
  setStateBarColor(houseRed());
  setCusBarStyele(2);
}
