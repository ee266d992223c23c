/*
 * Lays bars out in a price pane above a volume pane and draws them as candles, volumes and average
 * lines. updateChart works out the ranges and scales in advance; the getX and getY helpers turn an
 * index, price or volume into a coordinate, for the drawing and the cross-hair alike. So
 * updateChart has to run after the bars or the frame change. Period choices, pinches and touches
 * go out through a weakly held delegate.
 */
#include "quotes/charts/KLineChartView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Touch.h"

namespace {

// Margins left of and above the plot. updateChart takes 50 off the width and 70 off the height,
// leaving 10 on the right and 35 below for the dates, so these numbers change together.
constexpr float kLeft = 40;
constexpr float kTop = 35;

std::string fixed2(double value, const char* unit = "") {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f%s", value, unit);
  return buf;
}

struct PinchPolicy : pf::GestureRecognizerDelegate {
  bool shouldRecognizeSimultaneously(pf::GestureRecognizer& /*recognizer*/, pf::GestureRecognizer& other) override {
    return dynamic_cast<pf::PanGestureRecognizer*>(&other) == nullptr;
  }
};

struct Period {
  const char* title;
  const char* identifier;  // for scripts
  void (KLineChartView::*action)();
};
// The place in this table is the period code: chooseType reads the title by it, and each doChoose
// method passes its own place, such as 5 for 15 minutes. Keep both in step.
const Period kPeriods[] = {
    {"日", "klineChart.type.day", &KLineChartView::doChooseDay},
    {"周", "klineChart.type.week", &KLineChartView::doChooseWeek},
    {"月", "klineChart.type.month", &KLineChartView::doChooseMon},
    {"1分", "klineChart.type.1min", &KLineChartView::doChoose1M},
    {"5分", "klineChart.type.5min", &KLineChartView::doChoose5M},
    {"15分", "klineChart.type.15min", &KLineChartView::doChoose15M},
    {"30分", "klineChart.type.30min", &KLineChartView::doChoose30M},
    {"60分", "klineChart.type.60min", &KLineChartView::doChoose60M},
};

}  // namespace

KLineChartConf::KLineChartConf()
    : upColor(ColorHelper::getStkUpperImgColor()), lowColor(ColorHelper::getStkLowImgColor()) {}

// The order is open, close, high, low. All are floats, so the compiler won't notice two swapped
// arguments.
KLineItem KLineItem::initWithD(std::string d, float startP, float endP, float highP, float lowP, float vol, float ma5,
                               float ma10, float ma20) {
  KLineItem item;
  item.updateWithD(std::move(d), startP, endP, highP, lowP, vol, ma5, ma10, ma20);
  return item;
}

void KLineItem::updateWithD(std::string d, float startP, float endP, float highP, float lowP, float v, float m5,
                            float m10, float m20) {
  date = std::move(d);
  startPrice = startP;
  endPrice = endP;
  highPrice = highP;
  lowPrice = lowP;
  vol = v;
  ma5 = m5;
  ma10 = m10;
  ma20 = m20;
}

// A null configuration is replaced here and ignored by setConf, so conf_ is never null and the
// drawing code reads it unchecked.
KLineChartView::KLineChartView(const pf::Rect& frame, std::vector<KLineItem> items,
                               std::shared_ptr<KLineChartConf> conf)
    : pf::View(frame),
      items_(std::move(items)),
      ma5Color_(pf::Color::rgb255(127, 127, 0)),
      ma10Color_(pf::Color::rgb255(0, 127, 127)),
      ma20Color_(pf::Color::rgb255(127, 15, 0)),
      conf_(conf ? std::move(conf) : std::make_shared<KLineChartConf>()) {
  noticeView_ = std::make_shared<KLineNoticeView>(pf::Rect{0, 0, 100, 100});
  noticeView_->setBackgroundColor(pf::Color::white());
  noticeHLine_ = std::make_shared<pf::View>(pf::Rect{0, 0, frame.width(), 1});
  noticeHLine_->setBackgroundColor(pf::Color::rgb255(0, 121, 206));
  noticeVLine_ = std::make_shared<pf::View>(pf::Rect{0, 0, 1, frame.height()});
  noticeVLine_->setBackgroundColor(pf::Color::rgb255(0, 121, 206));
  updateChart();
  auto pinch = std::make_shared<pf::PinchGestureRecognizer>();
  // The view owns its recognisers, so the action may hold it plainly.
  pinch->addAction([this](pf::GestureRecognizer& r) { scale(r); });
  pinchPolicy_ = std::make_shared<PinchPolicy>();
  pinch->setDelegate(pinchPolicy_);
  addGestureRecognizer(pinch);
  curScale_ = 1;
  setBackgroundColor(conf_->backgroundColor);
  // Touched for the cross-hair and pinched.
  setAccessibilityIdentifier("klineChart");
}

