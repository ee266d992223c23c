/*
 * Turns minute records into a price line, an average line and volume bars in the panes of the base
 * class. Each update runs in a fixed order: the records are repaired, showAll picks the margins,
 * and the price and volume ranges go to finishScales. Drawing then reads those results and maps
 * each record by its minute and price. A touch goes the other way, from x to a place in the record
 * list, and when it ends the hint box returns to the last record.
 */
#include "quotes/charts/TimeLineSimpleChart.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "widgets/QuoteText.h"

namespace {

constexpr int32_t kOpen = 570;          // 09:30
constexpr int32_t kMorningEnd = 690;    // 11:30
constexpr int32_t kHkMorningEnd = 720;  // 12:00
constexpr int32_t kAfternoon = 780;     // 13:00
constexpr int32_t kClose = 900;         // 15:00
constexpr int32_t kHkClose = 960;       // 16:00

}  // namespace

std::shared_ptr<TimeLineSimpleChart> TimeLineSimpleChart::initWithFrame(const pf::Rect& frame, float originPrice,
                                                                        std::vector<TimeLineSimpleChartItem> items,
                                                                        const std::string& stkCode,
                                                                        const std::string& stkName, bool isUp,
                                                                        int32_t showAll) {
  return initWithFrame(frame, originPrice, std::move(items), stkCode, stkName,
                       std::make_shared<TimeLineSimpleChartConf>(), isUp, showAll);
}

std::shared_ptr<TimeLineSimpleChart> TimeLineSimpleChart::initWithFrame(
    const pf::Rect& frame, float originPrice, std::vector<TimeLineSimpleChartItem> items, const std::string& stkCode,
    const std::string& stkName, std::shared_ptr<TimeLineSimpleChartConf> conf, bool isUp, int32_t showAll) {
  auto chart = std::make_shared<TimeLineSimpleChart>(Passkey{}, frame);
  chart->isUp = isUp;
  chart->_stkCode = stkCode;
  chart->_stkName = stkName;
  chart->_conf = conf ? std::move(conf) : std::make_shared<TimeLineSimpleChartConf>();
  chart->_items = std::move(items);
  chart->originPrice = originPrice;
  chart->showAll = showAll;
  // An equal price counts as up. With no records the last price is taken as 0, so a positive
  // previous close gives false.
  chart->isUp = originPrice <= (chart->_items.empty() ? 0.0f : chart->_items.back().curPrice);
  // Only these two layouts get a hint box here; loadLastRecordIntoHint and placeCrossHair return
  // early while there is none.
  if (showAll == 2 || showAll == 5) {
    chart->createCrossHair(std::make_shared<TimeLineSimpleNoticeView>());
    chart->loadLastRecordIntoHint();
  }
  chart->setBackgroundColor(chart->_conf->backgroundColor);
  chart->updateChart();
  return chart;
}

TimeLineSimpleChart::TimeLineSimpleChart(Passkey, const pf::Rect& frame) : TimeLineChartBase(frame) {}

void TimeLineSimpleChart::updateItems(const std::vector<TimeLineSimpleChartItem>& items) {
  // The update runs for an empty list too, so a close given to updateLastEndP takes effect even
  // without new records.
  if (!items.empty()) _items = items;
  updateChart();
}

void TimeLineSimpleChart::updateLastEndP(float lastEndPrice) {
  originPrice = lastEndPrice;
  pf::log(pf::format("originPrice is %f", lastEndPrice));
}

bool TimeLineSimpleChart::standardData() {
  if (_items.empty()) return false;
  TimeLineSimpleChartItem previous;  // all zeros before the first record
  for (TimeLineSimpleChartItem& item : _items) {
    // Minutes 600, 601, 599 become 600, 601, 602, the last with the price, amount and average of
    // 601. Its own volume and position stay. A following 602 is not below 602 and is kept, so two
    // records may share a minute.
    if (item.curMinute < previous.curMinute) {
      item.curMinute = previous.curMinute + 1;
      item.curPrice = previous.curPrice;
      item.totalPrice = previous.totalPrice;
      item.avePrice = previous.avePrice;
    }
    // The record before is already tidied, so a run of missing averages carries the last known one
    // forward; those before the first known average stay 0.
    if (item.avePrice == 0) item.avePrice = previous.avePrice;
    // Minute 0 gets past the check above only while no later minute has come, so the average it
    // takes here is 0.
    if (item.curMinute == 0) item.avePrice = previous.avePrice;
    previous = item;
  }
  return true;
}

