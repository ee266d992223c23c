/*
 * Draws one trading day's minute records as a price line and an average line above volume bars,
 * and answers touches with a cross-hair and a hint box. updateChart turns the frame, the records
 * and the previous close into shared geometry: the plot's size and zero point, the price range,
 * and the points per price, volume and minute. The mapping functions read that geometry, and
 * drawing and touch handling both go through them, so lines, labels and cross-hair agree. A new
 * frame, previous close or set of records therefore needs updateChart before the next draw or
 * touch; the constructor and updateItems call it themselves.
 */
#include "quotes/charts/TimeLineChartView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Touch.h"

namespace {

// Left and top margins of the plot. updateChart takes 73 off the width and 53 off the height,
// which leaves 18 points to the right and 18 below, where the time marks go.
constexpr float kTimeLeft = 55;
constexpr float kTimeTop = 35;
constexpr float kMinutes = 240;

// The buffer holds any finite float at two decimals: the largest has 39 digits before the point.
std::string priceText(float price) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(price));
  return buf;
}

}  // namespace

TimeLineChartConf::TimeLineChartConf()
    : upColor(ColorHelper::getStkUpperTextColor()), lowColor(ColorHelper::getStkLowTextColor()) {}

TimeLineChartView::TimeLineChartView(const pf::Rect& frame, float originPrice, std::vector<TimeLineChartItem> items,
                                     std::shared_ptr<TimeLineChartConf> conf)
    : pf::View(frame),
      items_(std::move(items)),
      originPrice_(originPrice),
      conf_(conf ? std::move(conf) : std::make_shared<TimeLineChartConf>()) {
  noticeView_ = std::make_shared<TimeLineNoticeView>(pf::Rect{0, 0, 100, 100});
  noticeView_->setBackgroundColor(pf::Color::white());
  noticeHLine_ = std::make_shared<pf::View>(pf::Rect{0, 0, frame.width(), 1});
  noticeHLine_->setBackgroundColor(pf::Color::rgb255(18, 152, 238));
  noticeVLine_ = std::make_shared<pf::View>(pf::Rect{0, 0, 1, frame.height()});
  noticeVLine_->setBackgroundColor(pf::Color::rgb255(18, 152, 238));
  // The configuration's background colour is applied only here; a later setConf changes what the
  // drawing steps read, not the view's background.
  setBackgroundColor(conf_->backgroundColor);
  setAccessibilityIdentifier("timeLineChart");  // touched for the cross-hair
  updateChart();
}

void TimeLineChartView::setConf(std::shared_ptr<TimeLineChartConf> conf) {
  // A null is ignored, so conf_ stays non-null and the drawing code can dereference it unchecked.
  if (conf) conf_ = std::move(conf);
}

void TimeLineChartView::updateItems(std::vector<TimeLineChartItem> items) {
  items_ = std::move(items);
  updateChart();
}

