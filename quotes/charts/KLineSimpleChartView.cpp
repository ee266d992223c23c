/*
 * Shows a window of candlestick bars with their moving averages above a lower pane of volume, MACD
 * or KDJ, and lets the user zoom, step and point at bars. _allItems holds the whole series;
 * kLineIndex is the exclusive end of the window and kLineCount its length, and setWindow copies
 * that slice into _items. After any change to the window, updateChart must run: it sets the
 * margins, extremes and scales from _items, and the mapping functions, the cross-hair and drawRect
 * read only these results. Drawing changes none of that state, so a change that leaves the
 * geometry alone, such as another lower pane, needs only a redraw. The hint box doubles as state:
 * while it has a superview, the legends tell of the bar dated hintDate_, otherwise of the newest
 * bar.
 */
#include "quotes/charts/KLineSimpleChartView.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <numbers>

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/TextLayout.h"
#include "quotes/charts/StockHelper.h"
#include "widgets/QuoteText.h"

namespace {

constexpr int32_t kNewWindow = 100;  // bars shown when a series is set
// updateChart also divides the pane width by this to get the widest slot, so a window at the zoom
// limit just fills the panes.
constexpr int32_t kLeastZoom = 30;   // bars a zoom keeps at least
constexpr double kHideDelay = 2.0;   // seconds the cross-hair stays after a touch or step
constexpr float kMarkFontSize = 9;   // the high and low marks' texts

// Text that cannot be read as a colour gives black instead of failing.
pf::Color hexColour(const char* text) { return TradeCommonUtil::stringToColor(text).value_or(pf::Color::black()); }

// The live bar the screens build from the quote carries no averages.
bool isLiveBar(const KLineSimpleItem& bar) { return bar.ma5 < 0 && bar.ma10 < 0 && bar.ma20 < 0; }

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// The log line of one plotted value, "name[index] = value" with the value as
// "%f" writes it. The panes log every value on every frame, and printf's
// float conversion costs several times what to_chars does for the same
// digits.
std::string valueLine(const char* name, size_t index, double value) {
  // With a sign, the point and six decimals, 64 characters leave room for 56 digits before the
  // point. A larger double makes to_chars report an error, and the line is then formatted the
  // slower way.
  char digits[64];
  const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), value, std::chars_format::fixed, 6);
  if (error != std::errc()) return pf::format("%s[%zu] = %f", name, index, value);  // too many digits
  std::string line = name;
  line += '[';
  line += std::to_string(index);
  line += "] = ";
  // to_chars writes no terminating zero, so the digits are taken up to the end it returned.
  line.append(std::begin(digits), end);
  return line;
}

// A text whose right end lies `gap` points left of `right`.
void drawTextEndingAt(pf::GraphicsContext& ctx, const std::string& text, float right, float gap, float top,
                      const pf::Font& font) {
  const float w = pf::measureText(text, font).width;
  ctx.drawText(text, {right - w - gap, top}, font);
}

// "name:" and the value printed with `format`, or "name:--".
std::string legendText(const char* name, const char* format, double value) {
  return std::string(name) + ":" + QuoteText::format(format, value);
}

void strokePolyline(pf::GraphicsContext& ctx, const std::vector<pf::Point>& points, const pf::Color& colour) {
  // A single point has no line to stroke. A series with one value in the window therefore leaves
  // no trace.
  if (points.size() < 2) return;
  ctx.saveState();
  ctx.setStrokeColor(colour);
  ctx.setLineWidth(1);
  ctx.addLines(points);
  ctx.strokePath();
  ctx.restoreState();
}

}  // namespace

KLineSimpleChartView::KLineSimpleChartView(Token, const pf::Rect& frame) : pf::View(frame) {}

// Builds a default configuration and hands everything to the overload below, so the set-up lives
// in one place.
std::shared_ptr<KLineSimpleChartView> KLineSimpleChartView::initWithFrame(const pf::Rect& frame,
                                                                          std::vector<KLineSimpleItem> items,
                                                                          std::string stkCode, std::string stkName,
                                                                          int32_t showAll) {
  return initWithFrame(frame, std::move(items), std::make_shared<KLineSimpleChartConf>(), std::move(stkCode),
                       std::move(stkName), showAll);
}

std::shared_ptr<KLineSimpleChartView> KLineSimpleChartView::initWithFrame(const pf::Rect& frame,
                                                                          std::vector<KLineSimpleItem> items,
                                                                          std::shared_ptr<KLineSimpleChartConf> conf,
                                                                          std::string stkCode, std::string stkName,
                                                                          int32_t showAll) {
  // The shared pointer has to exist before the set-up goes on, because the pinch recognizer, its
  // delegate and the button are all given `chart` itself.
  auto chart = std::make_shared<KLineSimpleChartView>(Token{}, frame);
  KLineSimpleChartView& c = *chart;
  c.kLineCount = kNewWindow;
  // Drawing and layout dereference _conf without a check, so a null configuration is replaced
  // here.
  c._conf = conf ? std::move(conf) : std::make_shared<KLineSimpleChartConf>();
  c._stkCode = std::move(stkCode);
  c._stkName = std::move(stkName);
  c.showAll = showAll;
  c._allItems = std::move(items);
  c.change = 0;

  // The first three also colour the 5, 10 and 20 bar averages of the volume pane, so a line and
  // its legend match across both panes.
  c.ma5Color = hexColour("#FFC109");
  c.ma10Color = hexColour("#D24DFF");
  c.ma20Color = hexColour("#26C9FF");
  c.ma30Color = hexColour("#888888");

  const pf::Rect bounds = c.bounds();
  // Created once but not yet attached: showCrossHair adds the box and the two lines when there is
  // a bar to point at.
  c.noticeView = std::make_shared<KLineSimpleNoticeView>(bounds);
  c.noticeView->setBackgroundColor(pf::Color(169.0f / 255.0f, 206.0f / 255.0f, 236.0f / 255.0f, 1));

  c.titleView = std::make_shared<KLineSimpleTitleView>(bounds, showAll);
  c.titleView->setBackgroundColor(pf::Color::clear());
  // The row only shows values; touches go through to the chart.
  c.titleView->setUserInteractionEnabled(false);
  c.addSubview(c.titleView);

  // The lines get their length here from the first bounds. Later pointAt only moves their centres
  // and updateChart does not resize them.
  c.noticeHLine = std::make_shared<pf::View>(pf::Rect{0, 0, bounds.width(), 1});
  c.noticeHLine->setBackgroundColor(pf::Color::gray());
  c.noticeHLine->setUserInteractionEnabled(false);
  c.noticeVLine = std::make_shared<pf::View>(pf::Rect{0, 0, 1, bounds.height()});
  c.noticeVLine->setBackgroundColor(pf::Color::gray());
  c.noticeVLine->setUserInteractionEnabled(false);

  // Only layout 2 zooms by pinch. The chart is also the recognizer's delegate, so that
  // shouldRecognizeSimultaneously below gets asked.
  if (showAll == 2) {
    c.pinch_ = std::make_shared<pf::PinchGestureRecognizer>();
    c.pinch_->addTarget<KLineSimpleChartView>(
        chart, [](KLineSimpleChartView& target, pf::GestureRecognizer& r) { target.scale(r); });
    c.pinch_->setDelegate(std::static_pointer_cast<pf::GestureRecognizerDelegate>(chart));
    c.addGestureRecognizer(c.pinch_);
  }

  // A transparent button that updateChart lays exactly over the lower pane: a tap there moves on
  // to the next indicator. It has no frame until then.
  c.changeButton_ = std::make_shared<pf::Button>(pf::Button::Type::Custom);
  c.changeButton_->setAccessibilityIdentifier("kline.lowerPane");
  c.changeButton_->setBackgroundColor(pf::Color::clear());
  c.changeButton_->addTarget<KLineSimpleChartView>(
      chart, [](KLineSimpleChartView& target, pf::Control&) { target.doChange(); }, pf::Control::TouchUpInside);
  c.addSubview(c.changeButton_);

  c.setBackgroundColor(c._conf->backgroundColor);
  // Touched for the cross-hair and pinched to zoom.
  c.setAccessibilityIdentifier("kline.chart");

  // The window starts at the newest bars: of 160 bars, those from 60 to 159. With 100 or fewer,
  // all are shown and kLineCount stays at 100, above the number of bars, which the zoom and step
  // code has to cope with.
  const auto count = static_cast<int32_t>(c._allItems.size());
  c.kLineIndex = count;
  if (count > c.kLineCount) {
    c.setWindow(count - c.kLineCount, count);
  } else {
    c._items = c._allItems;
  }
  // Must come last: it lays out the title, the hint box and the button, and reads showAll, _conf
  // and _items.
  c.updateChart();
  return chart;
}