// Asks for no redraw. The next draw reads text, grid and candle colours from the new
// configuration; the background was set in the constructor and stays.
void KLineChartView::setConf(std::shared_ptr<KLineChartConf> conf) {
  if (conf) conf_ = std::move(conf);
}

// The drawing loops index items_ by itemCount_, which updateChart takes from the list, so the two
// steps belong together.
void KLineChartView::updateItems(std::vector<KLineItem> items) {
  items_ = std::move(items);
  updateChart();
}

// A frame of 250 by 270 gives a plot of 200 by 200. Three quarters go to prices, so pointZero_,
// the price pane's bottom left corner, is (40, 185), with 50 points of volume pane below.
void KLineChartView::updateChart() {
  curFrame_ = frame();
  xLenght_ = curFrame_.width() - 50;
  yLenght_ = curFrame_.height() - 70;
  pointZero_ = {kLeft, kTop + 0.75f * yLenght_};

  itemCount_ = static_cast<int32_t>(items_.size());
  // FLT_MIN is the smallest positive normal float, not the most negative one. A maximum that never
  // exceeds it, as with volumes all 0, becomes 100 below, which keeps volPerPix_ above 0.
  maxPrice_ = FLT_MIN;
  maxVol_ = FLT_MIN;
  minPrice_ = FLT_MAX;
  minVol_ = FLT_MAX;
  for (const auto& item : items_) {
    maxPrice_ = std::max(maxPrice_, item.highPrice);
    minPrice_ = std::min(minPrice_, item.lowPrice);
    maxVol_ = std::max(maxVol_, item.vol);
    minVol_ = std::min(minVol_, item.vol);
  }
  if (maxPrice_ == FLT_MIN) maxPrice_ = 100;
  if (maxVol_ == FLT_MIN) maxVol_ = 100;
  if (minPrice_ == FLT_MAX) minPrice_ = 0;
  if (minVol_ == FLT_MAX) minVol_ = 0;
  // Bars of one price span nothing: widen the scale 1.25 % each way (one
  // unit at a price of 0).
  if (!(maxPrice_ > minPrice_)) {
    // A single price of 8 gives a scale from 7.9 to 8.1; without this pixPerPrice_ would divide by
    // 0.
    const float p = maxPrice_;
    const float half = p != 0 ? std::fabs(p) * 0.0125f : 1;
    maxPrice_ = p + half;
    minPrice_ = p - half;
  }

  // Each bar gets an equal slot and fills four fifths of it: 20 bars on 200 points have slots of
  // 10 and bodies 8 wide.
  itemCenterDis_ =
      itemCount_ > 0 ? static_cast<float>(static_cast<double>(xLenght_) / static_cast<double>(itemCount_)) : 0;
  itemWidth_ = 0.8f * itemCenterDis_;
  // The two ratios run opposite ways. Prices from 9.9 to 10.5 on 150 points give 250 points per
  // unit; a largest volume of 30,000 on 50 points gives 600 of volume per point.
  pixPerPrice_ = 0.75f * yLenght_ / (maxPrice_ - minPrice_);
  volPerPix_ = maxVol_ / (0.25f * yLenght_);
  setNeedsDisplay();
}

float KLineChartView::getXbyIndex(int index) const {
  return static_cast<float>(index) * itemCenterDis_ + pointZero_.x + itemCenterDis_ / 2;
}

