#include "quotes/charts/TimeLineChartView.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "quotes/charts/ChartTestSupport.h"

namespace time_line_chart_view_test {

using chart_test::textOps;
using pf::Color;
using pf::DrawOp;
using pf::Rect;

// 313 × 253: a plot of 240 × 200 from (55, 35), one point per minute; the
// price pane ends at y = 185, the volume pane at 235.
const Rect kFrame{0, 0, 313, 253};

std::vector<TimeLineChartItem> minutes(std::initializer_list<float> prices, int first = 570) {
  std::vector<TimeLineChartItem> items;
  int m = first;
  for (float p : prices) items.push_back({m++, p, p * 1000, p, 100.0f + static_cast<float>(items.size())});
  return items;
}

std::shared_ptr<TimeLineChartConf> visibleConf() {
  auto conf = std::make_shared<TimeLineChartConf>();
  conf->backgroundColor = Color::black();
  conf->lineColor = Color::cyan();
  return conf;
}

std::unique_ptr<pf::RecordingContext> draw(TimeLineChartView& chart) {
  auto ctx = std::make_unique<pf::RecordingContext>();
  chart.drawRect(*ctx, chart.bounds());
  chart_test::expectFiniteGeometry(*ctx);
  return ctx;
}

TEST(TimeLineChartView, ScaleIsSymmetricAboutThePreviousCloseWithItsTexts) {
  TimeLineChartView chart(kFrame, 10, minutes({10, 9.95f, 10.30f, 10.1f}), visibleConf());
  EXPECT_NEAR(chart.maxPrice(), 10.30, 1e-4);
  EXPECT_NEAR(chart.minPrice(), 9.70, 1e-4);
  auto ctxRec = draw(chart);
  auto& ctx = *ctxRec;
  const Color up = *Color::fromHex("#FF0000"), low = *Color::fromHex("#2AA459");
  struct Text {
    const char* text;
    Color color;
    float y;     // the level
    bool price;  // centred on the level left of the plot, else standing on it at the right
  };
  const Text texts[] = {
      {"10.30", up, 35, true},      {"3.00％", up, 35, false},    {"10.15", up, 72.5f, true},
      {"1.50％", up, 72.5f, false}, {"9.85", low, 147.5f, true},  {"-1.50％", low, 147.5f, false},
      {"9.70", low, 185, true},     {"-3.00％", low, 185, false}, {"10.00", Color::white(), 110, true},
  };
  for (const Text& t : texts) {
    SCOPED_TRACE(t.text);
    auto ops = textOps(ctx, t.text);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0]->color(), t.color);
    const Rect r{ops[0]->textRect.origin, ops[0]->textSize};
    if (t.price) {
      EXPECT_NEAR(r.maxX(), 52, 0.01);
      EXPECT_NEAR(r.midY(), t.y, 0.01);
    } else {
      EXPECT_NEAR(r.maxX(), 292, 0.01);
      EXPECT_NEAR(r.maxY(), t.y, 0.01);
    }
  }
  // The volume scale: half the largest minute volume, mid volume pane.
  auto vol = textOps(ctx, "51.50");
  ASSERT_EQ(vol.size(), 1u);
  EXPECT_EQ(vol[0]->color(), Color::orange());
  EXPECT_NEAR(vol[0]->textRect.y() + vol[0]->textSize.height / 2, 210, 0.01);
  for (const char* mark : {"9:30", "11:30/13:00", "15:00"}) EXPECT_EQ(textOps(ctx, mark).size(), 1u) << mark;
  EXPECT_FLOAT_EQ(textOps(ctx, "11:30/13:00")[0]->textRect.y(), 240);

  // A narrow day keeps the least scale of 1.25 % each way.
  chart.updateItems(minutes({9.99f, 10.05f}));
  EXPECT_NEAR(chart.maxPrice(), 10.125, 1e-4);
  EXPECT_NEAR(chart.minPrice(), 9.875, 1e-4);
}

TEST(TimeLineChartView, MorningAndAfternoonShareTheMiddleOfTheTimeAxis) {
  TimeLineChartView chart(kFrame, 10, {}, visibleConf());
  struct Case {
    int minute;
    float x;
  };
  for (const Case& c : {Case{570, 55}, Case{630, 115}, Case{690, 175}, Case{780, 175}, Case{900, 295}, Case{560, 55},
                        Case{700, 55}, Case{960, 55}})
    EXPECT_FLOAT_EQ(chart.getXfromTime(c.minute), c.x) << c.minute;

  // The lines pass through every record at its minute.
  std::vector<TimeLineChartItem> items{{560, 10, 0, 10, 5}, {690, 10.1f, 0, 10, 5}, {780, 10.2f, 0, 10, 10}};
  chart.updateItems(items);
  auto ctxRec = draw(chart);
  auto& ctx = *ctxRec;
  auto price = chart_test::opsIn(ctx, DrawOp::Kind::Stroke, Color::cyan());
  ASSERT_EQ(price.size(), 1u);
  auto v = price[0]->path.vertices();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_FLOAT_EQ(v[0].x, 55);
  EXPECT_FLOAT_EQ(v[1].x, v[2].x);
  EXPECT_EQ(chart_test::opsIn(ctx, DrawOp::Kind::Stroke, Color::yellow()).size(), 1u);
  // Volume bars from the bottom of the volume pane, the largest filling it.
  auto bars = chart_test::opsIn(ctx, DrawOp::Kind::Stroke, Color::orange());
  ASSERT_EQ(bars.size(), 1u);
  auto b = bars[0]->path.vertices();
  ASSERT_EQ(b.size(), 6u);
  EXPECT_FLOAT_EQ(b[0].y, 235 - 25);
  EXPECT_FLOAT_EQ(b[1].y, 235);
  EXPECT_FLOAT_EQ(b[4].y, 185);
}

