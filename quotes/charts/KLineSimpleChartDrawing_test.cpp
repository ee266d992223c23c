// What the K-line chart draws, read back from a recording context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Log.h"
#include "platform/ui/RecordingContext.h"
#include "platform/ui/TextLayout.h"
#include "quotes/charts/ChartTestSupport.h"
#include "quotes/charts/KLineChartTestBars.h"
#include "quotes/charts/KLineSimpleChartView.h"
#include "quotes/charts/StockHelper.h"

namespace k_line_simple_chart_drawing_test {

using kline_test::bar;
using kline_test::bars;
using Kind = pf::DrawOp::Kind;

struct Drawing {
  pf::RecordingContext ctx;
  // The indicator panes log every value they plot; only the test that
  // reads those lines keeps the log on.
  explicit Drawing(KLineSimpleChartView& chart, bool quiet = true) : ctx(chart.bounds()) {
    pf::LogSink previous = quiet ? pf::setLogSink([](std::string_view) {}) : pf::LogSink();
    chart.drawRect(ctx, chart.bounds());
    if (quiet) pf::setLogSink(previous);
  }

  std::vector<const pf::DrawOp*> of(Kind kind, const pf::Color& colour) const {
    std::vector<const pf::DrawOp*> out;
    for (const pf::DrawOp* op : ctx.ofKind(kind)) {
      if (op->color() == colour) out.push_back(op);
    }
    return out;
  }
  // The points of the one polyline stroked in the colour.
  std::vector<pf::Point> line(const pf::Color& colour) const {
    auto strokes = of(Kind::Stroke, colour);
    if (strokes.size() != 1) return {};
    return strokes[0]->path.vertices();
  }
  const pf::DrawOp& text(std::string_view t) const {
    const pf::DrawOp* op = ctx.findText(t);
    if (!op) throw std::runtime_error("no text " + std::string(t));
    return *op;
  }
  // The last text drawn as `t` (a price label drawn after a mark of the
  // same price).
  const pf::DrawOp& lastText(std::string_view t) const {
    const pf::DrawOp* found = nullptr;
    for (const pf::DrawOp* op : ctx.ofKind(Kind::Text)) {
      if (op->text == t) found = op;
    }
    if (!found) throw std::runtime_error("no text " + std::string(t));
    return *found;
  }
  // Filled rectangles (not slices) of the colour.
  std::vector<pf::Rect> rects(const pf::Color& colour) const {
    std::vector<pf::Rect> out;
    for (const pf::DrawOp* op : of(Kind::Fill, colour)) {
      const auto& elements = op->path.elements();
      const bool slice = std::any_of(elements.begin(), elements.end(),
                                     [](const pf::Path::Element& e) { return e.type == pf::Path::ElementType::Arc; });
      if (!slice) out.push_back(op->path.boundingBox());
    }
    return out;
  }
  std::vector<const pf::DrawOp*> slices() const {
    std::vector<const pf::DrawOp*> out;
    for (const pf::DrawOp* op : of(Kind::Fill, pf::Color::black())) {
      for (const auto& e : op->path.elements()) {
        if (e.type == pf::Path::ElementType::Arc) out.push_back(op);
      }
    }
    return out;
  }
};

void expectNear(const pf::Rect& a, const pf::Rect& b) {
  EXPECT_NEAR(a.x(), b.x(), 1e-3);
  EXPECT_NEAR(a.y(), b.y(), 1e-3);
  EXPECT_NEAR(a.width(), b.width(), 1e-3);
  EXPECT_NEAR(a.height(), b.height(), 1e-3);
}

const pf::Path::Element* arcOf(const pf::DrawOp& op) {
  for (const auto& e : op.path.elements()) {
    if (e.type == pf::Path::ElementType::Arc) return &e;
  }
  return nullptr;
}

std::shared_ptr<KLineSimpleChartView> portrait(std::vector<KLineSimpleItem> items, int mode = 1) {
  const pf::Rect frame = mode == 2 ? pf::Rect{0, 0, 480, 236} : pf::Rect{0, 0, 320, 175};
  return KLineSimpleChartView::initWithFrame(frame, std::move(items), "600000", "浦发银行", mode);
}

KLineSimpleItem flat(float price, float vol = 500) {
  return KLineSimpleItem::initWithD("20240102", price, price, price, price, vol, price, price, price, price, 1);
}

TEST(KLineChartDrawing, EmptyWindowShowsOnlyTheNoDataText) {
  for (int32_t change : {0, 1, 2}) {
    auto chart = portrait({});
    chart->change = change;
    Drawing d(*chart);
    ASSERT_EQ(d.ctx.ops().size(), 1u) << change;
    const pf::DrawOp& op = d.text("暂无数据");
    EXPECT_EQ(op.font, pf::Font::systemFont(20));
    EXPECT_EQ(op.color(), pf::Color::black());
    const float w = pf::measureText("暂无数据", op.font).width;
    EXPECT_FLOAT_EQ(op.textRect.x(), (chart->pointZeroP.x + chart->xLenght) / 2 - w / 2);
    EXPECT_FLOAT_EQ(op.textRect.y(),
                    (chart->pointZeroP.y + chart->yCountLenth + chart->kTopCap + chart->kBottomCap) / 2);
  }
}

TEST(KLineChartDrawing, FramesGridAndPriceLabels) {
  auto chart = portrait(bars(40));
  Drawing d(*chart);
  const float L = chart->kLeftCap, T = chart->kTopCap, yP = chart->yPriceLenth;
  const pf::Color grid = chart->_conf->lineColor;
  auto strokes = d.of(Kind::Stroke, grid);
  ASSERT_EQ(strokes.size(), 2u);
  // Both pane frames in one solid stroke, the grid dashed 2 on, 4 off.
  EXPECT_TRUE(strokes[0]->state.dashLengths.empty());
  expectNear(strokes[0]->path.boundingBox(), {L, T, chart->xLenght, chart->pointZeroC.y + chart->yCountLenth - T});
  EXPECT_EQ(strokes[1]->state.dashLengths, (std::vector<float>{2, 4}));
  std::vector<float> ys;
  for (const pf::Point& p : strokes[1]->path.vertices()) ys.push_back(p.y);
  EXPECT_EQ(ys, (std::vector<float>{T + yP * 0.25f, T + yP * 0.25f, T + yP * 0.5f, T + yP * 0.5f, T + yP * 0.75f,
                                    T + yP * 0.75f}));

  // Five price labels ending 1 point left of the pane, lowest at the bottom.
  const float mid = (chart->maxPrice + chart->minPrice) / 2;
  const float values[] = {chart->minPrice, (chart->minPrice + mid) / 2, mid, (chart->maxPrice + mid) / 2,
                          chart->maxPrice};
  float previousTop = 1e9f;
  for (float v : values) {
    const pf::DrawOp& op = d.lastText(pf::format("%.2f", static_cast<double>(v)));
    EXPECT_FLOAT_EQ(op.textRect.x() + op.textSize.width, L - 1);
    EXPECT_LT(op.textRect.y(), previousTop);
    previousTop = op.textRect.y();
    EXPECT_EQ(op.font, pf::Font::boldSystemFont(9));
  }
  const pf::DrawOp& maxLabel = d.lastText(pf::format("%.2f", static_cast<double>(chart->maxPrice)));
  EXPECT_FLOAT_EQ(maxLabel.textRect.y() + maxLabel.textSize.height / 2, T);
  // Name and code only with the title flag.
  EXPECT_EQ(d.ctx.findText("浦发银行"), nullptr);
  chart->_conf->hasTitle = true;
  Drawing titled(*chart);
  EXPECT_EQ(titled.text("浦发银行").color(), pf::Color::blue());
  EXPECT_EQ(titled.text("600000").textRect.origin, (pf::Point{L + 85, 5}));
}

TEST(KLineChartDrawing, OneFlatBarGetsANarrowSlotAWidenedRangeAndBothMarks) {
  auto chart = portrait({flat(10)});
  EXPECT_FLOAT_EQ(chart->itemCenterDis, chart->xLenght / 30);
  EXPECT_FLOAT_EQ(chart->maxPrice, 10 * 1.0125f);
  EXPECT_FLOAT_EQ(chart->minPrice, 10 * 0.9875f);
  Drawing d(*chart);

  // Open = close: a 1-point body in the rising colour, in the first slot.
  const float x = chart->getXbyIndex(0);
  EXPECT_FLOAT_EQ(x, chart->kLeftCap + chart->itemCenterDis / 2);
  auto bodies = d.rects(chart->_conf->upColor);
  ASSERT_FALSE(bodies.empty());
  EXPECT_FLOAT_EQ(bodies[0].height(), 1);
  EXPECT_FLOAT_EQ(bodies[0].midX(), x);
  EXPECT_FLOAT_EQ(bodies[0].width(), chart->itemWidth);

  // High and low mark both on this bar, pointing right (left half), their
  // texts white and drawn after the bar.
  EXPECT_EQ(d.slices().size(), 2u);
  for (const pf::DrawOp* slice : d.slices()) EXPECT_FLOAT_EQ(slice->path.elements()[0].points[0].x, x);
  std::vector<const pf::DrawOp*> marks;
  for (const pf::DrawOp* op : d.ctx.ofKind(Kind::Text)) {
    if (op->text == "10.00" && op->color() == pf::Color::white()) marks.push_back(op);
  }
  ASSERT_EQ(marks.size(), 2u);
  for (const pf::DrawOp* m : marks) EXPECT_FLOAT_EQ(m->textRect.x(), x + 10);
}

TEST(KLineChartDrawing, CandleColoursAndBodies) {
  KLineSimpleItem rising = KLineSimpleItem::initWithD("20240102", 10, 11, 11.5f, 9.5f, 100, 10, 10, 10, 10, 1);
  KLineSimpleItem falling = KLineSimpleItem::initWithD("20240103", 11, 10, 11.2f, 9.8f, 100, 10, 10, 10, 10, 1);
  auto chart = portrait({rising, falling});
  chart->change = 1;  // no volume bars to tell apart from the bodies
  Drawing d(*chart);
  auto up = d.rects(chart->_conf->upColor);
  auto down = d.rects(chart->_conf->lowColor);
  ASSERT_GE(up.size(), 1u);
  ASSERT_GE(down.size(), 1u);
  EXPECT_FLOAT_EQ(up[0].minY(), chart->getPriceYByValue(11));
  EXPECT_NEAR(up[0].height(), chart->pixPerPrice, 1e-3);
  EXPECT_FLOAT_EQ(down[0].minY(), chart->getPriceYByValue(11));
  EXPECT_FLOAT_EQ(down[0].midX(), chart->getXbyIndex(1));
  // Wicks from high to low in the candle's colour.
  auto wicks = d.of(Kind::Stroke, chart->_conf->lowColor);
  ASSERT_EQ(wicks.size(), 1u);
  EXPECT_EQ(wicks[0]->path.vertices(),
            (std::vector<pf::Point>{{chart->getXbyIndex(1), chart->getPriceYByValue(11.2f)},
                                    {chart->getXbyIndex(1), chart->getPriceYByValue(9.8f)}}));
}

TEST(KLineChartDrawing, AverageLinesSkipBarsWithoutAValueInRange) {
  std::vector<KLineSimpleItem> items = bars(10);
  items[3].ma10 = 1000;  // above the highest high
  items[4].ma10 = 0.5f;  // below the lowest low
  items[9].ma5 = items[9].ma10 = items[9].ma20 = items[9].ma30 = KLineSimpleItem::kNoMovingAverage;  // live bar
  auto chart = portrait(items);
  chart->change = 1;  // the volume pane's averages share these colours
  Drawing d(*chart);

  const auto xs = [](const std::vector<pf::Point>& points) {
    std::vector<float> out;
    for (const auto& p : points) out.push_back(p.x);
    return out;
  };
  const auto slots = [&](std::vector<int> indexes) {
    std::vector<float> out;
    for (int i : indexes) out.push_back(chart->getXbyIndex(i));
    return out;
  };
  EXPECT_EQ(xs(d.line(chart->ma5Color)), slots({0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(xs(d.line(chart->ma10Color)), slots({0, 1, 2, 5, 6, 7, 8}));
  EXPECT_EQ(d.line(chart->ma20Color).size(), 9u);
  EXPECT_EQ(d.line(chart->ma30Color).size(), 9u);
  EXPECT_FLOAT_EQ(d.line(chart->ma5Color)[0].y, chart->getPriceYByValue(items[0].ma5));
  EXPECT_EQ(chart->ma5Color, *pf::Color::fromHex("#FFC109"));
  EXPECT_EQ(chart->ma30Color, *pf::Color::fromHex("#888888"));

  // The live bar still has its candle and volume bar, and the title row
  // shows the averages of the bar before it.
  chart->change = 0;
  Drawing withVolume(*chart);
  const float x9 = chart->getXbyIndex(9);
  int atLast = 0;
  for (const auto& colour : {chart->_conf->upColor, chart->_conf->lowColor}) {
    for (const pf::Rect& r : withVolume.rects(colour)) atLast += std::fabs(r.midX() - x9) < 1e-3 ? 1 : 0;
  }
  EXPECT_EQ(atLast, 2);
  EXPECT_FLOAT_EQ(chart->titleView->ma5, items[8].ma5);
  EXPECT_FLOAT_EQ(chart->titleView->ma20, items[8].ma20);

  // A window of the live bar alone has nothing before it: its own values.
  chart->updateItems({items[9]});
  EXPECT_FLOAT_EQ(chart->titleView->ma5, KLineSimpleItem::kNoMovingAverage);
}

// Fields that came as "--" are NaN. What a bar lacks is left out of what is
// drawn (no body without open and close, no wick without high and low, no
// volume bar without a volume, no indicator point without its value), the
// scales come from the values there are, and a legend without its value
// reads "--".
TEST(KLineChartDrawing, BarsWithoutAValueAreLeftOutOfEveryPane) {
  const float none = std::numeric_limits<float>::quiet_NaN();
  std::vector<KLineSimpleItem> items = bars(40);
  items[0].lowPrice = none;  // the lowest low
  items[5] = KLineSimpleItem::initWithD(kline_test::dateOf(5), none, none, none, none, none, none, none, none, none,
                                        none);  // a whole row of "--"
  items[12].endPrice = none;
  items[20].highPrice = none;
  items[20].vol = none;
  // The newest: the highest high, no close, no volume, no averages.
  KLineSimpleItem& newest = items[39];
  newest.highPrice = newest.endPrice = newest.vol = none;
  newest.ma5 = newest.ma10 = newest.ma20 = newest.ma30 = none;
  const std::vector<int> noBody = {5, 12, 39}, noWick = {0, 5, 20, 39}, noVolume = {5, 20, 39}, noClose = {5, 12, 39};
  // KDJ also has no value where the window has no low: bar 0 alone.
  const std::vector<int> noKDJ = {0, 5, 12, 39};
  const auto slotsBut = [](const KLineSimpleChartView& chart, const std::vector<int>& left) {
    std::vector<float> xs;
    for (int i = 0; i < 40; ++i) {
      if (std::find(left.begin(), left.end(), i) == left.end()) xs.push_back(chart.getXbyIndex(i));
    }
    return xs;
  };
  // The slots, left to right, that the xs stand in (each within a point).
  const auto xsOf = [](const KLineSimpleChartView& chart, std::vector<float> xs) {
    std::sort(xs.begin(), xs.end());
    for (float& x : xs)
      x = chart.getXbyIndex(static_cast<int32_t>(std::lround((x - chart.getXbyIndex(0)) / chart.itemCenterDis)));
    return xs;
  };
  // The one polyline of more than two points in the colour (wicks share it).
  const auto polylineXs = [](const Drawing& d, const pf::Color& colour) {
    std::vector<float> xs;
    for (const pf::DrawOp* op : d.of(Kind::Stroke, colour)) {
      if (op->path.vertices().size() <= 2) continue;
      for (const pf::Point& p : op->path.vertices()) xs.push_back(p.x);
    }
    return xs;
  };

  for (const int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    auto chart = portrait(items, mode);
    EXPECT_FLOAT_EQ(chart->maxPrice, bar(38).highPrice);
    EXPECT_FLOAT_EQ(chart->minPrice, bar(1).lowPrice);
    EXPECT_FLOAT_EQ(chart->maxVol, bar(38).vol);
    EXPECT_FLOAT_EQ(chart->minVol, bar(0).vol);
    const float priceBottom = chart->pointZeroP.y + 0.5f;
    const float lowerTop = chart->pointZeroC.y - 0.5f;

    for (int32_t pane = 0; pane < 3; ++pane) {
      SCOPED_TRACE(pane);
      chart->change = pane;
      Drawing d(*chart);
      chart_test::expectNoMissingNumberDrawn(d.ctx);

      std::vector<float> bodies, wicks, volumes;
      for (const auto& colour : {chart->_conf->upColor, chart->_conf->lowColor}) {
        for (const pf::Rect& r : d.rects(colour)) {
          if (r.maxY() <= priceBottom) bodies.push_back(r.midX());
          if (pane == 0 && r.minY() >= lowerTop) volumes.push_back(r.midX());
        }
        for (const pf::DrawOp* op : d.of(Kind::Stroke, colour)) {
          const std::vector<pf::Point> ends = op->path.vertices();
          if (ends.size() == 2 && ends[0].x == ends[1].x) wicks.push_back(ends[0].x);  // not the K line
        }
      }
      EXPECT_EQ(xsOf(*chart, bodies), slotsBut(*chart, noBody));
      EXPECT_EQ(xsOf(*chart, wicks), slotsBut(*chart, noWick));
      const std::vector<std::string>& texts = d.ctx.texts();
      const auto drawn = [&](const char* text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
      if (pane == 0) {
        EXPECT_EQ(xsOf(*chart, volumes), slotsBut(*chart, noVolume));
        EXPECT_TRUE(drawn("VOL:--"));
        // The 5-bar average of the newest bar is that of the four before it.
        const float ma5 = (bar(35).vol + bar(36).vol + bar(37).vol + bar(38).vol) / 4;
        EXPECT_TRUE(drawn(("MA5:" + StringHelper::formatFloatToShortWithoutStr(ma5)).c_str()));
      } else if (pane == 1) {
        EXPECT_EQ(polylineXs(d, pf::Color::blue()), slotsBut(*chart, noClose));  // DIF
        for (const char* text : {"DIF:--", "DEA:--", "MACD:--"}) EXPECT_TRUE(drawn(text)) << text;
      } else {
        EXPECT_EQ(polylineXs(d, pf::Color::red()), slotsBut(*chart, noKDJ));  // K
        for (const char* text : {"K:--", "D:--", "J:--"}) EXPECT_TRUE(drawn(text)) << text;
      }
    }

    // The hint on a bar without a close: its values or "--", and no level.
    if (mode != 2) continue;
    chart->updateNoticeObjectByPoint({chart->getXbyIndex(12) + chart->itemCenterDis / 4, 50});
    EXPECT_EQ(chart->noticeView->date, kline_test::dateOf(12));
    EXPECT_TRUE(chart->noticeHLine->isHidden());
    EXPECT_TRUE(chart_test::finite(chart->noticeHLine->frame()));
    pf::RecordingContext hint(chart->noticeView->bounds());
    chart->noticeView->drawRect(hint, chart->noticeView->bounds());
    chart_test::expectNoMissingNumberDrawn(hint);
    EXPECT_EQ(chart_test::textOps(hint, "--").size(), 2u);  // the close and the change
    chart->updateNoticeObjectByPoint({chart->getXbyIndex(13) + chart->itemCenterDis / 4, 50});
    EXPECT_FALSE(chart->noticeHLine->isHidden());
    EXPECT_FLOAT_EQ(chart->noticeHLine->center().y, chart->getPriceYByValue(items[13].endPrice));
  }
}

TEST(KLineChartDrawing, MarksPointAwayFromTheirSideAndTakeTheFirstExtreme) {
  struct Case {
    int highAt;
    bool pointsLeft;
  };
  for (const Case& c : {Case{2, false}, Case{35, true}}) {
    std::vector<KLineSimpleItem> items = bars(40);
    items[c.highAt].highPrice = 99;
    items[c.highAt + 3].highPrice = 99;  // the same high later: no second mark
    auto chart = portrait(items);
    Drawing d(*chart);
    EXPECT_FLOAT_EQ(chart->curMaxPri, 99);
    const float x = chart->getXbyIndex(c.highAt);
    const float y = chart->getPriceYByValue(99);
    const pf::DrawOp* high = nullptr;
    for (const pf::DrawOp* s : d.slices()) {
      if (s->path.elements()[0].points[0].y == y) high = s;
    }
    ASSERT_NE(high, nullptr) << c.highAt;
    EXPECT_FLOAT_EQ(high->path.elements()[0].points[0].x, x);
    ASSERT_NE(arcOf(*high), nullptr);
    const pf::Path::Element& arc = *arcOf(*high);
    EXPECT_NEAR(arc.startAngle * 180 / M_PI, c.pointsLeft ? 189 : 9, 1e-3);
    EXPECT_NEAR(arc.endAngle * 180 / M_PI, c.pointsLeft ? 171 : -9, 1e-3);
    EXPECT_FLOAT_EQ(arc.radius, 10);

    const pf::DrawOp& text = d.text("99.00");
    const float w = text.textSize.width, h = text.textSize.height;
    EXPECT_FLOAT_EQ(text.textRect.x(), c.pointsLeft ? x - h - w : x + 10);
    EXPECT_FLOAT_EQ(text.textRect.y(), y - h / 2);
    const pf::Rect box{c.pointsLeft ? x - 12 - w : x + 10, y - h / 2, w + 2, h};
    int boxes = 0;
    for (const pf::Rect& r : d.rects(pf::Color::black())) {
      boxes += std::fabs(r.x() - box.x()) < 1e-3 && std::fabs(r.y() - box.y()) < 1e-3 &&
                       std::fabs(r.width() - box.width()) < 1e-3
                   ? 1
                   : 0;
    }
    EXPECT_EQ(boxes, 1) << c.highAt;
  }

  // Prices of 0 are missing: no range from them, and no mark for them.
  std::vector<KLineSimpleItem> zeros(5);
  auto chart = portrait(zeros);
  EXPECT_FLOAT_EQ(chart->maxPrice, 100);
  EXPECT_FLOAT_EQ(chart->minPrice, 0);
  EXPECT_TRUE(Drawing(*chart).slices().empty());
}

// A panel's control over the chart: the marks' boxes move just clear of
// it, inside the chart, the nearer way; their pointers stay on the price.
TEST(KLineChartDrawing, MarkBoxesKeepClearOfAControlOverTheChart) {
  auto chart = portrait(bars(40));  // the highest high on the newest bar, the lowest low on the oldest
  const float highY = chart->getPriceYByValue(chart->curMaxPri);
  const float lowY = chart->getPriceYByValue(chart->curMinPri);
  const float w = chart->bounds().width();
  struct Case {
    const char* what;
    pf::Rect control;
    float highTop, lowTop;  // where the boxes go: NaN where they stay
  };
  const float h = pf::measureText("0", pf::Font::systemFont(9)).height;
  const float stays = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"over the high mark's top", {w / 2, 0, w / 2, highY - 1}, highY + 1, stays},
      {"under the low mark", {0, lowY + 1, w / 2, 20}, stays, lowY - 1 - h},
      {"elsewhere", {0, 0, 10, 10}, stays, stays},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chart->markKeepOut = c.control;
    Drawing d(*chart);
    std::vector<pf::Rect> boxes = d.rects(pf::Color::black());
    ASSERT_EQ(boxes.size(), 2u);
    std::sort(boxes.begin(), boxes.end(), [](const pf::Rect& a, const pf::Rect& b) { return a.y() < b.y(); });
    const float tops[] = {std::isnan(c.highTop) ? highY - h / 2 : c.highTop,
                          std::isnan(c.lowTop) ? lowY - h / 2 : c.lowTop};
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_FALSE(boxes[i].intersects(c.control)) << i;
      EXPECT_TRUE(chart->bounds().contains(boxes[i])) << i;
      EXPECT_NEAR(boxes[i].y(), tops[i], 1e-3) << i;
    }
    // Each text on its box; each pointer on its price.
    for (const char* text : {"14.40", "9.50"}) {
      const pf::DrawOp& op = d.text(text);
      EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const pf::Rect& b) {
        return std::fabs(b.y() - op.textRect.y()) < 1e-3;
      })) << text;
    }
    std::vector<float> pointers;
    for (const pf::DrawOp* slice : d.slices()) pointers.push_back(slice->path.elements()[0].points[0].y);
    std::sort(pointers.begin(), pointers.end());
    EXPECT_EQ(pointers, (std::vector<float>{highY, lowY}));
  }
}

