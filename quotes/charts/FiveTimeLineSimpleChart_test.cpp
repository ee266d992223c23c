/*
 * Checks how the five-day chart scales, paints and answers touches. The drawing tests build days
 * with tradingDay or fiveDays, make a chart, run its drawRect into a recording context and inspect
 * the strokes, fills and texts it recorded; strokesIn and bars pick out the lines and volume bars
 * by their look. The touch tests put the chart into a window and drive a manual clock, so hiding
 * delays pass without waiting. A full day here has 241 records, of which 49 are drawn.
 */
#include "quotes/charts/FiveTimeLineSimpleChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/RecordingContext.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "quotes/charts/ChartTestSupport.h"

namespace five_time_line_simple_chart_test {

using Item = FiveTimeLineSimpleChartItem;
using Day = FiveTimeLineSimpleChart::Day;
using pf::DrawOp;

// A trading day of `count` records from 09:30, a minute each (11:30 then
// 13:01 on), all at `price` unless `step` moves them.
Day tradingDay(int32_t date, float lastEnd, int count = 241, float price = 10, float step = 0) {
  Day day;
  for (int i = 0; i < count; ++i) {
    // Record 120 is minute 690, record 121 is 781 and record 240 is 900, so a full day ends at the
    // close and has no record at 13:00 itself.
    const int32_t minute = i <= 120 ? 570 + i : 780 + (i - 120);
    // Prices climb for nine records and then start again. As 9 and the chart's sampling step of 5
    // share no factor, the drawn samples vary as well; ten records with a step of 0.1 reach 10.8
    // at record 8.
    const float p = price + step * static_cast<float>(i % 9);
    day.push_back(Item::initWithCurmin(minute, p, 0, p, 100.0f + static_cast<float>(i), date, lastEnd));
  }
  return day;
}

// With these prices a chart ranges from 10 to 10.08 around a previous close of 10.
std::vector<Day> fiveDays(int count = 241) {
  std::vector<Day> days;
  for (int k = 0; k < 5; ++k) days.push_back(tradingDay(20260310 + k, 10, count, 10, 0.01f));
  return days;
}

// The default frame is 480 wide. Layout 1 uses all of it as the axis, so a step is 2 points;
// layout 2 gives 50 to the label margin and leaves 430.
std::shared_ptr<FiveTimeLineSimpleChart> chart(std::vector<Day> days, int32_t layout, float prevClose = 10,
                                               pf::Rect frame = {0, 0, 480, 236}) {
  return FiveTimeLineSimpleChart::initWithFrame(frame, prevClose, std::move(days), "600000", "安泰钢铁", true, layout);
}

// Calls drawRect directly, so a chart needs no window to be checked.
std::unique_ptr<pf::RecordingContext> draw(pf::View& view) {
  auto ctx = std::make_unique<pf::RecordingContext>(view.bounds());
  view.drawRect(*ctx, view.bounds());
  return ctx;
}

// Colour and width must match exactly: the price line is told by 1.5 and the average line by 1.
// Dashed strokes are left out.
std::vector<const DrawOp*> strokesIn(const pf::RecordingContext& ctx, const pf::Color& color, float width) {
  std::vector<const DrawOp*> out;
  for (const DrawOp* op : ctx.ofKind(DrawOp::Kind::Stroke)) {
    if (op->state.strokeColor == color && op->state.lineWidth == width && op->state.dashLengths.empty()) {
      out.push_back(op);
    }
  }
  return out;
}

// The volume bars, left to right: rectangles 1.5 wide in the fills.
struct Bar {
  pf::Rect rect;
  pf::Color color;
};
// One fill may hold many bars as subpaths of a single path, so each subpath is cut out and
// measured on its own.
std::vector<Bar> bars(const pf::RecordingContext& ctx) {
  std::vector<Bar> out;
  for (const DrawOp* op : ctx.ofKind(DrawOp::Kind::Fill)) {
    std::vector<pf::Point> corners;
    auto flush = [&] {
      // Only four-cornered subpaths of the bars' width count, which leaves out other filled
      // shapes.
      if (corners.size() == 4) {
        pf::Path one;
        one.addLines(corners);
        const pf::Rect box = one.boundingBox();
        if (std::abs(box.size.width - 1.5f) < 1e-4) out.push_back({box, op->state.fillColor});
      }
      corners.clear();
    };
    for (const auto& e : op->path.elements()) {
      // A MoveTo begins the next subpath, so the corners gathered so far are finished first.
      if (e.type == pf::Path::ElementType::MoveTo) flush();
      if (e.type != pf::Path::ElementType::Close) corners.push_back(e.points[0]);
    }
    // No MoveTo follows the last subpath, so it has to be finished here.
    flush();
  }
  // Fills need not be recorded from left to right, and the tests compare bars by position.
  std::stable_sort(out.begin(), out.end(),
                   [](const Bar& a, const Bar& b) { return a.rect.origin.x < b.rect.origin.x; });
  return out;
}

// Gathers the log lines for as long as it lives. The sink holds a pointer to this object, so the
// destructor must take it out again before the lines are gone.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    pf::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() { pf::setLogSink({}); }
};

