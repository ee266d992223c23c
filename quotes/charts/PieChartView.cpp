/*
 * Draws items as shares of a ring with a caption in its middle and a callout beside each slice.
 * Each drawRect first calls calculateArgs, which refreshes the radius, centre and total that the
 * other drawing steps and getPointForItem read; before that the total is not up to date. Slices
 * start at the right and run anticlockwise, so their angles are negative. Later steps paint over
 * earlier ones, which makes their order matter. A finger lifted inside the view passes the stored
 * user data to the delegate, whichever slice it was on.
 */
#include "quotes/charts/PieChartView.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Touch.h"

namespace {

constexpr float kPiePi = std::numbers::pi_v<float>;
const pf::Color kRing = pf::Color::rgb255(44, 47, 48);

}  // namespace

PieChartConf::PieChartConf() : colors(ColorHelper::getPieColorsStyle1()) {}

PieChartView::PieChartView(const pf::Rect& frame, std::shared_ptr<PieChartConf> conf, std::string chartName)
    : pf::View(frame),
      chartName_(std::move(chartName)),
      conf_(conf ? std::move(conf) : std::make_shared<PieChartConf>()) {
  setBackgroundColor(conf_->bgColor);
  setAccessibilityIdentifier("pieChart");  // a tap reports the caller's data
}

// A null configuration keeps the current one. No redraw is requested here, so the new settings
// show at the next drawing.
void PieChartView::setConf(std::shared_ptr<PieChartConf> conf) {
  if (conf) conf_ = std::move(conf);
}

void PieChartView::updateItems(std::vector<PieChartItem> items) {
  items_ = std::move(items);
  setNeedsDisplay();
}

void PieChartView::calculateArgs() {
  const float w = bounds().width(), h = bounds().height();
  // The tighter direction decides, with at least 80 left free at each side and 45 above and below
  // for callouts. A view of 320 by 300 gives min(160, 210) / 2 = 80.
  radius_ = (w - 160 <= h - 90 ? w - 160 : h - 90) / 2;
  pointZero_ = {w / 2, h / 2};
  itemCount_ = static_cast<int32_t>(items_.size());
  totalValue_ = 0;
  for (const auto& item : items_) totalValue_ += item.itemValue;
  // An item's own colour wins over the palette. The chosen colour is stored in the item, so later
  // drawings keep it until updateItems replaces the list. Items beyond the palette's end stay
  // without a colour and are filled clear.
  for (size_t i = 0; i < items_.size(); ++i)
    if (!items_[i].itemColor && i < conf_->colors.size()) items_[i].itemColor = conf_->colors[i];
}

// Slices sum to nothing (all 0): there are no shares to draw.
bool PieChartView::hasShares() const { return totalValue_ != 0 && std::isfinite(totalValue_); }

// Half of the item's own sweep is added to the sweep of those before it. For values 1 and 3, the
// second gives -π/2 - 3π/4 = -5π/4, which points to the lower left. Callers must first make sure
// that the index is valid and the total is not zero.
float PieChartView::middleAngle(size_t index) const {
  float before = 0;
  for (size_t i = 0; i < index; ++i) before += items_[i].itemValue;
  return -2 * kPiePi * before / totalValue_ - kPiePi * items_[index].itemValue / totalValue_;
}

pf::Point PieChartView::getPointForItem(size_t index, float distance) const {
  // Without shares there is no direction to go in, so the centre is returned.
  if (index >= items_.size() || !hasShares()) return pointZero_;
  const float m = middleAngle(index);
  return {pointZero_.x + distance * std::cos(m), pointZero_.y + distance * std::sin(m)};
}

void PieChartView::drawRing(pf::GraphicsContext& ctx) {
  ctx.saveState();
  ctx.setStrokeColor(kRing);
  ctx.setLineWidth(10);
  ctx.beginPath();
  // A stroke 10 wide centred at radius + 5 covers the band from the radius to radius + 10.
  ctx.addArc(pointZero_.x, pointZero_.y, radius_ + 5, 0, 2 * kPiePi, false);
  ctx.strokePath();
  ctx.restoreState();
}

void PieChartView::drawRect(pf::GraphicsContext& ctx, const pf::Rect& /*dirty*/) {
  calculateArgs();
  ctx.setShouldAntialias(true);

  ctx.saveState();
  ctx.setFillColor(conf_->pieBgColor);
  ctx.setStrokeColor(conf_->fontScaleColor);
  ctx.setLineWidth(1);
  ctx.beginPath();
  ctx.addArc(pointZero_.x, pointZero_.y, radius_, 0, 2 * kPiePi, false);
  ctx.fillStrokePath();
  ctx.restoreState();

  drawRing(ctx);
  drawAllArcs(ctx);
  drawScaleAndValue(ctx);
  // The ring is painted again because the slices' outlines, centred on the radius, reach half a
  // line width into it.
  drawRing(ctx);

  ctx.saveState();
  ctx.setFillColor(conf_->fontScaleColor);
  ctx.drawText(chartName_, pf::Point{0, 0}, pf::Font::boldSystemFont(12));
  ctx.restoreState();
}

