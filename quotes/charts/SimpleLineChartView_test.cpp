/*
 * Draws charts into a recording context and checks the recorded texts, strokes, colours and
 * positions. Every case uses a view of 320 × 248, so the plot spans x 50 to 287 and y 30 to 230,
 * and the literal coordinates below follow from that. draw makes one recording, scaleTexts
 * extracts the scale from it, and textOps and opsIn pick single operations by their text or by
 * kind and colour.
 */
#include "quotes/charts/SimpleLineChartView.h"

#include <gtest/gtest.h>

#include "quotes/charts/ChartTestSupport.h"

namespace simple_line_chart_view_test {

using chart_test::textOps;
using pf::Color;
using pf::DrawOp;
using pf::Rect;

// The expected colours of percentages above and below zero. They must equal what ColorHelper hands
// to a default configuration.
const Color kUp = *Color::fromHex("#FF0000");
const Color kDown = *Color::fromHex("#2AA459");

// Names the points in order from "d1", so a test can tell the first, middle and last names apart.
std::vector<SimpleLineChartItem> points(std::initializer_list<float> values) {
  std::vector<SimpleLineChartItem> items;
  int day = 1;
  for (float v : values) items.push_back({std::string(1, 'd').append(std::to_string(day++)), v});
  return items;
}

// Every drawing also passes the finite geometry check, which would expose a spacing divided by
// zero. Callers keep the returned pointer alive for as long as they use the reference taken from
// it.
std::unique_ptr<pf::RecordingContext> draw(SimpleLineChartView& chart) {
  auto ctx = std::make_unique<pf::RecordingContext>();
  chart.drawRect(*ctx, chart.bounds());
  chart_test::expectFiniteGeometry(*ctx);
  return ctx;
}

// The eleven scale texts, bottom to top, each with its colour; each is
// centred on its level and ends 2 points left of the plot.
std::vector<std::pair<std::string, Color>> scaleTexts(const SimpleLineChartView& chart,
                                                      const pf::RecordingContext& ctx) {
  std::vector<std::pair<std::string, Color>> out;
  for (const DrawOp* op : ctx.ofKind(DrawOp::Kind::Text)) {
    // Keeps only the scale texts. Point names are centred on x 50 or further right and so end past
    // 48, and the chart name starts at y 0. The top level is centred on y 30, so it passes the
    // limit of 20 as long as the text is no taller than 20.
    if (op->textRect.x() + op->textSize.width > 48.01f || op->textRect.y() < 20) continue;
    EXPECT_NEAR(op->textRect.x() + op->textSize.width, 48, 0.01) << op->text;
    out.emplace_back(op->text, op->color());
  }
  // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns
  // a value. A caller that indexes the result has to assert the size itself.
  EXPECT_EQ(out.size(), 11u);
  (void)chart;
  return out;
}

TEST(SimpleLineChartView, ScaleIsSymmetricAboutZeroAtLeastFifteenPercentWithSignColours) {
  SimpleLineChartView chart(Rect{0, 0, 320, 248}, points({0.02f, -0.08f, 0.05f}), "涨幅", "");
  // The largest magnitude, 0.08, is below the floor of 0.15, so the floor stands and the levels
  // are 0.03 apart.
  EXPECT_FLOAT_EQ(chart.maxValue(), 0.15f);
  EXPECT_FLOAT_EQ(chart.minValue(), -0.15f);
  auto ctxRec = draw(chart);
  auto& ctx = *ctxRec;
  const std::vector<std::pair<std::string, Color>> expected = {
      {"-15.00%", kDown}, {"-12.00%", kDown},        {"-9.00%", kDown}, {"-6.00%", kDown},
      {"-3.00%", kDown},  {"0.00%", Color::white()}, {"3.00%", kUp},    {"6.00%", kUp},
      {"9.00%", kUp},     {"12.00%", kUp},           {"15.00%", kUp}};
  EXPECT_EQ(scaleTexts(chart, ctx), expected);
  // -15 % on the bottom edge of the plot, 15 % on its top edge.
  EXPECT_NEAR(chart_test::textMidY(*textOps(ctx, "-15.00%").at(0)), 30 + 200, 0.01);
  EXPECT_NEAR(chart_test::textMidY(*textOps(ctx, "15.00%").at(0)), 30, 0.01);

  // A larger value on either side widens both ends alike.
  chart.updateItems(points({0.1f, -0.4f}));
  // Here -0.4 has the larger magnitude and sets the upper end as well, although the largest value
  // is only 0.1.
  EXPECT_FLOAT_EQ(chart.maxValue(), 0.4f);
  EXPECT_FLOAT_EQ(chart.minValue(), -0.4f);
  auto widerRec = draw(chart);
  auto& wider = *widerRec;
  EXPECT_EQ(textOps(wider, "40.00%").size(), 1u);
  EXPECT_EQ(textOps(wider, "-40.00%").size(), 1u);
  // Levels from -0.4 to 0.4 are 0.08 apart, so this is the one just below zero.
  EXPECT_EQ(textOps(wider, "-8.00%").size(), 1u);
}

TEST(SimpleLineChartView, WithoutNegativesTheScaleRunsFromZeroToOneInOneColour) {
  auto conf = std::make_shared<SimpleLineChartConf>();
  conf->showNag = false;
  SimpleLineChartView chart(Rect{0, 0, 320, 248}, points({0.2f, 0.6f}), "", "", conf);
  auto ctxRec = draw(chart);
  auto& ctx = *ctxRec;
  auto texts = scaleTexts(chart, ctx);
  ASSERT_EQ(texts.size(), 11u);
  EXPECT_EQ(texts.front().first, "0.00%");
  EXPECT_EQ(texts[5].first, "50.00%");
  EXPECT_EQ(texts.back().first, "100.00%");
  // Without showNag even the levels above zero keep the scale text colour, though they are
  // percentages.
  for (const auto& [text, color] : texts) EXPECT_EQ(color, Color::white()) << text;

  // Short numbers instead of percentages.
  conf->showNag = true;
  // The chart shares this object, so the edits reach it without setConf; updateItems then works
  // out the range anew with showNag on.
  conf->isPercent = false;
  chart.updateItems(points({20000, -5}));
  auto numbersRec = draw(chart);
  auto& numbers = *numbersRec;
  // The range is ±20000, as -5 has the smaller magnitude. The top text is shortened to units of
  // ten thousand, while the bottom one is written out in full.
  EXPECT_EQ(textOps(numbers, "2.00万").size(), 1u);
  EXPECT_EQ(textOps(numbers, "-20000.00").size(), 1u);
}

TEST(SimpleLineChartView, PointsSpreadFromTheLeftEdgeToTheRightEdgeWithNamesAtBothEnds) {
  // 320 wide: a plot of 237 from x = 50.
  SimpleLineChartView chart(Rect{0, 0, 320, 248}, points({0.02f, -0.08f, 0.05f}), "", "");
  auto ctxRec = draw(chart);
  auto& ctx = *ctxRec;
  // The frame and grid are stroked in another colour, so yellow selects the main line alone.
  auto lines = chart_test::opsIn(ctx, DrawOp::Kind::Stroke, Color::yellow());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FLOAT_EQ(lines[0]->state.lineWidth, 1.5f);
  auto v = lines[0]->path.vertices();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_FLOAT_EQ(v[0].x, 50);
  // The middle of three points: 50 + 237 / 2.
  EXPECT_FLOAT_EQ(v[1].x, 168.5f);
  EXPECT_FLOAT_EQ(v[2].x, 287);
  EXPECT_FLOAT_EQ(v[1].y, chart.getYfromValue(-0.08f));
  // Worked out from the plot's numbers instead of getYfromValue, so an error in that method can't
  // hide itself: -0.08 is 0.07 above the bottom of a range of 0.3.
  EXPECT_NEAR(v[1].y, 230 - 200 * (0.07 / 0.3), 0.01);

  // The first name centred under the left edge, the last under the right.
  auto first = textOps(ctx, "d1"), last = textOps(ctx, "d3");
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_NEAR(first[0]->textRect.x() + first[0]->textSize.width / 2, 50, 0.01);
  EXPECT_NEAR(last[0]->textRect.x() + last[0]->textSize.width / 2, 287, 0.01);
  // Names begin 3 points below the plot's bottom edge at 230.
  EXPECT_FLOAT_EQ(first[0]->textRect.y(), 233);
  EXPECT_TRUE(textOps(ctx, "d2").empty());
}

// One point has no spacing (width ÷ 0), none a negative one: neither draws
// a line or names, and everything stays finite.
TEST(SimpleLineChartView, OneOrNoPointDrawsTheScaleOnly) {
  for (auto items : {points({0.05f}), points({})}) {
    SimpleLineChartView chart(Rect{0, 0, 320, 248}, items, "名", "");
    auto ctxRec = draw(chart);
    auto& ctx = *ctxRec;
    EXPECT_TRUE(chart_test::opsIn(ctx, DrawOp::Kind::Stroke, Color::yellow()).empty());
    // With the single point "d1" exists but isn't drawn, since names need two points just as the
    // line does.
    EXPECT_TRUE(textOps(ctx, "d1").empty());
    // The floor of ±0.15 gives a full scale even with no values at all.
    EXPECT_EQ(textOps(ctx, "15.00%").size(), 1u);
  }
  // The plain view is the same empty chart of the default configuration.
  auto plain = std::make_shared<SimpleLineChartView>(Rect{0, 0, 320, 248});
  ASSERT_TRUE(plain->conf());
  EXPECT_EQ(plain->backgroundColor(), Color::black());
  auto ctxRec = draw(*plain);
  auto& ctx = *ctxRec;
  EXPECT_EQ(textOps(ctx, "-15.00%").size(), 1u);
}

TEST(SimpleLineChartView, NameTopLeftAndTheKeyEndsWhereTheMarkBegins) {
  SimpleLineChartView chart(Rect{0, 0, 320, 248}, points({0.01f, 0.02f}), "近20日涨幅", "8.50%");
  chart.setChartMarkKey("最新:");
  auto ctxRec = draw(chart);
  auto& ctx = *ctxRec;
  auto name = textOps(ctx, "近20日涨幅"), mark = textOps(ctx, "8.50%"), key = textOps(ctx, "最新:");
  ASSERT_EQ(name.size(), 1u);
  ASSERT_EQ(mark.size(), 1u);
  ASSERT_EQ(key.size(), 1u);
  EXPECT_EQ(name[0]->textRect.origin, (pf::Point{0, 0}));
  EXPECT_EQ(name[0]->font, pf::Font::boldSystemFont(12));
  EXPECT_EQ(mark[0]->color(), Color::yellow());
  // The right edge of the plot, 50 + 237, not that of the view.
  EXPECT_FLOAT_EQ(mark[0]->textRect.x() + mark[0]->textSize.width, 287);
  EXPECT_FLOAT_EQ(key[0]->textRect.x() + key[0]->textSize.width, mark[0]->textRect.x());
  EXPECT_EQ(key[0]->color(), Color::white());
  EXPECT_FLOAT_EQ(key[0]->textRect.y(), 5);
}

}  // namespace simple_line_chart_view_test