// Gives the chart as a shared pointer of its own type, which the delayed calls on the run loop are
// handed.
std::shared_ptr<KLineSimpleChartView> KLineSimpleChartView::selfChart() {
  return std::static_pointer_cast<KLineSimpleChartView>(self());
}

// Copies the half-open range [begin, end) of the series into _items. Both ends are clamped, the
// end also to no less than the beginning, so a reversed or outlying range gives fewer bars or none
// instead of a bad iterator. _itemCount and the scales are out of date until updateChart runs.
void KLineSimpleChartView::setWindow(int32_t begin, int32_t end) {
  const auto size = static_cast<int32_t>(_allItems.size());
  begin = std::clamp(begin, 0, size);
  end = std::clamp(end, begin, size);
  _items.assign(_allItems.begin() + begin, _allItems.begin() + end);
}

// ---- bars and window

void KLineSimpleChartView::updateItems(std::vector<KLineSimpleItem> items) {
  // A new series drops the old zoom and position: the window goes back to the newest 100 bars.
  kLineCount = kNewWindow;
  _allItems = std::move(items);
  const auto count = static_cast<int32_t>(_allItems.size());
  kLineIndex = count;
  if (count > kNewWindow) {
    setWindow(count - kNewWindow, count);
  } else {
    _items = _allItems;
  }
  // The length becomes what is really shown: 40 for a series of 40 bars, 100 for one of 160. An
  // empty series leaves 0, which makes the next updateRightItems start afresh.
  kLineCount = static_cast<int32_t>(_items.size());
  updateChart();
}

// Replaces the bars but keeps zoom and position, for a series that matches the old one bar by bar.
void KLineSimpleChartView::updateRightItems(std::vector<KLineSimpleItem> items) {
  // No window has been set up yet, so there is no position to keep.
  if (kLineCount <= 0 || kLineIndex == 0) {
    updateItems(std::move(items));
    return;
  }
  _allItems = std::move(items);
  const auto count = static_cast<int32_t>(_allItems.size());
  // Either the new series ends before the window does, or the window began at the first bar. Both
  // cases show the whole series. kLineIndex is left as it was, so it may lie past the end until a
  // zoom or a step cuts it back.
  if (count < kLineIndex || kLineIndex <= kLineCount) {
    _items = _allItems;
  } else {
    // The same indices are used again: with kLineIndex 160 and kLineCount 100, bars 60 to 159 of
    // the new series are shown.
    setWindow(kLineIndex - kLineCount, kLineIndex);
  }
  updateChart();
}

// Zooms by changing kLineCount while the window's right end stays where it is, unless the window
// would grow past the first bar. The cross-hair goes first, because the bars under it are about to
// move.
void KLineSimpleChartView::scale(pf::GestureRecognizer& recognizer) {
  noticeVLine->removeFromSuperview();
  noticeHLine->removeFromSuperview();
  noticeView->removeFromSuperview();
  if (_allItems.empty()) return;

  float s = 1;
  if (auto* pinch = dynamic_cast<pf::PinchGestureRecognizer*>(&recognizer)) s = pinch->scale();
  // The factor damps the pinch, and each call applies it to the present count. At scale 2 it is 10
  // / 12, so 100 bars become 83, then 69, then 57, cut to whole bars each time. At scale 0.5 it is
  // 10 / 10.5 and divides, so 57 bars become 59.
  const float c = 10.0f / (s + 10.0f);
  const float wanted = s > 1 ? static_cast<float>(kLineCount) * c : static_cast<float>(kLineCount) / c;
  const auto count = static_cast<int32_t>(_allItems.size());
  // Beyond the bars there is nothing to show; the cast below would not
  // even be defined there.
  kLineCount =
      wanted >= static_cast<float>(count) + 1 || !std::isfinite(wanted) ? count + 1 : static_cast<int32_t>(wanted);
  // An ex-rights series shorter than the old one leaves the index past its
  // end; the window must stay within the bars.
  kLineIndex = std::min(kLineIndex, count);
  // A window that would begin before the first bar turns into the whole series, and its right end
  // jumps to the newest bar. With 160 bars, an index of 100 and a wanted length of 110, all 160
  // are shown. The count + 1 set above for an oversized zoom ends here too.
  if (kLineCount > count || kLineIndex - kLineCount < 0) kLineIndex = kLineCount = count;
  // Runs after the line above, which may set a length below 30 for a short series. At scale 2, 32
  // bars would become 26 and are raised to 30; a series of 12 stays at 12.
  if (kLineCount < kLeastZoom) kLineCount = count <= kLeastZoom ? count : kLeastZoom;
  setWindow(kLineIndex - kLineCount, kLineIndex);
  updateChart();
}

// One slot's width divided by itemCenterDis is 1, so the window moves one bar towards the newer
// end.
void KLineSimpleChartView::doLeftMove() { updateItemsObjectByX(itemCenterDis); }

// The negative width gives -1: one bar towards the older end.
void KLineSimpleChartView::doRightMove() { updateItemsObjectByX(-itemCenterDis); }

