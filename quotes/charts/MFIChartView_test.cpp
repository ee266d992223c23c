/*
 * Checks the chart's geometry and touch notice by recording what it draws and comparing with
 * hand-worked numbers. Most cases use a 320 by 300 frame, which gives a plot from x 10 to 310 and
 * y 50 to 200. The drawing cases call the chart directly, while the touch case places it in a
 * window and injects finger events.
 */
#include "quotes/charts/MFIChartView.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "quotes/charts/ChartTestSupport.h"

namespace mfi_chart_view_test {

using chart_test::textOps;
using pf::Color;
using pf::DrawOp;
using pf::Rect;

const Color kIn = Color::rgb255(206, 51, 23);
const Color kOut = Color::rgb255(63, 163, 52);

// Dates number the items from 0 by the size of the list so far, so the first is 03-10 and the
// third 03-12.
std::vector<MFIChartItem> days(std::initializer_list<float> values) {
  std::vector<MFIChartItem> items;
  for (float v : values) items.push_back({v, "03-1" + std::to_string(items.size())});
  return items;
}

// Each drawing is also checked for finite geometry, which would expose a division by zero in the
// layout. The recording is returned whole because the operations read from it belong to it.
std::unique_ptr<pf::RecordingContext> draw(MFIChartView& chart) {
  auto ctx = std::make_unique<pf::RecordingContext>();
  chart.drawRect(*ctx, chart.bounds());
  chart_test::expectFiniteGeometry(*ctx);
  return ctx;
}

// Bars are recognised by their fill in one of the two flow colours. The rectangles are copied out,
// so the result may outlive the recording.
std::vector<Rect> bars(const pf::RecordingContext& ctx) {
  std::vector<Rect> out;
  for (const DrawOp* op : ctx.ofKind(DrawOp::Kind::Fill))
    if (op->color() == kIn || op->color() == kOut) out.push_back(op->bounds());
  return out;
}

TEST(MFIChartView, ZeroLineDividesThePlotByTheExtremesAndBarsUseNineTenthsOfIt) {
  MFIChartView chart(Rect{0, 0, 320, 300}, days({30, -10, 20, 5, -2}));
  // The extremes 30 and -10 span 40, so the line is at 50 + 150 * 30 / 40 = 162.5. Five items make
  // six gaps of 300 / 6 = 50, and a bar takes three quarters of one.
  EXPECT_FLOAT_EQ(chart.pointZero().y, 162.5f);
  EXPECT_FLOAT_EQ(chart.itemCenterDistance(), 50);
  EXPECT_FLOAT_EQ(chart.itemWidth(), 37.5f);
  auto ctxRec = draw(chart);
  auto& ctx = *ctxRec;

  auto zero = chart_test::opsIn(ctx, DrawOp::Kind::Stroke, Color::rgb255(40, 40, 40));
  ASSERT_EQ(zero.size(), 1u);
  EXPECT_EQ(zero[0]->path.vertices(), (std::vector<pf::Point>{{10, 162.5f}, {310, 162.5f}}));

  auto b = bars(ctx);
  ASSERT_EQ(b.size(), 5u);
  for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(b[k].midX(), 10 + 50 * (k + 1)) << k;
  // Nine tenths of 150 is 135 for a span of 40, so 30 is 101.25 high and its top is 162.5 - 101.25
  // = 61.25.
  EXPECT_FLOAT_EQ(b[0].minY(), 61.25f);
  EXPECT_FLOAT_EQ(b[0].height(), 101.25f);
  EXPECT_FLOAT_EQ(b[1].minY(), 162.5f);
  EXPECT_FLOAT_EQ(b[1].height(), 33.75f);
  EXPECT_EQ(ctx.ofKind(DrawOp::Kind::Fill)[1]->color(), kOut);

  // Value texts: an inflow's one text height under the zero line, an
  // outflow's standing on it, each from its bar's left edge.
  const DrawOp& in = *textOps(ctx, "30.0").at(0);
  const DrawOp& out = *textOps(ctx, "-10.0").at(0);
  // The first bar is centred at 60 and 37.5 wide, so the text starts 18.75 to the left of the
  // centre.
  EXPECT_FLOAT_EQ(in.textRect.x(), 60 - 18.75f);
  EXPECT_FLOAT_EQ(in.textRect.width(), 80);
  EXPECT_FLOAT_EQ(in.textRect.y(), 162.5f + in.textSize.height);
  EXPECT_FLOAT_EQ(out.textRect.y(), 162.5f - out.textSize.height);
  EXPECT_EQ(in.color(), kIn);
  EXPECT_EQ(out.color(), kOut);

  // Dates under the plot, title, unit and legend.
  const DrawOp& date = *textOps(ctx, "03-12").at(0);
  // The third item's centre is 10 + 3 * 50 = 160.
  EXPECT_NEAR(date.textRect.x() + date.textSize.width / 2, 160, 0.01);
  EXPECT_FLOAT_EQ(date.textRect.y(), 200 + 2 * date.textSize.height);
  for (const char* text : {"最近5日主力增减仓", "单位(万元)", "●  资金流入", "●  资金流出"})
    EXPECT_EQ(textOps(ctx, text).size(), 1u) << text;
  EXPECT_EQ(textOps(ctx, "●  资金流入")[0]->color(), kIn);
  EXPECT_FLOAT_EQ(textOps(ctx, "●  资金流出")[0]->textRect.x(), 160);
}

// The value scale step (no drawing of the chart calls it): "%d" ending 5
// left of the plot's origin with a dashed line across at the value's height.
TEST(MFIChartView, AValueScaleMarksItsHeightAcrossThePlot) {
  // Two items keep the same extremes as the larger case, so the zero line is again at 162.5.
  MFIChartView chart(Rect{0, 0, 320, 300}, days({30, -10}));
  pf::RecordingContext ctx;
  chart.drawValueScale(20.6f, ctx);
  auto text = textOps(ctx, "20");
  ASSERT_EQ(text.size(), 1u);
  // The plot starts at x 10 and the text ends 5 before it.
  EXPECT_FLOAT_EQ(text[0]->textRect.x() + text[0]->textSize.width, 5);
  auto lines = ctx.ofKind(DrawOp::Kind::Stroke);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FALSE(lines[0]->state.dashLengths.empty());
  const float y = chart.getYfromValue(20.6f);
  // The height follows 20.6 although the text says 20.
  EXPECT_NEAR(y, 162.5f - 20.6f * 135 / 40, 0.01);
  EXPECT_EQ(lines[0]->path.vertices(), (std::vector<pf::Point>{{10, y}, {310, y}}));
}

TEST(MFIChartView, OneSidedValuesPutTheZeroLineOnAnEdge) {
  MFIChartView up(Rect{0, 0, 320, 300}, days({10, 40, 5}));
  // Without an outflow the lower extreme stays 0, so the line falls on the plot's bottom edge, 50
  // + 150. In the opposite case below it is on the top edge.
  EXPECT_FLOAT_EQ(up.pointZero().y, 200);
  for (const Rect& r : bars(*draw(up))) EXPECT_FLOAT_EQ(r.maxY(), 200);

  MFIChartView down(Rect{0, 0, 320, 300}, days({-10, -40, -5}));
  EXPECT_FLOAT_EQ(down.pointZero().y, 50);
  auto b = bars(*draw(down));
  ASSERT_EQ(b.size(), 3u);
  for (const Rect& r : b) EXPECT_FLOAT_EQ(r.minY(), 50);
  EXPECT_FLOAT_EQ(b[1].height(), 135);  // the largest outflow: nine tenths of 150
}

// No values, or only zeros, span nothing (0 / 0): texts only, all finite.
TEST(MFIChartView, ValuesSpanningNothingDrawTextsOnly) {
  for (auto items : {days({}), days({0, 0, 0})}) {
    MFIChartView chart(Rect{0, 0, 320, 300}, items);
    auto ctxRec = draw(chart);
    auto& ctx = *ctxRec;
    EXPECT_TRUE(bars(ctx).empty());
    EXPECT_TRUE(chart_test::opsIn(ctx, DrawOp::Kind::Stroke, Color::rgb255(40, 40, 40)).empty());
    EXPECT_EQ(textOps(ctx, "最近5日主力增减仓").size(), 1u);
    // Zeros still get one amount text each, though they have no bar; the empty list gets none.
    EXPECT_EQ(textOps(ctx, "0.0").size(), items.size());
  }
}

TEST(MFIChartView, AFingerShowsTheDaysDateAndWholeAmountAboveItWithAMarker) {
  auto clock = pf::installManualClock(100);
  auto window = std::make_shared<pf::Window>();
  window->makeKeyAndVisible();
  auto items = days({12.7f, -10, 20, 5, -2.5f});
  auto chart = std::make_shared<MFIChartView>(Rect{0, 0, 320, 300}, items);
  window->addSubview(chart);
  pf::TouchInjector fingers(window);
  auto& label = *chart->noticeNum();

  // Over the first bar's left half: the first record.
  fingers.down(1, {45, 150});
  ASSERT_TRUE(label.superview());
  ASSERT_TRUE(chart->noticeLine()->superview());
  EXPECT_EQ(label.text(), "03-10:12");
  EXPECT_EQ(label.textColor(), Color::rgb255(0, 121, 206));
  EXPECT_FLOAT_EQ(label.frame().maxX(), 45);
  EXPECT_FLOAT_EQ(label.frame().maxY(), 110);
  EXPECT_EQ(chart->noticeLine()->center(), (pf::Point{60, 150}));

  // Over the second bar's right half (n = 2): the second record, in blue.
  fingers.move(1, {115, 150});
  EXPECT_EQ(label.text(), "03-11:-10");
  EXPECT_EQ(label.textColor(), Color::blue());
  EXPECT_EQ(chart->noticeLine()->center(), (pf::Point{110, 150}));

  // Left of the plot and beyond it: nothing changes.
  fingers.move(1, {10, 150});
  fingers.move(1, {311, 150});
  EXPECT_EQ(label.text(), "03-11:-10");

  fingers.up(1, {115, 150});
  EXPECT_FALSE(label.superview());
  EXPECT_FALSE(chart->noticeLine()->superview());
}

}  // namespace mfi_chart_view_test
