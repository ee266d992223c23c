/*
 * Checks the chart by its recorded drawing operations and by simulated fingers. The fixture puts a
 * chart in a window at the origin, so window and chart coordinates agree, and a recording delegate
 * logs what the chart reports. Drawing tests call drawRect on a recording context and compare
 * colours, vertices and texts with numbers worked out from the frame; touch tests go through the
 * injector. The last test covers the hint box on its own.
 */
#include "quotes/charts/KLineChartView.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "quotes/charts/ChartTestSupport.h"

namespace k_line_chart_view_test {

using chart_test::textOps;
using pf::Color;
using pf::DrawOp;
using pf::Rect;

// 250 × 270: a plot of 200 × 200 from (40, 35); the price pane ends at
// y = 185, the volume pane at 235.
const Rect kFrame{0, 0, 250, 270};

// Even bars rise by 0.2 and odd ones fall by 0.2. Bar 0 opens at 10 and closes at 10.2, with a
// high of 10.3 and a low of 9.9; volumes are 10,000, 20,000 and so on. Dates start at the 10th, so
// the day has two digits and stays in March up to 22 bars.
std::vector<KLineItem> bars(int count) {
  std::vector<KLineItem> items;
  for (int i = 0; i < count; ++i) {
    const float base = 10 + 0.1f * static_cast<float>(i % 7);
    const bool up = i % 2 == 0;
    items.push_back(KLineItem::initWithD("2026-03-" + std::to_string(10 + i), up ? base : base + 0.2f,
                                         up ? base + 0.2f : base, base + 0.3f, base - 0.1f,
                                         10000 * static_cast<float>(i + 1), base, base + 0.05f, base + 0.1f));
  }
  return items;
}

// Keeps the calls in one log, so that a test can check their order as well as their number.
struct Recorder : KLineChartDeletate {
  std::vector<std::string> log;
  void kLineChartChooseType(int type) override { log.push_back("type " + std::to_string(type)); }
  void doScaleToLarger() override { log.push_back("larger"); }
  void doScaleToSmaller() override { log.push_back("smaller"); }
  void kLineChartBeginTouch(KLineChartView&) override { log.push_back("begin"); }
  void kLineChartEndTouch(KLineChartView&) override { log.push_back("end"); }
};

// Only the required calls: the touches are not sent.
struct Required : KLineChartDeletate {
  int calls = 0;
  void kLineChartChooseType(int) override { ++calls; }
  void doScaleToLarger() override { ++calls; }
  void doScaleToSmaller() override { ++calls; }
};

class KLineChart : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = pf::installManualClock(100);
    window = std::make_shared<pf::Window>();
    window->makeKeyAndVisible();
  }
  // The chart holds its delegate weakly; the fixture's recorder keeps it alive for the whole test.
  std::shared_ptr<KLineChartView> show(std::vector<KLineItem> items, const Rect& frame = kFrame) {
    auto chart = std::make_shared<KLineChartView>(frame, std::move(items));
    window->addSubview(chart);
    chart->setDelegate(recorder);
    return chart;
  }
  // The context is returned to the caller because the tests go on to use pointers to the
  // operations it holds. Each drawing also gets the shared geometry check.
  std::unique_ptr<pf::RecordingContext> draw(KLineChartView& chart) {
    auto ctx = std::make_unique<pf::RecordingContext>();
    chart.drawRect(*ctx, chart.bounds());
    chart_test::expectFiniteGeometry(*ctx);
    return ctx;
  }
  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::Window> window;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  pf::TouchInjector fingers{nullptr};
};

TEST_F(KLineChart, WithoutRecordsNothingIsDrawnButPinchesStillReport) {
  auto chart = show({});
  pf::RecordingContext ctx;
  chart->drawRect(ctx, chart->bounds());
  EXPECT_TRUE(ctx.ops().empty());
  window->layoutIfNeeded();
  fingers.wait(0.1);
  // The chooser is made at the end of a draw that has bars, so here even a draw pass leaves it
  // null.
  EXPECT_FALSE(chart->typeChooseBut());

  // Two fingers 40 apart go to 50 (scale 1.25), a move that keeps the
  // distance reports the same scale again: smaller. The end sends nothing.
  fingers.down(1, {100, 100});
  fingers.down(2, {140, 100});
  fingers.move(2, {150, 100});
  EXPECT_FLOAT_EQ(chart->curScale(), 1.25f);
  fingers.move(2, {150, 100});
  fingers.up(2, {150, 100});
  fingers.up(1, {100, 100});
  // Two fingers give one begin. The end is logged before the first pinch report, though both
  // fingers are still down then.
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"begin", "end", "larger", "smaller"}));
  EXPECT_FLOAT_EQ(chart->curScale(), 1);

  // The pinch works together with anything but a pan.
  auto& pinch = *chart->gestureRecognizers().at(0);
  auto policy = pinch.delegate();
  ASSERT_TRUE(policy);
  pf::PanGestureRecognizer pan;
  pf::TapGestureRecognizer tap;
  EXPECT_FALSE(policy->shouldRecognizeSimultaneously(pinch, pan));
  EXPECT_TRUE(policy->shouldRecognizeSimultaneously(pinch, tap));
}