// Moves the window by a distance in points, turned into whole bars, and then shows the cross-hair
// on the bar at the edge it moved towards.
void KLineSimpleChartView::updateItemsObjectByX(float x) {
  if (_itemCount == 0) return;
  int32_t t = 0;
  const double steps = static_cast<double>(x) / static_cast<double>(itemCenterDis);
  if (std::isfinite(steps)) {
    // Clamping comes before the cast, since casting a double outside the int range is undefined.
    // It also limits one call to a single window's length.
    t = static_cast<int32_t>(std::clamp(steps, -static_cast<double>(kLineCount), static_cast<double>(kLineCount)));
  } else if (x < 0) {
    t = -1;  // a chart of no width: one bar back all the same
  }
  if (t == 0) t = 1;
  kLineIndex += std::min(t, kLineCount);
  // The order of the two limits matters. The first keeps a full window at the old end; the second
  // then wins when there are fewer bars than kLineCount. With 20 bars and a length of 100, the
  // index is raised to 100 and cut back to 20.
  if (kLineIndex < kLineCount) kLineIndex = kLineCount;
  const auto count = static_cast<int32_t>(_allItems.size());
  if (kLineIndex > count) kLineIndex = count;
  setWindow(kLineIndex - kLineCount < 1 ? 0 : kLineIndex - kLineCount, kLineIndex);
  updateChart();
  if (_items.empty()) return;

  // Moving towards newer bars points at the last bar of the window, moving towards older ones at
  // the first.
  const size_t shown = x > 0 ? _items.size() - 1 : 0;
  // updateChart has just taken the hint away if its bar left the window, so the views are attached
  // again here.
  showCrossHair();
  pointAt(shown);
}

// Leaves the cross-hair up for a while after stepping. doHideNoticeView looks at isShowing when it
// runs, so a touch begun in the meantime keeps the hint.
void KLineSimpleChartView::doEndMove() {
  pf::RunLoop::main().performAfterDelay<KLineSimpleChartView>(selfChart(), kHideDelay,
                                                              [](KLineSimpleChartView& c) { c.doHideNoticeView(); });
}

// Puts the cross-hair on the bar for a touch, which belongs to the last bar whose centre it has
// reached. With the panes starting at 50 and slots of 4, the centres are 52, 56 and 60: x = 52
// gives (52 + 2 - 50) / 4 = 1, the first bar, and x = 59 gives 2.75, cut to 2, the second.
void KLineSimpleChartView::updateNoticeObjectByPoint(pf::Point point) {
  if (_itemCount == 0 || _items.empty()) return;
  const float half = itemCenterDis / 2;
  // A touch further left than half a slot before the panes leaves the hint on its bar. Written as
  // a negation so that a NaN coordinate is turned away as well.
  if (!(point.x + half > pointZero.x)) return;
  const double slots = static_cast<double>(point.x + half - pointZero.x) / static_cast<double>(itemCenterDis);
  // Bounded before the cast, so a touch far to the right cannot overflow the integer. k counts
  // from 1; a touch short of the first centre gives 0 and is raised to the first bar below.
  int32_t k = std::isfinite(slots) ? static_cast<int32_t>(std::min(slots, static_cast<double>(_itemCount))) : 1;
  if (k == 0) k = 1;
  // _itemCount dates from the last updateChart while _items may have changed since, so the index
  // is held within both.
  k = std::min({k, _itemCount, static_cast<int32_t>(_items.size())});
  pointAt(static_cast<size_t>(k - 1));
}

// The target of the delayed calls. While a finger is down isShowing is true, and a call left over
// from an earlier touch or step does nothing.
void KLineSimpleChartView::doHideNoticeView() {
  if (isShowing) return;
  noticeVLine->removeFromSuperview();
  noticeHLine->removeFromSuperview();
  noticeView->removeFromSuperview();
  showTitleOfLastBar();
  setNeedsDisplay();  // the lower pane's legend back on the newest bar
}

// Attaching the hint box is what switches the legends from the newest bar to the pointed one.
void KLineSimpleChartView::showCrossHair() {
  addSubview(noticeVLine);
  addSubview(noticeHLine);
  addSubview(noticeView);
}

// Fills the hint box and the title row from one bar of the window and moves the lines to it. The
// index must be below _items.size(), which the callers see to, and updateChart must have run for
// this window, since the positions come from its scales.
void KLineSimpleChartView::pointAt(size_t index) {
  const KLineSimpleItem& bar = _items[index];
  // The date is remembered, not the index, because a step or a refresh shifts the indices while
  // the date still finds the same bar.
  hintDate_ = bar.date;
  noticeView->updateItemDate(bar.date, bar.startPrice, bar.endPrice, bar.highPrice, bar.lowPrice, bar.vol, bar.pri);
  titleView->updateTitleDateWithma5(bar.ma5, bar.ma10, bar.ma20, bar.ma30);
  const pf::Rect b = bounds();
  // A bar without a close has no level to mark.
  noticeHLine->setHidden(!QuoteText::has(bar.endPrice));
  if (QuoteText::has(bar.endPrice)) noticeHLine->setCenter({b.width() / 2, getPriceYByValue(bar.endPrice)});
  noticeVLine->setCenter({getXbyIndex(static_cast<int32_t>(index)), b.height() / 2});
  setNeedsDisplay();  // the lower pane's legend tells of this bar
}

void KLineSimpleChartView::showTitleOfHintOrLastBar() {
  // While the hint box is shown, a refresh of the bars keeps it and the
  // legend on its bar (with that bar's new values); a bar no longer in the
  // window takes the hint away.
  if (noticeView->superview() && !hintDate_.empty()) {
    for (size_t i = 0; i < _items.size(); ++i) {
      if (_items[i].date == hintDate_) {
        pointAt(i);
        return;
      }
    }
    noticeVLine->removeFromSuperview();
    noticeHLine->removeFromSuperview();
    noticeView->removeFromSuperview();
    setNeedsDisplay();
  }
  showTitleOfLastBar();
}

// Picks the bar whose values the lower pane's legend prints: the pointed one while the hint is up,
// otherwise the newest. _items must not be empty, or size() - 1 would wrap round; the indicator
// methods check that first.
size_t KLineSimpleChartView::legendBar() const {
  if (noticeView->superview() && !hintDate_.empty()) {
    for (size_t i = 0; i < _items.size(); ++i) {
      if (_items[i].date == hintDate_) return i;
    }
  }
  return _items.size() - 1;
}

void KLineSimpleChartView::showTitleOfLastBar() {
  if (_items.empty()) {
    // No bars, no averages: those of the series shown before would stand
    // over "暂无数据" as if they were this one's.
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    titleView->updateTitleDateWithma5(kNone, kNone, kNone, kNone);
    return;
  }
  const KLineSimpleItem* bar = &_items.back();
  // The live bar has no averages of its own: show those of the bar before.
  // A window holding only the live bar shows it as it is (" --").
  if (isLiveBar(*bar) && _items.size() > 1) bar = &_items[_items.size() - 2];
  titleView->updateTitleDateWithma5(bar->ma5, bar->ma10, bar->ma20, bar->ma30);
}

// ---- lower pane

void KLineSimpleChartView::doChange() {
  // Counts up without wrapping; drawRect takes the remainder by 3. A redraw is enough, as no
  // margin or scale depends on the chosen indicator.
  change += 1;
  setNeedsDisplay();
}

// Keeps the choice within 0 to 2. Adding 4 is one step forward modulo 3 and adding 2 one step
// back, which avoids a negative remainder: back from 0 gives 2, forward from 2 gives 6 % 3 = 0.
void KLineSimpleChartView::AddCount(bool forward) {
  change = forward ? (change + 4) % 3 : (change + 2) % 3;
  updateChart();
}

// ---- touches