TEST(FiveTimeLineSimpleChart, FiveDaysShareTheAxisInSlotsOfFortyEightSteps) {
  // Layout 1 has no side margins: 480 points make five slots of 96, each of 48 steps of 2.
  auto view = chart(fiveDays(), 1, 10, {0, 0, 480, 175});
  EXPECT_EQ(view->_itemCount, 241);  // 5 x 241 records / 5
  EXPECT_FLOAT_EQ(view->itemCenterDis, 2);
  for (int32_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FLOAT_EQ(view->getXfromTime(570, k), 96.0f * k);
    EXPECT_FLOAT_EQ(view->getXfromTime(690, k), 96.0f * k + 48);
    EXPECT_FLOAT_EQ(view->getXfromTime(780, k), 96.0f * k + 48);  // 13:00 meets 11:30
    EXPECT_FLOAT_EQ(view->getXfromTime(604, k), 96.0f * k + 12);  // whole five-minute steps
    EXPECT_FLOAT_EQ(view->getXfromTime(900, k), 96.0f * k + 96);
    EXPECT_FLOAT_EQ(view->getXfromTime(720, k), 96.0f * k);  // lunch: the slot's start
  }
  // Day 6 lies past the five entries, so the answer is 0 and not the 576 that the slot arithmetic
  // would give.
  EXPECT_FLOAT_EQ(view->getXfromTime(570, 6), 0);  // no such day
  // The one-day axis with this chart's slot width.
  EXPECT_FLOAT_EQ(view->getXfromTime(600), 60);
  // The one-day axis moves by minutes, not by five-minute steps: the middle at 240 plus one minute
  // of 2 points.
  EXPECT_FLOAT_EQ(view->getXfromTime(781), 242);
}