void TimeLineChartView::updateChart() {
  curFrame_ = frame();
  // The cross-hair clamps its record number to this count, so setItems has to be followed by
  // updateChart before the next touch.
  itemCount_ = static_cast<int32_t>(items_.size());
  xLength_ = curFrame_.width() - 73;
  yLength_ = curFrame_.height() - 53;
  // The zero point is the bottom left of the price pane, which takes the upper three quarters of
  // the height; the volume pane hangs below it. With yLength_ 200 it lies at y 185 and the volume
  // pane ends at 235.
  pointZero_ = {kTimeLeft, kTimeTop + 0.75f * yLength_};

  float highest = 0, lowest = 0;
  maxVol_ = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    const TimeLineChartItem& item = items_[i];
    // The first record seeds both extremes; starting from the 0 above would pull the lowest price
    // down to 0.
    highest = i == 0 ? item.curPrice : std::max(highest, item.curPrice);
    lowest = i == 0 ? item.curPrice : std::min(lowest, item.curPrice);
    maxVol_ = std::max(maxVol_, item.volNum);
  }
  // Without a previous close the scale centres on the middle of the prices.
  centrePrice_ = originPrice_ > 0 || items_.empty() ? originPrice_ : (highest + lowest) / 2;
  const float c = centrePrice_;
  // The range spans at least 1.25 % each way, so a quiet day does not look wild: around 10.00 it
  // starts as 9.875 to 10.125.
  maxPrice_ = c * 1.0125f;
  minPrice_ = c * 0.9875f;
  if (!items_.empty()) {
    maxPrice_ = std::max(maxPrice_, highest);
    minPrice_ = std::min(minPrice_, lowest);
  }
  // The side nearer the centre is moved out to match the farther one, which keeps the centre at
  // mid-height and cuts off no price. With centre 10 and highest 10.50, up is 0.05 against 0.0125
  // down, so the minimum becomes 9.50. The other branch does the same with plain differences, as a
  // centre of 0 cannot be divided by.
  if (c > 0) {
    const float up = (maxPrice_ - c) / c, down = (c - minPrice_) / c;
    if (up > down) {
      minPrice_ = c * (1 - up);
    } else {
      maxPrice_ = c * (1 + down);
    }
  } else {
    const float up = maxPrice_ - c, down = c - minPrice_;
    if (up > down) {
      minPrice_ = c - up;
    } else {
      maxPrice_ = c + down;
    }
  }
  // Nothing to centre on and no spread (no close, prices all 0): a scale
  // of one unit each way keeps the geometry finite.
  if (!(maxPrice_ > minPrice_)) {
    maxPrice_ = c + 1;
    minPrice_ = c - 1;
  }

  itemCenterDis_ = xLength_ / kMinutes;
  pixPerPrice_ = 0.75f * yLength_ / (maxPrice_ - minPrice_);
  // No volume at all: the bars have no height.
  pixPerVol_ = maxVol_ > 0 ? 0.25f * yLength_ / maxVol_ : 0;
  setNeedsDisplay();
}

// Each session fills half the axis with 120 slots, so 11:30 (690) and 13:00 (780) share the middle
// x and the lunch break takes no room. With xLength_ 240, 10:00 (600) lies 30 points from the left
// edge. Minutes outside both sessions land on the left edge.
float TimeLineChartView::getXfromTime(int32_t m) const {
  if (m >= 570 && m <= 690) return pointZero_.x + static_cast<float>(m - 570) * itemCenterDis_;
  if (m >= 780 && m <= 900) return pointZero_.x + xLength_ / 2 + static_cast<float>(m - 780) * itemCenterDis_;
  return pointZero_.x;
}

float TimeLineChartView::getYfromPrice(float price) const { return pointZero_.y - pixPerPrice_ * (price - minPrice_); }

float TimeLineChartView::getYFromVol(float vol) const { return pointZero_.y + 0.25f * yLength_ - vol * pixPerVol_; }

std::string TimeLineChartView::percentText(float level) const {
  const float c = centrePrice_;
  const float percent = c != 0 ? (level - c) / c * 100 : 0;
  char buf[64];
  // The sign is the full-width character, not the ASCII one, so printf copies it as text and it
  // needs no doubling.
  std::snprintf(buf, sizeof buf, "%.2f％", static_cast<double>(percent));
  return buf;
}

void TimeLineChartView::drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) {
  ctx.clearRect(dirty);
  ctx.setStrokeColor(pf::Color::white());
  ctx.setColor(pf::Color::white());
  drawScale(ctx);
  drawPriceLine(ctx);
  drawVolLine(ctx);
}