void KLineSimpleChartView::touchesBegan(const pf::TouchSet& touches, const pf::Event& /*event*/) {
  pf::log("touchesBegan");
  // The delegate is held weakly and may be gone, so it is locked for each call. It hears of
  // touches in every layout, while the cross-hair belongs to layout 2 alone.
  if (auto d = delegate_.lock()) d->kLineChartBeginTouch(*this);
  // Without bars there is nothing to point at: no cross-hair, and no hint
  // box of zeros over "暂无数据".
  if (showAll == 2 && !touches.empty() && !_items.empty()) {
    updateNoticeObjectByPoint(touches.front()->locationInView(this));
    showCrossHair();
  }
  // Holds off a hide still pending from an earlier touch or step.
  isShowing = true;
}

void KLineSimpleChartView::touchesMoved(const pf::TouchSet& touches, const pf::Event& /*event*/) {
  pf::log("touchesMoved");
  if (showAll == 2 && !touches.empty() && !_items.empty()) {
    // Attached again on each move, because a pinch running alongside takes the cross-hair away in
    // scale().
    showCrossHair();
    updateNoticeObjectByPoint(touches.front()->locationInView(this));
  }
  isShowing = true;
}

void KLineSimpleChartView::touchesEnded(const pf::TouchSet& /*touches*/, const pf::Event& /*event*/) {
  pf::log("touchesEnded");
  if (auto d = delegate_.lock()) d->kLineChartEndTouch(*this);
  if (showAll == 2) {
    pf::RunLoop::main().performAfterDelay<KLineSimpleChartView>(selfChart(), kHideDelay,
                                                                [](KLineSimpleChartView& c) { c.doHideNoticeView(); });
  }
  // Has to be cleared before the scheduled hide runs, since doHideNoticeView returns at once while
  // it is true.
  isShowing = false;
}

void KLineSimpleChartView::touchesCancelled(const pf::TouchSet& /*touches*/, const pf::Event& /*event*/) {
  pf::log("touchesCancelled");
  if (auto d = delegate_.lock()) d->kLineChartEndTouch(*this);
  if (showAll == 2) {
    // A cancelled touch hides the hint without the two seconds' stay.
    pf::RunLoop::main().performAfterDelay<KLineSimpleChartView>(selfChart(), 0,
                                                                [](KLineSimpleChartView& c) { c.doHideNoticeView(); });
  }
  isShowing = false;
}

// Lets the pinch work together with other recognizers instead of one shutting out the other.
bool KLineSimpleChartView::shouldRecognizeSimultaneously(pf::GestureRecognizer& /*recognizer*/,
                                                         pf::GestureRecognizer& /*other*/) {
  return true;
}

// ---- layout

void KLineSimpleChartView::updateChart() {
  // Works from the outside in: margins, then pane heights, then the extremes of the window, then
  // the scales, and last the title and hint, which need all of these. Moving a step up would make
  // it read values of the previous layout.
  curFrame = frame();
  const float H = curFrame.height();
  const float W = bounds().width();
  // Each known layout sets all its margins anew, which matters for kMidCap: it is raised further
  // down, and starting again from the layout's value keeps that from building up. Landscape at 480
  // points wide has a left margin of 480 / 9 = 53.3.
  switch (showAll) {
    case 0:
      kLeftCap = 35, kRightCap = 5, kTopCap = 20, kBottomCap = 0, kMidCap = 28;
      titleView->setFrame({0, 0, W, 20});
      break;
    case 1:
      kLeftCap = W / 6, kRightCap = 5, kTopCap = 30, kBottomCap = 0, kMidCap = 0;
      titleView->setFrame({0, 0, W, 30});
      break;
    case 2:
      kLeftCap = W / 9, kRightCap = 5, kTopCap = 30, kBottomCap = 15, kMidCap = 0;
      titleView->setFrame({kLeftCap, 0, W, 30});
      // Has to precede the measuring of "VOL" below, which sets the gap between the panes. It
      // writes to the configuration object itself, so a chart sharing that object sees the font
      // too.
      _conf->textFont = pf::Font::systemFont(11);
      break;
    default:
      break;
  }
  // The lower pane's legend has a row of its own between the panes, under
  // the low mark, as the price pane's averages have the title row above it:
  // inside the pane it would lie over the tallest bars and the scale.
  kMidCap = std::max(kMidCap, lowMarkBand().height() / 2 + pf::measureText("VOL", _conf->textFont).height);
  xLenght = curFrame.width() - kLeftCap - kRightCap;
  // The hint box fills the left margin exactly, so it covers the scale texts but no bars.
  noticeView->setFrame({0, 0, kLeftCap, bounds().height()});

  // The height without margins and gap is split three to one. If the margins and the gap leave 170
  // points, the price pane gets 127.5 and the lower pane 42.5.
  const float panes = H - kTopCap - kBottomCap - kMidCap;
  yPriceLenth = panes * 0.75f;
  yCountLenth = panes - yPriceLenth;
  yLenght = H - kTopCap - kBottomCap;
  // pointZeroP is the bottom left corner of the price pane, but pointZeroC the top left corner of
  // the lower pane, so their y values are used in different ways by the mapping functions.
  pointZeroP = {kLeftCap, kTopCap + yPriceLenth};
  pointZeroC = {kLeftCap, kTopCap + yPriceLenth + kMidCap};
  pointZero = {kLeftCap, kTopCap + yLenght * 0.75f};

  changeButton_->setFrame({pointZeroC, {xLenght, yCountLenth}});

  // Kept in step with _items here and nowhere else; touches and drawRect go by it.
  _itemCount = static_cast<int32_t>(_items.size());
  // For floats, min() is the smallest positive normal number, not the most negative one. A maximum
  // therefore only moves for values above 0, and one still at its start means that no such value
  // was found.
  constexpr float kMaxStart = std::numeric_limits<float>::min();
  constexpr float kMinStart = std::numeric_limits<float>::max();
  maxPrice = kMaxStart, minPrice = kMinStart, maxVol = kMaxStart, minVol = kMinStart;
  for (const KLineSimpleItem& bar : _items) {
    // A price of 0 is missing, not a price, as is one that came as "--".
    if (QuoteText::has(bar.highPrice) && bar.highPrice != 0 && bar.highPrice > maxPrice) maxPrice = bar.highPrice;
    if (QuoteText::has(bar.lowPrice) && bar.lowPrice != 0 && bar.lowPrice < minPrice) minPrice = bar.lowPrice;
    if (!QuoteText::has(bar.vol)) continue;
    maxVol = std::max(maxVol, bar.vol);
    minVol = std::min(minVol, bar.vol);
  }
  // A window without usable values gets a range of 0 to 100, so the scales below still have
  // something to divide by.
  if (maxPrice == kMaxStart) maxPrice = 100;
  if (minPrice == kMinStart) minPrice = 0;
  // Volumes that are all 0 end here as well, since 0 does not rise above the starting value.
  if (maxVol == kMaxStart) maxVol = 100;
  if (minVol == kMinStart) minVol = 0;
  // The true extremes are kept before a flat window is widened: drawKLine finds the bars to mark
  // by comparing their prices with these for equality.
  curMaxPri = maxPrice;
  curMinPri = minPrice;

  const double width = xLenght;
  // Fewer than 30 bars keep slots of a thirtieth and leave the right of the
  // panes empty; so does an empty window.
  itemCenterDis =
      static_cast<float>(_itemCount > 0 ? std::min(width / _itemCount, width / kLeastZoom) : width / kLeastZoom);
  // A fifth of each slot stays empty as the gap between neighbouring candles.
  itemWidth = itemCenterDis * 0.8f;
  // Equal extremes would make the price scale divide by zero. A window flat at 10 becomes 9.875 to
  // 10.125, which puts its line at mid-pane.
  if (maxPrice == minPrice) {
    maxPrice *= 1.0125f;
    minPrice *= 0.9875f;
  }
  // The two scales run opposite ways: pixPerPrice is points per unit of price and gets multiplied,
  // volPerPix is volume per point and gets divided by. The volume scale starts at 0, not at
  // minVol.
  pixPerPrice = yPriceLenth / (maxPrice - minPrice);
  volPerPix = maxVol / yCountLenth;

  // Comes after the scales, because a hint still shown is placed anew with them.
  showTitleOfHintOrLastBar();
  setNeedsDisplay();
}