TEST(KLineChartDrawing, LowerPaneFollowsChangeModuloThree) {
  const char* firsts[] = {"VOL:", "MACD(12,26,9)", "KDJ(9,3,3)"};
  auto chart = portrait(bars(40));
  const pf::Point legendAt = chart->lowerPaneLegendOrigin();
  for (int32_t change = 0; change < 6; ++change) {
    chart->change = change;
    Drawing d(*chart);
    // The legend: its first text at the top-left of the lower area, the
    // others end to end (2 points apart for volume).
    std::vector<const pf::DrawOp*> legend;
    for (const pf::DrawOp* op : d.ctx.ofKind(Kind::Text)) {
      if (op->textRect.y() == legendAt.y && op->textRect.x() >= legendAt.x) legend.push_back(op);
    }
    ASSERT_EQ(legend.size(), 4u) << change;
    EXPECT_EQ(legend[0]->text.rfind(firsts[change % 3], 0), 0u) << legend[0]->text;
    EXPECT_EQ(legend[0]->textRect.origin, legendAt);
    const float gap = change % 3 == 0 ? 2 : 0;
    for (size_t i = 1; i < legend.size(); ++i) {
      EXPECT_FLOAT_EQ(legend[i]->textRect.x(), legend[i - 1]->textRect.x() + legend[i - 1]->textSize.width + gap);
    }
  }
  Drawing kdj(*chart);  // change 5: KDJ
  EXPECT_EQ(kdj.text("KDJ(9,3,3)").color(), pf::Color::lightGray());
  EXPECT_EQ(kdj.text("100").textRect.y(), chart->pointZeroC.y);
  chart->change = 4;
  Drawing macd(*chart);
  EXPECT_EQ(macd.text("MACD(12,26,9)").color(), pf::Color::red());

  // The full layout's 28-point gap holds the legend; the others get a gap
  // of the legend's row.
  EXPECT_GT(chart->pointZeroC.y, chart->pointZeroP.y);
  auto full = portrait(bars(40), 0);
  EXPECT_FLOAT_EQ(full->pointZeroC.y - full->pointZeroP.y, 28);
  Drawing d0(*full);
  const pf::DrawOp* vol = nullptr;
  for (const pf::DrawOp* op : d0.ctx.ofKind(Kind::Text)) {
    if (op->text.rfind("VOL:", 0) == 0) vol = op;
  }
  ASSERT_NE(vol, nullptr);
  EXPECT_GE(vol->textRect.y(), full->pointZeroP.y);
  EXPECT_LE(vol->textRect.y() + vol->textSize.height, full->pointZeroC.y);
}

