/*
 * Lays out, scales and draws a chart with a price pane above a volume pane, and moves a cross-hair
 * over it while it is touched. layoutPanes sets the pane sizes and origins, finishScales turns
 * them and the data's range into points per price and per volume, and the coordinate functions and
 * drawing code read both, so they have to run in that order before drawing. The cross-hair views
 * are made once, attached when a touch begins and detached by a delayed step that first checks
 * whether a touch is in progress.
 */
#include "quotes/charts/TimeLineChartBase.h"

#include <algorithm>
#include <cmath>

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Touch.h"

namespace {

constexpr float kVolumeScaleInset = 3;  // the volume scale ends this far left of the axis
constexpr float kLabelClearance = 8;    // between two texts side by side on one row

}  // namespace

// y grows downwards and pointZeroP is the pane's bottom left corner. A price under the scale is
// held at the bottom edge, while one over maxPrice is not held and lands above the pane. A NaN
// price fails the comparison and gives a NaN y, the kind of level for which showRecordAt hides its
// line.
float TimeLineChartBase::getYfromPrice(float price) const {
  if (price < minPrice) price = minPrice;
  return pointZeroP.y - (price - minPrice) * pixPerPrice;
}

// Volume 0 lies on the pane's bottom edge and maxVol on its top edge, pointZeroC.y.
float TimeLineChartBase::getYFromVol(float vol) const { return pointZeroC.y + yCountLenth - vol * pixPerVol; }

float TimeLineChartBase::getYfromPosition(float fraction) const { return pointZeroP.y + (1 - fraction) * yCountLenth; }

// Example: height 200 with top 10, mid 10 and bottom 20 leaves 160 for the panes, 120 for prices
// and 40 for volumes. The price pane then ends at y = 130 and the volume pane runs from 140 to
// 180.
void TimeLineChartBase::layoutPanes(const Margins& m, bool landscapeFont) {
  curFrame = frame();
  kLeftCap = m.left;
  kRightCap = m.right;
  kTopCap = m.top;
  kMidCap = m.mid;
  kBottomCap = m.bottom;
  // This changes the chart's configuration, and a later call without the flag does not put the
  // former font back. Label sizes are measured with this font.
  if (landscapeFont) _conf->textFont = pf::Font::systemFont(11);

  const float width = curFrame.size.width;
  const float height = curFrame.size.height;
  xLength = width - kLeftCap - kRightCap;
  yPriceLenth = (height - kTopCap - kBottomCap - kMidCap) * 0.75f;
  // The volume pane takes what the price pane leaves, so panes and margins add up to the full
  // height.
  yCountLenth = height - kTopCap - kBottomCap - kMidCap - yPriceLenth;
  yLength = height - kTopCap - kBottomCap;
  pointZeroP = {kLeftCap, kTopCap + yPriceLenth};
  pointZeroC = {kLeftCap, kTopCap + yPriceLenth + kMidCap};
  pointZero = {kLeftCap, kTopCap + 0.75f * yLength};
  // The box fills the left margin. It exists only after createCrossHair, so a layout done earlier
  // leaves its frame alone.
  if (noticeView) noticeView->setFrame({0, 0, kLeftCap, height});
}