// The x of a bar's centre. With the panes starting at 50 and slots of 4, bar 0 lies at 52 and bar
// 10 at 92.
float KLineSimpleChartView::getXbyIndex(int32_t index) const {
  return static_cast<float>(index) * itemCenterDis + (pointZeroP.x + itemCenterDis * 0.5f);
}

// y grows downwards, so the lowest price sits on the pane's bottom edge and higher ones are
// subtracted. With the bottom at 150, a minimum of 10 and 20 points per unit, a price of 12 lies
// at 150 - 40 = 110.
float KLineSimpleChartView::getPriceYByValue(float price) const {
  return pointZeroP.y - pixPerPrice * (price - minPrice);
}

// The y of a volume bar's top edge: a volume of 0 gives the pane's bottom and maxVol its top.
float KLineSimpleChartView::getVolYByValue(float volume) const {
  // A lower pane without height has no volume per point: the volume itself
  // stands in for its height.
  return yCountLenth + pointZeroC.y - (volPerPix == 0 ? volume : volume / volPerPix);
}

// Takes a share of the pane's range, not a value: 0 is the bottom edge and 1 the top. The callers
// do the scaling.
float KLineSimpleChartView::getmacdYByValue(float fraction) const {
  return pointZeroC.y + (1 - fraction) * yCountLenth;
}

float KLineSimpleChartView::getkdjYByValue(float fraction) const { return pointZeroC.y + (1 - fraction) * yCountLenth; }

// ---- drawing

void KLineSimpleChartView::drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) {
  // Without bars only the notice is drawn. The return also keeps the indicator methods from
  // running on an empty window.
  if (_itemCount < 1) {
    ctx.saveState();
    const pf::Font font = pf::Font::systemFont(20);
    const char* text = "暂无数据";
    const float w = pf::measureText(text, font).width;
    ctx.drawText(text, {(pointZeroP.x + xLenght) / 2 - w / 2, (pointZeroP.y + yCountLenth + kTopCap + kBottomCap) / 2},
                 font);
    ctx.restoreState();
    return;
  }
  ctx.saveState();
  ctx.setStrokeColor(_conf->lineColor);
  // An opaque background covers all a clear would erase; a clear would also
  // make the whole chart paint through a layer of its own.
  const pf::Color& background = _conf->backgroundColor;
  if (background.pattern || background.a < 1) ctx.clearRect(dirty);
  ctx.setFillColor(background);
  ctx.fillRect(bounds());
  // The scale texts in drawScaleText and in the three indicator panes set no colour of their own
  // and inherit this one. It lasts because the drawing methods restore the state they change.
  ctx.setColor(_conf->scaleTextColor);
  drawScale(ctx);
  drawKLine(ctx);
  // The remainder is needed, as doChange lets the counter grow past 2.
  switch (change % 3) {
    case 0:
      drawVol(ctx);
      break;
    case 1:
      drawMACD(ctx);
      break;
    default:
      drawKDJ(ctx);
      break;
  }
  // The averages come after the candles so that their lines stay visible across the bodies.
  drawMA5(ctx);
  drawMA10(ctx);
  drawMA20(ctx);
  drawMA30(ctx);
  drawScaleText(ctx);
  if (_conf->hasTitle) {
    ctx.saveState();
    ctx.setFillColor(pf::Color::blue());
    ctx.drawText(_stkName, {kLeftCap, 0}, pf::Font::boldSystemFont(17));
    ctx.setFillColor(_conf->scaleTextColor);
    ctx.drawText(_stkCode, {kLeftCap + 85, 5}, pf::Font::boldSystemFont(12));
    ctx.restoreState();
  }
  ctx.restoreState();
}

void KLineSimpleChartView::drawScale(pf::GraphicsContext& ctx) {
  const float L = kLeftCap, T = kTopCap, yP = yPriceLenth, yC = yCountLenth, right = kLeftCap + xLenght;
  ctx.saveState();
  ctx.setStrokeColor(_conf->lineColor);
  ctx.setLineWidth(1);
  ctx.setShouldAntialias(true);
  ctx.addLines({{L, T}, {L, T + yP}, {right, T + yP}, {right, T}, {L, T}});
  ctx.addLines({{L, pointZeroC.y},
                {L, pointZeroC.y + yC},
                {right, pointZeroC.y + yC},
                {right, pointZeroC.y},
                {L, pointZeroC.y}});
  ctx.strokePath();

  // The dashes are set only after both frames are stroked, which keeps the frames solid. The three
  // lines mark the quarters of the price pane that drawScaleText labels.
  ctx.setLineDash(0, {2, 4});
  for (float share : {0.25f, 0.5f, 0.75f}) {
    ctx.moveTo(L, T + yP * share);
    ctx.lineTo(right, T + yP * share);
  }
  ctx.strokePath();
  ctx.restoreState();
}

void KLineSimpleChartView::drawScaleText(pf::GraphicsContext& ctx) {
  const float L = kLeftCap, T = kTopCap, yP = yPriceLenth;
  const pf::Font& font = _conf->textFont;
  ctx.saveState();
  // The five labels halve the range twice: for 10 to 14 they read 10, 11, 12, 13 and 14. The upper
  // quarter has the smaller share of the height, since y runs down. A flat window shows its
  // widened range.
  const float middle = (maxPrice + minPrice) / 2;
  struct Label {
    float value;
    float top;  // before subtracting half the text's height
  };
  const Label labels[] = {
      {minPrice, pointZeroP.y - 5},
      {(minPrice + middle) / 2, T + yP * 0.75f},
      {middle, T + yP * 0.5f},
      {(maxPrice + middle) / 2, T + yP * 0.25f},
      {maxPrice, T},
  };
  for (const Label& label : labels) {
    const std::string text = pf::format("%.*f", _conf->priceDecimals, static_cast<double>(label.value));
    const pf::Size size = pf::measureText(text, font);
    // Right-aligned one point off the panes and centred on its line by taking away half the text's
    // height.
    ctx.drawText(text, {L - size.width - 1, label.top - size.height / 2}, font);
  }

  // Only layout 2 has a bottom margin for dates, and a single bar would print the same date three
  // times. A date that cannot be converted is drawn as an empty text.
  if (showAll == 2 && _items.size() > 1) {
    ctx.setFillColor(pf::Color::lightGray());
    // In the bottom margin, under the lower pane.
    const float top = pointZeroC.y + yCountLenth;
    const auto dateOf = [](const KLineSimpleItem& bar) {
      return StringHelper::fomratTimeFromStr(bar.date).value_or(std::string());
    };
    const std::string first = dateOf(_items.front());
    const std::string mid = dateOf(_items[_items.size() / 2]);
    const std::string last = dateOf(_items.back());
    ctx.drawText(first, {L, top}, font);
    ctx.drawText(mid, {L + xLenght / 2 - pf::measureText(mid, font).width / 2, top}, font);
    ctx.drawText(last, {L + xLenght - pf::measureText(last, font).width, top}, font);
  }
  ctx.restoreState();
}

