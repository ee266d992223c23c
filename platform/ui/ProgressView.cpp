/*
 * Paints a flat progress bar as two rectangles, redrawn whenever the progress or a colour is set.
 */
#include "platform/ui/ProgressView.h"

#include <algorithm>
#include <cmath>

namespace pf {

ProgressView::ProgressView(const Rect& frame) : View(frame) { setOpaque(false); }

void ProgressView::setProgress(float progress, bool) {
  // Clamping wouldn't stop NaN, so non-finite values are ignored.
  if (!std::isfinite(progress)) return;
  progress_ = std::clamp(progress, 0.0f, 1.0f);
  setNeedsDisplay();
}

void ProgressView::setProgressTintColor(const Color& color) {
  tint_ = color;
  setNeedsDisplay();
}

void ProgressView::setTrackTintColor(const Color& color) {
  track_ = color;
  setNeedsDisplay();
}

void ProgressView::drawRect(GraphicsContext& ctx, const Rect&) {
  const Rect b = bounds();
  ctx.setFillColor(track_);
  ctx.fillRect(b);
  ctx.setFillColor(tint_);
  // Painted over the full-width track: at 0.25 a 200-point bar is filled for 50.
  ctx.fillRect({b.x(), b.y(), b.width() * progress_, b.height()});
}

}  // namespace pf
