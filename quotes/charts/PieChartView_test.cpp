#include "quotes/charts/PieChartView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/foundation/Clock.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "quotes/charts/ChartTestSupport.h"

namespace pie_chart_view_test {

using chart_test::textOps;
using pf::Color;
using pf::DrawOp;
using pf::Rect;

constexpr float kPi = std::numbers::pi_v<float>;

std::unique_ptr<pf::RecordingContext> draw(PieChartView& pie) {
  auto ctx = std::make_unique<pf::RecordingContext>();
  pie.drawRect(*ctx, pie.bounds());
  chart_test::expectFiniteGeometry(*ctx);
  return ctx;
}

// The slice wedges: filled and outlined in black, starting at the centre
// with an arc of the radius.
std::vector<const DrawOp*> wedges(const pf::RecordingContext& ctx, const PieChartView& pie) {
  std::vector<const DrawOp*> out;
  for (const DrawOp* op : ctx.ofKind(DrawOp::Kind::FillStroke)) {
    const auto& e = op->path.elements();
    if (e.size() >= 2 && e[0].type == pf::Path::ElementType::MoveTo && e[1].type == pf::Path::ElementType::Arc &&
        e[1].radius == pie.radius())
      out.push_back(op);
  }
  return out;
}

std::vector<PieChartItem> slices(std::initializer_list<float> values) {
  std::vector<PieChartItem> items;
  for (float v : values) items.push_back({std::string(1, 's').append(std::to_string(items.size())), v, std::nullopt});
  return items;
}

TEST(PieChartView, RadiusComesFromTheNarrowerSideLessItsMargins) {
  struct Case {
    Rect frame;
    float radius;
    pf::Point centre;
  };
  for (const Case& c : {Case{{0, 0, 320, 400}, 80, {160, 200}}, Case{{0, 0, 400, 200}, 55, {200, 100}}}) {
    PieChartView pie(c.frame, nullptr, "");
    draw(pie);
    EXPECT_FLOAT_EQ(pie.radius(), c.radius);
    EXPECT_EQ(pie.pointZero(), c.centre);
  }
}

TEST(PieChartView, SlicesRunCounterClockwiseFromThreeOClockWithTheirShares) {
  auto pie = std::make_shared<PieChartView>(Rect{0, 0, 320, 400}, nullptr, "资金流向");
  pie->updateItems(slices({30, 10}));
  auto ctxRec = draw(*pie);
  auto& ctx = *ctxRec;
  auto w = wedges(ctx, *pie);
  ASSERT_EQ(w.size(), 2u);
  const auto& first = w[0]->path.elements()[1];
  EXPECT_FLOAT_EQ(first.startAngle, 0);
  EXPECT_FLOAT_EQ(first.endAngle, -1.5f * kPi);
  EXPECT_TRUE(first.clockwise);  // decreasing angles: counter-clockwise on screen
  const auto& second = w[1]->path.elements()[1];
  EXPECT_FLOAT_EQ(second.startAngle, -1.5f * kPi);
  EXPECT_FLOAT_EQ(second.endAngle, -2 * kPi);
  // Slices without colour took the palette's by index, and keep them.
  EXPECT_EQ(w[0]->state.fillColor, Color::white());
  EXPECT_EQ(w[1]->state.fillColor, Color::rgb255(113, 45, 125));
  EXPECT_EQ(pie->items()[1].itemColor, Color::rgb255(113, 45, 125));
  EXPECT_EQ(w[0]->state.strokeColor, Color::black());

  auto p75 = textOps(ctx, "75.0%"), p25 = textOps(ctx, "25.0%");
  ASSERT_EQ(p75.size(), 1u);
  ASSERT_EQ(p25.size(), 1u);
  EXPECT_EQ(p75[0]->color(), Color::white());
  // The first slice's middle points up-left (above the centre): its share
  // stands above its anchor, the name above the share, both ending at the
  // anchor. The second's middle points down-right: share below the anchor.
  const float d = 1.15f * 80 + 10;
  const pf::Point a1{160 + d * std::cos(-0.75f * kPi), 200 + d * std::sin(-0.75f * kPi)};
  const pf::Point a2{160 + d * std::cos(-1.75f * kPi), 200 + d * std::sin(-1.75f * kPi)};
  EXPECT_NEAR(p75[0]->textRect.y() + p75[0]->textSize.height, a1.y, 0.01);
  auto n0 = textOps(ctx, "s0");
  ASSERT_EQ(n0.size(), 1u);
  EXPECT_NEAR(n0[0]->textRect.y() + n0[0]->textSize.height, p75[0]->textRect.y(), 0.01);
  EXPECT_NEAR(p25[0]->textRect.x(), a2.x, 0.01);
  EXPECT_NEAR(p25[0]->textRect.y(), a2.y, 0.01);
}

TEST(PieChartView, LabelBoxesAreTheRoomToTheEdgeUpToEighty) {
  // One slice: its middle points to 9 o'clock; the anchor lies 50 from the
  // left edge (radius 140, anchor 1.15 × 140 + 10 = 171 left of 221).
  PieChartView narrow(Rect{0, 0, 442, 370}, nullptr, "");
  narrow.updateItems(slices({5}));
  auto ctxRec = draw(narrow);
  auto& ctx = *ctxRec;
  ASSERT_FLOAT_EQ(narrow.radius(), 140);
  auto share = textOps(ctx, "100.0%");
  ASSERT_EQ(share.size(), 1u);
  EXPECT_NEAR(share[0]->textRect.width(), 50, 0.01);
  EXPECT_NEAR(share[0]->textRect.x() + share[0]->textSize.width, 50, 0.01);

  // In 320 × 400 both anchors of 30 and 10 lie about 88 from their edges.
  PieChartView wide(Rect{0, 0, 320, 400}, nullptr, "");
  wide.updateItems(slices({30, 10}));
  auto wctxRec = draw(wide);
  auto& wctx = *wctxRec;
  for (const char* text : {"75.0%", "25.0%", "s0", "s1"})
    EXPECT_FLOAT_EQ(textOps(wctx, text).at(0)->textRect.width(), 80);
}

TEST(PieChartView, AClearSliceStaysClearAndAnUnsetOneTakesThePalette) {
  PieChartView pie(Rect{0, 0, 320, 400}, nullptr, "");
  std::vector<PieChartItem> items{{"流入", 3}, {"流出", 1}};  // both clear, as made
  pie.updateItems(items);
  auto ctxRec = draw(pie);
  auto& ctx = *ctxRec;
  auto w = wedges(ctx, pie);
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[1]->state.fillColor, Color::clear());
  EXPECT_EQ(w[1]->state.strokeColor, Color::black());
  pie.items()[1].itemColor.reset();
  auto againRec = draw(pie);
  auto& again = *againRec;
  EXPECT_EQ(wedges(again, pie).at(1)->state.fillColor, Color::rgb255(113, 45, 125));
  EXPECT_EQ(wedges(again, pie).at(0)->state.fillColor, Color::clear());
}