pf::Point KLineSimpleChartView::lowerPaneLegendOrigin() const {
  // The low mark is centred on the price pane's bottom edge, at the y of the
  // window's lowest low, and hangs half its height below it: the legend
  // starts under it, so the two never cover each other wherever the lowest
  // bar is.
  const pf::Rect band = lowMarkBand();
  return {pointZeroP.x, band.maxY()};
}

// The strip the low mark may cover: the mark's height about the price pane's bottom edge, plus one
// point above and below. updateChart uses its height before pointZeroP is set, so the height must
// not come to depend on the pane's position.
pf::Rect KLineSimpleChartView::lowMarkBand() const {
  const float markHalf = pf::measureText("0", pf::Font::systemFont(kMarkFontSize)).height / 2;
  return {0, pointZeroP.y - markHalf - 1, bounds().width(), 2 * markHalf + 2};
}

void KLineSimpleChartView::drawLowerPaneLegend(pf::GraphicsContext& ctx,
                                               const std::vector<std::pair<std::string, pf::Color>>& texts,
                                               float gap) const {
  // Draws the texts in one row, first shrinking the font until they fit and then, at the smallest
  // size, cutting off what still runs over.
  const pf::Point at = lowerPaneLegendOrigin();
  // A legendEndX above 0 ends the row earlier than the chart's right margin.
  const float end = legendEndX > 0 ? legendEndX : bounds().width() - kRightCap;
  const float room = end - at.x;
  auto widthIn = [&](const pf::Font& f) {
    float w = 0;
    for (const auto& entry : texts) w += pf::measureText(entry.first, f).width + gap;
    // A gap is counted after each text, so the last one is taken off: three texts have two gaps.
    return texts.empty() ? 0 : w - gap;
  };
  pf::Font font = _conf->textFont;
  // Half a point at a time; the limit on the size also makes sure that the loop ends when the
  // texts can never fit.
  while (font.pointSize() > kMinLegendFontSize && widthIn(font) > room) {
    font = font.withSize(font.pointSize() - 0.5f);
  }
  float x = at.x;
  for (const auto& [text, colour] : texts) {
    // Once the row is used up the remaining texts are left out, as they would have no width to
    // draw in.
    if (x >= end) break;
    ctx.setFillColor(colour);
    // Moves on by the width really drawn, which for a shortened text is less than its measured
    // width.
    x += ctx.drawText(text, {x, at.y}, end - x, font, pf::LineBreakMode::TruncateTail).width + gap;
  }
}

void KLineSimpleChartView::drawKLine(pf::GraphicsContext& ctx) {
  struct Mark {
    float x = 0, y = 0;
    std::string text;
  };
  // The marks' texts are held back and drawn after the loop, so that candles further right cannot
  // paint over them.
  std::vector<Mark> texts;
  const pf::Font markFont = pf::Font::systemFont(kMarkFontSize);
  const float middleX = kLeftCap + xLenght * 0.5f;

  const auto drawMark = [&](float x, float price, bool high) {
    const float y = getPriceYByValue(price);
    const std::string text = pf::format("%.*f", _conf->priceDecimals, static_cast<double>(price));
    const pf::Size size = pf::measureText(text, markFont);
    const float w = size.width, h = size.height;
    // A mark in the right half has its box on the left of the bar and the other way round, which
    // keeps the box within the panes.
    const bool pointsLeft = x > middleX;
    // Only the box may be shifted up or down by markTop; the wedge drawn below keeps its tip at
    // the price itself.
    const float boxTop = markTop(pointsLeft ? x - 12 - w : x + 10, y - h / 2, {w + 2, h});
    ctx.saveState();
    ctx.setFillColor(pf::Color::black());
    ctx.beginPath();
    ctx.moveTo(x, y);
    if (pointsLeft) {
      // The angles lie 9 degrees on either side of 180, so the wedge opens to the left towards its
      // box. The other branch does the same about 0, to the right.
      ctx.addArc(x, y, 10, radians(189), radians(171), true);
      ctx.closePath();
      ctx.fillPath();
      ctx.fillRect({x - 12 - w, boxTop, w + 2, h});
      texts.push_back({high ? x - h - w : x - 10 - w, boxTop, text});
    } else {
      ctx.addArc(x, y, 10, radians(9), radians(-9), true);
      ctx.closePath();
      ctx.fillPath();
      ctx.fillRect({x + 10, boxTop, w + 2, h});
      texts.push_back({x + 10, boxTop, text});
    }
    ctx.restoreState();
  };

  // Only the first bar that reaches an extreme is marked, even if several share the price.
  // Comparing floats for equality works here because curMaxPri and curMinPri were copied unchanged
  // from these bars.
  bool highMarked = false, lowMarked = false;
  for (size_t i = 0; i < _items.size(); ++i) {
    const KLineSimpleItem& bar = _items[i];
    const float x = getXbyIndex(static_cast<int32_t>(i));
    // A missing price (0) is no extreme, even in a window of nothing else.
    if (!highMarked && bar.highPrice != 0 && bar.highPrice == curMaxPri) {
      drawMark(x, bar.highPrice, true);
      highMarked = true;
    }
    if (!lowMarked && bar.lowPrice != 0 && bar.lowPrice == curMinPri) {
      drawMark(x, bar.lowPrice, false);
      lowMarked = true;
    }
    // A body needs the open and the close, a wick the high and the low: what
    // a bar lacks is not drawn.
    ctx.saveState();
    // Written as a negation so that equal prices, and a NaN among them, take the up colour.
    // drawVol uses the same test, so a bar has one colour in both panes.
    ctx.setColor(!(bar.startPrice > bar.endPrice) ? _conf->upColor : _conf->lowColor);
    if (QuoteText::has(bar.startPrice) && QuoteText::has(bar.endPrice)) {
      // The higher price has the smaller y, so it gives the rectangle's top edge whether the bar
      // rose or fell.
      const float top = std::max(bar.startPrice, bar.endPrice);
      const float bottom = std::min(bar.startPrice, bar.endPrice);
      float height = (top - bottom) * pixPerPrice;
      // A bar that closed where it opened would have no body at all; it gets a line one point
      // high.
      if (height == 0) height = 1;
      ctx.fillRect({x - itemWidth / 2, getPriceYByValue(top), itemWidth, height});
    }
    if (QuoteText::has(bar.highPrice) && QuoteText::has(bar.lowPrice)) {
      ctx.beginPath();
      ctx.moveTo(x, getPriceYByValue(bar.highPrice));
      ctx.lineTo(x, getPriceYByValue(bar.lowPrice));
      ctx.strokePath();
    }
    ctx.restoreState();
  }
  ctx.saveState();
  ctx.setColor(pf::Color::white());
  for (const Mark& mark : texts) ctx.drawText(mark.text, {mark.x, mark.y}, markFont);
  ctx.restoreState();
}