void TimeLineSimpleChart::updateChart() {
  const bool tidied = standardData();
  const int count = static_cast<int>(_items.size());
  pf::log(tidied ? pf::format("数据规范完成111   %d", count) : pf::format("数据规范失败222  %d", count));

  // The margins are given in the order left, right, top, gap between the panes, bottom.
  switch (showAll) {
    case 0:
    case 3:
      layoutPanes({30, 25, 20, 18, 0}, false);
      break;
    case 1:
    case 4:
      layoutPanes({0, 0, 5, 0, 0}, false);
      break;
    case 2:
    case 5:
      layoutPanes({50, 0, 5, 0, 0}, true);
      break;
    default:
      layoutPanes({kLeftCap, kRightCap, kTopCap, kMidCap, kBottomCap}, false);
      break;
  }

  // A previous close that came as "--" is none: scaled as a close of 0.
  if (!QuoteText::has(originPrice)) originPrice = 0;
  // The range starts 2 % each way from the close and prices can only widen it: a close of 10
  // starts at 10.2 and 9.8, and a price of 10.5 moves just the top.
  float highest = originPrice * 1.02f;
  float lowest = originPrice * 0.98f;
  maxVol = 0;
  for (const TimeLineSimpleChartItem& item : _items) {
    // Checked before the price, so the volume of a minute without a price still counts towards the
    // largest bar.
    if (QuoteText::has(item.volNum)) maxVol = std::max(maxVol, item.volNum);
    // A minute without a price is left out of the range, as of the lines.
    if (!QuoteText::has(item.curPrice)) continue;
    // Records at minute 0 do not widen a range that is already set.
    if (item.curMinute != 0) {
      highest = std::max(highest, item.curPrice);
      lowest = std::min(lowest, item.curPrice);
    }
    // Needed for a close of 0, where both ends start at 0 and the minimum would stay there. Prices
    // 9.9 and 10.3 then give a lowest of 9.9, taken from the first, and a highest of 10.3.
    if (highest == 0) highest = item.curPrice;
    if (lowest == 0) lowest = item.curPrice;
  }
  _itemCount = count;
  finishScales(highest, lowest, isHongKongDay() ? 330.0f : 240.0f);

  loadLastRecordIntoHint();
  setNeedsDisplay();
}

void TimeLineSimpleChart::loadLastRecordIntoHint() {
  if (!noticeView || _items.empty()) return;
  const TimeLineSimpleChartItem& last = _items.back();
  noticeView->updateItem(last.curMinute, last.curPrice, last.totalPrice, last.avePrice, last.volNum, originPrice);
}

// Both ends of each session belong to it. With the left edge at 50, xLength 240 and slots of 1,
// minute 630 lies at 110, and 690 and 780 both at 170. Minutes before the open, in the midday
// break or after the close fall on the left edge.
float TimeLineSimpleChart::getXfromTime(int32_t m) const {
  const float left = pointZero.x;
  if (!isHongKongDay()) {
    if (m >= kOpen && m <= kMorningEnd) return left + (m - kOpen) * itemCenterDis;
    if (m >= kAfternoon && m <= kClose) return left + xLength / 2 + (m - kAfternoon) * itemCenterDis;
  } else {
    if (m >= kOpen && m <= kHkMorningEnd) return left + (m - kOpen) * itemCenterDis;
    // The morning takes 150 of the 330 minutes, which is 15/33 of the width.
    if (m >= kAfternoon && m <= kHkClose) return left + xLength * 15 / 33 + (m - kAfternoon) * itemCenterDis;
  }
  return left;
}