// Needs the pane sizes from layoutPanes, maxVol already set for the new data, and a slot count
// other than 0.
void TimeLineChartBase::finishScales(float highest, float lowest, float slots) {
  // Has to be read before originPrice is written below, which would hide that no previous close
  // was given.
  nothingToScale = originPrice == 0 && highest == 0 && lowest == 0;
  // Without a previous close, the middle of the range stands in for it.
  float origin = originPrice == 0 ? (lowest + highest) / 2 : originPrice;
  // Written as a negation so that a NaN bound takes this branch too. An origin of 10 gives a scale
  // from 9.8 to 10.2, and an origin of 0 gives one from 0.98 to 1.02.
  if (!(highest > lowest)) {
    // Only zeros to go by: a range of nothing would make every scale
    // infinite.
    const float centre = origin > 0 ? origin : 1.0f;
    origin = centre;
    highest = centre * 1.02f;
    lowest = centre * 0.98f;
  }
  // The side that moved further sets the scale for both, which puts the origin at half height.
  // With origin 10, highest 10.5 and lowest 9.8, up is 0.05 and down 0.02, so lowest becomes 9.5.
  const float up = (highest - origin) / origin;
  const float down = (origin - lowest) / origin;
  if (up > down) {
    lowest = origin * (1 - up);
  } else {
    highest = origin * (1 + down);
  }
  // A centre made up for nothing is no previous close: the next data are
  // scaled as if none had been seen.
  if (!nothingToScale) originPrice = origin;
  maxPrice = highest;
  minPrice = lowest;
  itemCenterDis = xLength / slots;
  pixPerPrice = yPriceLenth / (maxPrice - minPrice);
  // Noted before maxVol is replaced by 1, which keeps the division below finite. The flag lets
  // drawLabels leave out figures for that made-up maximum. Since the 1 stays in maxVol, a new
  // scaling needs maxVol set afresh, or the flag would come out false.
  noVolumeToScale = maxVol == 0;
  if (maxVol == 0) maxVol = 1;
  pixPerVol = yCountLenth / maxVol;
}

// hintBox must not be null. The three views are not attached to the chart here; touchesBegan does
// that.
void TimeLineChartBase::createCrossHair(std::shared_ptr<TimeLineSimpleNoticeView> hintBox) {
  const pf::Rect b = bounds();
  noticeHLine = std::make_shared<pf::View>(pf::Rect{0, 0, b.size.width, 1});
  noticeHLine->setBackgroundColor(pf::Color::gray());
  noticeVLine = std::make_shared<pf::View>(pf::Rect{0, 0, 1, b.size.height});
  noticeVLine->setBackgroundColor(pf::Color::gray());
  noticeView = std::move(hintBox);
  noticeView->setBackgroundColor(pf::Color::rgb255(169, 206, 236));
}

// Needs createCrossHair to have run, as the views are used without a check.
void TimeLineChartBase::showRecordAt(float x, float y, int32_t minute, float price, float totalPrice, float avePrice,
                                     float vol) {
  const pf::Size size = bounds().size;
  // A minute without a price has no level to mark.
  noticeHLine->setHidden(!std::isfinite(y));
  if (std::isfinite(y)) noticeHLine->setCenter({size.width / 2, y});
  // The vertical line follows x even for a minute without a price, so the touched minute stays
  // marked.
  noticeVLine->setCenter({x, size.height / 2});
  noticeView->updateItem(minute, price, totalPrice, avePrice, vol, originPrice);
}

// ---- drawing

void TimeLineChartBase::drawPanes(pf::GraphicsContext& ctx) const {
  // Covers the whole chart, so the panes have to be drawn before anything that should remain
  // visible.
  ctx.setFillColor(_conf->backgroundColor);
  ctx.fillRect(bounds());
  ctx.setStrokeColor(_conf->scaleLineColor);
  ctx.setLineWidth(0.8f);
  ctx.strokeRect({kLeftCap, kTopCap, xLength, yPriceLenth});
  ctx.strokeRect({pointZeroC.x, pointZeroC.y, xLength, yCountLenth});

  // Set after the two frames have been stroked, so the pattern does not affect them.
  ctx.setLineDash(0, {2, 2});
  const float right = kLeftCap + xLength;
  // With nothing to scale by, the middle line stands where a previous close would.
  const float closeLine = nothingToScale ? (maxPrice + minPrice) / 2 : originPrice;
  // The lines mark half the largest volume, the previous close and the volume pane's bottom.
  // Without volumes maxVol is 1, and the first line still falls at half the pane's height.
  for (float y : {getYFromVol(maxVol / 2), getYfromPrice(closeLine), pointZeroC.y + yCountLenth}) {
    ctx.beginPath();
    ctx.moveTo(kLeftCap, y);
    ctx.lineTo(right, y);
    ctx.strokePath();
  }
}