float KLineSimpleChartView::markTop(float left, float top, pf::Size size) const {
  // Without a keep-out area, or with one the box does not touch, the mark stays level with its
  // price.
  if (markKeepOut.isNull() || !markKeepOut.intersects({left, top, size.width, size.height})) return top;
  // Just under or just over the control (a little apart, so the two do not
  // read as one), whichever is nearer and inside the chart; the pointer
  // stays on the price.
  constexpr float kApart = 2;
  const float under = markKeepOut.maxY() + kApart;
  const float over = markKeepOut.y() - kApart - size.height;
  const bool underFits = under + size.height <= bounds().height();
  const bool overFits = over >= 0;
  // The nearer side wins, and a tie goes under. For a control from y = 40 to 60 and a box 10 high
  // at 45, under is 62 and over 28, both 17 away, so 62 is taken. At 41 the distances are 21 and
  // 13, so it goes over.
  if (underFits && (!overFits || under - top <= top - over)) return under;
  // With room on neither side the box stays where it was and overlaps the control.
  return overFits ? over : top;
}

// The four averages differ only in the field read and the colour, so the field comes in as a
// pointer to member.
void KLineSimpleChartView::drawMovingAverage(pf::GraphicsContext& ctx, float KLineSimpleItem::*field,
                                             const pf::Color& colour) {
  std::vector<pf::Point> points;
  points.reserve(_items.size());
  for (size_t i = 0; i < _items.size(); ++i) {
    const float value = _items[i].*field;
    // Leaves out missing averages, the live bar's negative ones and values on or beyond the
    // window's price range, so the line never leaves the price pane. The neighbours of a bar left
    // out are joined directly.
    if (QuoteText::has(value) && value > 0 && value > minPrice && value < maxPrice) {
      points.push_back({getXbyIndex(static_cast<int32_t>(i)), getPriceYByValue(value)});
    }
  }
  strokePolyline(ctx, points, colour);
}

void KLineSimpleChartView::drawMA5(pf::GraphicsContext& ctx) {
  drawMovingAverage(ctx, &KLineSimpleItem::ma5, ma5Color);
}
void KLineSimpleChartView::drawMA10(pf::GraphicsContext& ctx) {
  drawMovingAverage(ctx, &KLineSimpleItem::ma10, ma10Color);
}
void KLineSimpleChartView::drawMA20(pf::GraphicsContext& ctx) {
  drawMovingAverage(ctx, &KLineSimpleItem::ma20, ma20Color);
}
void KLineSimpleChartView::drawMA30(pf::GraphicsContext& ctx) {
  drawMovingAverage(ctx, &KLineSimpleItem::ma30, ma30Color);
}

void KLineSimpleChartView::drawVol(pf::GraphicsContext& ctx) {
  const pf::Font& font = _conf->textFont;
  const float yC = yCountLenth;
  ctx.saveState();
  const std::string mid = StringHelper::formatFloatToShortStr((minVol + maxVol) / 2);
  drawTextEndingAt(ctx, mid, kLeftCap, 2, pointZero.y + yLenght * 0.125f - pf::measureText(mid, font).height / 2, font);
  drawTextEndingAt(ctx, StringHelper::formatFloatToShortStr(maxVol), kLeftCap, 2, pointZeroC.y, font);
  drawTextEndingAt(ctx, "0", kLeftCap, 2, pointZeroC.y + yC - pf::measureText("0", font).height, font);

  for (size_t i = 0; i < _items.size(); ++i) {
    const KLineSimpleItem& bar = _items[i];
    if (!QuoteText::has(bar.vol)) continue;
    const float x = getXbyIndex(static_cast<int32_t>(i));
    ctx.saveState();
    ctx.setColor(!(bar.startPrice > bar.endPrice) ? _conf->upColor : _conf->lowColor);
    // Uses the same fallback as getVolYByValue, so top and height add up to the pane's bottom
    // edge.
    const float height = volPerPix == 0 ? bar.vol : bar.vol / volPerPix;
    ctx.fillRect({x - itemWidth / 2, getVolYByValue(bar.vol), itemWidth, height});
    ctx.restoreState();
  }

  const std::pair<int32_t, const pf::Color*> averages[] = {{5, &ma5Color}, {10, &ma10Color}, {20, &ma20Color}};
  std::vector<std::pair<std::string, pf::Color>> legend;
  // legendBar must not be asked about an empty window.
  const size_t told = _items.empty() ? 0 : legendBar();
  legend.emplace_back(_items.empty()
                          ? std::string("VOL")
                          : "VOL:" + QuoteText::orNoValue(_items[told].vol, StringHelper::formatFloatToShortWithoutStr),
                      pf::Color::lightGray());
  for (const auto& [n, colour] : averages) {
    // Worked out from the window's bars only, so value i belongs to bar i of _items and not of the
    // whole series.
    const std::vector<float> series = StockHelper::MAForVol(_items, n);
    std::vector<pf::Point> points;
    points.reserve(series.size());
    for (size_t i = 0; i < series.size(); ++i) {
      if (QuoteText::has(series[i]))
        points.push_back({getXbyIndex(static_cast<int32_t>(i)), getVolYByValue(series[i])});
    }
    strokePolyline(ctx, points, *colour);
    const std::string name = pf::format("MA%d:", n);
    // A series shorter than the told bar's index shows "--" in the legend instead of reading past
    // its end.
    legend.emplace_back(told < series.size()
                            ? name + QuoteText::orNoValue(series[told], StringHelper::formatFloatToShortWithoutStr)
                            : name + "--",
                        *colour);
  }
  drawLowerPaneLegend(ctx, legend, 2);
  ctx.restoreState();
}