TEST(KLineChartDrawing, VolumeBarsStandOnThePaneAndTheLargestReachesItsTop) {
  auto chart = portrait(bars(40));
  Drawing d(*chart);
  const float bottom = chart->pointZeroC.y + chart->yCountLenth;
  std::vector<pf::Rect> volumes;
  for (const auto& colour : {chart->_conf->upColor, chart->_conf->lowColor}) {
    for (const pf::Rect& r : d.rects(colour)) {
      if (std::fabs(r.maxY() - bottom) < 1e-3) volumes.push_back(r);
    }
  }
  ASSERT_EQ(volumes.size(), 40u);
  const auto tallest =
      std::min_element(volumes.begin(), volumes.end(), [](auto& a, auto& b) { return a.minY() < b.minY(); });
  EXPECT_NEAR(tallest->minY(), chart->pointZeroC.y, 1e-3);
  EXPECT_NEAR(tallest->midX(), chart->getXbyIndex(39), 1e-3);  // the series' largest volume is its last
  const pf::DrawOp& top = d.text("1390");
  EXPECT_FLOAT_EQ(top.textRect.y(), chart->pointZeroC.y);
  EXPECT_FLOAT_EQ(top.textRect.x() + top.textSize.width, chart->kLeftCap - 2);
  // The volume averages share the price averages' colours.
  EXPECT_EQ(d.of(Kind::Stroke, chart->ma5Color).size(), 2u);
  EXPECT_EQ(d.of(Kind::Stroke, chart->ma20Color).size(), 2u);
  EXPECT_EQ(d.of(Kind::Stroke, chart->ma30Color).size(), 1u);
}