// Slices summing to 0 have no shares: the disc, rings, centre texts and
// name only, all finite.
TEST(PieChartView, SlicesSummingToZeroDrawNoSlicesOrLabels) {
  for (auto items : {slices({0, 0}), slices({})}) {
    PieChartView pie(Rect{0, 0, 320, 400}, nullptr, "资金");
    pie.updateItems(items);
    auto ctxRec = draw(pie);
    auto& ctx = *ctxRec;
    EXPECT_TRUE(wedges(ctx, pie).empty());
    EXPECT_TRUE(textOps(ctx, "s0").empty());
    for (const char* text : {"今日资金", "Capital Flows", "资金"}) EXPECT_EQ(textOps(ctx, text).size(), 1u) << text;
    // "今日资金" stands on the centre, "Capital Flows" hangs from it.
    const DrawOp& today = *textOps(ctx, "今日资金")[0];
    EXPECT_NEAR(today.textRect.y() + today.textSize.height, 200, 0.01);
    EXPECT_NEAR(today.textRect.x() + today.textSize.width / 2, 160, 0.01);
    EXPECT_FLOAT_EQ(textOps(ctx, "Capital Flows")[0]->textRect.y(), 200);
    // The outer ring twice: before the slices and over the labels.
    EXPECT_EQ(chart_test::opsIn(ctx, DrawOp::Kind::Stroke, Color::rgb255(44, 47, 48)).size(), 2u);
  }
}

struct Taps : PieChartDelegate {
  std::vector<nlohmann::json> got;
  void pieChartViewDidClick(const nlohmann::json& userData) override { got.push_back(userData); }
};

TEST(PieChartView, ATouchEndingStrictlyInsideReportsTheCallerData) {
  auto clock = pf::installManualClock(100);
  auto window = std::make_shared<pf::Window>();
  window->makeKeyAndVisible();
  auto pie = std::make_shared<PieChartView>(Rect{0, 0, 320, 400}, nullptr, "");
  window->addSubview(pie);
  auto taps = std::make_shared<Taps>();
  pie->setDelegate(taps);
  pie->setUserData({{"id", 7}});
  pf::TouchInjector fingers(window);
  fingers.down(1, {100, 100});
  EXPECT_TRUE(taps->got.empty());
  fingers.up(1, {0, 100});
  EXPECT_TRUE(taps->got.empty());
  fingers.tap({160, 200});
  ASSERT_EQ(taps->got.size(), 1u);
  EXPECT_EQ(taps->got[0]["id"], 7);
}

}  // namespace pie_chart_view_test