void TimeLineChartView::drawScale(pf::GraphicsContext& ctx) {
  const TimeLineChartConf& conf = *conf_;
  const float right = kTimeLeft + xLength_, bottom = kTimeTop + yLength_;
  const float c = centrePrice_;

  ctx.saveState();
  ctx.setStrokeColor(conf.fontAndScaleColor);
  ctx.setLineWidth(0.8f);
  ctx.strokeRect(pf::Rect{kTimeLeft, kTimeTop, xLength_, yLength_});

  ctx.setLineWidth(0.5f);
  ctx.setLineDash(0, {2, 4});
  ctx.beginPath();
  ctx.moveTo(kTimeLeft + xLength_ / 2, kTimeTop);
  ctx.lineTo(kTimeLeft + xLength_ / 2, bottom);
  for (float x : {kTimeLeft + xLength_ / 4, kTimeLeft + 3 * xLength_ / 4}) {
    ctx.moveTo(x, kTimeTop);
    ctx.lineTo(x, pointZero_.y);
  }
  ctx.strokePath();
  ctx.restoreState();

  // Price texts end 3 left of the plot, centred on their level; percent
  // texts end 3 inside its right edge, standing on their level.
  const pf::Font& font = conf.textFont;
  auto levelTexts = [&](float level, float y, const pf::Color& color) {
    const std::string price = priceText(level), percent = percentText(level);
    const pf::Size ps = pf::measureText(price, font), qs = pf::measureText(percent, font);
    ctx.setFillColor(color);
    ctx.drawText(price, pf::Point{kTimeLeft - ps.width - 3, y - ps.height / 2}, font);
    ctx.drawText(percent, pf::Point{right - qs.width - 3, y - qs.height}, font);
  };
  ctx.saveState();
  levelTexts(maxPrice_, kTimeTop, conf.upColor);
  // The half-way levels carry half the edge percentages: with centre 10 and maximum 10.50 this
  // prints 10.25 and 2.50.
  levelTexts((c + maxPrice_) / 2, getYfromPrice((c + maxPrice_) / 2), conf.upColor);
  levelTexts((c + minPrice_) / 2, getYfromPrice((c + minPrice_) / 2), conf.lowColor);
  levelTexts(minPrice_, pointZero_.y, conf.lowColor);

  const std::string vol = StringHelper::formatFloatToShortStr(maxVol_ / 2);
  const pf::Size vs = pf::measureText(vol, font);
  // Without volume pixPerVol_ is 0 and getYFromVol would give the pane's bottom; the fallback
  // keeps the text beside the dashed mid line.
  const float volMid = maxVol_ > 0 ? getYFromVol(maxVol_ / 2) : pointZero_.y + 0.125f * yLength_;
  ctx.setFillColor(conf.volColor);
  ctx.drawText(vol, pf::Point{kTimeLeft - vs.width - 3, volMid - vs.height / 2}, font);
  ctx.restoreState();

  ctx.saveState();
  ctx.setStrokeColor(conf.fontAndScaleColor);
  ctx.setLineWidth(1);
  ctx.setLineDash(0, {2, 4});
  ctx.beginPath();
  for (float y :
       {getYfromPrice((c + maxPrice_) / 2), getYfromPrice((c + minPrice_) / 2), pointZero_.y + 0.125f * yLength_}) {
    ctx.moveTo(kTimeLeft, y);
    ctx.lineTo(right, y);
  }
  ctx.strokePath();
  ctx.restoreState();

  ctx.saveState();
  ctx.setColor(pf::Color::white());
  ctx.setLineWidth(1);
  ctx.beginPath();
  for (float y : {getYfromPrice(c), pointZero_.y, pointZero_.y + 0.25f * yLength_}) {
    ctx.moveTo(kTimeLeft, y);
    ctx.lineTo(right, y);
  }
  ctx.strokePath();
  const std::string close = priceText(c);
  const pf::Size cs = pf::measureText(close, font);
  ctx.drawText(close, pf::Point{kTimeLeft - cs.width - 3, getYfromPrice(c) - cs.height / 2}, font);

  const float marks = pointZero_.y + 0.25f * yLength_ + 5;
  struct Mark {
    const char* text;
    float x;
  };
  // One mark serves the end of the morning and the start of the afternoon, since both map to the
  // middle of the axis.
  for (const Mark& m : {Mark{"9:30", kTimeLeft}, Mark{"11:30/13:00", kTimeLeft + xLength_ / 2}, Mark{"15:00", right}}) {
    const float w = pf::measureText(m.text, font).width;
    ctx.drawText(m.text, pf::Point{m.x - w / 2, marks}, font);
  }
  ctx.restoreState();
}

