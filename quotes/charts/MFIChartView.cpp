/*
 * Turns a list of signed amounts into bars around a zero line, with dates, amounts, a title and a
 * legend. The constructor finds the extremes and derives the whole layout from the frame it is
 * given; drawing and touch handling then just read that layout, so a later change of size does not
 * recompute it. drawRect paints the zero line, then the date guides and texts, and the bars last
 * so that they cover the guides. A touch attaches two prepared subviews, moves them with the
 * finger and detaches them when it ends.
 */
#include "quotes/charts/MFIChartView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Touch.h"

namespace {

constexpr float kMfiLeft = 10;
constexpr float kMfiTop = 50;
const pf::Color kIn = pf::Color::rgb255(206, 51, 23);
const pf::Color kOut = pf::Color::rgb255(63, 163, 52);
// The touch marker and the label of a day that gained.
const pf::Color kNotice = pf::Color::rgb255(0, 121, 206);

}  // namespace

MFIChartConf::MFIChartConf() : backgroundColor(ColorHelper::getAllColors(0)) {}

MFIChartView::MFIChartView(const pf::Rect& frame, std::vector<MFIChartItem> items, std::shared_ptr<MFIChartConf> conf)
    : pf::View(frame), items_(std::move(items)), conf_(conf ? std::move(conf) : std::make_shared<MFIChartConf>()) {
  const float w = frame.width(), h = frame.height();
  itemCount_ = static_cast<float>(items_.size());
  bool anyPos = false, anyNag = false;
  // The starting limits lose to any real value. The outer extremes start at 0 in their members
  // instead, so values of one sign still span down or up to zero.
  float minPos = std::numeric_limits<float>::max(), maxNag = -std::numeric_limits<float>::max();
  for (const auto& item : items_) {
    const float v = item.itemValue;
    if (v >= 0) {
      anyPos = true;
      maxValue_pos_ = std::max(maxValue_pos_, v);
      minPos = std::min(minPos, v);
    } else {
      anyNag = true;
      minValue_nag_ = std::min(minValue_nag_, v);
      maxNag = std::max(maxNag, v);
    }
  }
  // A side without values reports 0 rather than the starting limit.
  minValue_pos_ = anyPos ? minPos : 0;
  maxValue_nag_ = anyNag ? maxNag : 0;

  // The plot leaves 10 free at each side, 50 above and 100 below for dates and legend.
  xLenght_ = w - 20;
  yLenght_ = h - 150;
  const float span = maxValue_pos_ - minValue_nag_;
  // Without any extent (0 / 0) the zero line goes to the bottom edge and
  // no bar is drawn.
  pointZero_ = {kMfiLeft, span > 0 ? kMfiTop + yLenght_ * maxValue_pos_ / span : kMfiTop + yLenght_};
  // One gap more than there are items keeps the outer bars off the plot edges, and the + 1 avoids
  // a division by zero for an empty list. Five items across 300 are 50 apart.
  itemCenterDistance_ = xLenght_ / (itemCount_ + 1);
  itemWidth_ = 0.75f * itemCenterDistance_;
  // Bars use nine tenths of the height, so the longest stops short of the plot edge: 40 / 135 per
  // pixel makes a bar of 30 101.25 high. Zero here also marks a chart without a scale, including
  // one whose frame is too low for a plot.
  valuePerPix_ = span > 0 && yLenght_ > 0 ? static_cast<double>(span) / (0.9 * static_cast<double>(yLenght_)) : 0;

  // The marker and its label are built once but stay detached until a touch begins.
  noticeLine_ = std::make_shared<pf::View>(pf::Rect{0, 0, 1, h});
  noticeLine_->setBackgroundColor(kNotice);
  noticeNum_ = std::make_shared<pf::Label>();
  noticeNum_->setFont(noticeFont_);
  noticeNum_->setBackgroundColor(pf::Color::clear());
  setBackgroundColor(conf_->backgroundColor);
  setAccessibilityIdentifier("moneyFlowChart");  // touched for a day's amount
}