TEST(KLineChartDrawing, IndicatorLinesStayInsideTheLowerPane) {
  auto chart = portrait(bars(60));
  const float top = chart->pointZeroC.y, bottom = top + chart->yCountLenth;
  for (int32_t change : {1, 2}) {
    chart->change = change;
    Drawing d(*chart);
    // DIF and DEA or D and J (K shares the rising candles' red), and the
    // MACD bars.
    float highest = bottom, lowest = top;
    for (const pf::Color& colour : {pf::Color::blue(), pf::Color::black()}) {
      for (const pf::DrawOp* op : d.of(Kind::Stroke, colour)) {
        for (const pf::Point& p : op->path.vertices()) {
          highest = std::min(highest, p.y);
          lowest = std::max(lowest, p.y);
        }
      }
    }
    for (const auto& colour : {chart->_conf->upColor, chart->_conf->lowColor}) {
      for (const pf::Rect& r : d.rects(colour)) {
        if (std::fabs(r.width() - chart->itemWidth / 2) > 1e-4) continue;
        highest = std::min(highest, r.minY());
        lowest = std::max(lowest, r.maxY());
      }
    }
    // The lines span the pane (to the rounding of the printed range).
    EXPECT_NEAR(highest, top, 1.0) << change;
    EXPECT_NEAR(lowest, bottom, 1.0) << change;
  }
}