// ---- drawing

void TimeLineSimpleChart::drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) {
  ctx.clearRect(dirty);
  ctx.setColor(_conf->scaleLineColor);
  drawScale(ctx);
  drawVolume(ctx);
  drawTimes(ctx);
  drawPrice(ctx);
  drawAverage(ctx);
  drawLabels(ctx, labelPlacement(), "％");
  drawTitle(ctx);
}

void TimeLineSimpleChart::drawScale(pf::GraphicsContext& ctx) const {
  ctx.saveState();
  drawPanes(ctx);
  ctx.restoreState();
}

void TimeLineSimpleChart::drawTimes(pf::GraphicsContext& ctx) const {
  ctx.saveState();
  const pf::Font& font = _conf->textFont;
  const float top = pointZeroP.y;
  // The closing label ends one point inside the right end of the axis.
  const float end = kLeftCap + xLength - 1;
  // Drawn after the volume bars: where the gap between the panes is lower
  // than a label, the labels lie in the volume pane, and the opening
  // minutes' tall bars would cover "9:30". There each label stands on the
  // chart's background.
  auto put = [&](const char* text, float x, Anchor anchor) {
    // Measured before placing, since the right and centre anchors step back from x by the whole or
    // half the width.
    const pf::Size size = pf::measureText(text, font);
    const float left = anchor == Anchor::Left ? x : anchor == Anchor::Right ? x - size.width : x - size.width / 2;
    if (top + size.height > pointZeroC.y) {
      ctx.setFillColor(_conf->backgroundColor);
      ctx.fillRect({left - 1, top, size.width + 2, size.height});
    }
    ctx.setFillColor(_conf->middleTextColor);
    ctx.drawText(text, pf::Point{left, top}, font);
  };
  put("9:30", firstTimeLabelLeft(labelPlacement(), "9:30"), Anchor::Left);
  if (isHongKongDay()) {
    put("12:00/13:00", kLeftCap + xLength * 15 / 33, Anchor::Center);
    put("16:00", end, Anchor::Right);
  } else {
    put("11:30/13:00", kLeftCap + xLength / 2, Anchor::Center);
    put("15:00", end, Anchor::Right);
  }
  ctx.restoreState();
}

void TimeLineSimpleChart::drawVolume(pf::GraphicsContext& ctx) const {
  ctx.saveState();
  ctx.setStrokeColor(_conf->volColor);
  std::vector<VolumeBar> bars;
  bars.reserve(_items.size());
  // Each bar against the last price known before it.
  float reference = originPrice;
  for (const TimeLineSimpleChartItem& item : _items) {
    if (QuoteText::has(item.volNum)) {
      // Only a price below the reference makes a falling bar. After a close of 10, prices 10, 9.9
      // and 9.9 give rising, falling, rising.
      bars.push_back({getXfromTime(item.curMinute), item.volNum, !(reference > item.curPrice)});
    }
    // Moved on only after the bar is stored; earlier, each price would be compared with itself and
    // every bar would rise.
    if (QuoteText::has(item.curPrice)) reference = item.curPrice;
  }
  drawVolumeBars(ctx, bars);
  // The last record alone decides whether the position line is drawn; positions are percentages,
  // so 50 is passed on as 0.5.
  if (!_items.empty() && _items.back().position > 0) {
    std::vector<pf::Point> points;
    points.reserve(_items.size());
    for (const TimeLineSimpleChartItem& item : _items) {
      if (!QuoteText::has(item.position)) continue;
      points.push_back({getXfromTime(item.curMinute), getYfromPosition(item.position / 100)});
    }
    ctx.setStrokeColor(pf::Color::yellow());
    ctx.setLineWidth(1);
    ctx.setLineJoin(pf::LineJoin::Round);
    ctx.beginPath();
    ctx.addLines(points);
    ctx.strokePath();
  }
  ctx.restoreState();
}