TEST(FiveTimeLineSimpleChart, RangeFollowsThePricesAndTheFirstRecordsPreviousClose) {
  // Ten records at 10 with one low and one high among them. Neither is at a multiple of five, so
  // this also shows that records which are not drawn count for the range.
  auto around = [](float low, float high) {
    Day day = tradingDay(20260310, 10, 10, 10);
    day[3].curPrice = low;
    day[6].curPrice = high;
    return std::vector<Day>{day};
  };
  struct Case {
    // `given` is the previous close handed to the chart, `prevClose` the one it should settle on.
    const char* what;
    std::vector<Day> days;
    float given;
    float prevClose, low, high;
    const char* upper;
    const char* lower;
  };
  // The scale reaches equally far both ways from the previous close, as far as the more distant
  // price. For 9.9 to 10.3 around 10 that is 0.3, so 9.7 to 10.3. With four records the sample
  // count is 4 / 5 = 0, the record's close of 9.5 goes unread and 12 stays; the lowest price, 10,
  // is 2 away, giving 10 to 14 and 2 / 12 = 16.67%.
  const Case cases[] = {
      {"9.95 to 10.05: not widened", around(9.95f, 10.05f), 12, 10, 9.95f, 10.05f, "+0.50%", "-0.50%"},
      {"asymmetric", around(9.9f, 10.3f), 12, 10, 9.7f, 10.3f, "+3.00%", "-3.00%"},
      {"flat at 10.00", {tradingDay(20260310, 10, 10, 10)}, 12, 10, 9.8f, 10.2f, "+2.00%", "-2.00%"},
      {"first record's close beats the given one",
       {tradingDay(20260310, 9.5f, 10, 9.5f)},
       10,
       9.5f,
       9.31f,
       9.69f,
       "+2.00%",
       "-2.00%"},
      {"no close anywhere: the middle",
       {tradingDay(20260310, 0, 10, 10, 0.1f)},
       0,
       10.4f,
       10,
       10.8f,
       "+3.85%",
       "-3.85%"},
      {"fewer than five records: the records alone",
       {tradingDay(20260310, 9.5f, 4, 10, 0.1f)},
       12,
       12,
       10,
       14,
       "+16.67%",
       "-16.67%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto view = chart({}, 2, c.given);
    // Must come before updateItems, which does the scaling.
    view->updateLastEndP(c.given, "600000", "安泰钢铁");
    view->updateItems(c.days);
    EXPECT_NEAR(view->originPrice, c.prevClose, 1e-4);
    EXPECT_NEAR(view->minPrice, c.low, 1e-4);
    EXPECT_NEAR(view->maxPrice, c.high, 1e-4);
    auto ctx = draw(*view);
    EXPECT_NE(ctx->findText(c.upper), nullptr);
    EXPECT_NE(ctx->findText(c.lower), nullptr);
  }
}

TEST(FiveTimeLineSimpleChart, NothingButZerosStillGivesFiniteScales) {
  // Ten records whose price and previous close are both 0, so the data offers nothing to scale by.
  Day zeros = tradingDay(20260310, 0, 10, 0);
  // No day at all, a day of zeros, and one day without records: the last has an entry but no first
  // record to read.
  for (const auto& days : {std::vector<Day>{}, std::vector<Day>{zeros}, std::vector<Day>{Day{}}}) {
    auto view = chart(days, 2, 0);
    // The scale is made up around 1; no previous close is taken from it.
    EXPECT_FLOAT_EQ(view->originPrice, 0);
    EXPECT_NEAR(view->maxPrice, 1.02f, 1e-5);
    EXPECT_NEAR(view->minPrice, 0.98f, 1e-5);
    auto ctx = draw(*view);
    for (const DrawOp& op : ctx->ops()) {
      const pf::Rect b = op.bounds();
      // Stops at the first bad operation and names its text.
      ASSERT_TRUE(std::isfinite(b.origin.y) && std::isfinite(b.size.height)) << op.text;
    }
  }
}

// Fields that came as "--" are NaN: a sample without a price is left out of
// the range and of its day's line, one without a volume out of the volume
// pane, and a previous close that came as "--" is scaled as one of 0.
TEST(FiveTimeLineSimpleChart, SamplesWithoutAValueAreLeftOutAndNoNaNIsDrawn) {
  const float none = std::numeric_limits<float>::quiet_NaN();
  // Five full days with gaps at chosen records. Multiples of five are drawn, so a gap there must
  // shorten a line or drop a bar; record 7 only matters to the range.
  const auto holed = [none](float close) {
    std::vector<Day> days = fiveDays();
    // The chart takes its close from the first record and the next day's first bar looks at the
    // last one, so all of them get the value.
    for (Item& item : days[0]) item.lastEndPri = close;
    days[1][10].curPrice = none;  // a sampled minute that came as "--"
    days[1][10].avePrice = none;
    days[1][15].volNum = none;
    days[2][0].curPrice = none;  // the first sample of a day
    days[3][7].curPrice = none;  // not sampled, but read for the range
    days[4][235].curPrice = 30;  // the high, then the newest row all "--"
    days[4][240].curPrice = days[4][240].avePrice = days[4][240].volNum = none;
    return days;
  };
  const pf::Color line = FiveTimeLineSimpleChartConf().lineColor;
  const pf::Color average = pf::Color::rgb255(189, 196, 47);
  for (const int32_t layout : {1, 2}) {
    SCOPED_TRACE(layout);
    auto view = chart(holed(none), layout, none);
    // The same days with a close of 0 serve as the model: a missing close must give the same scale
    // and the same texts.
    auto zero = chart(holed(0), layout, 0);
    // Scaled as without a previous close: about the middle of the prices.
    EXPECT_NEAR(view->maxPrice, 30, 1e-4);
    // With no close to use, the middle of the range from 10 to 30 is taken.
    EXPECT_NEAR(view->originPrice, (30 + 10) / 2.0f, 1e-4);
    EXPECT_EQ(view->originPrice, zero->originPrice);
    EXPECT_EQ(view->minPrice, zero->minPrice);
    EXPECT_EQ(view->maxPrice, zero->maxPrice);

    auto ctx = draw(*view);
    chart_test::expectNoMissingNumberDrawn(*ctx);
    EXPECT_EQ(ctx->texts(), draw(*zero)->texts());
    // 49 samples a day, less those without the value.
    std::vector<size_t> prices, averages;
    for (const DrawOp* op : strokesIn(*ctx, line, 1.5f)) prices.push_back(op->path.vertices().size());
    for (const DrawOp* op : strokesIn(*ctx, average, 1)) averages.push_back(op->path.vertices().size());
    // Day 1 loses record 10, day 2 record 0 and day 4 record 240. Day 3 keeps all 49, since record
    // 7 is not a sample.
    EXPECT_EQ(prices, (std::vector<size_t>{49, 48, 48, 49, 48}));
    // Day 2 keeps 49 here, because only its price is missing and not its average.
    EXPECT_EQ(averages, (std::vector<size_t>{49, 48, 49, 49, 48}));
    // The two missing bars are record 15 of day 1 and record 240 of day 4. A record without a
    // price still has its bar.
    EXPECT_EQ(bars(*ctx).size(), 5u * 49 - 2);
  }

  // Neither a close nor a price: no figures, and nothing off the chart.
  std::vector<Day> nothing = {tradingDay(20260310, none, 10, none)};
  auto view = chart(nothing, 2, none);
  auto ctx = draw(*view);
  chart_test::expectNoMissingNumberDrawn(*ctx);
  // These are the figures that a scale made up around 1 would print; they must not appear as if
  // they were prices.
  EXPECT_EQ(ctx->findText("1.00"), nullptr);
  EXPECT_EQ(ctx->findText("+2.00%"), nullptr);
}

TEST(FiveTimeLineSimpleChart, UpdatesTakeTheGivenDaysEvenNone) {
  // Set up before the chart, because the factory already runs an update that logs.
  LogCapture log;
  auto view = chart(fiveDays(), 1);
  EXPECT_EQ(log.lines.back(), "数据规范完成");
  view->updateLastEndP(11, "000001", "上证指数");
  EXPECT_EQ(view->_stkCode, "000001");
  EXPECT_EQ(view->_stkName, "上证指数");
  // The new close is stored at once, but the scale follows only with the next update.
  EXPECT_EQ(view->originPrice, 11);
  view->updateItems({});
  EXPECT_TRUE(view->items().empty());
  EXPECT_FALSE(view->standardData());
  EXPECT_EQ(view->_itemCount, 0);
  EXPECT_EQ(log.lines.back(), "数据规范失败");
  // With no prices the scale opens 2% around the close just given: 11 * 1.02 = 11.22.
  EXPECT_NEAR(view->maxPrice, 11.22f, 1e-4);
}

TEST(FiveTimeLineSimpleChart, EveryFifthRecordOfADayIsDrawnAndDaysAreNotJoined) {
  // The first day has two records more than a full one. Records 241 and 242 fall between samples,
  // so both days still give 49 points.
  std::vector<Day> days = {tradingDay(20260310, 10, 243), tradingDay(20260311, 10, 241, 10.2f)};
  auto view = chart(days, 1, 10, {0, 0, 480, 175});
  auto ctx = draw(*view);
  auto lines = strokesIn(*ctx, view->_conf->lineColor, 1.5f);
  auto averages = strokesIn(*ctx, pf::Color::rgb255(189, 196, 47), 1);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(averages.size(), 2u);
  EXPECT_EQ(lines[0]->path.vertices().size(), 49u);  // records 0, 5, ..., 240
  EXPECT_EQ(lines[1]->path.vertices().size(), 49u);
  EXPECT_EQ(averages[0]->path.vertices().size(), 49u);
  // The last point belongs to record 240, minute 900, and not to the two records after it.
  EXPECT_EQ(lines[0]->path.vertices().back().x, view->getXfromTime(days[0][240].curMinute, 0));
  EXPECT_EQ(lines[1]->path.vertices().front().x, view->getXfromTime(570, 1));
  // Each day's line starts afresh.
  EXPECT_EQ(lines[1]->path.elements().front().type, pf::Path::ElementType::MoveTo);

  // One bar for each of the 49 samples of both days.
  EXPECT_EQ(bars(*ctx).size(), 98u);

  // One shaded outline over both days: from the lowest level at day 0's
  // 09:30 through every sample, down again under the last.
  auto gradients = ctx->ofKind(DrawOp::Kind::Gradient);
  ASSERT_EQ(gradients.size(), 1u);
  // The shaded shape is read from the clip under which the gradient was painted.
  const auto outline = gradients[0]->state.clip->path.vertices();
  const float bottom = view->getYfromPrice(view->minPrice);
  // The 98 samples, with one bottom corner before them and one after.
  ASSERT_EQ(outline.size(), 1u + 98u + 1u);
  EXPECT_EQ(outline.front(), (pf::Point{0, bottom}));
  EXPECT_EQ(outline[99], (pf::Point{view->getXfromTime(900, 1), bottom}));
}

TEST(FiveTimeLineSimpleChart, VolumeBarsCompareWithTheRecordBeforeOrThePreviousDaysClose) {
  // Six records give two bars, records 0 and 5, and the other days one each: four bars in all.
  Day first = tradingDay(20260310, 10, 6, 10);
  first[0].curPrice = 9.9f;   // below the chart's previous close: falling
  first[4].curPrice = 10.5f;  // record 5 compares with record 4: falling
  // Set on the last record only, as that is where the next day's first bar finds its reference.
  first.back().lastEndPri = 10.4f;
  Day second = tradingDay(20260311, 10.4f, 1, 10.3f);  // below the day before's close: falling
  // Its reference is the 10.4 held by the second day's record, not the 10.3 it carries itself.
  Day third = tradingDay(20260312, 10.3f, 1, 10.4f);   // equal to the close before: rising
  auto view = chart({first, second, third}, 1);
  auto ctx = draw(*view);
  std::vector<bool> rising;
  for (const Bar& bar : bars(*ctx)) rising.push_back(bar.color == view->_conf->upColor);
  EXPECT_EQ(rising, (std::vector<bool>{false, false, false, true}));
}

TEST(FiveTimeLineSimpleChart, DaysAreLabelledUnderTheirSlotsAndEmptySlotsStayBlank) {
  LogCapture log;
  // The empty day in the middle must keep its slot, so the third day stays in the third slot and
  // does not move up.
  std::vector<Day> days = {tradingDay(20260310, 10), Day{}, tradingDay(20260312, 10)};
  auto view = chart(days, 1, 10, {0, 0, 480, 175});
  // Drops what building the chart logged, leaving only the lines of the drawing.
  log.lines.clear();
  auto ctx = draw(*view);
  const DrawOp* d0 = ctx->findText("20260310");
  const DrawOp* d2 = ctx->findText("20260312");
  ASSERT_TRUE(d0 && d2);
  EXPECT_FLOAT_EQ(d0->textRect.origin.x, 1);
  // The third date is centred on the middle of the 480-point axis.
  EXPECT_NEAR(d2->textRect.origin.x + d2->textSize.width / 2, 240, 0.01);
  EXPECT_FLOAT_EQ(d2->textRect.origin.y, view->pointZeroP.y);
  EXPECT_EQ(strokesIn(*ctx, view->_conf->lineColor, 1.5f).size(), 2u);
  // Nothing but scales right of day 2's slot.
  for (const DrawOp* op : strokesIn(*ctx, view->_conf->lineColor, 1.5f)) EXPECT_LE(op->bounds().maxX(), 288.75f);
  for (const Bar& bar : bars(*ctx)) EXPECT_LE(bar.rect.maxX(), 288.75f);
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "====1"), 3);
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "====2"), 3);

  auto full = chart(fiveDays(), 1, 10, {0, 0, 480, 175});
  auto all = draw(*full);
  // Quarters of the 480-point axis. The first date is anchored at its left instead, so the loop
  // begins at 1.
  const float centres[] = {0, 120, 240, 360};
  for (int k = 1; k < 4; ++k) {
    const DrawOp* op = all->findText(std::to_string(20260310 + k));
    ASSERT_NE(op, nullptr);
    EXPECT_NEAR(op->textRect.origin.x + op->textSize.width / 2, centres[k], 0.01);
  }
  const DrawOp* last = all->findText("20260314");
  ASSERT_NE(last, nullptr);
  // The last date ends one point inside the axis, where a centred one would stick out.
  EXPECT_NEAR(last->textRect.origin.x + last->textSize.width, 479, 0.01);
}

