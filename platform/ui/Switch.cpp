/*
 * Keeps one on/off flag and paints the track and thumb from it; setOn and a finished touch both
 * change the flag, but just the touch sends ValueChanged.
 */
#include "platform/ui/Switch.h"

#include <algorithm>

namespace pf {

Switch::Switch(const Rect& frame) : Control(Rect{frame.origin, kSize}) { setOpaque(false); }

void Switch::setOn(bool on, bool) {
  if (on_ == on) return;
  on_ = on;
  setNeedsDisplay();
}

void Switch::setOnTintColor(const Color& color) {
  onTint_ = color;
  setNeedsDisplay();
}

void Switch::setTintColor(const Color& color) {
  tint_ = color;
  setNeedsDisplay();
}

void Switch::setThumbTintColor(const Color& color) {
  thumbTint_ = color;
  setNeedsDisplay();
}

void Switch::endTracking(Point, bool inside) {
  if (!inside) return;
  // The flag turns over before the actions run, so a handler that calls isOn reads the new value.
  on_ = !on_;
  setNeedsDisplay();
  sendActionsForControlEvents(ValueChanged);
}

void Switch::drawRect(GraphicsContext& ctx, const Rect&) {
  const Rect b = bounds();
  const float h = std::min(b.height(), kSize.height), w = std::min(b.width(), kSize.width);
  const Rect track{b.x(), b.midY() - h / 2, w, h};
  ctx.setFillColor(on_ ? onTint_ : tint_);
  ctx.addRoundedRect(track, h / 2);
  ctx.fillPath();
  const float d = h - 2;
  // At full height h is 31 and d is 29, which leaves a point around the thumb; its x offset is 1
  // when off and 51 - 29 - 1 = 21 when on.
  Rect thumb{on_ ? track.maxX() - d - 1 : track.x() + 1, track.y() + 1, d, d};
  ctx.setFillColor(thumbTint_);
  ctx.fillEllipseInRect(thumb);
  ctx.setStrokeColor(Color::white(0, 0.15f));
  ctx.setLineWidth(0.5f);
  ctx.strokeEllipseInRect(thumb);
  if (!isEnabled()) {
    ctx.setFillColor(Color::white(1, 0.5f));
    ctx.addRoundedRect(track, h / 2);
    ctx.fillPath();
  }
}

}  // namespace pf