// The panes log each value they plot as "%f" writes it, rising and falling
// values alike (the series drops back at bar 50).
TEST(KLineChartDrawing, ValueLinesReadAsPrintfWritesThem) {
  const std::vector<KLineSimpleItem> items = bars(80);
  auto chart = portrait(items);
  const MACDSeries macd = StockHelper::MACDRecult(items);
  const KDJSeries kdj = StockHelper::KDJResult(items);
  std::vector<std::string> expected;
  for (size_t i = 0; i < macd.MACD.size(); ++i) expected.push_back(pf::format("MACD[%zu] = %f", i, macd.MACD[i]));
  for (size_t i = 0; i < macd.DIF.size(); ++i) expected.push_back(pf::format("DIF[%zu] = %f", i, macd.DIF[i]));
  for (size_t i = 0; i < kdj.J.size(); ++i) expected.push_back(pf::format("J[%zu] = %f", kdj.start + i, kdj.J[i]));
  ASSERT_TRUE(std::any_of(macd.MACD.begin(), macd.MACD.end(), [](double v) { return v < 0; }));
  ASSERT_TRUE(std::any_of(macd.MACD.begin(), macd.MACD.end(), [](double v) { return v > 0; }));

  std::vector<std::string> lines;
  auto previous = pf::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  for (int32_t change : {1, 2}) {
    chart->change = change;
    Drawing d(*chart, false);
  }
  pf::setLogSink(previous);
  EXPECT_EQ(lines, expected);
}