// The first day's date stands at the start of the axis on the row where, in
// the landscape layout, the volume scale's top figure ends just left of the
// axis: the two must read as two texts.
TEST(FiveTimeLineSimpleChart, TheFirstDateStandsApartFromTheVolumeScale) {
  constexpr float kReadApart = 6;  // closer than this, two texts on a row run together
  // The measured text size is used in place of the rectangle's own, so the distances are those
  // between the texts themselves.
  const auto box = [](const DrawOp* op) { return pf::Rect{op->textRect.origin, op->textSize}; };
  for (int32_t layout : {0, 1, 2}) {
    SCOPED_TRACE(layout);
    auto view = chart(fiveDays(), layout);
    auto ctx = draw(*view);
    const DrawOp* first = ctx->findText("20260310");
    ASSERT_NE(first, nullptr);
    const pf::Rect date = box(first);
    EXPECT_GT(date.minX(), view->kLeftCap);  // inside the axis, under the first day
    int beside = 0;
    for (const DrawOp* op : ctx->ofKind(DrawOp::Kind::Text)) {
      const pf::Rect other = box(op);
      const float shared = std::min(date.maxY(), other.maxY()) - std::max(date.minY(), other.minY());
      // Texts that share less than half the height of the lower one count as standing on another
      // row.
      if (op == first || shared < std::min(date.height(), other.height()) / 2) continue;
      // One of the two differences is the gap and the other is negative, so the larger one is the
      // distance on whichever side the other text stands. Overlapping texts give a negative result
      // and fail.
      EXPECT_GE(std::max(date.minX() - other.maxX(), other.minX() - date.maxX()), kReadApart) << op->text;
      // Counts the neighbours that end left of the axis, so the test cannot pass merely because no
      // volume figure was there.
      beside += other.maxX() <= view->kLeftCap ? 1 : 0;
    }
    EXPECT_EQ(beside, layout == 2 ? 1 : 0);  // the landscape layout has the volume scale on that row
  }
}