TEST_F(KLineChart, EveryRecordSpreadsOverTheWidthWithCandlesVolumesAndScale) {
  auto items = bars(3);
  // Bar 1 would fall as made by bars; equal prices turn it into a rising one, so the falling
  // colour must not appear at all. Its high and low stay, and the range is still 9.9 to 10.5.
  items[1].startPrice = items[1].endPrice = 10.15f;  // unchanged: rising, 1 point high
  auto chart = show(items);
  EXPECT_FLOAT_EQ(chart->itemCenterDis(), 200.0f / 3);
  EXPECT_EQ(chart->pointZero(), (pf::Point{40, 185}));
  EXPECT_FLOAT_EQ(chart->maxPrice(), 10.5f);
  EXPECT_FLOAT_EQ(chart->minPrice(), 9.9f);
  auto ctxRec = draw(*chart);
  auto& ctx = *ctxRec;
  const Color up = *Color::fromHex("#FF0000"), down = *Color::fromHex("#2AA459");

  // Bodies: filled, the unchanged one 1 point high in the rising colour.
  auto upFills = chart_test::opsIn(ctx, DrawOp::Kind::Fill, up);
  // One body per bar, in the order of the bars, so index 1 is the unchanged one. Its slot is the
  // middle third, centred 100 points into the plot.
  ASSERT_EQ(upFills.size(), 3u);
  EXPECT_FLOAT_EQ(upFills[1]->bounds().height(), 1);
  EXPECT_NEAR(upFills[1]->bounds().midX(), 40 + 100, 0.01);
  // Rising volumes are hollow, falling ones filled; the largest fills the pane.
  auto upStrokes = chart_test::opsIn(ctx, DrawOp::Kind::Stroke, up);
  // Wicks are stroked in the same colour but have only two vertices; the outline of a volume has
  // more, which tells them apart.
  int hollow = 0;
  for (const DrawOp* op : upStrokes)
    if (op->path.vertices().size() > 2) ++hollow;
  EXPECT_EQ(hollow, 3);
  EXPECT_EQ(chart_test::opsIn(ctx, DrawOp::Kind::Fill, down).size(), 0u);

  // Nine dashed lines: eight across the price pane, one mid volume pane.
  auto dashed = chart_test::opsIn(ctx, DrawOp::Kind::Stroke, Color::gray());
  ASSERT_EQ(dashed.size(), 1u);
  EXPECT_EQ(dashed[0]->state.dashLengths, (std::vector<float>{2, 4}));
  // Each line adds two vertices, so line k starts at v[2k]: v[14] is the eighth line, 18.75 points
  // apart in a pane of 150, and v[16] is the middle of the volume pane, 185 + 25.
  auto v = dashed[0]->path.vertices();
  ASSERT_EQ(v.size(), 18u);
  EXPECT_FLOAT_EQ(v[0].y, 35);
  EXPECT_FLOAT_EQ(v[14].y, 35 + 7 * 18.75f);
  EXPECT_FLOAT_EQ(v[16].y, 210);

  // Scale texts end 3 left of the plot; volume in 万 of (max + min) / 2.
  for (const char* t : {"10.50", "10.20", "9.90", "2.00万"}) {
    auto ops = textOps(ctx, t);
    ASSERT_EQ(ops.size(), 1u) << t;
    EXPECT_NEAR(ops[0]->textRect.x() + ops[0]->textSize.width, 37, 0.01) << t;
  }
  const DrawOp& first = *textOps(ctx, "2026-03-10").at(0);
  const DrawOp& last = *textOps(ctx, "2026-03-12").at(0);
  EXPECT_EQ(first.textRect.origin, (pf::Point{40, 238}));
  EXPECT_NEAR(last.textRect.x() + last.textSize.width, 240, 0.01);
  for (const char* t : {"MA5", "MA10", "MA20"}) EXPECT_EQ(textOps(ctx, t).size(), 1u) << t;
  EXPECT_EQ(textOps(ctx, "MA5")[0]->textRect.origin, (pf::Point{50, 190}));
}