TEST(KLineChartDrawing, KDJStartsAtTheFirstBarWithACloseAndFlatPanesDrawAtMidPane) {
  std::vector<KLineSimpleItem> items = bars(20);
  items[0].endPrice = 0;
  items[1].endPrice = 0;
  auto chart = portrait(items);
  chart->change = 2;
  std::vector<std::string> jLines;
  auto previous = pf::setLogSink([&](std::string_view line) {
    if (line.rfind("J[", 0) == 0) jLines.emplace_back(line);
  });
  Drawing d(*chart, false);
  pf::setLogSink(previous);
  for (const pf::Color& colour : {pf::Color::blue(), pf::Color::black()}) {
    const auto points = d.line(colour);
    ASSERT_EQ(points.size(), 18u);
    EXPECT_FLOAT_EQ(points.front().x, chart->getXbyIndex(2));
    EXPECT_FLOAT_EQ(points.back().x, chart->getXbyIndex(19));
  }
  EXPECT_EQ(jLines.size(), 18u);

  // All values alike: no range to place them in, so the lines run at
  // mid-pane and MACD bars keep their 1-point minimum.
  std::vector<KLineSimpleItem> same(12, flat(10));
  auto flatChart = portrait(same);
  const float mid = flatChart->pointZeroC.y + flatChart->yCountLenth / 2;
  for (int32_t change : {1, 2}) {
    flatChart->change = change;
    Drawing f(*flatChart);
    for (const pf::Color& colour : {pf::Color::blue(), pf::Color::black()}) {
      const auto points = f.line(colour);
      ASSERT_EQ(points.size(), 12u) << change;
      for (const pf::Point& p : points) EXPECT_FLOAT_EQ(p.y, mid) << change;
    }
  }
  flatChart->change = 1;
  Drawing macd(*flatChart);
  int macdBars = 0;
  for (const pf::Rect& r : macd.rects(ColorHelper::getStkUpperImgColor())) {
    if (std::fabs(r.width() - flatChart->itemWidth / 2) < 1e-4) {
      ++macdBars;
      EXPECT_NEAR(r.height(), 1, 1e-4);
      EXPECT_NEAR(r.minY(), mid, 1e-4);
    }
  }
  EXPECT_EQ(macdBars, 12);
}