// Larger values give a smaller y. Without a scale the zero line is returned, which avoids dividing
// by zero.
float MFIChartView::getYfromValue(float value) const {
  if (!hasScale()) return pointZero_.y;
  return pointZero_.y - static_cast<float>(value / valuePerPix_);
}

// Index 0 is one full distance from the left edge of the plot, not on it.
float MFIChartView::itemX(int index) const { return kMfiLeft + static_cast<float>(index + 1) * itemCenterDistance_; }

void MFIChartView::drawRect(pf::GraphicsContext& ctx, const pf::Rect& /*dirty*/) {
  if (hasScale()) {
    ctx.saveState();
    ctx.setStrokeColor(pf::Color::rgb255(40, 40, 40));
    ctx.setLineWidth(1);
    ctx.beginPath();
    ctx.moveTo(kMfiLeft, pointZero_.y);
    ctx.lineTo(kMfiLeft + xLenght_, pointZero_.y);
    ctx.strokePath();
    ctx.restoreState();
  }
  ctx.saveState();
  for (size_t i = 0; i < items_.size(); ++i) drawDateScaleContext(ctx, static_cast<int>(i));
  drawDateWordContext(ctx);
  ctx.restoreState();
  drawItemFrame(ctx);
}

void MFIChartView::drawDateScaleContext(pf::GraphicsContext& ctx, int index) {
  if (index < 0 || static_cast<size_t>(index) >= items_.size()) return;
  const pf::Font font = pf::Font::systemFont(11);
  const std::string& date = items_[static_cast<size_t>(index)].itemDate;
  const pf::Size size = pf::measureText(date, font);
  const float x = itemX(index);
  // The date starts two text heights below the plot, and the guide ends exactly there.
  const float top = kMfiTop + yLenght_ + 2 * size.height;
  ctx.saveState();
  // A guide from the top of the plot down through the bar to its date.
  ctx.setStrokeColor(pf::Color::white(0.7f, 1));
  ctx.setLineWidth(1);
  ctx.setLineDash(0, {2, 3});
  ctx.beginPath();
  ctx.moveTo(x, kMfiTop);
  ctx.lineTo(x, top);
  ctx.strokePath();
  ctx.restoreState();
  ctx.setFillColor(conf_->fontAndScaleColor);
  ctx.drawText(date, pf::Point{x - size.width / 2, top}, font);
}

void MFIChartView::drawDateWordContext(pf::GraphicsContext& ctx) {
  const float h = bounds().height();
  const pf::Font titleFont = pf::Font::systemFont(15), font = pf::Font::systemFont(13);
  const std::string title = "最近5日主力增减仓", unit = "单位(万元)";
  const pf::Size t = pf::measureText(title, titleFont), u = pf::measureText(unit, font);
  ctx.setFillColor(conf_->fontAndScaleColor);
  ctx.drawText(title, pf::Point{(xLenght_ - t.width) / 2, 2 * t.height}, titleFont);
  ctx.drawText(unit, pf::Point{xLenght_ - u.width, h - 2 * u.height}, font);
  const std::string in = "●  资金流入", out = "●  资金流出";
  ctx.setFillColor(kIn);
  ctx.drawText(in, pf::Point{kMfiLeft + itemCenterDistance_, h - 2 * pf::measureText(in, font).height}, font);
  ctx.setFillColor(kOut);
  ctx.drawText(out, pf::Point{kMfiLeft + xLenght_ / 2, h - 2 * pf::measureText(out, font).height}, font);
}