// Zero spans: no volume at all, no previous close, neither and no prices.
TEST(TimeLineChartView, ScalesWithoutExtentStayFinite) {
  auto flat = minutes({10, 10.2f, 9.9f});
  for (auto& item : flat) item.volNum = 0;
  TimeLineChartView noVolume(kFrame, 10, flat, visibleConf());
  auto ctxRec = draw(noVolume);
  auto& ctx = *ctxRec;
  for (pf::Point p : chart_test::opsIn(ctx, DrawOp::Kind::Stroke, Color::orange()).at(0)->path.vertices())
    EXPECT_FLOAT_EQ(p.y, 235);

  // Without a previous close the scale centres on the middle of the prices.
  TimeLineChartView noClose(kFrame, 0, minutes({9.9f, 10.3f}), visibleConf());
  EXPECT_NEAR(noClose.centrePrice(), 10.1, 1e-4);
  EXPECT_NEAR(noClose.maxPrice() - 10.1f, 10.1f - noClose.minPrice(), 1e-4);
  auto noCloseCtxRec = draw(noClose);
  auto& noCloseCtx = *noCloseCtxRec;
  EXPECT_EQ(textOps(noCloseCtx, "10.10").size(), 1u);

  TimeLineChartView nothing(kFrame, 0, {}, visibleConf());
  auto emptyRec = draw(nothing);
  auto& empty = *emptyRec;
  EXPECT_EQ(textOps(empty, "9:30").size(), 1u);
  EXPECT_TRUE(chart_test::opsIn(empty, DrawOp::Kind::Stroke, Color::cyan()).empty());

  // No records: the frame and texts around the previous close only.
  TimeLineChartView quiet(kFrame, 10, {}, visibleConf());
  auto qRec = draw(quiet);
  auto& q = *qRec;
  EXPECT_EQ(textOps(q, "10.00").size(), 1u);
  EXPECT_NEAR(quiet.maxPrice(), 10.125, 1e-4);
  EXPECT_EQ(textOps(q, "-1.25％").size(), 1u);
}

struct Touches : TimeLineChartDelegate {
  std::vector<std::string> log;
  void timeLineChartBeginTouch(TimeLineChartView& c) override {
    log.push_back(c.noticeView()->superview() ? "begin shown" : "begin");
  }
  void timeLineChartEndTouch(TimeLineChartView& c) override {
    log.push_back(c.noticeView()->superview() ? "end shown" : "end");
  }
};

TEST(TimeLineChartView, AFingerShowsTheMinuteInTheHintBoxWithACrossHair) {
  auto clock = pf::installManualClock(100);
  auto window = std::make_shared<pf::Window>();
  window->makeKeyAndVisible();
  auto chart =
      std::make_shared<TimeLineChartView>(kFrame, 10, minutes({10, 10.1f, 10.2f, 10.3f, 10.25f}, 600), visibleConf());
  window->addSubview(chart);
  auto delegate = std::make_shared<Touches>();
  chart->setDelegate(delegate);
  pf::TouchInjector fingers(window);
  auto& box = *chart->noticeView();

  // 6 points in: n = 6, lowered to the 5 records: the last, minute 604.
  fingers.down(1, {61, 150});
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"begin"}));
  ASSERT_TRUE(box.superview());
  EXPECT_EQ(box.curTime(), 604);
  EXPECT_FLOAT_EQ(box.curP(), 10.25f);
  EXPECT_EQ(box.center(), (pf::Point{111, 50}));
  EXPECT_FLOAT_EQ(chart->noticeVLine()->center().x, chart->getXfromTime(604));
  EXPECT_FLOAT_EQ(chart->noticeHLine()->center().y, chart->getYfromPrice(10.25f));
  // Over a bar: the one before it; the first for the first point.
  fingers.move(1, {57.5f, 150});
  EXPECT_EQ(box.curTime(), 601);
  fingers.move(1, {55.5f, 150});
  EXPECT_EQ(box.curTime(), 600);
  // In the right half the box stands left of the finger.
  fingers.move(1, {200, 150});
  EXPECT_FLOAT_EQ(box.center().x, 100);
  // On the left edge or past the right one: nothing moves.
  fingers.move(1, {55, 120});
  fingers.move(1, {296, 120});
  EXPECT_FLOAT_EQ(box.center().x, 100);
  EXPECT_FLOAT_EQ(box.center().y, 50);

  fingers.up(1, {200, 150});
  EXPECT_FALSE(box.superview());
  EXPECT_FALSE(chart->noticeVLine()->superview());
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"begin", "end"}));
}

TEST(TimeLineNoticeView, WritesTheMinuteWithoutLeadingZerosAndOneLineUnderAnother) {
  TimeLineNoticeView box(Rect{0, 0, 100, 100});
  box.updateItem(605, 10.256f, 1234567, 10.1f, 3500);
  pf::RecordingContext ctx;
  box.drawRect(ctx, box.bounds());
  EXPECT_TRUE(box.isSetBg());
  const std::vector<std::string> expected = {"时  间:10:5", "价  格:10.26", "成交额:123.46万", "均  价:10.10",
                                             "交易量:3500"};
  EXPECT_EQ(ctx.texts(), expected);
  auto texts = ctx.ofKind(DrawOp::Kind::Text);
  EXPECT_EQ(texts[0]->textRect.origin, (pf::Point{10, 6}));
  EXPECT_FLOAT_EQ(texts[1]->textRect.y(), 6 + texts[0]->textSize.height + 2);
  for (const DrawOp* t : texts) EXPECT_EQ(t->color(), Color::white());
}

}  // namespace time_line_chart_view_test