// The lower pane's legend in every layout and pane keeps clear of the low
// mark (the fixture's lowest bar is the first, under the legend's start).
TEST(KLineChartDrawing, LowerPaneLegendKeepsClearOfTheLowMark) {
  struct Case {
    int mode;
    int change;
    const char* legend;  // the legend's first text, or its start
  };
  std::vector<Case> cases;
  for (int mode : {0, 1, 2}) {
    cases.push_back({mode, 0, "VOL:"});
    cases.push_back({mode, 1, "MACD(12,26,9)"});
    cases.push_back({mode, 2, "KDJ(9,3,3)"});
  }
  const auto box = [](const pf::DrawOp& op) { return pf::Rect{op.textRect.origin, op.textSize}; };
  for (const Case& c : cases) {
    SCOPED_TRACE(pf::format("mode %d, %s", c.mode, c.legend));
    auto chart = portrait(bars(11), c.mode);
    chart->change = c.change;
    Drawing d(*chart);
    const auto& ops = d.ctx.ops();
    size_t first = ops.size();
    for (size_t i = 0; i < ops.size(); ++i) {
      if (ops[i].kind == Kind::Text && ops[i].text.rfind(c.legend, 0) == 0) {
        first = i;
        break;
      }
    }
    ASSERT_LT(first, ops.size());
    std::vector<size_t> legend;
    for (size_t i = first;
         i < ops.size() && ops[i].kind == Kind::Text && ops[i].textRect.y() == ops[first].textRect.y(); ++i) {
      legend.push_back(i);
    }
    ASSERT_EQ(legend.size(), 4u);
    EXPECT_FLOAT_EQ(ops[first].textRect.x(), chart->kLeftCap);

    // Apart from the low mark: neither its box nor its text covers them.
    const auto whiteTexts = d.of(Kind::Text, pf::Color::white());
    const auto lowText =
        std::find_if(whiteTexts.begin(), whiteTexts.end(), [](const pf::DrawOp* op) { return op->text == "9.50"; });
    ASSERT_NE(lowText, whiteTexts.end());
    const pf::DrawOp& low = **lowText;
    pf::Rect markBox;
    for (const pf::Rect& r : d.rects(pf::Color::black())) {
      if (r.contains(pf::Point{box(low).midX(), box(low).midY()})) markBox = r;
    }
    ASSERT_GT(markBox.width(), 0);
    EXPECT_LT(markBox.minX(), box(ops[first]).maxX());  // the same columns
    for (size_t k : legend) {
      EXPECT_FALSE(box(ops[k]).intersects(markBox)) << ops[k].text;
      EXPECT_FALSE(box(ops[k]).intersects(box(low))) << ops[k].text;
      EXPECT_LT(box(ops[k]).maxY(), chart->pointZeroC.y + chart->yCountLenth / 2) << ops[k].text;
    }

    // In the gap between the panes, so over no bar, line or scale text of
    // the lower pane, and over no other text.
    for (size_t k : legend) {
      EXPECT_LE(box(ops[k]).maxY(), chart->pointZeroC.y) << ops[k].text;
      for (size_t i = 0; i < ops.size(); ++i) {
        if (ops[i].kind != Kind::Text || std::find(legend.begin(), legend.end(), i) != legend.end()) continue;
        EXPECT_FALSE(box(ops[k]).intersects(box(ops[i]))) << ops[k].text << " over " << ops[i].text;
      }
    }
  }
}