void MFIChartView::drawItemFrame(pf::GraphicsContext& ctx) {
  const pf::Font font = pf::Font::boldSystemFont(10);
  for (size_t i = 0; i < items_.size(); ++i) {
    const float value = items_[i].itemValue;
    const float x = itemX(static_cast<int>(i));
    const pf::Color color = value >= 0 ? kIn : kOut;
    ctx.saveState();
    ctx.setFillColor(color);
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    // The height is measured with the same width limit and wrapping as the drawing below, so a
    // long amount that wraps is placed by its full height.
    const float h = pf::measureText(text, font, pf::Size{80, 100}, pf::LineBreakMode::CharWrap).height;
    // The amount goes on the side of the zero line away from its bar: an inflow's starts one text
    // height below the line, an outflow's ends on it.
    const float top = value >= 0 ? pointZero_.y + h : pointZero_.y - h;
    ctx.drawText(text, pf::Rect{x - itemWidth_ / 2, top, 80, 100}, font, pf::LineBreakMode::CharWrap);
    if (hasScale()) {
      const float y = getYfromValue(value);
      // An outflow's y lies below the zero line, so the smaller of the two is the top and the
      // difference is made positive. For -10 in the example above, y is 196.25 and the bar runs
      // from 162.5 for 33.75.
      ctx.fillRect(pf::Rect{x - itemWidth_ / 2, std::min(y, pointZero_.y), itemWidth_, std::fabs(pointZero_.y - y)});
    }
    ctx.restoreState();
  }
}

void MFIChartView::drawValueScale(float value, pf::GraphicsContext& ctx) {
  const pf::Font font = pf::Font::systemFont(11);
  char text[32];
  // The cast drops the fraction for the text, while the line is placed by the exact value.
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  const pf::Size size = pf::measureText(text, font);
  const float y = getYfromValue(value);
  ctx.saveState();
  ctx.drawText(text, pf::Point{pointZero_.x - size.width - 5, y - size.height / 2}, font);
  ctx.setLineDash(0, {2, 3});
  ctx.beginPath();
  ctx.moveTo(kMfiLeft, y);
  ctx.lineTo(kMfiLeft + xLenght_, y);
  ctx.strokePath();
  ctx.restoreState();
}

void MFIChartView::updateNotice(pf::Point p) {
  // Outside the plot's width the notice keeps its last content and position.
  if (items_.empty() || p.x <= kMfiLeft || p.x > kMfiLeft + xLenght_) return;
  // n counts bars from 1 and changes when the finger reaches a bar's centre, not midway between
  // bars. With a distance of 50, x = 115 gives 105 / 50 = 2, the second bar.
  int n = static_cast<int>((p.x - kMfiLeft) / itemCenterDistance_);
  // Left of the first centre the division gives 0, which still means the first bar.
  if (n == 0) n = 1;
  // At the right edge the division can give one more than the number of items, for example 300 /
  // 50 = 6 with five bars.
  if (n > static_cast<int>(items_.size())) n = static_cast<int>(items_.size());
  const MFIChartItem& item = items_[static_cast<size_t>(n - 1)];
  char number[32];
  std::snprintf(number, sizeof number, ":%d", static_cast<int>(item.itemValue));
  const std::string text = item.itemDate + number;
  noticeNum_->setText(text);
  noticeNum_->setTextColor(item.itemValue >= 0 ? kNotice : pf::Color::blue());
  const pf::Size size = pf::measureText(text, noticeFont_);
  // The label's bottom right corner sits 40 above the finger, so it follows the finger while the
  // marker snaps to the bar's centre.
  noticeNum_->setFrame(pf::Rect{p.x - size.width, p.y - size.height - 40, size.width, size.height});
  noticeLine_->setCenter(pf::Point{kMfiLeft + static_cast<float>(n) * itemCenterDistance_, bounds().height() / 2});
}

// The members keep both views alive, so the next touch can attach them again.
void MFIChartView::removeNotice() {
  noticeNum_->removeFromSuperview();
  noticeLine_->removeFromSuperview();
}

void MFIChartView::touchesBegan(const pf::TouchSet& touches, const pf::Event& /*event*/) {
  if (touches.empty()) return;
  updateNotice(touches.front()->locationInView(this));
  // The marker is added first, so the label lies above it.
  addSubview(noticeLine_);
  addSubview(noticeNum_);
}

void MFIChartView::touchesMoved(const pf::TouchSet& touches, const pf::Event& /*event*/) {
  if (!touches.empty()) updateNotice(touches.front()->locationInView(this));
}

void MFIChartView::touchesEnded(const pf::TouchSet& /*touches*/, const pf::Event& /*event*/) { removeNotice(); }

void MFIChartView::touchesCancelled(const pf::TouchSet& /*touches*/, const pf::Event& /*event*/) { removeNotice(); }