// The area between the points and the pane's bottom becomes the clip, and the gradient is painted
// through it. The clip is not undone here, so a caller that goes on drawing elsewhere has to save
// the graphics state before and restore it afterwards.
void TimeLineChartBase::drawShading(pf::GraphicsContext& ctx, float startX,
                                    const std::vector<pf::Point>& points) const {
  // points.back() below needs at least one point.
  if (points.empty()) return;
  const float bottom = getYfromPrice(minPrice);
  ctx.beginPath();
  ctx.moveTo(startX, bottom);
  for (const pf::Point& p : points) ctx.lineTo(p.x, p.y);
  // Drops straight down from the last point, so a line that ends early is not shaded beyond its
  // end.
  ctx.lineTo(points.back().x, bottom);
  ctx.closePath();
  ctx.clip();
  const pf::Color blue = pf::Color::rgb255(199, 226, 244);
  const pf::Gradient gradient({blue, blue, pf::Color::white(), pf::Color::white()});
  ctx.drawLinearGradient(gradient, {0, 0}, {0, bounds().size.height},
                         pf::kGradientExtendBeforeStart | pf::kGradientExtendAfterEnd);
}

void TimeLineChartBase::drawVolumeBars(pf::GraphicsContext& ctx, const std::vector<VolumeBar>& bars) const {
  const float bottom = pointZeroC.y + yCountLenth;
  // Bars of one colour are gathered in one path and filled together, first the rising ones, then
  // the others.
  for (const bool rising : {true, false}) {
    ctx.beginPath();
    for (const VolumeBar& bar : bars) {
      if (bar.rising != rising) continue;
      const float top = getYFromVol(bar.vol);
      // The min and abs below keep the rectangle's height positive even if a volume were negative
      // and its top lay under the bottom edge.
      ctx.addRect({bar.x - 0.75f, std::min(top, bottom), 1.5f, std::abs(bottom - top)});
    }
    if (ctx.isPathEmpty()) continue;
    ctx.setFillColor(rising ? _conf->upColor : _conf->lowColor);
    ctx.fillPath();
  }
}

void TimeLineChartBase::clipToPricePane(pf::GraphicsContext& ctx) const {
  const float height = 0.75f * yLength;
  ctx.clipToRect({pointZeroP.x, pointZeroP.y - height, xLength, height});
}

// x is the text's left edge, right edge or middle, depending on the anchor: a text 30 wide at x =
// 100 starts at 100, 70 or 85. The colour is whatever fill colour the caller has set.
void TimeLineChartBase::drawTextAnchored(pf::GraphicsContext& ctx, const std::string& text, const pf::Font& font,
                                         float x, Anchor anchor, float top) {
  const pf::Size size = pf::measureText(text, font);
  const float left = anchor == Anchor::Left ? x : anchor == Anchor::Right ? x - size.width : x - size.width / 2;
  ctx.drawText(text, pf::Point{left, top}, font);
}

void TimeLineChartBase::drawTextCentredOn(pf::GraphicsContext& ctx, const std::string& text, const pf::Font& font,
                                          float x, Anchor anchor, float centreY) {
  drawTextAnchored(ctx, text, font, x, anchor, centreY - pf::measureText(text, font).height / 2);
}