TEST_F(KLineChart, AverageLinesSkipBarsWithoutAPositiveAverage) {
  auto items = bars(3);
  // A 0 in the middle and a negative value at the end cover both ways to have no average. The MA10
  // line must keep the x of bars 0 and 2, about 73.3 and 206.7, rather than close up.
  items[1].ma10 = 0;
  items[2].ma20 = -1;
  auto chart = show(items);
  auto ctxRec = draw(*chart);
  auto& ctx = *ctxRec;
  auto line = [&](const Color& c) {
    auto ops = chart_test::opsIn(ctx, DrawOp::Kind::Stroke, c);
    EXPECT_EQ(ops.size(), 1u);
    return ops.empty() ? std::vector<pf::Point>{} : ops[0]->path.vertices();
  };
  auto ma5 = line(Color::rgb255(127, 127, 0)), ma10 = line(Color::rgb255(0, 127, 127)),
       ma20 = line(Color::rgb255(127, 15, 0));
  EXPECT_EQ(ma5.size(), 3u);
  ASSERT_EQ(ma10.size(), 2u);
  EXPECT_FLOAT_EQ(ma10[0].x, chart->getXbyIndex(0));
  EXPECT_FLOAT_EQ(ma10[1].x, chart->getXbyIndex(2));
  EXPECT_EQ(ma20.size(), 2u);
}

// Bars of one price span nothing: the scale widens 1.25 % each way.
TEST_F(KLineChart, BarsOfOnePriceWidenTheScale) {
  // The volumes are 0 as well, so this also draws with the fallback maximum volume of 100.
  std::vector<KLineItem> flat(4, KLineItem::initWithD("d", 8, 8, 8, 8, 0, 8, 8, 8));
  auto chart = show(flat);
  EXPECT_FLOAT_EQ(chart->maxPrice(), 8.1f);
  EXPECT_FLOAT_EQ(chart->minPrice(), 7.9f);
  auto ctxRec = draw(*chart);
  auto& ctx = *ctxRec;
  // Only the middle label reads 8.00; the ends of the widened scale read 8.10 and 7.90.
  EXPECT_EQ(textOps(ctx, "8.00").size(), 1u);
}

TEST_F(KLineChart, TheChooserIsMadeAtTheFirstDrawAndReportsThePeriodCodes) {
  auto chart = show(bars(5), Rect{0, 0, 340, 270});  // room for the whole panel
  fingers.wait(0.1);                                 // the draw pass
  auto chooser = chart->typeChooseBut();
  auto panel = chart->typeButView();
  ASSERT_TRUE(chooser && panel);
  EXPECT_EQ(chooser->frame(), (Rect{5, 2, 40, 20}));
  EXPECT_EQ(chooser->currentTitle(), "日");
  EXPECT_EQ(panel->frame(), (Rect{50, 2, 270, 30}));
  EXPECT_TRUE(panel->isHidden());
  ASSERT_EQ(panel->subviews().size(), 8u);

  const char* titles[] = {"日", "周", "月", "1分", "5分", "15分", "30分", "60分"};
  for (int code = 0; code < 8; ++code) {
    SCOPED_TRACE(titles[code]);
    auto button = std::dynamic_pointer_cast<pf::Button>(panel->subviews()[static_cast<size_t>(code)]);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame(), (Rect{35.0f * static_cast<float>(code), 0, 30, 20}));
    EXPECT_EQ(button->currentTitle(), titles[code]);
    fingers.tap({25, 12});  // the chooser opens the panel
    EXPECT_FALSE(panel->isHidden());
    // Cleared after the opening tap, so the comparison covers the period tap alone.
    recorder->log.clear();
    // The middle of the button: the panel starts at 50, buttons are 35 apart and 30 wide. The last
    // one is tapped at 310.
    fingers.tap({50 + 35.0f * static_cast<float>(code) + 15, 12});
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"type " + std::to_string(code)}));
    EXPECT_EQ(chooser->currentTitle(), titles[code]);
    EXPECT_TRUE(panel->isHidden());
  }
  // Scripts tap the chooser and a period by their identifiers.
  const auto byIdentifier = [&](const std::string& id) -> std::shared_ptr<pf::View> {
    // Two levels are enough: the chooser is a child of the chart, the periods are children of the
    // panel.
    for (const auto& view : chart->subviews()) {
      if (view->accessibilityIdentifier() == id) return view;
      for (const auto& inner : view->subviews())
        if (inner->accessibilityIdentifier() == id) return inner;
    }
    return nullptr;
  };
  const auto tapCentre = [&](const std::shared_ptr<pf::View>& view) {
    // The injector takes window coordinates, while a period's own bounds start at its corner
    // inside the panel.
    fingers.tap(view->convertPoint(view->bounds().center(), window.get()));
  };
  EXPECT_EQ(chart->accessibilityIdentifier(), "klineChart");
  ASSERT_EQ(byIdentifier("klineChart.typeChooser"), chooser);
  tapCentre(chooser);
  recorder->log.clear();
  const char* periods[] = {"day", "week", "month", "1min", "5min", "15min", "30min", "60min"};
  ASSERT_TRUE(byIdentifier(std::string("klineChart.type.") + periods[5]));
  tapCentre(byIdentifier(std::string("klineChart.type.") + periods[5]));
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"type 5"}));
  // Ties each identifier to its period code, as the panel's children stand in code order.
  for (int code = 0; code < 8; ++code)
    EXPECT_EQ(byIdentifier(std::string("klineChart.type.") + periods[code]),
              panel->subviews()[static_cast<size_t>(code)]);

  // Made once: a redraw keeps them.
  chart->updateItems(bars(6));
  fingers.wait(0.1);
  EXPECT_EQ(chart->typeChooseBut(), chooser);
}

