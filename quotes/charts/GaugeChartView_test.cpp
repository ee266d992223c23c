/*
 * Checks the gauge by drawing it into a recording context and examining the recorded fills,
 * strokes and texts, without comparing pixels. Most cases use a 300 by 220 frame, whose radius of
 * 120 and centre of (150, 150) underlie the expected numbers. The touch test instead puts the
 * gauge in a window and injects fingers, so events take the route through the window to the
 * delegate. The overlay view is drawn directly, before and after it receives a radius.
 */
#include "quotes/charts/GaugeChartView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/foundation/Clock.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "quotes/charts/ChartTestSupport.h"

namespace gauge_chart_view_test {

using chart_test::textOps;
using pf::Color;
using pf::DrawOp;
using pf::Rect;

constexpr float kPi = std::numbers::pi_v<float>;

// Calls drawRect directly, so no window is needed. Drawing also computes radius and centre, which
// is why tests read those only afterwards.
std::unique_ptr<pf::RecordingContext> draw(GaugeChartView& gauge) {
  auto ctx = std::make_unique<pf::RecordingContext>();
  gauge.drawRect(*ctx, gauge.bounds());
  chart_test::expectFiniteGeometry(*ctx);
  return ctx;
}

// The fill whose path starts with an arc from the left end: the sector.
const DrawOp* sector(const pf::RecordingContext& ctx) {
  for (const DrawOp* op : ctx.ofKind(DrawOp::Kind::Fill)) {
    const auto& e = op->path.elements();
    // The disc and hub paths close straight after their arc; only the sector has a line to the
    // centre as its second element.
    if (e.size() >= 2 && e[0].type == pf::Path::ElementType::Arc && e[1].type == pf::Path::ElementType::LineTo)
      return op;
  }
  return nullptr;
}

TEST(GaugeChartView, TheSectorAndValueTakeTheColourOfTheFractionsRange) {
  struct Case {
    float perc;
    Color color;
  };
  // Each limit is paired with a value just below it, which pins the limit itself to the upper
  // range. 1.2 shows that a fraction beyond 1 keeps the high colour and is printed unclamped, as
  // 120.0%.
  const Case cases[] = {
      {0, Color::rgb255(48, 176, 245)},     {0.29f, Color::rgb255(48, 176, 245)}, {0.3f, Color::rgb255(255, 166, 66)},
      {0.69f, Color::rgb255(255, 166, 66)}, {0.7f, Color::rgb255(255, 0, 0)},     {1.2f, Color::rgb255(255, 0, 0)},
  };
  GaugeChartView gauge(Rect{0, 0, 300, 220}, "仓位", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perc);
    gauge.updateCurPercent(c.perc);
    auto ctxRec = draw(gauge);
    auto& ctx = *ctxRec;
    const DrawOp* s = sector(ctx);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->color(), c.color);
    char value[32];
    // Built with the same format and the same float product as the gauge uses, leading space
    // included, so rounding cannot make the texts differ.
    std::snprintf(value, sizeof value, " %.1f%%", c.perc * 100);
    auto texts = textOps(ctx, value);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->color(), c.color);
  }
}

