/*
 * Lays out and draws a one-line chart in two phases. updateChart turns the frame, the points and
 * the configuration into cached lengths, value bounds and scale factors; drawRect then reads that
 * cache, painting the scale, the line over it and last the texts at the top. getXfromIndex and
 * getYfromValue are the mapping from points to view coordinates and hold only for the layout of
 * the latest updateChart. The constructor and updateItems run it themselves.
 */
#include "quotes/charts/SimpleLineChartView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/ui/TextLayout.h"

namespace {

constexpr float kLineLeft = 50;
constexpr float kLineTop = 30;

// Turns a fraction into a percentage, 0.05 into "5.00%". The buffer holds every finite float: at
// most 39 digits before the point, plus sign, point, two decimals and the percent sign.
std::string percentText(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f%%", static_cast<double>(v * 100));
  return buf;
}

}  // namespace

SimpleLineChartConf::SimpleLineChartConf()
    : percPositiveColor(ColorHelper::getStkUpperTextColor()), percNagtiveColor(ColorHelper::getStkLowTextColor()) {}

SimpleLineChartView::SimpleLineChartView(const pf::Rect& frame) : SimpleLineChartView(frame, {}, "", "") {}

SimpleLineChartView::SimpleLineChartView(const pf::Rect& frame, std::vector<SimpleLineChartItem> items,
                                         std::string chartName, std::string chartMark,
                                         std::shared_ptr<SimpleLineChartConf> conf)
    : pf::View(frame),
      chartName_(std::move(chartName)),
      chartMark_(std::move(chartMark)),
      items_(std::move(items)),
      conf_(conf ? std::move(conf) : std::make_shared<SimpleLineChartConf>()) {
  // conf_ is non-null from here on, since a null argument became the defaults; updateChart and the
  // drawing methods dereference it unchecked.
  setBackgroundColor(conf_->backgroundColor);
  updateChart();
}

void SimpleLineChartView::setConf(std::shared_ptr<SimpleLineChartConf> conf) {
  // Null keeps the present configuration, which preserves that guarantee. Colours and font are
  // read at each draw, but the range chosen by showNag is cached until the next updateChart.
  if (conf) conf_ = std::move(conf);
}

void SimpleLineChartView::updateItems(std::vector<SimpleLineChartItem> items) {
  items_ = std::move(items);
  updateChart();
}

void SimpleLineChartView::updateChart() {
  curFrame_ = frame();
  itemCount_ = static_cast<int>(items_.size());
  // The plot leaves 50 left and 33 right, 30 above and 18 below: a view of 320 × 248 has a plot of
  // 237 × 200.
  xLength_ = curFrame_.width() - 83;
  yLength_ = curFrame_.height() - 48;
  // The bottom left corner of the plot, where minValue_ lies. The y axis points down, so larger
  // values subtract from this y.
  pointZero_ = {kLineLeft, kLineTop + yLength_};

  // Starting at ±0.15 rather than 0 keeps small movements from filling the plot and leaves a range
  // to divide by even without points.
  maxValue_ = 0.15f;
  minValue_ = -0.15f;
  for (const auto& item : items_) {
    maxValue_ = std::max(maxValue_, item.itemValueF);
    minValue_ = std::min(minValue_, item.itemValueF);
  }
  // The larger magnitude sets both ends: values 0.1 and -0.4 give bounds 0.15 and -0.4, hence a
  // scale from -0.4 to 0.4.
  const float m = std::max(std::fabs(maxValue_), std::fabs(minValue_));
  maxValue_ = m;
  minValue_ = -m;
  // The fixed range replaces the one found above. Points aren't clamped to it, so a value outside
  // 0 to 1 maps beyond the plot.
  if (!conf_->showNag) {
    minValue_ = 0;
    maxValue_ = 1;
  }
  // One point (or none) has no spacing: it draws no line.
  itemCenterDis_ = itemCount_ > 1 ? xLength_ / static_cast<float>(itemCount_ - 1) : 0;
  pixPerValue_ = yLength_ / (maxValue_ - minValue_);
  setNeedsDisplay();
}

float SimpleLineChartView::getXfromIndex(int index) const {
  return kLineLeft + static_cast<float>(index) * itemCenterDis_;
}

float SimpleLineChartView::getYfromValue(float value) const {
  // On a plot 200 high over ±0.15, -0.08 is 0.07 above the minimum: 230 - 200 × 0.07 / 0.3, about
  // 183.3.
  return pointZero_.y - pixPerValue_ * (value - minValue_);
}