TEST(FiveTimeLineSimpleChart, ASixthDayCountsForTheRangeButIsNotDrawn) {
  auto days = fiveDays(10);
  // Its price of 11 lies above those of the first five days, so the top of the scale shows whether
  // it was counted.
  days.push_back(tradingDay(20260317, 10, 10, 11));
  auto view = chart(days, 1);
  EXPECT_NEAR(view->maxPrice, 11, 1e-4);
  auto ctx = draw(*view);
  EXPECT_EQ(strokesIn(*ctx, view->_conf->lineColor, 1.5f).size(), 5u);
  EXPECT_EQ(ctx->findText("20260317"), nullptr);
}

TEST(FiveTimeLineSimpleChart, LabelsUseAPlainPercentSign) {
  Day day = tradingDay(20260310, 10, 10, 10);
  // The high is 0.5 above a close of 10, so the scale runs 5% either way, and half of that is the
  // +2.50% looked for below.
  day[2].curPrice = 10.5f;
  struct Case {
    int32_t layout;
    bool midpoints;
    bool bold;
  };
  // The figures halfway between the close and the ends are expected in layouts 0 and 2 but not in
  // the portrait one.
  for (const Case& c : {Case{0, true, true}, Case{1, false, true}, Case{2, true, false}}) {
    SCOPED_TRACE(c.layout);
    auto view = chart({day}, c.layout);
    auto ctx = draw(*view);
    EXPECT_NE(ctx->findText("+5.00%"), nullptr);
    EXPECT_NE(ctx->findText("0.00%"), nullptr);
    EXPECT_NE(ctx->findText("-5.00%"), nullptr);
    EXPECT_EQ(ctx->findText("+2.50%") != nullptr, c.midpoints);
    EXPECT_EQ(view->_conf->textFont.isBold(), c.bold);
    EXPECT_EQ(view->noticeView != nullptr, c.layout == 2);
  }
}