void PieChartView::drawAllArcs(pf::GraphicsContext& ctx) {
  const float cx = pointZero_.x, cy = pointZero_.y;
  if (hasShares()) {
    float before = 0;
    for (const auto& item : items_) {
      // Both angles come from the same running sum, so one slice ends exactly where the next
      // begins.
      const float start = -2 * kPiePi * before / totalValue_;
      before += item.itemValue;
      const float end = -2 * kPiePi * before / totalValue_;
      ctx.saveState();
      ctx.setFillColor(item.itemColor.value_or(pf::Color::clear()));
      ctx.setStrokeColor(pf::Color::black());
      ctx.setLineWidth(1);
      ctx.beginPath();
      ctx.moveTo(cx, cy);
      // The final true makes the arc run towards decreasing angles; false would sweep the rest of
      // the circle instead.
      ctx.addArc(cx, cy, radius_, start, end, true);
      ctx.closePath();
      ctx.fillStrokePath();
      ctx.restoreState();
    }
  }

  ctx.saveState();
  ctx.setFillColor(pf::Color::rgb255(29, 34, 39));
  ctx.setStrokeColor(pf::Color::black());
  ctx.beginPath();
  // This disc covers the middle of the slices and leaves them visible as a band from 0.7 of the
  // radius outwards. It is drawn even when there are no shares.
  ctx.addArc(cx, cy, 0.7f * radius_, 0, 2 * kPiePi, false);
  ctx.fillStrokePath();
  ctx.setStrokeColor(pf::Color::rgb255(47, 53, 61));
  ctx.setLineWidth(16);
  ctx.beginPath();
  // The stroke is 16 wide, so centring it 8 inside the disc's edge keeps its outer side on that
  // edge. With a radius of 80 it covers 40 to 56.
  ctx.addArc(cx, cy, 0.7f * radius_ - 8, 0, 2 * kPiePi, false);
  ctx.strokePath();

  const pf::Font big = pf::Font::boldSystemFont(12), small = pf::Font::boldSystemFont(10);
  const pf::Size today = pf::measureText("今日资金", big), flows = pf::measureText("Capital Flows", small);
  ctx.setFillColor(pf::Color::rgb255(225, 225, 225));
  // This text ends at the centre line and the next starts there, so the two lines meet without
  // overlapping.
  ctx.drawText("今日资金", pf::Point{cx - today.width / 2, cy - today.height}, big);
  ctx.setFillColor(pf::Color::rgb255(77, 85, 89));
  ctx.drawText("Capital Flows", pf::Point{cx - flows.width / 2, cy}, small);
  ctx.restoreState();
}

void PieChartView::drawScaleAndValue(pf::GraphicsContext& ctx) {
  if (!hasShares()) return;
  for (size_t i = 0; i < items_.size(); ++i) drawScaleAndValue(ctx, i);
}

void PieChartView::drawScaleAndValue(pf::GraphicsContext& ctx, size_t index) {
  if (index >= items_.size() || !hasShares()) return;
  const PieChartItem& item = items_[index];
  const pf::Font& font = conf_->titleFont;
  const float w = bounds().width();
  ctx.saveState();

  char perc[64];
  std::snprintf(perc, sizeof perc, "%.1f%%", static_cast<double>(item.itemValue / totalValue_ * 100));
  // p1 anchors the text, and p2, 10 nearer the centre on the same ray, is the tip of the pointer.
  const pf::Point p1 = getPointForItem(index, 1.15f * radius_ + 10);
  const pf::Point p2 = getPointForItem(index, 1.15f * radius_);
  const bool left = p1.x < pointZero_.x;
  // The text may use the room between its anchor and the nearer side of the view, up to 80; longer
  // names are cut in the middle.
  float t = left ? p1.x : w - p1.x;
  if (t >= 80) t = 80;
  const pf::Size box{t, 100};
  const pf::Size percSize = pf::measureText(perc, font, box, pf::LineBreakMode::TruncateMiddle);
  const pf::Size nameSize = pf::measureText(item.itemName, font, box, pf::LineBreakMode::TruncateMiddle);

  // Left of the centre the percentage ends at the anchor, otherwise it starts there, so it extends
  // away from the pie.
  const float x = left ? p1.x - percSize.width : p1.x;
  float percY, nameY;
  // Below the centre the name goes under the percentage, above it the name goes over, so the pair
  // also grows outwards vertically.
  if (p1.y >= pointZero_.y) {
    percY = p1.y;
    nameY = p1.y + percSize.height;
  } else {
    percY = p1.y - percSize.height;
    nameY = percY - nameSize.height;
  }

  const pf::Color color = item.itemColor.value_or(pf::Color::clear());
  const float m = middleAngle(index);
  ctx.setFillColor(color);
  ctx.beginPath();
  ctx.moveTo(p2.x, p2.y);
  // The pointer is a narrow wedge of 15 degrees, π/24 to each side of the slice's middle, opening
  // outwards from its tip.
  ctx.addArc(p2.x, p2.y, 15, m - kPiePi / 24, m + kPiePi / 24, false);
  ctx.closePath();
  ctx.fillPath();
  // The percentage gets a plate in the slice's colour, which must be filled before the white text
  // goes on top.
  ctx.fillRect(pf::Rect{x, percY, percSize.width, percSize.height});

  ctx.setFillColor(pf::Color::white());
  ctx.drawText(perc, pf::Rect{x, percY, t, 100}, font, pf::LineBreakMode::TruncateMiddle);
  ctx.drawText(item.itemName, pf::Rect{x, nameY, t, 100}, font, pf::LineBreakMode::TruncateMiddle);
  ctx.restoreState();
}

void PieChartView::touchesEnded(const pf::TouchSet& touches, const pf::Event& /*event*/) {
  if (touches.empty()) return;
  const pf::Point p = touches.front()->locationInView(this);
  const pf::Size size = bounds().size;
  // A finger that was dragged out of the view before lifting does not count as a click.
  if (p.x > 0 && p.x < size.width && p.y > 0 && p.y < size.height) {
    // The delegate is held weakly and may be gone by now, in which case the click is dropped.
    if (auto d = delegate_.lock()) d->pieChartViewDidClick(userData_);
  }
}