void KLineSimpleChartView::drawMACD(pf::GraphicsContext& ctx) {
  // legendBar and the size() - 1 below would both wrap round on an empty window.
  if (_items.empty()) return;
  const pf::Font& font = _conf->textFont;
  const float yC = yCountLenth;
  const MACDSeries macd = StockHelper::MACDRecult(_items);
  // Starting from the infinities lets negative values count for the maximum as well. If no value
  // turns up, top stays infinite, and the check below takes that as an empty pane.
  double top = -std::numeric_limits<double>::infinity();
  double bottom = std::numeric_limits<double>::infinity();
  for (const auto* series : {&macd.DIF, &macd.DEA, &macd.MACD}) {
    for (double v : *series) {
      if (!QuoteText::has(v)) continue;  // a bar without a close
      top = std::max(top, v);
      bottom = std::min(bottom, v);
    }
  }
  ctx.saveState();
  const size_t told = std::min(legendBar(), macd.MACD.size() - 1);
  // A lambda because the legend is drawn on both ways out: alone when there is nothing to plot,
  // and after the lines otherwise.
  const auto legend = [&] {
    drawLowerPaneLegend(ctx,
                        {{"MACD(12,26,9)", pf::Color::red()},
                         {legendText("DIF", "%.2f", macd.DIF[told]), pf::Color::blue()},
                         {legendText("DEA", "%.2f", macd.DEA[told]), pf::Color::black()},
                         {legendText("MACD", "%.2f", macd.MACD[told]), pf::Color::purple()}},
                        0);
  };
  // Not one close in the window: no scale, no bars, no lines.
  if (!QuoteText::has(top)) {
    legend();
    ctx.restoreState();
    return;
  }
  const std::string topText = pf::format("%.2f", top);
  const std::string bottomText = pf::format("%.2f", bottom);
  // The pane's range is what its scale shows, so the lines meet the texts.
  const double base = std::strtod(bottomText.c_str(), nullptr);
  const double span = std::strtod(topText.c_str(), nullptr) - base;
  // The middle of the printed range, as base + span is the top. With texts of 0.50 and -0.30, span
  // is 0.80 and the middle (-0.30 + 0.80 - 0.30) / 2 = 0.10.
  const std::string midText = pf::format("%.2f", (base + span + base) / 2);
  drawTextEndingAt(ctx, topText, kLeftCap, 2, pointZeroC.y, font);
  drawTextEndingAt(ctx, bottomText, kLeftCap, 2, pointZeroC.y + yC - pf::measureText(bottomText, font).height, font);
  drawTextEndingAt(ctx, midText, kLeftCap, 2, pointZeroC.y + yC / 2 - pf::measureText(midText, font).height / 2, font);

  // A flat pane (all values printing alike) has no range: its lines run at
  // mid-pane.
  const auto yOf = [&](double v) {
    return span == 0 ? getmacdYByValue(0.5f) : getmacdYByValue(static_cast<float>((v - base) / span));
  };
  for (size_t i = 0; i < macd.MACD.size(); ++i) {
    const double m = macd.MACD[i];
    if (!QuoteText::has(m)) continue;
    const float x = getXbyIndex(static_cast<int32_t>(i));
    // The bar's share of the pane is the size of its value against the whole range. In a pane 40
    // high from -0.30 to 0.50, a value of 0.20 gives 40 * 0.20 / 0.80 = 10 points: it starts 15
    // below the pane's top and ends at 25, the level of zero.
    float height = span == 0 ? 0 : static_cast<float>(yC * std::fabs(m) / span);
    // Values too small to show, and all of them in a flat pane, still leave a mark one point high.
    if (height == 0) height = 1;
    ctx.saveState();
    if (m >= 0) {
      ctx.setColor(ColorHelper::getStkUpperImgColor());
      ctx.fillRect({x - itemWidth / 2, yOf(m), itemWidth / 2, height});
    } else {
      ctx.setColor(ColorHelper::getStkLowImgColor());
      // A negative value hangs down from the zero level, while a positive one starts at its own
      // value and reaches down to zero.
      ctx.fillRect({x - itemWidth / 2, yOf(0), itemWidth / 2, height});
    }
    ctx.restoreState();
    pf::log(valueLine("MACD", i, m));
  }
  std::vector<pf::Point> dif, dea;
  dif.reserve(macd.DIF.size());
  dea.reserve(macd.DEA.size());
  // A bar without a value is bridged by the line between its neighbours.
  for (size_t i = 0; i < macd.DIF.size(); ++i) {
    if (!QuoteText::has(macd.DIF[i])) continue;
    dif.push_back({getXbyIndex(static_cast<int32_t>(i)), yOf(macd.DIF[i])});
    pf::log(valueLine("DIF", i, macd.DIF[i]));
  }
  for (size_t i = 0; i < macd.DEA.size(); ++i) {
    // Tests the same way as the DIF loop but does not log; only MACD and DIF values reach the log.
    if (QuoteText::has(macd.DEA[i])) dea.push_back({getXbyIndex(static_cast<int32_t>(i)), yOf(macd.DEA[i])});
  }
  strokePolyline(ctx, dif, pf::Color::blue());
  strokePolyline(ctx, dea, pf::Color::black());
  legend();
  ctx.restoreState();
}

void KLineSimpleChartView::drawKDJ(pf::GraphicsContext& ctx) {
  const pf::Font& font = _conf->textFont;
  const float yC = yCountLenth;
  ctx.saveState();
  drawTextEndingAt(ctx, "50", kLeftCap, 2, pointZero.y + yLenght * 0.125f - pf::measureText("50", font).height / 2,
                   font);
  drawTextEndingAt(ctx, "100", kLeftCap, 2, pointZeroC.y, font);
  drawTextEndingAt(ctx, "0", kLeftCap, 2, pointZeroC.y + yC - pf::measureText("0", font).height, font);

  const KDJSeries kdj = StockHelper::KDJResult(_items);
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  for (const auto* series : {&kdj.K, &kdj.D, &kdj.J}) {
    // A series without entries counts as the full range from 0 to 100, so the scale exists even
    // when nothing was computed.
    if (series->empty()) {
      low = std::min(low, 0.0);
      high = std::max(high, 100.0);
    }
    for (double v : *series) {
      if (!QuoteText::has(v)) continue;  // a bar without a close or a range
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
  // A window without one value: the empty range.
  if (!QuoteText::has(low)) low = 0, high = 100;
  // Taken over all three series together, so K, D and J share one scale and their crossings are
  // true.
  const double span = high - low;
  // K, D and J all alike leave no range: the lines run at mid-pane.
  const auto yOf = [&](double v) {
    return span == 0 ? getkdjYByValue(0.5f) : getkdjYByValue(static_cast<float>((v - low) / span));
  };
  // Value i belongs to bar start + i: bars before the first close have none.
  const auto xOf = [&](size_t i) { return getXbyIndex(static_cast<int32_t>(kdj.start + i)); };
  // Turns a series into points, skipping missing values so that their neighbours are joined. Only
  // J is asked to log, and it does so under the bar's index in the window, not its place in the
  // series.
  const auto line = [&](const std::vector<double>& series, bool logged) {
    std::vector<pf::Point> points;
    points.reserve(series.size());
    for (size_t i = 0; i < series.size(); ++i) {
      if (!QuoteText::has(series[i])) continue;
      points.push_back({xOf(i), yOf(series[i])});
      if (logged) pf::log(valueLine("J", kdj.start + i, series[i]));
    }
    return points;
  };
  strokePolyline(ctx, line(kdj.K, false), pf::Color::red());
  strokePolyline(ctx, line(kdj.D, false), pf::Color::blue());
  strokePolyline(ctx, line(kdj.J, true), pf::Color::black());

  // The told bar's values; a bar before the first value has none.
  const size_t told = _items.empty() ? 0 : legendBar();
  const auto at = [&](const std::vector<double>& series, const char* name) {
    // The first test has to come first: both numbers are unsigned, and told - kdj.start would wrap
    // round for an earlier bar. With start 3, bar 2 shows "--" and bar 5 reads entry 2.
    return told >= kdj.start && told - kdj.start < series.size() ? legendText(name, "%.2f", series[told - kdj.start])
                                                                 : std::string(name) + ":--";
  };
  drawLowerPaneLegend(ctx,
                      {{"KDJ(9,3,3)", pf::Color::lightGray()},
                       {at(kdj.K, "K"), pf::Color::red()},
                       {at(kdj.D, "D"), pf::Color::blue()},
                       {at(kdj.J, "J"), pf::Color::black()}},
                      0);
  ctx.restoreState();
}