void TimeLineChartView::drawPriceLine(pf::GraphicsContext& ctx) {
  if (items_.empty()) return;
  // The field pointer lets one routine draw both lines. Points are joined in the order of items_,
  // so the records must be in time order.
  auto polyline = [&](float TimeLineChartItem::*field, float width, const pf::Color& color) {
    ctx.saveState();
    ctx.setStrokeColor(color);
    ctx.setLineWidth(width);
    ctx.beginPath();
    for (size_t i = 0; i < items_.size(); ++i) {
      const float x = getXfromTime(items_[i].curMinute), y = getYfromPrice(items_[i].*field);
      if (i == 0) {
        ctx.moveTo(x, y);
      } else {
        ctx.lineTo(x, y);
      }
    }
    ctx.strokePath();
    ctx.restoreState();
  };
  polyline(&TimeLineChartItem::curPrice, 1.5f, conf_->lineColor);
  polyline(&TimeLineChartItem::avePrice, 1, pf::Color::yellow());
}

void TimeLineChartView::drawVolLine(pf::GraphicsContext& ctx) {
  if (items_.empty()) return;
  const float bottom = pointZero_.y + 0.25f * yLength_;
  ctx.saveState();
  ctx.setStrokeColor(conf_->volColor);
  ctx.setLineWidth(1.5f);
  ctx.beginPath();
  // The bars are separate segments of one path, stroked once after the loop.
  for (const auto& item : items_) {
    const float x = getXfromTime(item.curMinute);
    ctx.moveTo(x, getYFromVol(item.volNum));
    ctx.lineTo(x, bottom);
  }
  ctx.strokePath();
  ctx.restoreState();
}

void TimeLineChartView::updateNotice(pf::Point p) {
  if (items_.empty() || p.x <= kTimeLeft || p.x > kTimeLeft + xLength_) return;
  // The record is picked by position, not by its minute: slot n shows the nth record. A touch
  // 100.5 slots in picks items_[99]; with 60 records it picks the last, items_[59]. Slot 0 is
  // raised to 1 so that the index cannot become -1.
  int n = static_cast<int>((p.x - kTimeLeft) / itemCenterDis_);
  if (n == 0) n = 1;
  if (n > itemCount_) n = itemCount_;
  const TimeLineChartItem& item = items_[static_cast<size_t>(n - 1)];
  noticeView_->updateItem(item.curMinute, item.curPrice, item.totalPrice, item.avePrice, item.volNum);
  const pf::Size box = noticeView_->bounds().size;
  // The box goes to the side with more room. At width 100, a finger at x 100 in the left half
  // gives a box from 100 to 200; one at 300 in the right half gives 150 to 250.
  const float cx = p.x > kTimeLeft + xLength_ / 2 ? p.x - box.width : p.x + box.width / 2;
  noticeView_->setCenter(pf::Point{cx, p.y - box.height});
  // The lines snap to the record's price and minute rather than to the finger, so they cross on
  // the price line.
  noticeHLine_->setCenter(pf::Point{bounds().width() / 2, getYfromPrice(item.curPrice)});
  noticeVLine_->setCenter(pf::Point{getXfromTime(item.curMinute), bounds().height() / 2});
}

void TimeLineChartView::touchesBegan(const pf::TouchSet& touches, const pf::Event& /*event*/) {
  if (auto d = delegate_.lock()) d->timeLineChartBeginTouch(*this);
  if (!touches.empty()) updateNotice(touches.front()->locationInView(this));
  addSubview(noticeVLine_);
  addSubview(noticeHLine_);
  addSubview(noticeView_);
}

void TimeLineChartView::touchesMoved(const pf::TouchSet& touches, const pf::Event& /*event*/) {
  if (!touches.empty()) updateNotice(touches.front()->locationInView(this));
}

// Lifting and cancelling share this path, so the delegate gets an end call either way. The members
// keep the removed views alive for the next touch.
void TimeLineChartView::endTouch() {
  noticeView_->removeFromSuperview();
  noticeHLine_->removeFromSuperview();
  noticeVLine_->removeFromSuperview();
  if (auto d = delegate_.lock()) d->timeLineChartEndTouch(*this);
}

void TimeLineChartView::touchesEnded(const pf::TouchSet& /*touches*/, const pf::Event& /*event*/) { endTouch(); }

void TimeLineChartView::touchesCancelled(const pf::TouchSet& /*touches*/, const pf::Event& /*event*/) { endTouch(); }