TEST(KLineChartDrawing, LandscapeDatesUnderTheLowerPane) {
  auto chart = portrait(bars(11), 2);
  EXPECT_EQ(chart->_conf->textFont, pf::Font::systemFont(11));
  Drawing d(*chart);
  const float top = chart->bounds().height() - chart->kBottomCap;
  const pf::DrawOp& first = d.text("2024/01/01");
  const pf::DrawOp& mid = d.text("2024/01/06");
  const pf::DrawOp& last = d.text("2024/01/11");
  for (const pf::DrawOp* op : {&first, &mid, &last}) {
    EXPECT_NEAR(op->textRect.y(), top, 1e-3);
    EXPECT_EQ(op->color(), pf::Color::lightGray());
  }
  EXPECT_FLOAT_EQ(first.textRect.x(), chart->kLeftCap);
  EXPECT_FLOAT_EQ(mid.textRect.x() + mid.textSize.width / 2, chart->kLeftCap + chart->xLenght / 2);
  EXPECT_FLOAT_EQ(last.textRect.x() + last.textSize.width, chart->kLeftCap + chart->xLenght);

  const auto dates = [](const Drawing& drawing) {
    int n = 0;
    for (const std::string& t : drawing.ctx.texts()) n += t.find('/') != std::string::npos ? 1 : 0;
    return n;
  };
  chart->updateItems({bar(3)});
  EXPECT_EQ(dates(Drawing(*chart)), 0);  // one bar: no dates
  EXPECT_EQ(dates(Drawing(*portrait(bars(11), 1))), 0);
}

}  // namespace k_line_simple_chart_drawing_test
