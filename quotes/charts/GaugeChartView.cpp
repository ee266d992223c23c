/*
 * Paints a half-circle gauge from one fraction and reports taps on it through a weakly held
 * delegate. Each draw first derives radius and centre from the current bounds, then paints back to
 * front: dark disc, coloured sector, rim and dividers, scale, caption, hub. Angles, dividers,
 * ticks and scale texts share one mapping from fraction to point, so they stay aligned at any
 * width. Touches change only the background colour, which the hub also takes. A separate overlay
 * view paints a translucent half disc from a centre and radius handed to it.
 */
#include "quotes/charts/GaugeChartView.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Touch.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const pf::Color kDisc = pf::Color::rgb255(34, 34, 34);

// The upper half disc of `radius` about `c`, from the left end over the top.
void addHalfDisc(pf::GraphicsContext& ctx, pf::Point c, float radius) {
  // Only builds the path; the caller fills or strokes it. With y growing downwards, the angles
  // from pi to 2 pi pass over the top, and closing adds the flat diameter.
  ctx.beginPath();
  ctx.addArc(c.x, c.y, radius, kPi, 2 * kPi, false);
  ctx.closePath();
}

}  // namespace

GaugeChartConf::GaugeChartConf()
    : lowColor(ColorHelper::gaugeNormalColor()),
      midColor(ColorHelper::gaugeMidColor()),
      highColor(ColorHelper::gaugeWarnColor()) {}

GaugeChartView::GaugeChartView(const pf::Rect& frame, std::string title, std::shared_ptr<GaugeChartConf> conf)
    : pf::View(frame), conf_(conf ? std::move(conf) : std::make_shared<GaugeChartConf>()), curTitle_(std::move(title)) {
  setBackgroundColor(conf_->bgColor);
  setAccessibilityIdentifier("gaugeChart");  // a tap reports the caller's data
}

void GaugeChartView::setConf(std::shared_ptr<GaugeChartConf> conf) {
  // Null keeps the current configuration, so conf_ is never null and the drawing code can
  // dereference it unchecked.
  if (conf) conf_ = std::move(conf);
}

void GaugeChartView::updateCurPercent(float percent) {
  curPerc_ = percent;
  setNeedsDisplay();
}

void GaugeChartView::calculateArgs() {
  // The 30 points left free on each side hold the outside scale texts, anchored 20 beyond the rim.
  // A width of 300 gives radius 120 and centre (150, 150).
  radius_ = (bounds().width() - 60) / 2;
  zeroPoint_ = {radius_ + 30, radius_ + 30};
}

pf::Point GaugeChartView::getPointForPerc(float perc, float distance) const {
  // Fraction 0 lies at the left end, 0.5 at the top and 1 at the right. Sine is subtracted because
  // y grows downwards: 0.5 at distance 120 from (150, 150) gives (150, 30).
  return {zeroPoint_.x - distance * std::cos(perc * kPi), zeroPoint_.y - distance * std::sin(perc * kPi)};
}

pf::Color GaugeChartView::levelColor() const {
  // Tested from the top down, so a fraction equal to a limit belongs to the range above it: with
  // the defaults 0.7 is high and 0.3 is mid.
  if (curPerc_ >= conf_->midPerc) return conf_->highColor;
  if (curPerc_ >= conf_->lowPerc) return conf_->midColor;
  return conf_->lowColor;
}