// Screen y grows downwards, so height is subtracted: with 250 points per unit from 9.9, a price of
// 10.2 lies 75 points above 185, at 110.
float KLineChartView::getPriceYByValue(float price) const { return pointZero_.y - pixPerPrice_ * (price - minPrice_); }

float KLineChartView::getVolYByValue(float vol) const {
  return pointZero_.y + 0.25f * yLenght_ - (volPerPix_ != 0 ? vol / volPerPix_ : 0);
}

// Without bars it returns even before the clear, and the period chooser isn't made, since
// drawKtype comes last. drawScale relies on this return, as it reads the first and last bar
// unchecked.
void KLineChartView::drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) {
  if (itemCount_ == 0) return;
  ctx.setStrokeColor(pf::Color::white());
  ctx.clearRect(dirty);
  ctx.setColor(conf_->fontAndScaleColor);
  drawScale(ctx);
  drawKLine(ctx);
  drawMark(ctx);
  drawMA5(ctx);
  drawMA10(ctx);
  drawMA20(ctx);
  drawKtype();
}

void KLineChartView::drawScale(pf::GraphicsContext& ctx) {
  const KLineChartConf& c = *conf_;
  const float right = kLeft + xLenght_, bottom = kTop + yLenght_;
  ctx.saveState();
  ctx.setColor(c.fontAndScaleColor);
  ctx.setLineWidth(1);
  ctx.beginPath();
  ctx.moveTo(kLeft, pointZero_.y);
  ctx.lineTo(right, pointZero_.y);
  ctx.addRect(pf::Rect{kLeft, kTop, xLenght_, yLenght_});
  ctx.moveTo(kLeft, bottom);
  ctx.lineTo(right, bottom);
  ctx.strokePath();

  ctx.saveState();
  ctx.setStrokeColor(c.lineColor);
  ctx.setLineDash(0, {2, 4});
  ctx.beginPath();
  for (int k = 0; k < 8; ++k) {
    const float y = kTop + static_cast<float>(k) * (0.75f * yLenght_ / 8);
    ctx.moveTo(kLeft, y);
    ctx.lineTo(right, y);
  }
  ctx.moveTo(kLeft, pointZero_.y + 0.125f * yLenght_);
  ctx.lineTo(right, pointZero_.y + 0.125f * yLenght_);
  ctx.strokePath();
  ctx.restoreState();

  const pf::Font& font = c.textFont;
  auto leftText = [&](const std::string& text, float y) {
    const pf::Size s = pf::measureText(text, font);
    ctx.drawText(text, pf::Point{kLeft - s.width - 3, y - s.height / 2}, font);
  };
  leftText(fixed2(maxPrice_), kTop);
  leftText(fixed2((static_cast<double>(maxPrice_) + minPrice_) / 2), kTop + 0.375f * yLenght_);
  leftText(fixed2(minPrice_), pointZero_.y);
  leftText(fixed2((static_cast<double>(maxVol_) + minVol_) / 20000, "万"), pointZero_.y + 0.125f * yLenght_);

  const std::string& first = items_.front().date;
  const std::string& last = items_.back().date;
  ctx.drawText(first, pf::Point{kLeft, bottom + 3}, font);
  ctx.drawText(last, pf::Point{right - pf::measureText(last, font).width, bottom + 3}, font);
  ctx.restoreState();
}

// An unchanged bar counts as rising; its body gets a height of 1 because 0 would leave nothing to
// fill.
void KLineChartView::drawKLine(pf::GraphicsContext& ctx) {
  for (int i = 0; i < itemCount_; ++i) {
    const KLineItem& item = items_[static_cast<size_t>(i)];
    const float x = getXbyIndex(i);
    const bool rising = item.endPrice >= item.startPrice;
    ctx.saveState();
    ctx.setColor(rising ? conf_->upColor : conf_->lowColor);
    const float top = getPriceYByValue(std::max(item.startPrice, item.endPrice));
    const float height =
        item.startPrice == item.endPrice ? 1 : std::fabs(item.endPrice - item.startPrice) * pixPerPrice_;
    ctx.fillRect(pf::Rect{x - itemWidth_ / 2, top, itemWidth_, height});
    ctx.beginPath();
    ctx.moveTo(x, getPriceYByValue(item.highPrice));
    ctx.lineTo(x, getPriceYByValue(item.lowPrice));
    ctx.strokePath();
    const pf::Rect volume{x - itemWidth_ / 2, getVolYByValue(item.vol), itemWidth_,
                          volPerPix_ != 0 ? item.vol / volPerPix_ : 0};
    if (rising) {
      ctx.strokeRect(volume);
    } else {
      ctx.fillRect(volume);
    }
    ctx.restoreState();
  }
}