std::vector<pf::Point> TimeLineSimpleChart::priceLine() const {
  std::vector<pf::Point> points;
  points.reserve(_items.size());
  for (const TimeLineSimpleChartItem& item : _items) {
    // A minute without a price is bridged by the line between its neighbours.
    if (QuoteText::has(item.curPrice)) points.push_back({getXfromTime(item.curMinute), getYfromPrice(item.curPrice)});
  }
  return points;
}

void TimeLineSimpleChart::drawPrice(pf::GraphicsContext& ctx) const {
  ctx.saveState();
  const std::vector<pf::Point> points = priceLine();
  // Without a single priced minute there is neither a line nor a shaded area.
  if (!points.empty()) {
    ctx.setStrokeColor(_conf->lineColor);
    ctx.setLineWidth(1.5f);
    // A price line turns at nearly every point: mitred corners would spike
    // out of it and cost three times as much to paint.
    ctx.setLineJoin(pf::LineJoin::Round);
    ctx.beginPath();
    ctx.addLines(points);
    ctx.strokePath();
    drawShading(ctx, getXfromTime(kOpen), points);
  }
  ctx.restoreState();
}

void TimeLineSimpleChart::drawAverage(pf::GraphicsContext& ctx) const {
  ctx.saveState();
  // The scale is built from the prices alone, so an average may lie beyond it; the clip keeps its
  // line out of the volume pane until restoreState lifts it.
  clipToPricePane(ctx);
  std::vector<pf::Point> points;
  points.reserve(_items.size());
  for (const TimeLineSimpleChartItem& item : _items) {
    if (QuoteText::has(item.avePrice)) points.push_back({getXfromTime(item.curMinute), getYfromPrice(item.avePrice)});
  }
  if (!points.empty()) {
    ctx.setStrokeColor(pf::Color::rgb255(189, 196, 47));
    ctx.setLineWidth(1);
    ctx.setLineJoin(pf::LineJoin::Round);
    ctx.beginPath();
    ctx.addLines(points);
    ctx.strokePath();
  }
  ctx.restoreState();
}

// ---- touches

void TimeLineSimpleChart::sendBeginTouch() {
  // The chart holds its delegate weakly; the locked pointer keeps it alive for the length of the
  // call.
  auto delegate = _delegate.lock();
  if (delegate && delegate->answers(TimeLineSimpleChartDelegate::Callback::BeginTouch)) {
    delegate->timeLineSimpleChartBeginTouch(*this);
  }
}

void TimeLineSimpleChart::sendEndTouch() {
  auto delegate = _delegate.lock();
  if (delegate && delegate->answers(TimeLineSimpleChartDelegate::Callback::EndTouch)) {
    delegate->timeLineSimpleChartEndTouch(*this);
  }
}

void TimeLineSimpleChart::placeCrossHair(pf::Point p) {
  // Written as a negation so that a NaN coordinate is turned away as well.
  if (!noticeView || _items.empty() || !(p.x > pointZero.x)) return;
  // A view narrower than its margins has no slots to find a record in.
  if (!(itemCenterDis > 0)) return;
  const int32_t count = static_cast<int32_t>(_items.size());
  const float slots = (p.x - pointZero.x) / itemCenterDis;
  // Finds a record by its place in the list, not by its minute. With the left edge at 50 and slots
  // of 2, x = 57 gives 3.5, cut to 3, the third record; 51 gives 0, raised to 1, the first. Past
  // the end it is the last record. The limit is tested as a float, because converting one too
  // large for int32_t is undefined.
  int32_t d = slots >= static_cast<float>(count) ? count : static_cast<int32_t>(slots);
  if (d == 0) d = 1;
  const TimeLineSimpleChartItem& item = _items[static_cast<size_t>(d - 1)];
  // The cross-hair goes to the record's own minute and price, so it can stand away from the finger
  // when minutes are missing from the list.
  showRecordAt(getXfromTime(item.curMinute), getYfromPrice(item.curPrice), item.curMinute, item.curPrice,
               item.totalPrice, item.avePrice, item.volNum);
}

// Puts the latest minute back in the hint box in place of the touched one.
void TimeLineSimpleChart::touchEnded() { loadLastRecordIntoHint(); }