TEST(GaugeChartView, HalfDiscSpansTheWidthLessThirtyEachSideWithTheScaleAlongTheRim) {
  GaugeChartView gauge(Rect{0, 0, 300, 220}, "仓位", nullptr);
  gauge.updateCurPercent(0.5f);
  auto ctxRec = draw(gauge);
  auto& ctx = *ctxRec;
  // 300 less 60, halved, is 120; adding the 30 margin puts the centre at 150 on both axes.
  EXPECT_FLOAT_EQ(gauge.radius(), 120);
  EXPECT_EQ(gauge.zeroPoint(), (pf::Point{150, 150}));

  // The dark half disc first, from the left end over the top.
  const DrawOp& disc = *ctx.ofKind(DrawOp::Kind::Fill).at(0);
  EXPECT_EQ(disc.color(), Color::rgb255(34, 34, 34));
  const auto& arc = disc.path.elements().at(0);
  EXPECT_FLOAT_EQ(arc.radius, 120);
  EXPECT_FLOAT_EQ(arc.startAngle, kPi);
  EXPECT_FLOAT_EQ(arc.endAngle, 2 * kPi);

  // 0.5 fills the left quarter circle up to the top.
  const DrawOp* s = sector(ctx);
  ASSERT_TRUE(s);
  EXPECT_FLOAT_EQ(s->path.elements()[0].endAngle, 1.5f * kPi);
  // A quarter circle left of and above the centre: from 150 - 120 = 30 up to 150 on both axes.
  const Rect box = s->path.boundingBox();
  EXPECT_NEAR(box.minX(), 30, 0.01);
  EXPECT_NEAR(box.maxX(), 150, 0.01);
  EXPECT_NEAR(box.minY(), 30, 0.01);
  EXPECT_NEAR(box.maxY(), 150, 0.01);
  EXPECT_EQ(textOps(ctx, " 50.0%").size(), 1u);

  // Outside texts 20..80 (none for 100) 20 points beyond the rim, turned by
  // the fraction; rim texts of the range limits.
  struct Mark {
    const char* text;
    float perc;
    float distance;
  };
  // Distance 140 is the radius plus the 20 point offset of the outside texts; 120 is the rim
  // itself, where the limit texts sit.
  for (const Mark& m : {Mark{"20", 0.2f, 140}, Mark{"40", 0.4f, 140}, Mark{"60", 0.6f, 140}, Mark{"80", 0.8f, 140},
                        Mark{"30", 0.3f, 120}, Mark{"70", 0.7f, 120}}) {
    SCOPED_TRACE(m.text);
    auto texts = textOps(ctx, m.text);
    ASSERT_EQ(texts.size(), 1u);
    const pf::AffineTransform& t = texts[0]->state.ctm;
    // The text is drawn at the origin of a moved and turned system, so its position in the view
    // appears only after applying the recorded transform. For 20 that is about (36.7, 67.7).
    const pf::Point at = t.apply(texts[0]->textRect.origin);
    EXPECT_NEAR(at.x, 150 - m.distance * std::cos(m.perc * kPi), 0.01);
    EXPECT_NEAR(at.y, 150 - m.distance * std::sin(m.perc * kPi), 0.01);
    const float angle = m.perc * kPi - kPi / 2;
    EXPECT_NEAR(t.a, std::cos(angle), 1e-4);
    EXPECT_NEAR(t.b, std::sin(angle), 1e-4);
  }
  EXPECT_TRUE(textOps(ctx, "100").empty());

  // Five ticks, from the rim in to 0.95 of the radius, drawn upright.
  int ticks = 0;
  for (const DrawOp* op : ctx.ofKind(DrawOp::Kind::Stroke)) {
    auto v = op->path.vertices();
    // Each tick is stroked as its own two-point path, while both dividers share one stroke, so
    // this check leaves the dividers out.
    if (v.size() != 2) continue;
    const float r0 = std::hypot(v[0].x - 150, v[0].y - 150), r1 = std::hypot(v[1].x - 150, v[1].y - 150);
    // 114 is 0.95 * 120. The fifth tick is the one at 1.0, which has no text.
    if (std::fabs(r0 - 120) < 0.01f && std::fabs(r1 - 114) < 0.01f) ++ticks;
  }
  EXPECT_EQ(ticks, 5);

  // The hub over the centre in the background colour, last.
  const DrawOp& hub = *ctx.ofKind(DrawOp::Kind::Fill).back();
  // No touch has occurred, so the view still has the configuration's default background.
  EXPECT_EQ(hub.color(), Color::rgb255(68, 68, 68));
  // A third of the radius of 120.
  EXPECT_FLOAT_EQ(hub.path.elements().at(0).radius, 40);
}

struct Taps : GaugeChartDelegate {
  std::vector<nlohmann::json> got;
  void gaugeChartDidClick(const nlohmann::json& userData) override { got.push_back(userData); }
};

TEST(GaugeChartView, TouchesLightTheBackgroundAndATouchEndingInsideReportsTheCallerData) {
  auto clock = pf::installManualClock(100);
  auto window = std::make_shared<pf::Window>();
  window->makeKeyAndVisible();
  auto gauge = std::make_shared<GaugeChartView>(Rect{0, 0, 300, 220}, "仓位", nullptr);
  // The gauge sits at the window's origin, so the injected positions equal the gauge's own
  // coordinates.
  window->addSubview(gauge);
  auto taps = std::make_shared<Taps>();
  gauge->setDelegate(taps);
  gauge->setUserData({{"code", "600000"}});
  pf::TouchInjector fingers(window);

  fingers.down(1, {100, 100});
  EXPECT_EQ(gauge->backgroundColor(), Color::white(1, 0.4f));
  // The finger lifts at a different point from where it landed; only the end position decides
  // whether the tap counts.
  fingers.up(1, {120, 110});
  EXPECT_EQ(gauge->backgroundColor(), Color::rgb255(68, 68, 68));
  ASSERT_EQ(taps->got.size(), 1u);
  EXPECT_EQ(taps->got[0]["code"], "600000");

  // Ending on the edge restores the background and sends nothing.
  fingers.down(1, {100, 100});
  // x = 0 fails the strict comparison with the left edge, so the count stays at one from the first
  // tap.
  fingers.up(1, {0, 100});
  EXPECT_EQ(gauge->backgroundColor(), Color::rgb255(68, 68, 68));
  EXPECT_EQ(taps->got.size(), 1u);

  // A delegate that is gone gets nothing.
  taps.reset();
  fingers.tap({100, 100});
}

TEST(GaugeChartNoticeView, DrawsAHalfDiscOfTranslucentWhiteOnlyWithARadius) {
  GaugeChartNoticeView notice(Rect{0, 0, 300, 200});
  // Drawn before any radius is set, the overlay must record no operation at all, not even a state
  // save.
  pf::RecordingContext none;
  notice.drawRect(none, notice.bounds());
  EXPECT_TRUE(none.ops().empty());
  notice.drawShadowPoint({150, 150}, 120);
  pf::RecordingContext ctx;
  notice.drawRect(ctx, notice.bounds());
  auto fills = ctx.ofKind(DrawOp::Kind::Fill);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0]->color(), Color::white(1, 0.4f));
  const Rect box = fills[0]->path.boundingBox();
  // The box runs from 150 - 120 = 30 to 150 + 120 = 270 across, and from 30 down to the flat side
  // at the centre's y of 150.
  EXPECT_NEAR(box.minX(), 30, 0.01);
  EXPECT_NEAR(box.minY(), 30, 0.01);
  EXPECT_NEAR(box.maxX(), 270, 0.01);
  EXPECT_NEAR(box.maxY(), 150, 0.01);
}

}  // namespace gauge_chart_view_test