void KLineChartView::drawMark(pf::GraphicsContext& ctx) {
  const pf::Font& font = conf_->textFont;
  const float a = pf::measureText("ma5", font).width, b = pf::measureText("ma10", font).width;
  const float y = pointZero_.y + 5;
  ctx.saveState();
  ctx.setFillColor(ma5Color_);
  ctx.drawText("MA5", pf::Point{50, y}, font);
  ctx.setFillColor(ma10Color_);
  ctx.drawText("MA10", pf::Point{50 + a + 10, y}, font);
  ctx.setFillColor(ma20Color_);
  ctx.drawText("MA20", pf::Point{50 + a + 10 + b + 10, y}, font);
  ctx.restoreState();
}

// The member pointer picks the average. A skipped bar leaves no gap in the line: averages of 10, 0
// and 10.2 give one segment from bar 0 straight to bar 2.
void KLineChartView::drawAverage(pf::GraphicsContext& ctx, float KLineItem::*field, const pf::Color& color) {
  std::vector<pf::Point> points;
  for (int i = 0; i < itemCount_; ++i) {
    const float value = items_[static_cast<size_t>(i)].*field;
    if (value > 0) points.push_back({getXbyIndex(i), getPriceYByValue(value)});
  }
  if (points.empty()) return;
  ctx.saveState();
  ctx.setStrokeColor(color);
  ctx.setLineWidth(1);
  ctx.beginPath();
  ctx.addLines(points);
  ctx.strokePath();
  ctx.restoreState();
}

void KLineChartView::drawMA5(pf::GraphicsContext& ctx) { drawAverage(ctx, &KLineItem::ma5, ma5Color_); }
void KLineChartView::drawMA10(pf::GraphicsContext& ctx) { drawAverage(ctx, &KLineItem::ma10, ma10Color_); }
void KLineChartView::drawMA20(pf::GraphicsContext& ctx) { drawAverage(ctx, &KLineItem::ma20, ma20Color_); }

// The panel doubles as the mark that the chooser exists, so later draws stop at the first line.
void KLineChartView::drawKtype() {
  if (typeButView_) return;
  auto me = std::static_pointer_cast<KLineChartView>(self());
  const pf::Font font = pf::Font::systemFont(13);
  const pf::ImagePtr background = ImageHelper::localImage("hq_kline_type_but.png");

  typeChooseBut_ = pf::Button::make(pf::Button::Type::Custom, pf::Rect{5, 2, 40, 20});
  typeChooseBut_->setAccessibilityIdentifier("klineChart.typeChooser");
  typeChooseBut_->setImage(ImageHelper::localImage("scrollTab_right_arr.png"));
  typeChooseBut_->setBackgroundImage(background);
  typeChooseBut_->setTitle(std::string("日"));
  typeChooseBut_->setTitleColor(pf::Color::black());
  typeChooseBut_->titleLabel()->setFont(font);
  typeChooseBut_->addTarget<KLineChartView>(
      me, [](KLineChartView& chart, pf::Control&) { chart.doTypeChoose(); }, pf::Control::TouchUpInside);
  addSubview(typeChooseBut_);

  typeButView_ = std::make_shared<pf::View>(pf::Rect{50, 2, 270, 30});
  typeButView_->setHidden(true);
  float x = 0;
  for (const Period& period : kPeriods) {
    auto button = pf::Button::make(pf::Button::Type::Custom, pf::Rect{x, 0, 30, 20});
    button->setAccessibilityIdentifier(period.identifier);
    button->setBackgroundImage(background);
    button->setTitle(std::string(period.title));
    button->setTitleColor(pf::Color::black());
    button->titleLabel()->setFont(font);
    button->addTarget<KLineChartView>(
        me, [action = period.action](KLineChartView& chart, pf::Control&) { (chart.*action)(); },
        pf::Control::TouchUpInside);
    typeButView_->addSubview(button);
    x += 35;
  }
  addSubview(typeButView_);
}