// The previous close's labels keep clear of the price line of the days, in
// the portrait layout (inside the axis) as in the others (the right one).
TEST(FiveTimeLineSimpleChart, ThePreviousCloseLabelsKeepClearOfThePriceLine) {
  std::vector<Day> days;
  // Prices from 9.99 to 10.03 keep the line close to the previous close of 10, just where its
  // labels would stand.
  for (int k = 0; k < 5; ++k) days.push_back(tradingDay(20260310 + k, 10, 241, 9.99f, 0.005f));
  days[2] = tradingDay(20260312, 10, 241, 10.4f, 0.01f);  // away in the middle: a range
  for (int32_t layout : {1, 2}) {
    SCOPED_TRACE(layout);
    auto view = chart(days, layout, 10, layout == 1 ? pf::Rect{0, 0, 320, 175} : pf::Rect{0, 0, 480, 236});
    auto ctx = draw(*view);
    // The line comes joined across the days, so the stretches between them are tested against the
    // labels as well.
    const std::vector<pf::Point> line = view->priceLine();
    std::vector<std::string> labels = {"0.00%"};
    // The price figure is looked for only in the portrait layout, where it shares the axis with
    // the line.
    if (layout == 1) labels.push_back("10.00");
    for (const std::string& label : labels) {
      const DrawOp* op = ctx->findText(label);
      ASSERT_NE(op, nullptr) << label;
      EXPECT_FALSE(chart_test::lineRunsThrough(line, {op->textRect.origin, op->textSize})) << label;
    }
  }
}