namespace {

// Points kept free over and under a previous close's label.
constexpr float kCloseLabelClearance = 3;

// The segments of the polyline that reach into the rectangle.
int closeLabelCrossings(const pf::Rect& r, const std::vector<pf::Point>& line) {
  int n = 0;
  // Fewer than two points make no segment and count as no crossing.
  for (size_t i = 1; i < line.size(); ++i) {
    pf::Point a = line[i - 1], b = line[i];
    // Ordered left to right, so that x0 and x1 bound the part shared with the rectangle.
    if (a.x > b.x) std::swap(a, b);
    const float x0 = std::max(a.x, r.x()), x1 = std::min(b.x, r.maxX());
    if (x0 > x1) continue;
    // The segment's y over the part of its run inside the rectangle's x.
    auto yAt = [&](float x) { return b.x == a.x ? a.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x); };
    // A vertical segment has no slope to interpolate with, so its whole height counts. Otherwise y
    // at the two ends of the shared part bounds it. For a segment from (0, 0) to (10, 10) and a
    // rectangle over x 4 to 6, that is y 4 to 6, so a rectangle beginning at y = 8 is not crossed.
    const float y0 = b.x == a.x ? std::min(a.y, b.y) : std::min(yAt(x0), yAt(x1));
    const float y1 = b.x == a.x ? std::max(a.y, b.y) : std::max(yAt(x0), yAt(x1));
    if (y0 <= r.maxY() && y1 >= r.y()) ++n;
  }
  return n;
}

}  // namespace

// Looks for a spot for a label whose left edge is at.x and whose level is at.y. Heights are tried
// at the first position, then one step further along, and the first spot the line does not cross
// is taken. If there is none, the one with the fewest crossings wins.
pf::Point TimeLineChartBase::closeLabelPlace(pf::Point at, pf::Size size, float step,
                                             const std::vector<pf::Point>& line, const pf::Rect& taken) const {
  const float h = size.height;
  const float yClose = at.y;
  const float paneTop = pointZeroP.y - yPriceLenth;
  // In order of preference: centred on the level, just above, just below, then a row further out
  // each way. With the level at 100 and a height of 12 the tops are 94, 87, 101, 74 and 114.
  const float tops[] = {yClose - h / 2, yClose - h - 1, yClose + 1, yClose - 2 * h - 2, yClose + h + 2};
  // Also the answer when no candidate fits the pane; -1 means that none has been measured yet.
  pf::Point best{at.x, tops[0]};
  int fewest = -1;
  // A line flat for hours beside the close can cross every place near the
  // axis' end: the search goes on along the whole axis.
  const int shifts = step != 0 ? static_cast<int>(xLength / std::abs(step)) + 1 : 1;
  for (int shift = 0; shift < shifts; ++shift) {
    const float left = at.x + step * static_cast<float>(shift);
    if (left < kLeftCap - 1 || left + size.width > kLeftCap + xLength + 1) continue;
    for (float top : tops) {
      if (top < paneTop || top + h > pointZeroP.y) continue;
      if (!taken.isNull() && taken.intersects({left, top, size.width, h})) continue;
      // Half the line's width beside the text, and a few points over and
      // under it: a text standing right on a flat stretch of the line reads
      // as lying on it.
      const int n = closeLabelCrossings(
          {left - 1, top - kCloseLabelClearance, size.width + 2, h + 2 * kCloseLabelClearance}, line);
      if (n == 0) return {left, top};
      // A strict comparison, so of equally crossed places the earlier, preferred one stays.
      if (fewest < 0 || n < fewest) best = {left, top}, fewest = n;
    }
  }
  return best;
}

