/*
 * Draws a still twelve-spoke spinner and ties its visibility to whether it runs. It starts hidden,
 * and the start, stop and hidesWhenStopped calls set the hidden flag directly, while style and
 * colour changes ask for a redraw.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pf {

ActivityIndicatorView::ActivityIndicatorView(Style style) : View(Rect{Point{}, sizeForStyle(style)}), style_(style) {
  setOpaque(false);
  setUserInteractionEnabled(false);
  setHidden(true);
}

Size ActivityIndicatorView::sizeForStyle(Style style) {
  return style == Style::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

// The frame is not set here: going from White to WhiteLarge makes sizeThatFits answer 37 by 37,
// but resizing is left to the caller.
void ActivityIndicatorView::setStyle(Style style) {
  style_ = style;
  setNeedsDisplay();
}

void ActivityIndicatorView::setColor(std::optional<Color> color) {
  color_ = std::move(color);
  setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const { return sizeForStyle(style_); }

void ActivityIndicatorView::drawRect(GraphicsContext& ctx, const Rect&) {
  const Rect b = bounds();
  const Color base = color_.value_or(style_ == Style::Gray ? Color::gray() : Color::white());
  const float r = std::min(b.width(), b.height()) / 2;
  const Point c = b.center();
  ctx.setLineCap(LineCap::Round);
  ctx.setLineWidth(std::max(1.5f, r * 0.18f));
  for (int i = 0; i < 12; ++i) {
    float a = static_cast<float>(i) * std::numbers::pi_v<float> / 6;
    // Dividing by 11 lets the last spoke reach the full base alpha: spoke 0 gets 0.25 of it, spoke
    // 11 gets 0.25 + 0.75 = 1.
    ctx.setStrokeColor(base.withAlpha(base.a * (0.25f + 0.75f * static_cast<float>(i) / 11)));
    ctx.strokeLineSegments({{c.x + std::cos(a) * r * 0.45f, c.y + std::sin(a) * r * 0.45f},
                            {c.x + std::cos(a) * r * 0.9f, c.y + std::sin(a) * r * 0.9f}});
  }
}

}  // namespace pf
