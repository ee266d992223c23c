/*
 * Scales and paints up to five days of minute records and finds the record under a finger. Both
 * factories end in the one that fills the fields and then runs updateChart, which derives the
 * sample count, the previous close in use, the price and volume ranges and the scales. The
 * painting and touch methods only read those results, so new data needs an update before it is
 * drawn. Lines and bars take every fifth record of a day, while the ranges read the records in
 * between as well. The base class supplies coordinates, panes, labels and the cross-hair views.
 */
#include "quotes/charts/FiveTimeLineSimpleChart.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "quotes/charts/FiveTimeLineSimpleNoticeView.h"
#include "widgets/QuoteText.h"

namespace {

constexpr int32_t kFiveOpen = 570;        // 09:30
constexpr int32_t kFiveMorningEnd = 690;  // 11:30
constexpr int32_t kFiveAfternoon = 780;   // 13:00
constexpr int32_t kFiveClose = 900;       // 15:00
constexpr size_t kStep = 5;               // every fifth record is drawn

// The last record of the last day that has any.
const FiveTimeLineSimpleChartItem* lastRecord(const std::vector<FiveTimeLineSimpleChart::Day>& days) {
  // Walks backwards so that a newest day without records does not hide the day before it; null
  // only when no day has a record.
  for (auto day = days.rbegin(); day != days.rend(); ++day) {
    if (!day->empty()) return &day->back();
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<FiveTimeLineSimpleChart> FiveTimeLineSimpleChart::initWithFrame(
    const pf::Rect& frame, float originPrice, std::vector<Day> items, const std::string& stkCode,
    const std::string& stkName, bool isUp, int32_t showAll) {
  return initWithFrame(frame, originPrice, std::move(items), stkCode, stkName,
                       std::make_shared<FiveTimeLineSimpleChartConf>(), isUp, showAll);
}

// The other factory passes through here too. The fields must be in place before updateChart at the
// end, which reads the items, the previous close and the layout number.
std::shared_ptr<FiveTimeLineSimpleChart> FiveTimeLineSimpleChart::initWithFrame(
    const pf::Rect& frame, float originPrice, std::vector<Day> items, const std::string& stkCode,
    const std::string& stkName, std::shared_ptr<FiveTimeLineSimpleChartConf> conf, bool isUp, int32_t showAll) {
  auto chart = std::make_shared<FiveTimeLineSimpleChart>(Passkey{}, frame);
  chart->isUp = isUp;
  chart->_stkCode = stkCode;
  chart->_stkName = stkName;
  // A null configuration becomes the default one, so the drawing code can use _conf without
  // testing it.
  chart->_conf = conf ? std::shared_ptr<TimeLineSimpleChartConf>(std::move(conf))
                      : std::make_shared<FiveTimeLineSimpleChartConf>();
  chart->_items = std::move(items);
  chart->originPrice = originPrice;
  chart->showAll = showAll;
  // The latest record stands for the series: the last one of the last day.
  const FiveTimeLineSimpleChartItem* last = lastRecord(chart->_items);
  // The direction comes from the data: a last price equal to the previous close counts as up, and
  // without a record the price counts as 0.
  chart->isUp = originPrice <= (last ? last->curPrice : 0.0f);
  // Only this layout gets a hint box. In the others noticeView stays null, which is what makes
  // placeCrossHair return at once.
  if (showAll == 2) {
    chart->createCrossHair(std::make_shared<FiveTimeLineSimpleNoticeView>());
    if (last) {
      chart->noticeView->updateItem(last->curMinute, last->curPrice, last->totalPrice, last->avePrice, last->volNum,
                                    originPrice);
    }
  }
  chart->setBackgroundColor(chart->_conf->backgroundColor);
  chart->updateChart();
  return chart;
}

FiveTimeLineSimpleChart::FiveTimeLineSimpleChart(Passkey, const pf::Rect& frame) : TimeLineChartBase(frame) {}

// The old days are replaced, not merged, and the whole scale is worked out again from the new
// ones.
void FiveTimeLineSimpleChart::updateItems(std::vector<Day> items) {
  _items = std::move(items);
  updateChart();
}

void FiveTimeLineSimpleChart::updateLastEndP(float lastEndPrice, const std::string& stkCode,
                                             const std::string& stkName) {
  originPrice = lastEndPrice;
  _stkCode = stkCode;
  _stkName = stkName;
}

// Sets the margins, counts the samples, settles the previous close and the price range, then hands
// the range to finishScales. Having no days is only logged: the update still goes through, so an
// empty chart has scales too.
void FiveTimeLineSimpleChart::updateChart() {
  pf::log(standardData() ? "数据规范完成" : "数据规范失败");

  switch (showAll) {
    case 0:
      layoutPanes({40, 30, 5, 18, 0}, false);
      break;
    case 1:
      layoutPanes({0, 0, 5, 0, 0}, false);
      break;
    case 2:
      layoutPanes({50, 0, 5, 0, 0}, true);
      break;
    default:
      layoutPanes({kLeftCap, kRightCap, kTopCap, kMidCap, kBottomCap}, false);
      break;
  }

  size_t records = 0;
  for (const Day& day : _items) records += day.size();
  // Counted over all days together, not per day: 5 days of 241 records give 1205 / 5 = 241. With
  // fewer than five records in total this is 0, so the first record's previous close is not read
  // below and touches find nothing.
  _itemCount = static_cast<int32_t>(records / kStep);

  // A previous close that came as "--" is none: scaled as a close of 0.
  if (!QuoteText::has(originPrice)) originPrice = 0;
  // 0 stands for "no price yet" in both bounds.
  float highest = 0;
  float lowest = 0;
  maxVol = 0;
  if (_itemCount > 0 && !_items.front().empty()) {
    const FiveTimeLineSimpleChartItem& first = _items.front().front();
    // Starting both bounds at a real price keeps the 0 from counting as the low.
    if (QuoteText::has(first.curPrice) && first.curPrice != 0) highest = lowest = first.curPrice;
    if (QuoteText::has(first.lastEndPri) && first.lastEndPri > 0) originPrice = first.lastEndPri;
  }
  for (const Day& day : _items) {
    for (const FiveTimeLineSimpleChartItem& item : day) {
      if (QuoteText::has(item.volNum)) maxVol = std::max(maxVol, item.volNum);
      // A minute without a price is left out of the range, as of the lines.
      if (!QuoteText::has(item.curPrice)) continue;
      // A record at minute 0 adds its volume above but does not widen the price range.
      if (item.curMinute != 0) {
        highest = std::max(highest, item.curPrice);
        lowest = std::min(lowest, item.curPrice);
        // Needed when the bounds were not started above: with lowest at 0 and a price of 10, min
        // gives 0 and the next test turns that into 10.
        if (highest == 0) highest = item.curPrice;
        if (lowest == 0) lowest = item.curPrice;
      }
    }
  }
  // Without a previous close the middle of the range serves: prices from 10 to 10.8 give 10.4.
  if (originPrice == 0) originPrice = (highest + lowest) / 2;
  // A flat range would leave the scale no height, so it opens 2% either way: 10 becomes 9.8 to
  // 10.2.
  if (highest == lowest) {
    highest = originPrice * 1.02f;
    lowest = originPrice * 0.98f;
  }
  // Five slots of 48 steps make 240, which must agree with getXfromTime: on an axis of 480 points
  // a step is 2 wide and a slot 96.
  finishScales(highest, lowest, 240);
  setNeedsDisplay();
}

// The division by 5 is in whole numbers, so minutes within one step share an x. On a 480-point
// axis minute 604 of day 1 is (604 - 570) / 5 = 6 steps, 12 points past the slot's start at 96, so
// 108.
float FiveTimeLineSimpleChart::getXfromTime(int32_t m, int32_t day) const {
  if (day > static_cast<int32_t>(_items.size())) return 0;
  const float slotStart = pointZero.x + day * xLength / 5;
  if (m >= kFiveOpen && m <= kFiveMorningEnd)
    return slotStart + static_cast<float>((m - kFiveOpen) / 5) * itemCenterDis;
  if (m >= kFiveAfternoon && m <= kFiveClose) {
    // Half a slot is 24 steps, just where 11:30 ends up, so 13:00 falls on the same x and the
    // lunch break takes no width.
    return slotStart + xLength / 10 + static_cast<float>((m - kFiveAfternoon) / 5) * itemCenterDis;
  }
  return slotStart;
}

float FiveTimeLineSimpleChart::getXfromTime(int32_t m) const {
  if (m >= kFiveOpen && m <= kFiveMorningEnd) return pointZero.x + (m - kFiveOpen) * itemCenterDis;
  if (m >= kFiveAfternoon && m <= kFiveClose) return pointZero.x + xLength / 2 + (m - kFiveAfternoon) * itemCenterDis;
  return pointZero.x;
}

// ---- drawing

void FiveTimeLineSimpleChart::drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) {
  // Later calls paint over earlier ones, so the lines lie on the scale, and the labels and title
  // on the lines.
  ctx.clearRect(dirty);
  ctx.setColor(_conf->scaleLineColor);
  drawScale(ctx);
  drawVolume(ctx);
  drawPrice(ctx);
  drawAverage(ctx);
  drawLabels(ctx, labelPlacement(), "%%");
  drawTitle(ctx);
}

void FiveTimeLineSimpleChart::drawScale(pf::GraphicsContext& ctx) const {
  ctx.saveState();
  drawPanes(ctx);
  const pf::Font& font = _conf->textFont;
  const float left = kLeftCap;
  const float w = xLength;
  // Dates stand at quarters of the axis, not at slot centres, and the outer two are anchored
  // inwards so they stay within it. There is one place per drawable day, and drawnDays keeps the
  // index in bounds.
  const struct {
    float x;
    Anchor anchor;
  } places[kDays] = {{left + 1, Anchor::Left},
                     {left + w / 4, Anchor::Center},
                     {left + w / 2, Anchor::Center},
                     {left + 3 * w / 4, Anchor::Center},
                     {left + w - 1, Anchor::Right}};
  ctx.setFillColor(_conf->middleTextColor);
  for (size_t k = 0; k < drawnDays(); ++k) {
    // An empty day has no first record to take a date from, so its place stays blank.
    if (_items[k].empty()) continue;
    const std::string date = pf::format("%d", _items[k].front().date);
    const float x = k == 0 ? firstTimeLabelLeft(labelPlacement(), date) : places[k].x;
    drawTextAnchored(ctx, date, font, x, places[k].anchor, pointZeroP.y);
  }
  // Every day entry is a list of records.
  for (size_t k = 0; k < _items.size(); ++k) {
    pf::log("====1");
    pf::log("====2");
  }
  ctx.restoreState();
}

void FiveTimeLineSimpleChart::drawVolume(pf::GraphicsContext& ctx) const {
  ctx.saveState();
  ctx.setStrokeColor(_conf->volColor);
  std::vector<VolumeBar> bars;
  for (size_t k = 0; k < drawnDays(); ++k) {
    const Day& day = _items[k];
    for (size_t j = 0; j < day.size(); j += kStep) {
      const FiveTimeLineSimpleChartItem& item = day[j];
      if (!QuoteText::has(item.volNum)) continue;
      float reference = originPrice;
      if (j > 0) {
        // The comparison is with the minute just before, not with the previous bar, which is five
        // records back.
        reference = day[j - 1].curPrice;
      } else if (k > 0 && !_items[k - 1].empty()) {
        // The first bar of a later day has no record before it in its own day. After an empty day,
        // or on the first day, the chart's previous close stays the reference.
        reference = _items[k - 1].back().lastEndPri;
      }
      // Against a reference that came as "--" a bar counts as rising.
      bars.push_back(
          {getXfromTime(item.curMinute, static_cast<int32_t>(k)), item.volNum, !(reference > item.curPrice)});
    }
  }
  drawVolumeBars(ctx, bars);
  ctx.restoreState();
}

std::vector<pf::Point> FiveTimeLineSimpleChart::dayLine(size_t k) const {
  const Day& day = _items[k];
  std::vector<pf::Point> points;
  // Rounds up because record 0 is a sample too: 241 records give (241 + 4) / 5 = 49 points.
  points.reserve((day.size() + kStep - 1) / kStep);
  for (size_t j = 0; j < day.size(); j += kStep) {
    // A sample without a price is bridged by the line between its neighbours.
    if (!QuoteText::has(day[j].curPrice)) continue;
    points.push_back({getXfromTime(day[j].curMinute, static_cast<int32_t>(k)), getYfromPrice(day[j].curPrice)});
  }
  return points;
}

// Runs all days together into one list, without a break between them, unlike the strokes of
// drawPrice.
std::vector<pf::Point> FiveTimeLineSimpleChart::priceLine() const {
  std::vector<pf::Point> outline;
  for (size_t k = 0; k < drawnDays(); ++k) {
    const std::vector<pf::Point> points = dayLine(k);
    outline.insert(outline.end(), points.begin(), points.end());
  }
  return outline;
}

void FiveTimeLineSimpleChart::drawPrice(pf::GraphicsContext& ctx) const {
  ctx.saveState();
  std::vector<pf::Point> outline;
  ctx.setStrokeColor(_conf->lineColor);
  ctx.setLineWidth(1.5f);
  // A price line turns at nearly every point: mitred corners would spike
  // out of it and cost three times as much to paint.
  ctx.setLineJoin(pf::LineJoin::Round);
  // Each day is stroked as a path of its own, so no line crosses from one close to the next open,
  // while the outline gathers all days for a single shading.
  for (size_t k = 0; k < drawnDays(); ++k) {
    const std::vector<pf::Point> points = dayLine(k);
    if (points.empty()) continue;
    ctx.beginPath();
    ctx.addLines(points);
    ctx.strokePath();
    outline.insert(outline.end(), points.begin(), points.end());
  }
  drawShading(ctx, getXfromTime(kFiveOpen, 0), outline);
  ctx.restoreState();
}

void FiveTimeLineSimpleChart::drawAverage(pf::GraphicsContext& ctx) const {
  ctx.saveState();
  // Average prices do not count towards the range in updateChart, so they can lie beyond the
  // scale; the clip keeps their line out of the other panes until restoreState.
  clipToPricePane(ctx);
  ctx.setStrokeColor(pf::Color::rgb255(189, 196, 47));
  ctx.setLineWidth(1);
  ctx.setLineJoin(pf::LineJoin::Round);
  for (size_t k = 0; k < drawnDays(); ++k) {
    const Day& day = _items[k];
    std::vector<pf::Point> points;
    points.reserve((day.size() + kStep - 1) / kStep);
    for (size_t j = 0; j < day.size(); j += kStep) {
      if (!QuoteText::has(day[j].avePrice)) continue;
      points.push_back({getXfromTime(day[j].curMinute, static_cast<int32_t>(k)), getYfromPrice(day[j].avePrice)});
    }
    if (points.empty()) continue;
    ctx.beginPath();
    ctx.addLines(points);
    ctx.strokePath();
  }
  ctx.restoreState();
}

// ---- touches

void FiveTimeLineSimpleChart::sendBeginTouch() {
  // The chart holds its delegate weakly. Locking keeps it alive during the call, and a delegate
  // that has gone is skipped.
  auto delegate = _delegate.lock();
  if (delegate && delegate->answers(FiveTimeLineSimpleChartDelegate::Callback::BeginTouch)) {
    delegate->fiveTimeLineSimpleChartBeginTouch(*this);
  }
}

void FiveTimeLineSimpleChart::sendEndTouch() {
  auto delegate = _delegate.lock();
  if (delegate && delegate->answers(FiveTimeLineSimpleChartDelegate::Callback::EndTouch)) {
    delegate->fiveTimeLineSimpleChartEndTouch(*this);
  }
}

// Turns the finger's x into a sample number d over all days, then into day e and record f. With
// 241 samples, d = 60 gives e = (300 - 5) / 241 = 1 and f = (60 - 48) * 5 - 5 = 55. The arithmetic
// takes days to be equally long, hence the limits on e and f.
void FiveTimeLineSimpleChart::placeCrossHair(pf::Point p) {
  const int32_t n = _itemCount;
  if (!noticeView || n == 0 || !(p.x > pointZero.x)) return;
  // A view narrower than its margins has no slots to find a record in.
  if (!(itemCenterDis > 0)) return;
  const float slots = (p.x - pointZero.x) / itemCenterDis;
  // Limited while still a float, because converting a float too large for an int32_t is undefined.
  int32_t d = slots >= static_cast<float>(n) ? n : static_cast<int32_t>(slots);
  if (d == 0) d = 1;
  const int32_t days = static_cast<int32_t>(_items.size());
  int32_t e = (5 * d - 5) / n;
  if (e >= days - 1) e = days - 1;
  const Day& day = _items[static_cast<size_t>(e)];
  // A day without records has nothing to show.
  if (day.empty()) return;
  int32_t f = (d - e * n / 5) * 5 - 5;
  const int32_t last = static_cast<int32_t>(day.size()) - 1;
  // A day shorter than the average shows its last record rather than reading past its end.
  if (f > last) f = last;
  if (f < 0) f = 0;
  const FiveTimeLineSimpleChartItem& item = day[static_cast<size_t>(f)];
  // The cross-hair goes to the record's own x and price, not to the finger.
  showRecordAt(getXfromTime(item.curMinute, e), getYfromPrice(item.curPrice), item.curMinute, item.curPrice,
               item.totalPrice, item.avePrice, item.volNum);
}