void TimeLineChartBase::drawLabels(pf::GraphicsContext& ctx, LabelPlacement placement, const char* percentSign) const {
  // Without a previous close or a price the scale is made up: no figures.
  if (nothingToScale) return;
  const pf::Font& font = _conf->textFont;
  const float p = originPrice;
  // Relative to originPrice, which finishScales has set to the previous close or to the middle of
  // the range.
  auto percent = [p](float price) { return (price - p) / p * 100; };
  // percentSign becomes part of a format string, so a literal percent sign has to be passed in as
  // "%%". The plain form serves falls, whose minus sign comes with the number, and the zero at the
  // close.
  const std::string plus = std::string("+%.2f") + percentSign;
  const std::string plain = std::string("%.2f") + percentSign;
  const float left = kLeftCap;
  const float right = kLeftCap + xLength - 1;
  const float yHigh = getYfromPrice(maxPrice);
  const float yLow = getYfromPrice(minPrice);
  const float yClose = getYfromPrice(p);

  auto put = [&](const pf::Color& color, const std::string& text, float x, Anchor anchor, float centreY) {
    ctx.setFillColor(color);
    drawTextCentredOn(ctx, text, font, x, anchor, centreY);
  };

  // The previous close's labels lie inside the axis, where the price line
  // runs: each keeps clear of it.
  const std::vector<pf::Point> line = priceLine();
  // The first close label's box: the second keeps off it.
  pf::Rect taken = pf::Rect::null();
  auto putClose = [&](const std::string& text, float x, Anchor anchor) {
    const pf::Size size = pf::measureText(text, font);
    const bool fromLeft = anchor == Anchor::Left;
    // Moving along the axis, away from its end: by the label's width.
    const float step = (size.width + 4) * (fromLeft ? 1 : -1);
    const pf::Point place = closeLabelPlace({fromLeft ? x : x - size.width, yClose}, size, step, line, taken);
    ctx.setFillColor(_conf->middleTextColor);
    ctx.drawText(text, place, font);
    // Two points wider on both sides than the text. At most two close labels are drawn in one
    // call, so remembering the latest box is enough.
    taken = {place.x - 2, place.y, size.width + 4, size.height};
  };

  if (placement == LabelPlacement::Inside) {
    // The top and bottom labels are centred five points inside the pane's edges, not on them.
    put(_conf->upColor, pf::format("%.2f", maxPrice), left + 1, Anchor::Left, yHigh + 5);
    put(_conf->lowColor, pf::format("%.2f", minPrice), left + 1, Anchor::Left, yLow - 5);
    putClose(pf::format("%.2f", p), left, Anchor::Left);
    put(_conf->upColor, pf::format(plus.c_str(), percent(maxPrice)), right, Anchor::Right, yHigh + 5);
    putClose(pf::format(plain.c_str(), 0.0), right, Anchor::Right);
    put(_conf->lowColor, pf::format(plain.c_str(), percent(minPrice)), right, Anchor::Right, yLow - 5);
    return;
  }

  // Halfway between the close and an extreme. With a close of 10 and a maximum of 10.5 this is
  // 10.25, labelled +2.50.
  const float midUp = (p + maxPrice) / 2;
  const float midLow = (p + minPrice) / 2;
  const float yMidUp = getYfromPrice(midUp);
  const float yMidLow = getYfromPrice(midLow);
  put(_conf->upColor, pf::format("%.2f", maxPrice), left - 1, Anchor::Right, yHigh + 5);
  put(_conf->upColor, pf::format("%.2f", midUp), left - 1, Anchor::Right, yMidUp);
  // Stands in the margin, outside the price line's run, so it needs no search for a free place.
  put(_conf->middleTextColor, pf::format("%.2f", p), left - 3, Anchor::Right, yClose);
  put(_conf->lowColor, pf::format("%.2f", midLow), left - 1, Anchor::Right, yMidLow);
  put(_conf->lowColor, pf::format("%.2f", minPrice), left - 1, Anchor::Right, yLow - 5);

  put(_conf->upColor, pf::format(plus.c_str(), percent(maxPrice)), right, Anchor::Right, yHigh + 5);
  put(_conf->upColor, pf::format(plus.c_str(), percent(midUp)), right, Anchor::Right, yMidUp);
  putClose(pf::format(plain.c_str(), 0.0), right, Anchor::Right);
  put(_conf->lowColor, pf::format(plain.c_str(), percent(midLow)), right, Anchor::Right, yMidLow);
  put(_conf->lowColor, pf::format(plain.c_str(), percent(minPrice)), right, Anchor::Right, yLow - 5);

  // maxVol is then the 1 put in by finishScales, not a figure from the data.
  if (noVolumeToScale) return;
  ctx.setFillColor(_conf->middleTextColor);
  drawTextAnchored(ctx, StringHelper::formatFloatToShortStr1(maxVol), font, left - kVolumeScaleInset, Anchor::Right,
                   pointZeroC.y);
  drawTextCentredOn(ctx, StringHelper::formatFloatToShortStr1(maxVol / 2), font, left - kVolumeScaleInset,
                    Anchor::Right, getYFromVol(maxVol / 2));
}