TEST_F(KLineChart, AFingerPicksTheBarBeforeTheOneUnderIt) {
  auto chart = show(bars(20));  // 10 points apart
  ASSERT_FLOAT_EQ(chart->itemCenterDis(), 10);
  auto& box = *chart->noticeView();
  struct Case {
    float x;
    const char* date;
  };
  fingers.down(1, {45, 150});
  // With slots of 10 from x 40, 45 lies in the first slot and is raised to the first bar, as there
  // is none before it. 239 is in the last slot and still shows bar 18; only the edge itself, 240,
  // reaches bar 19.
  for (const Case& c : {Case{45, "2026-03-10"}, Case{55, "2026-03-10"}, Case{65, "2026-03-11"}, Case{239, "2026-03-28"},
                        Case{240, "2026-03-29"}}) {
    fingers.move(1, {c.x, 150});
    EXPECT_EQ(box.date(), c.date) << c.x;
  }
  EXPECT_FLOAT_EQ(chart->noticeVLine()->center().x, chart->getXbyIndex(19));
  EXPECT_FLOAT_EQ(chart->noticeHLine()->center().y, chart->getPriceYByValue(chart->items()[19].endPrice));
  // On the left edge or past the right one: nothing moves.
  const pf::Point before = box.center();
  fingers.move(1, {40, 100});
  fingers.move(1, {241, 100});
  EXPECT_EQ(box.center(), before);
  EXPECT_EQ(box.date(), "2026-03-29");
  fingers.up(1, {100, 100});
  EXPECT_FALSE(box.superview());
  EXPECT_EQ(recorder->log.front(), "begin");
  EXPECT_EQ(recorder->log.back(), "end");

  // A delegate that answers only the required calls gets no touch calls.
  auto required = std::make_shared<Required>();
  chart->setDelegate(required);
  fingers.tap({100, 100});
  EXPECT_EQ(required->calls, 0);
}

TEST(KLineNoticeView, ALongDateTakesTwoLinesCountedInCharacters) {
  struct Case {
    std::string date;
    std::vector<std::string> lines;
  };
  // The first line takes ten characters of the date. In the third case those ten include two
  // Chinese characters, so counting bytes would break the line earlier. The second line takes the
  // rest, with its leading space kept.
  const Case cases[] = {
      {"2026-03-16", {"时:2026-03-16", "开:10.5", "收:10.25", "高:11", "低:9.75", "量:1.23457e+06"}},
      {"2026-03-16 14:05", {"时:2026-03-16", " 14:05", "开:10.5", "收:10.25", "高:11", "低:9.75", "量:1.23457e+06"}},
      {"2026年03月16日星期一",
       {"时:2026年03月16", "日星期一", "开:10.5", "收:10.25", "高:11", "低:9.75", "量:1.23457e+06"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    KLineNoticeView box(Rect{0, 0, 100, 100});
    // The prices are exact in binary, so their texts are too. The volume shows six significant
    // digits, hence 1.23457e+06.
    box.updateItemDate(c.date, 10.5f, 10.25f, 11, 9.75f, 1234567);
    pf::RecordingContext ctx;
    box.drawRect(ctx, box.bounds());
    EXPECT_EQ(ctx.texts(), c.lines);
    auto texts = ctx.ofKind(DrawOp::Kind::Text);
    const float h = texts[0]->textSize.height;
    EXPECT_EQ(texts[0]->textRect.origin, (pf::Point{10, 3}));
    EXPECT_FLOAT_EQ(texts[1]->textRect.y(), 3 + h);
    // Seven texts mean a split date. The opening price then follows two date lines and 2 extra
    // points; otherwise it is the second text, and index 2 is the closing price.
    const bool split = c.lines.size() == 7;
    EXPECT_FLOAT_EQ(texts[2]->textRect.y(), split ? 3 + 2 * h + 2 : 3 + 2 * h);
  }
}

}  // namespace k_line_chart_view_test