void SimpleLineChartView::drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) {
  ctx.clearRect(dirty);
  ctx.setFillColor(conf_->scaleTextColor);
  drawScale(ctx);
  drawMainLine(ctx);

  ctx.saveState();
  ctx.setFillColor(conf_->scaleTextColor);
  ctx.drawText(chartName_, pf::Point{0, 0}, pf::Font::boldSystemFont(12));
  // The top right texts are placed from the right: the mark ends at the plot's right edge, and the
  // key ends where the mark begins.
  const float right = kLineLeft + xLength_;
  const pf::Size mark = pf::measureText(chartMark_, conf_->textFont);
  const pf::Size key = pf::measureText(chartMarkKey_, conf_->textFont);
  ctx.setFillColor(conf_->markColor);
  ctx.drawText(chartMark_, pf::Point{right - mark.width, 5}, conf_->textFont);
  ctx.setFillColor(conf_->scaleTextColor);
  ctx.drawText(chartMarkKey_, pf::Point{right - mark.width - key.width, 5}, conf_->textFont);
  ctx.restoreState();
}

void SimpleLineChartView::drawScale(pf::GraphicsContext& ctx) {
  const SimpleLineChartConf& c = *conf_;
  ctx.saveState();
  ctx.setStrokeColor(c.scaleLineColor);
  ctx.setLineWidth(0.8f);
  ctx.strokeRect(pf::Rect{kLineLeft, kLineTop, xLength_, yLength_});

  // Set after the frame is stroked, so that the frame stays solid; restoreState drops the dash
  // before the main line is drawn.
  ctx.setLineDash(0, {2, 2});
  ctx.beginPath();
  // Nine lines make ten bands. Levels 0 and 10 are the frame's own edges and need no line.
  for (int i = 1; i <= 9; ++i) {
    const float y = kLineTop + static_cast<float>(i) * yLength_ / 10;
    ctx.moveTo(kLineLeft, y);
    ctx.lineTo(kLineLeft + xLength_, y);
  }
  for (int q = 1; q <= 3; ++q) {
    const float x = kLineLeft + static_cast<float>(q) * xLength_ / 4;
    ctx.moveTo(x, kLineTop);
    ctx.lineTo(x, kLineTop + yLength_);
  }
  ctx.strokePath();
  ctx.restoreState();

  ctx.saveState();
  // The same condition as for the main line; it also keeps front() and back() off an empty vector.
  if (itemCount_ >= 2) {
    ctx.setFillColor(c.scaleTextColor);
    const std::string& first = items_.front().itemName;
    const std::string& last = items_.back().itemName;
    const float w1 = pf::measureText(first, c.textFont).width;
    const float w2 = pf::measureText(last, c.textFont).width;
    ctx.drawText(first, pf::Point{kLineLeft - w1 / 2, kLineTop + yLength_ + 3}, c.textFont);
    ctx.drawText(last, pf::Point{kLineLeft + xLength_ - w2 / 2, kLineTop + yLength_ + 3}, c.textFont);
  }
  for (int i = 0; i <= 10; ++i) {
    float v = minValue_ + static_cast<float>(i) * (maxValue_ - minValue_) / 10;
    // The middle level comes out a rounding error off zero: it is zero
    // (no "-0.00%", no sign colour).
    if (std::fabs(v) < 1e-6f * (maxValue_ - minValue_)) v = 0;
    std::string text;
    pf::Color color = c.scaleTextColor;
    if (c.isPercent) {
      text = percentText(v);
      if (c.showNag) {
        if (v > 0) color = c.percPositiveColor;
        if (v < 0) color = c.percNagtiveColor;
      }
    } else {
      text = StringHelper::formatFloatToShortStr(v);
    }
    // Each text ends 2 points left of the plot and is centred vertically on its level.
    const pf::Size size = pf::measureText(text, c.textFont);
    ctx.setFillColor(color);
    ctx.drawText(text, pf::Point{kLineLeft - size.width - 2, getYfromValue(v) - size.height / 2}, c.textFont);
  }
  ctx.restoreState();
}

void SimpleLineChartView::drawMainLine(pf::GraphicsContext& ctx) {
  if (itemCount_ < 2) return;
  ctx.saveState();
  ctx.setStrokeColor(conf_->lineColor);
  ctx.setLineWidth(1.5f);
  ctx.beginPath();
  // itemCount_ dates from the last updateChart, so items_ must still hold at least that many
  // points here.
  for (int i = 0; i < itemCount_; ++i) {
    const float x = getXfromIndex(i), y = getYfromValue(items_[static_cast<size_t>(i)].itemValueF);
    if (i == 0) {
      ctx.moveTo(x, y);
    } else {
      ctx.lineTo(x, y);
    }
  }
  ctx.strokePath();
  ctx.restoreState();
}