void KLineChartView::doTypeChoose() {
  if (typeButView_) typeButView_->setHidden(!typeButView_->isHidden());
}

// The type indexes kPeriods unchecked and must be 0 to 7. The title and panel are settled before
// the delegate is told. Choosing the same period again is reported again.
void KLineChartView::chooseType(int type) {
  if (typeChooseBut_) typeChooseBut_->setTitle(std::string(kPeriods[type].title));
  if (typeButView_) typeButView_->setHidden(true);
  if (auto d = delegate_.lock()) d->kLineChartChooseType(type);
}

void KLineChartView::scale(pf::GestureRecognizer& recognizer) {
  if (recognizer.state() == pf::GestureRecognizer::State::Ended) {
    curScale_ = 1;
    return;
  }
  const float s = static_cast<pf::PinchGestureRecognizer&>(recognizer).scale();
  if (auto d = delegate_.lock()) {
    if (s > curScale_) {
      d->doScaleToLarger();
    } else {
      d->doScaleToSmaller();
    }
  }
  curScale_ = s;
}

// n counts the whole slots left of the finger, and bar n - 1 is shown. With slots of 10 from x 40,
// an x of 65 gives n = 2, the second bar, while 45 and 55 both give the first.
void KLineChartView::updateNotice(pf::Point p) {
  if (items_.empty() || p.x <= kLeft || p.x > kLeft + xLenght_) return;
  int n = static_cast<int>((p.x - kLeft) / itemCenterDis_);
  // The first slot gives 0, which would index before the list; the upper limit covers rounding at
  // the right edge.
  if (n == 0) n = 1;
  if (n > itemCount_) n = itemCount_;
  const KLineItem& item = items_[static_cast<size_t>(n - 1)];
  noticeView_->updateItemDate(item.date, item.startPrice, item.endPrice, item.highPrice, item.lowPrice, item.vol);
  const pf::Size box = noticeView_->bounds().size;
  // In the right half a box 100 wide spans 150 to 50 points left of the finger; in the left half
  // it starts at the finger's x. Its centre is a full box height higher.
  const float cx = p.x > kLeft + xLenght_ / 2 ? p.x - box.width : p.x + box.width / 2;
  noticeView_->setCenter(pf::Point{cx, p.y - box.height});
  noticeHLine_->setCenter(pf::Point{bounds().width() / 2, getPriceYByValue(item.endPrice)});
  noticeVLine_->setCenter(pf::Point{getXbyIndex(n - 1), bounds().height() / 2});
}

// The delegate hears of the touch before the box changes. The bar is chosen before the views are
// added; a touch outside the plot adds them too, as they last stood.
void KLineChartView::touchesBegan(const pf::TouchSet& touches, const pf::Event& /*event*/) {
  if (auto d = delegate_.lock()) d->kLineChartBeginTouch(*this);
  if (!touches.empty()) updateNotice(touches.front()->locationInView(this));
  addSubview(noticeVLine_);
  addSubview(noticeHLine_);
  addSubview(noticeView_);
}

void KLineChartView::touchesMoved(const pf::TouchSet& touches, const pf::Event& /*event*/) {
  if (!touches.empty()) updateNotice(touches.front()->locationInView(this));
}

// Lifted and cancelled touches both end here, since the cross-hair must go either way. The
// delegate is told while the views are still in place.
void KLineChartView::endTouch() {
  if (auto d = delegate_.lock()) d->kLineChartEndTouch(*this);
  noticeView_->removeFromSuperview();
  noticeHLine_->removeFromSuperview();
  noticeVLine_->removeFromSuperview();
}

void KLineChartView::touchesEnded(const pf::TouchSet& /*touches*/, const pf::Event& /*event*/) { endTouch(); }

void KLineChartView::touchesCancelled(const pf::TouchSet& /*touches*/, const pf::Event& /*event*/) { endTouch(); }