void GaugeChartView::drawRect(pf::GraphicsContext& ctx, const pf::Rect& /*dirty*/) {
  calculateArgs();
  const GaugeChartConf& c = *conf_;
  const pf::Color level = levelColor();

  ctx.saveState();
  ctx.setFillColor(kDisc);
  addHalfDisc(ctx, zeroPoint_, radius_);
  ctx.fillPath();
  ctx.restoreState();

  ctx.saveState();
  ctx.setFillColor(level);
  ctx.beginPath();
  // The arc ends at pi + fraction * pi, so 0.5 stops at 1.5 pi, the top. The line to the centre
  // makes it a sector rather than a segment cut off by a chord.
  ctx.addArc(zeroPoint_.x, zeroPoint_.y, radius_, kPi, kPi + curPerc_ * kPi, false);
  ctx.lineTo(zeroPoint_.x, zeroPoint_.y);
  ctx.closePath();
  ctx.fillPath();
  ctx.restoreState();

  ctx.saveState();
  // This width and colour stay in force for the rim, the dividers and the scale calls below, which
  // set none of their own.
  ctx.setLineWidth(1.5f);
  ctx.setColor(c.fontScaleColor);
  addHalfDisc(ctx, zeroPoint_, radius_);
  ctx.strokePath();
  ctx.beginPath();
  for (float perc : {c.lowPerc, c.midPerc}) {
    const pf::Point end = getPointForPerc(perc);
    ctx.moveTo(zeroPoint_.x, zeroPoint_.y);
    ctx.lineTo(end.x, end.y);
  }
  ctx.strokePath();

  // Starts at 1, so the left end gets no mark. Five parts give ticks at 0.2 to 1.0 but texts only
  // for 20 to 80. A count of zero skips the loop and with it the division.
  for (int32_t i = 1; i <= c.scalePartCount; ++i)
    drawScaleAndValue(ctx, static_cast<float>(i) / static_cast<float>(c.scalePartCount), c.textFont, true);
  drawScaleAndValue(ctx, c.lowPerc, c.textFont, false);
  drawScaleAndValue(ctx, c.midPerc, c.textFont, false);

  char value[64];
  std::snprintf(value, sizeof value, " %.1f%%", static_cast<double>(curPerc_ * 100));
  const pf::Font captionFont = pf::Font::boldSystemFont(15);
  const pf::Size title = pf::measureText(curTitle_, captionFont);
  const float wv = pf::measureText(value, captionFont).width;
  // Title and value are centred as one line; the value's leading space separates them and is
  // included in its measured width.
  const float x0 = zeroPoint_.x - (wv + title.width) / 2;
  const float y0 = zeroPoint_.y + title.height / 2;
  ctx.setFillColor(kDisc);
  ctx.fillRect(pf::Rect{x0 - 5, y0 - 3, title.width + wv + 10, title.height + 6});
  ctx.setFillColor(c.fontScaleColor);
  ctx.drawText(curTitle_, pf::Point{x0, y0}, captionFont);
  ctx.setFillColor(level);
  ctx.drawText(value, pf::Point{x0 + title.width, y0}, captionFont);
  ctx.restoreState();

  ctx.saveState();
  ctx.setFillColor(backgroundColor().value_or(pf::Color::clear()));
  // Painted last to cover the point where sector and dividers meet. A radius of 120 gives a hub of
  // 40.
  addHalfDisc(ctx, zeroPoint_, radius_ / 3);
  ctx.fillPath();
  ctx.restoreState();
}

void GaugeChartView::drawScaleAndValue(pf::GraphicsContext& ctx, float perc, const pf::Font& font, bool isOutSide) {
  ctx.saveState();
  if (perc < 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(perc * 100));
    const pf::Point anchor = isOutSide ? getPointForPerc(perc, radius_ + 20) : getPointForPerc(perc);
    // Turned about the anchor so the text runs along the rim.
    ctx.saveState();
    ctx.translateCTM(anchor.x, anchor.y);
    // Translating first makes the anchor the pivot. The turn is 0 at the top, and at 0.2 it is
    // -0.3 pi, so the text leans left with the rim.
    ctx.rotateCTM(perc * kPi - kPi / 2);
    ctx.drawText(text, pf::Point{0, 0}, font);
    ctx.restoreState();
  }
  if (isOutSide) {
    ctx.saveState();
    // These points are in view coordinates, so the tick has to come after the text's transform is
    // restored.
    const pf::Point rim = getPointForPerc(perc), inner = getPointForPerc(perc, 0.95f * radius_);
    ctx.beginPath();
    ctx.moveTo(rim.x, rim.y);
    ctx.lineTo(inner.x, inner.y);
    ctx.strokePath();
    ctx.restoreState();
  }
  ctx.restoreState();
}

void GaugeChartView::touchesBegan(const pf::TouchSet& /*touches*/, const pf::Event& /*event*/) {
  setBackgroundColor(pf::Color::white(1, 0.4f));
}

void GaugeChartView::touchesEnded(const pf::TouchSet& touches, const pf::Event& /*event*/) {
  // Restored before any early return, so the highlight goes away wherever the touch ends.
  setBackgroundColor(conf_->bgColor);
  if (touches.empty()) return;
  const pf::Point p = touches.front()->locationInView(this);
  const pf::Size size = bounds().size;
  if (p.x > 0 && p.x < size.width && p.y > 0 && p.y < size.height) {
    // Locking keeps the delegate alive during the call; one already destroyed is skipped.
    if (auto d = delegate_.lock()) d->gaugeChartDidClick(userData_);
  }
}

void GaugeChartView::touchesCancelled(const pf::TouchSet& /*touches*/, const pf::Event& /*event*/) {
  // A cancelled touch clears the highlight but is not reported as a tap.
  setBackgroundColor(conf_->bgColor);
}

GaugeChartNoticeView::GaugeChartNoticeView(const pf::Rect& frame) : pf::View(frame) {
  setBackgroundColor(pf::Color::clear());
}

void GaugeChartNoticeView::drawShadowPoint(pf::Point center, float radius) {
  centerP_ = center;
  radius_ = radius;
  setNeedsDisplay();
}

void GaugeChartNoticeView::drawRect(pf::GraphicsContext& ctx, const pf::Rect& /*dirty*/) {
  // The radius starts at 0, so nothing is painted until drawShadowPoint supplies one.
  if (radius_ <= 0) return;
  ctx.saveState();
  ctx.setFillColor(pf::Color::white(1, 0.4f));
  addHalfDisc(ctx, centerP_, radius_);
  ctx.fillPath();
  ctx.restoreState();
}