// ---------------------------------------------------------------- touches

class FiveTimeLineTouchTest : public ::testing::Test {
 protected:
  // The clock stands still until a test advances it, so the cross-hair's delay is stepped by hand.
  void SetUp() override {
    clock = pf::installManualClock(1'700'000'000);
    window = std::make_shared<pf::Window>(pf::Rect{0, 0, 480, 320});
    root = std::make_shared<pf::View>(pf::Rect{0, 0, 480, 320});
    window->setRootView(root);
    window->makeKeyAndVisible();
  }
  std::shared_ptr<FiveTimeLineSimpleChart> add(std::shared_ptr<FiveTimeLineSimpleChart> view) {
    root->addSubview(view);
    return view;
  }
  // Told by the hint box's parent, as the box itself outlives its hiding. A chart without one is
  // never showing.
  bool showing(const FiveTimeLineSimpleChart& view) const {
    return view.noticeView && view.noticeView->superview().get() == &view;
  }

  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::Window> window;
  std::shared_ptr<pf::View> root;
  pf::TouchInjector touches{nullptr};
};

TEST_F(FiveTimeLineTouchTest, ASlotShowsTheRecordItsArithmeticNames) {
  auto days = fiveDays();
  auto view = add(chart(days, 2));  // axis 430 from x 50
  // The cases aim at the middle of a step, so rounding cannot move a touch into the next one.
  const float slot = view->itemCenterDis;
  struct Case {
    float x;
    size_t day, record;
  };
  const Case cases[] = {
      {50 + slot * 0.5f, 0, 0},  // d = 0 counts as 1
      {50 + slot * 1.5f, 0, 0},   {50 + slot * 2.5f, 0, 5},
      {50 + slot * 60.5f, 1, 55},  // d 60: day (295 / 241) 1, record (60 - 48) * 5 - 5
      {479.9f, 4, 230},            // d 239: record (239 - 192) * 5 - 5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    touches.down(1, {c.x, 100});
    ASSERT_TRUE(showing(*view));
    const Item& item = days[c.day][c.record];
    EXPECT_EQ(view->noticeView->curTime, item.curMinute);
    EXPECT_FLOAT_EQ(view->noticeView->curP, item.curPrice);
    // The line snaps to the record: a finger at step 60.5 gets minute 625 of day 1, which stands
    // at step 48 + 11 = 59.
    EXPECT_FLOAT_EQ(view->noticeVLine->center().x, view->getXfromTime(item.curMinute, static_cast<int32_t>(c.day)));
    EXPECT_FLOAT_EQ(view->noticeHLine->center().y, view->getYfromPrice(item.curPrice));
    touches.up(1, {c.x, 100});
    // The hint box keeps the touched record after the finger lifts.
    EXPECT_EQ(view->noticeView->curTime, item.curMinute);
  }
  // Dragged far right, past the slots: the last record of the last day.
  touches.down(1, {470, 100});
  // Far beyond the axis d stops at 241, so the day is 1200 / 241 = 4 and the record (241 - 192) *
  // 5 - 5 = 240.
  touches.move(1, {900, 100});
  EXPECT_EQ(view->noticeView->curTime, days[4].back().curMinute);
  EXPECT_FLOAT_EQ(view->noticeVLine->center().x, view->getXfromTime(900, 4));
  touches.up(1, {900, 100});
}

TEST_F(FiveTimeLineTouchTest, ADayWithoutRecordsShowsNothing) {
  std::vector<Day> days = {tradingDay(20260310, 10), Day{}};
  auto view = add(chart(days, 2));
  const float slot = view->itemCenterDis;
  touches.down(1, {50 + slot * 1.5f, 100});
  const float x = view->noticeVLine->center().x;
  // There are 241 / 5 = 48 samples but only two days. The touch gives d = 48 and day 235 / 48 = 4,
  // which is limited to 1, the empty one; the cross-hair then stays where it was.
  touches.move(1, {479, 100});  // into the empty day's arithmetic
  EXPECT_FLOAT_EQ(view->noticeVLine->center().x, x);
  EXPECT_EQ(view->noticeView->curTime, days[0][0].curMinute);
  touches.up(1, {479, 100});
}

// No day has come yet: a touch shows no cross-hair and no hint box until
// the days come.
TEST_F(FiveTimeLineTouchTest, WithoutDaysATouchShowsNoHint) {
  auto view = add(chart({}, 2));
  touches.down(1, {200, 100});
  touches.move(1, {300, 100});
  EXPECT_TRUE(view->subviews().empty());
  touches.up(1, {300, 100});
  // Goes past the hiding delay to show that nothing was left waiting from the touch.
  clock->advance(3);
  EXPECT_TRUE(view->subviews().empty());

  // The same view must work once it has data, so the earlier touch may not have left it stuck.
  view->updateItems(fiveDays());
  touches.down(1, {200, 100});
  EXPECT_TRUE(showing(*view));
  touches.up(1, {200, 100});
}

TEST_F(FiveTimeLineTouchTest, TouchesHideLikeTheIntradayChartsAndLogNothing) {
  LogCapture log;
  auto view = add(chart(fiveDays(), 2));
  log.lines.clear();
  touches.down(1, {100, 100});
  touches.move(1, {120, 100});
  touches.up(1, {120, 100});
  // Just short of two seconds after the lift the cross-hair still stands; the next step takes the
  // clock to 2.1 and it is gone.
  clock->advance(1.9);
  EXPECT_TRUE(showing(*view));
  clock->advance(0.2);
  EXPECT_FALSE(showing(*view));
  touches.down(1, {100, 100});
  window->sendTouches(pf::TouchPhase::Cancelled, {{1, {100, 100}}});
  // A cancelled touch hides without the delay: one turn of the run loop is enough and the clock
  // does not move.
  pf::RunLoop::main().runOnce();
  EXPECT_FALSE(showing(*view));
  for (const std::string& line : log.lines) EXPECT_EQ(line.find("touches"), std::string::npos) << line;

  auto portrait = add(chart(fiveDays(), 1));
  touches.down(1, {100, 100});
  // Layout 1 has no hint box, so the touch adds no view.
  EXPECT_TRUE(portrait->subviews().empty());
  touches.up(1, {100, 100});
}

// Overrides both callbacks but answers only one, so an end sent regardless would show in the
// count.
struct OnlyBegins : FiveTimeLineSimpleChartDelegate {
  int begins = 0, ends = 0;
  bool answers(Callback c) const override { return c == Callback::BeginTouch; }
  void fiveTimeLineSimpleChartBeginTouch(FiveTimeLineSimpleChart&) override { ++begins; }
  void fiveTimeLineSimpleChartEndTouch(FiveTimeLineSimpleChart&) override { ++ends; }
};

TEST_F(FiveTimeLineTouchTest, TheDelegateGetsOnlyWhatItAnswers) {
  auto view = add(chart(fiveDays(), 2));
  // The chart keeps only a weak reference, so this pointer has to live through the touches.
  auto delegate = std::make_shared<OnlyBegins>();
  view->set_delegate(delegate);
  touches.down(1, {100, 100});
  touches.up(1, {100, 100});
  EXPECT_EQ(delegate->begins, 1);
  EXPECT_EQ(delegate->ends, 0);
}

}  // namespace five_time_line_simple_chart_test
