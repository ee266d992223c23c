/*
 * Paints a capsule bar from a value range and three colours. Setters only store a value and ask
 * for a redraw, so minimum, maximum and current value may be set in any order. At drawing time
 * fillFraction turns them into a share and drawRect turns the share into a width. The track halves
 * come first, then the outline, then the fill on top.
 */
#include "widgets/UICustomProgressBar.h"

namespace {

constexpr float kUpperTrackAlpha = 0.7f;
constexpr float kUpperFillAlpha = 0.78f;

}  // namespace

UICustomProgressBar::UICustomProgressBar(const pf::Rect& frame) : pf::View(frame) {
  setBackgroundColor(pf::Color::clear());
}

void UICustomProgressBar::setMinValue(float value) {
  minValue_ = value;
  setNeedsDisplay();
}

void UICustomProgressBar::setMaxValue(float value) {
  maxValue_ = value;
  setNeedsDisplay();
}

void UICustomProgressBar::setCurrentValue(float value) {
  currentValue_ = value;
  setNeedsDisplay();
}

void UICustomProgressBar::setLineColor(const pf::Color& color) {
  lineColor_ = color;
  setNeedsDisplay();
}

void UICustomProgressBar::setProgressRemainingColor(const pf::Color& color) {
  remainingColor_ = color;
  setNeedsDisplay();
}

void UICustomProgressBar::setProgressColor(const pf::Color& color) {
  progressColor_ = color;
  setNeedsDisplay();
}

void UICustomProgressBar::setNewRect(const pf::Rect& rect) {
  setFrame(rect);
  setNeedsDisplay();
}

// Measured from the minimum, so a range that does not start at 0 fills
// right, and an empty range fills nothing instead of dividing by zero.
float UICustomProgressBar::fillFraction() const {
  // Written as a negated test so that a NaN bound, which compares false, also ends in 0.
  if (!(maxValue_ > minValue_)) return 0;
  // Not clamped: 15 in a range of 0 to 10 gives 1.5, and a value below the minimum gives a
  // negative share. drawRect deals with both ends.
  return (currentValue_ - minValue_) / (maxValue_ - minValue_);
}

void UICustomProgressBar::drawRect(pf::GraphicsContext& ctx, const pf::Rect&) {
  const float w = bounds().width(), h = bounds().height();
  // The track is inset by 2 and the fill by 4, so a height of 30 gives c = 15, r = 13 and inner =
  // 11. The height must be above 8 for inner to be positive.
  const float c = h / 2, r = c - 2, inner = c - 4;

  auto upperTrack = [&] {
    ctx.moveTo(2, c);
    ctx.addArcToPoint(2, 2, c, 2, r);
    ctx.lineTo(w - c, 2);
    ctx.addArcToPoint(w - 2, 2, w - 2, c, r);
  };
  // Has no moveTo, so the path must already stand at the right middle: the lower fill moves there
  // itself, the outline arrives through upperTrack.
  auto lowerTrack = [&] {
    ctx.addArcToPoint(w - 2, h - 2, w - c, h - 2, r);
    ctx.lineTo(c, h - 2);
    ctx.addArcToPoint(2, h - 2, 2, c, r);
  };
  ctx.beginPath();
  upperTrack();
  ctx.closePath();
  ctx.setFillColor(remainingColor_.withAlpha(kUpperTrackAlpha));
  ctx.fillPath();
  ctx.beginPath();
  ctx.moveTo(w - 2, c);
  lowerTrack();
  ctx.closePath();
  ctx.setFillColor(remainingColor_);
  ctx.fillPath();
  ctx.beginPath();
  // Both halves form one path, so the outline has no line across the middle.
  upperTrack();
  lowerTrack();
  ctx.closePath();
  ctx.setStrokeColor(lineColor_);
  ctx.setLineWidth(2);
  ctx.strokePath();

  const float p = w * fillFraction();
  const float s = c, e = w - c;
  if (p <= 0) return;
  // Any share this small draws the same shape: at 300 by 30, 1 % gives p = 3 but fills up to x =
  // 15.
  if (p < s) {
    // Only the left cap.
    for (bool upper : {true, false}) {
      const float edge = upper ? 4 : h - 4;
      ctx.beginPath();
      ctx.moveTo(4, c);
      ctx.addArcToPoint(4, edge, s, edge, inner);
      ctx.lineTo(s, c);
      ctx.closePath();
      ctx.setFillColor(upper ? progressColor_.withAlpha(kUpperFillAlpha) : progressColor_);
      ctx.fillPath();
    }
    return;
  }
  // At 300 by 30, half gives p = 150 and a right end of 165; 98 % gives p = 294, past e = 285, so
  // the ends are held at 285 and 296. This also bounds shares above 1.
  const float straightEnd = p > e ? e : p;
  const float rightEnd = p > e ? w - 4 : p + c;
  for (bool upper : {true, false}) {
    const float edge = upper ? 4 : h - 4;
    ctx.beginPath();
    ctx.moveTo(4, c);
    ctx.addArcToPoint(4, edge, s, edge, inner);
    ctx.lineTo(straightEnd, edge);
    ctx.addArcToPoint(rightEnd, edge, rightEnd, c, inner);
    ctx.closePath();
    ctx.setFillColor(upper ? progressColor_.withAlpha(kUpperFillAlpha) : progressColor_);
    ctx.fillPath();
  }
}