float TimeLineChartBase::firstTimeLabelLeft(LabelPlacement placement, const std::string& text) const {
  // Repeats the conditions under which drawLabels writes the volume scale. If the gap between the
  // panes is lower than the text, the label would sit beside the scale's top figure, which ends 3
  // points left of the axis. It then starts 5 points right of the axis (-3 + 8) instead of 1.
  const bool besideVolumeScale = placement == LabelPlacement::Margin && !nothingToScale && !noVolumeToScale &&
                                 kMidCap < pf::measureText(text, _conf->textFont).height;
  return besideVolumeScale ? kLeftCap - kVolumeScaleInset + kLabelClearance : kLeftCap + 1;
}

void TimeLineChartBase::drawTitle(pf::GraphicsContext& ctx) const {
  if (!_conf->hasTitle) return;
  ctx.setFillColor(pf::Color::blue());
  ctx.drawText(_stkName, pf::Point{kLeftCap, 0}, pf::Font::boldSystemFont(17));
  ctx.setFillColor(_conf->scaleTextColor);
  ctx.drawText(_stkCode, pf::Point{kLeftCap + 85, 5}, pf::Font::boldSystemFont(12));
}

// ---- touches

void TimeLineChartBase::touchesBegan(const pf::TouchSet& touches, const pf::Event& /*event*/) {
  sendBeginTouch();
  // Set before the check for records, so a hide step still pending from an earlier touch finds the
  // flag and leaves the cross-hair up.
  isShowing = true;
  if (!hasRecordToPointAt()) return;
  // Placed before the views are attached, so they do not appear at the previous touch's position.
  if (!touches.empty()) placeCrossHair(touches.front()->locationInView(this));
  if (noticeVLine) addSubview(noticeVLine);
  if (noticeHLine) addSubview(noticeHLine);
  if (noticeView) addSubview(noticeView);
}

void TimeLineChartBase::touchesMoved(const pf::TouchSet& touches, const pf::Event& /*event*/) {
  if (!touches.empty()) placeCrossHair(touches.front()->locationInView(this));
  isShowing = true;
  if (logsTouches()) pf::log("touchesMoved");
}

void TimeLineChartBase::touchesEnded(const pf::TouchSet& /*touches*/, const pf::Event& /*event*/) {
  scheduleHide(kHideDelay);
  sendEndTouch();
  touchEnded();
  // The hide step must run after this line, because hideCrossHair does nothing while the flag is
  // set.
  isShowing = false;
  if (logsTouches()) pf::log("touchesEnded");
}

void TimeLineChartBase::touchesCancelled(const pf::TouchSet& touches, const pf::Event& event) {
  if (logsTouches()) pf::log("touchesCancelled");
  // Asks for a hide without the usual delay; touchesEnded then clears the flag that would block it
  // and sends the end-of-touch notices.
  scheduleHide(0);
  touchesEnded(touches, event);
}

// Adds a hide step and cancels none that are pending. What protects a newer touch is the flag test
// in hideCrossHair.
void TimeLineChartBase::scheduleHide(double delay) {
  // The perform holds the chart weakly: a chart that is gone is not kept
  // alive for its hide step.
  pf::RunLoop::main().performAfterDelay<TimeLineChartBase>(std::static_pointer_cast<TimeLineChartBase>(self()), delay,
                                                           [](TimeLineChartBase& chart) { chart.hideCrossHair(); });
}

void TimeLineChartBase::hideCrossHair() {
  if (isShowing) return;
  // The views are detached, not destroyed, so the next touch attaches the same ones again.
  if (noticeVLine) noticeVLine->removeFromSuperview();
  if (noticeHLine) noticeHLine->removeFromSuperview();
  if (noticeView) noticeView->removeFromSuperview();
}
