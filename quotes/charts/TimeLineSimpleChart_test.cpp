#include "quotes/charts/TimeLineSimpleChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/RecordingContext.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "quotes/charts/ChartTestSupport.h"

namespace time_line_simple_chart_test {

using Item = TimeLineSimpleChartItem;
using pf::DrawOp;

Item at(int32_t minute, float price, float vol = 100, float ave = 0) {
  return Item::initWithCurmin(minute, price, 0, ave == 0 ? price : ave, vol);
}

// One record a minute from 09:30 for `count` minutes of the A-share day.
std::vector<Item> minutes(int count, float price = 10, float step = 0) {
  std::vector<Item> items;
  for (int i = 0; i < count; ++i) {
    const int32_t minute = i <= 120 ? 570 + i : 780 + (i - 120);
    items.push_back(at(minute, price + step * static_cast<float>(i % 7), 100.0f + static_cast<float>(i)));
  }
  return items;
}

std::shared_ptr<TimeLineSimpleChart> chart(std::vector<Item> items, int32_t layout, float prevClose = 10,
                                           pf::Rect frame = {0, 0, 480, 236}) {
  return TimeLineSimpleChart::initWithFrame(frame, prevClose, std::move(items), "600000", "安泰钢铁", true, layout);
}

std::unique_ptr<pf::RecordingContext> draw(pf::View& view) {
  auto ctx = std::make_unique<pf::RecordingContext>(view.bounds());
  view.drawRect(*ctx, view.bounds());
  return ctx;
}

bool sameColor(const pf::Color& a, const pf::Color& b) { return a == b; }

// The volume bars, left to right: rectangles 1.5 wide in the fills.
struct Bar {
  pf::Rect rect;
  pf::Color color;
};
std::vector<Bar> bars(const pf::RecordingContext& ctx) {
  std::vector<Bar> out;
  for (const DrawOp* op : ctx.ofKind(DrawOp::Kind::Fill)) {
    std::vector<pf::Point> corners;
    auto flush = [&] {
      if (corners.size() == 4) {
        pf::Path one;
        one.addLines(corners);
        const pf::Rect box = one.boundingBox();
        if (std::abs(box.size.width - 1.5f) < 1e-4) out.push_back({box, op->state.fillColor});
      }
      corners.clear();
    };
    for (const auto& e : op->path.elements()) {
      if (e.type == pf::Path::ElementType::MoveTo) flush();
      if (e.type != pf::Path::ElementType::Close) corners.push_back(e.points[0]);
    }
    flush();
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Bar& a, const Bar& b) { return a.rect.origin.x < b.rect.origin.x; });
  return out;
}

// Captures log lines for the life of the object.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    pf::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() { pf::setLogSink({}); }
};

// ---------------------------------------------------------------- scales

TEST(TimeLineSimpleChart, PriceRangeIsSymmetricAroundThePreviousCloseAndAtLeastTwoPercent) {
  struct Case {
    const char* what;
    float prevClose;
    std::vector<Item> items;
    float low, high;
    const char* upper;  // outer percentage labels
    const char* lower;
  };
  const Case cases[] = {
      {"inside +-2 %", 10, {at(570, 9.95f), at(571, 10.05f), at(572, 10)}, 9.80f, 10.20f, "+2.00％", "-2.00％"},
      {"high 10.50, low 9.90", 10, {at(570, 10.5f), at(571, 9.9f)}, 9.50f, 10.50f, "+5.00％", "-5.00％"},
      {"low further than high", 10, {at(570, 10.1f), at(571, 9.4f)}, 9.40f, 10.60f, "+6.00％", "-6.00％"},
      {"minute 0 moves nothing", 10, {at(0, 30), at(0, 1), at(570, 10)}, 9.80f, 10.20f, "+2.00％", "-2.00％"},
      {"no records", 10, {}, 9.80f, 10.20f, "+2.00％", "-2.00％"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto view = chart(c.items, 2, c.prevClose);
    EXPECT_NEAR(view->minPrice, c.low, 1e-4);
    EXPECT_NEAR(view->maxPrice, c.high, 1e-4);
    auto ctx = draw(*view);
    EXPECT_NE(ctx->findText(c.upper), nullptr);
    EXPECT_NE(ctx->findText(c.lower), nullptr);
  }
}

// Nothing to take a range from still gives a range: never infinite scales
// or NaN geometry.
TEST(TimeLineSimpleChart, AZeroPreviousCloseWithOnePriceOrNoneKeepsEveryScaleFinite) {
  struct Case {
    const char* what;
    std::vector<Item> items;
    float centre;
    float previousClose;  // what the chart takes for it: none from a made-up scale
  };
  const Case cases[] = {
      {"one price", {at(570, 5), at(571, 5)}, 5, 5},
      {"no records", {}, 1, 0},
      {"only minute 0", {at(0, 0)}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto view = chart(c.items, 2, 0);
    EXPECT_FLOAT_EQ(view->originPrice, c.previousClose);
    EXPECT_NEAR(view->maxPrice, c.centre * 1.02f, 1e-4);
    EXPECT_NEAR(view->minPrice, c.centre * 0.98f, 1e-4);
    EXPECT_TRUE(std::isfinite(view->pixPerPrice));
    auto ctx = draw(*view);
    for (const DrawOp& op : ctx->ops()) {
      const pf::Rect b = op.bounds();
      ASSERT_TRUE(std::isfinite(b.origin.x) && std::isfinite(b.origin.y) && std::isfinite(b.size.width) &&
                  std::isfinite(b.size.height))
          << op.text;
    }
    for (const std::string& text : ctx->texts()) {
      EXPECT_EQ(text.find("nan"), std::string::npos) << text;
      EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    }
  }
}

TEST(TimeLineSimpleChart, APreviousCloseOfZeroBecomesTheMiddleOfThePrices) {
  auto view = chart({at(570, 9), at(571, 11)}, 1, 0);
  EXPECT_FLOAT_EQ(view->originPrice, 10);
  EXPECT_NEAR(view->minPrice, 9, 1e-4);
  EXPECT_NEAR(view->maxPrice, 11, 1e-4);
}

// Fields that came as "--" are NaN. A minute without a price is left out
// of the range and of the lines, one without a volume out of the volume
// pane; a previous close that came as "--" is scaled as one of 0.
TEST(TimeLineSimpleChart, MinutesWithoutAValueAreLeftOutAndNoNaNIsDrawn) {
  const float none = std::numeric_limits<float>::quiet_NaN();
  const auto holed = [none] {
    std::vector<Item> items = {at(570, 10.2f), at(571, none), at(572, 9.9f), at(573, 10.5f), at(574, 10.1f)};
    items[1].avePrice = none;  // the whole row came as "--"
    items[1].volNum = none;
    items[2].volNum = none;
    items[3].avePrice = none;
    items.push_back(at(575, none, none));  // and the newest
    items.back().avePrice = none;
    return items;
  };
  struct Case {
    const char* what;
    std::vector<Item> items;
    float prevClose;
    float low, high, close;  // the range, and the previous close it is drawn about
    size_t linePoints, averagePoints, volumeBars;
  };
  const Case cases[] = {
      {"holes in a day", holed(), 10, 9.5f, 10.5f, 10, 4, 3, 3},
      {"holes and no previous close", holed(), none, 9.9f, 10.5f, 10.2f, 4, 3, 3},
      {"no price at all", {at(570, none), at(571, none)}, 10, 9.8f, 10.2f, 10, 0, 0, 2},
  };
  for (const int32_t layout : {1, 2, 4, 5}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", layout " + std::to_string(layout));
      auto view = chart(c.items, layout, c.prevClose);
      EXPECT_NEAR(view->minPrice, c.low, 1e-4);
      EXPECT_NEAR(view->maxPrice, c.high, 1e-4);
      EXPECT_NEAR(view->originPrice, c.close, 1e-4);
      EXPECT_EQ(view->priceLine().size(), c.linePoints);
      auto ctx = draw(*view);
      chart_test::expectNoMissingNumberDrawn(*ctx);
      EXPECT_EQ(bars(*ctx).size(), c.volumeBars);
      const auto average = chart_test::opsIn(*ctx, DrawOp::Kind::Stroke, pf::Color::rgb255(189, 196, 47));
      ASSERT_EQ(average.size(), c.averagePoints > 0 ? 1u : 0u);
      if (!average.empty()) {
        EXPECT_EQ(average[0]->path.vertices().size(), c.averagePoints);
      }
    }
  }

  // Without a previous close the chart scales as it does with one of 0.
  for (const int32_t layout : {1, 2}) {
    auto missing = chart(holed(), layout, none);
    auto zero = chart(holed(), layout, 0);
    EXPECT_EQ(missing->originPrice, zero->originPrice);
    EXPECT_EQ(missing->maxPrice, zero->maxPrice);
    EXPECT_EQ(missing->minPrice, zero->minPrice);
    EXPECT_EQ(draw(*missing)->texts(), draw(*zero)->texts());
  }

  // Neither a close nor a price: no figures at all, and nothing off the chart.
  auto nothing = chart({at(570, none), at(571, none)}, 2, none);
  auto ctx = draw(*nothing);
  chart_test::expectNoMissingNumberDrawn(*ctx);
  EXPECT_EQ(ctx->findText("1.00"), nullptr);
  EXPECT_EQ(ctx->findText("+2.00％"), nullptr);
}

TEST(TimeLineSimpleChart, VolumeScaleTakesEveryRecordAndOneWhenAllAreZero) {
  auto view = chart({at(0, 10, 900), at(570, 10, 300), at(571, 10, 600)}, 1);
  EXPECT_FLOAT_EQ(view->maxVol, 900);  // minute 0 counts for the volume
  EXPECT_FLOAT_EQ(view->getYFromVol(900), view->pointZeroC.y);

  auto flat = chart({at(570, 10, 0), at(571, 10, 0)}, 1);
  EXPECT_FLOAT_EQ(flat->maxVol, 1);
  EXPECT_FLOAT_EQ(flat->pixPerVol, flat->yCountLenth);
  auto ctx = draw(*flat);
  const auto drawn = bars(*ctx);
  EXPECT_EQ(drawn.size(), 2u);
  for (const Bar& bar : drawn) EXPECT_FLOAT_EQ(bar.rect.size.height, 0);
}

// ---------------------------------------------------------------- time axis

TEST(TimeLineSimpleChart, MinutesMapOntoTheTradingDayOfTheLayout) {
  auto aShare = chart({}, 1, 10, {0, 0, 240, 175});  // one point a minute
  const float left = aShare->pointZero.x;
  const float half = aShare->xLength / 2;
  struct Case {
    int32_t minute;
    float x;
  };
  for (const Case& c : std::vector<Case>{{570, left},
                                         {600, left + 30},
                                         {690, left + half},
                                         {780, left + half},
                                         {900, left + 240},
                                         {720, left},  // lunch
                                         {930, left},  // an hour-and-minute number
                                         {0, left}}) {
    EXPECT_FLOAT_EQ(aShare->getXfromTime(c.minute), c.x) << c.minute;
  }

  auto hongKong = chart({}, 4, 10, {0, 0, 330, 175});
  const float at1533 = hongKong->xLength * 15 / 33;
  for (const Case& c : std::vector<Case>{{570, 0},
                                         {720, at1533},
                                         {780, at1533},
                                         {930, at1533 + 150},  // 15:30 in the afternoon
                                         {960, 330},
                                         {750, 0}}) {
    EXPECT_FLOAT_EQ(hongKong->getXfromTime(c.minute), c.x) << c.minute;
  }
  EXPECT_EQ(TimeLineSimpleNoticeView::timeText(930), "15:30");
  EXPECT_EQ(TimeLineSimpleNoticeView::timeText(570), "9:30");
  EXPECT_EQ(TimeLineSimpleNoticeView::timeText(780), "13:00");
  EXPECT_EQ(TimeLineSimpleNoticeView::timeText(605), "10:05");
}

TEST(TimeLineSimpleChart, LayoutsSetMarginsSlotsAndFont) {
  struct Case {
    int32_t layout;
    float left, right, top, gap;
    float slots;
    float fontSize;
    bool bold;
    bool crossHair;
  };
  const Case cases[] = {
      {0, 30, 25, 20, 18, 240, 9, true, false}, {1, 0, 0, 5, 0, 240, 9, true, false},
      {2, 50, 0, 5, 0, 240, 11, false, true},   {3, 30, 25, 20, 18, 330, 9, true, false},
      {4, 0, 0, 5, 0, 330, 9, true, false},     {5, 50, 0, 5, 0, 330, 11, false, true},
      {7, 0, 0, 0, 0, 330, 9, true, false},  // unknown: a Hong Kong day with the margins it had
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    auto view = chart(minutes(241), c.layout, 10, {0, 0, 480, 236});
    EXPECT_EQ(view->kLeftCap, c.left);
    EXPECT_EQ(view->kRightCap, c.right);
    EXPECT_EQ(view->kTopCap, c.top);
    EXPECT_EQ(view->kMidCap, c.gap);
    EXPECT_EQ(view->kBottomCap, 0);
    EXPECT_FLOAT_EQ(view->xLength, 480 - c.left - c.right);
    EXPECT_FLOAT_EQ(view->yPriceLenth, (236 - c.top - c.gap) * 0.75f);
    EXPECT_FLOAT_EQ(view->pointZeroC.y, c.top + view->yPriceLenth + c.gap);
    EXPECT_FLOAT_EQ(view->itemCenterDis, view->xLength / c.slots);
    EXPECT_EQ(view->_conf->textFont.pointSize(), c.fontSize);
    EXPECT_EQ(view->_conf->textFont.isBold(), c.bold);
    EXPECT_EQ(view->noticeView != nullptr, c.crossHair);
    if (c.crossHair) {
      EXPECT_EQ(view->noticeView->frame(), (pf::Rect{0, 0, 50, 236}));
    }
  }
  // A layout changed later keeps its old margins when the new one is unknown.
  auto view = chart({}, 0);
  view->showAll = 9;
  view->updateChart();
  EXPECT_EQ(view->kLeftCap, 30);
  EXPECT_EQ(view->kMidCap, 18);
}

// ---------------------------------------------------------------- series

TEST(TimeLineSimpleChart, TidyingRewritesTheChartsCopyInPlace) {
  std::vector<Item> given = {
      Item::initWithCurmin(570, 10.0f, 50, 10.0f, 100),
      Item::initWithCurmin(571, 10.1f, 60, 0, 200),    // no average yet: the one before
      Item::initWithCurmin(565, 9.0f, 70, 9.5f, 300),  // back in time: a copy a minute later
      Item::initWithCurmin(560, 9.1f, 80, 9.6f, 400),  // the copies run on
      Item::initWithCurmin(0, 11.0f, 90, 12.0f, 500),  // minute 0: the average before
      Item::initWithCurmin(600, 10.3f, 95, 10.2f, 600),
  };
  auto view = chart(given, 1);
  const auto& items = view->items();
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[1].avePrice, 10.0f);
  EXPECT_EQ(items[2], Item::initWithCurmin(572, 10.1f, 60, 10.0f, 300));
  EXPECT_EQ(items[3], Item::initWithCurmin(573, 10.1f, 60, 10.0f, 400));
  EXPECT_EQ(items[4], Item::initWithCurmin(574, 10.1f, 60, 10.0f, 500));
  EXPECT_EQ(items[5], given[5]);
  EXPECT_EQ(given[2].curMinute, 565);  // the caller's records are its own
  EXPECT_FALSE(chart({}, 1)->standardData());
}

TEST(TimeLineSimpleChart, UpdatesTakeNewRecordsButKeepOldOnesForAnEmptyList) {
  LogCapture log;
  auto view = chart({at(570, 10)}, 1);
  view->updateItems({});
  EXPECT_EQ(view->items().size(), 1u);
  view->updateItems({at(570, 10.1f), at(571, 10.2f)});
  EXPECT_EQ(view->items().size(), 2u);
  EXPECT_EQ(log.lines.back(), "数据规范完成111   2");

  // A previous close alone shows nowhere until the next update.
  const float high = view->maxPrice;
  view->updateLastEndP(12);
  EXPECT_EQ(log.lines.back(), "originPrice is 12.000000");
  EXPECT_EQ(view->maxPrice, high);
  view->updateItems({});
  EXPECT_NEAR(view->maxPrice, 13.9f, 1e-4);  // 12 + (12 - 10.1)

  auto empty = chart({}, 1);
  EXPECT_EQ(log.lines.back(), "数据规范失败222  0");
  EXPECT_FALSE(empty->isUp);  // 10 is above the 0 read for no records
  EXPECT_TRUE(chart({at(570, 10)}, 1)->isUp);
}

// ---------------------------------------------------------------- drawing

struct Layers {
  int scale = -1, volume = -1, price = -1, gradient = -1, average = -1, labels = -1;
};

TEST(TimeLineSimpleChart, DrawsItsLayersInOrderEachInItsOwnState) {
  auto items = minutes(241, 10, 0.02f);
  items.back().position = 40;
  auto view = chart(items, 2);
  const auto& conf = *view->_conf;
  auto ctx = draw(*view);
  const auto& ops = ctx->ops();
  const pf::Color average = pf::Color::rgb255(189, 196, 47);
  const auto unclipped = ops.front().state.clip;  // the view's bounds

  int yellow = 0, dashed = 0, borders = 0;
  Layers first;
  for (int i = 0; i < static_cast<int>(ops.size()); ++i) {
    const DrawOp& op = ops[i];
    auto mark = [i](int& slot) {
      if (slot < 0) slot = i;
    };
    if (op.kind == DrawOp::Kind::Fill && op.bounds() == view->bounds()) {
      mark(first.scale);
      EXPECT_TRUE(sameColor(op.state.fillColor, conf.backgroundColor));
    } else if (op.kind == DrawOp::Kind::Stroke && !op.state.dashLengths.empty()) {
      EXPECT_EQ(op.state.dashLengths, (std::vector<float>{2, 2}));
      EXPECT_EQ(op.state.lineWidth, 0.8f);
      EXPECT_LT(first.volume, 0);  // only the scale layer dashes
      ++dashed;
    } else if (op.kind == DrawOp::Kind::Stroke && op.state.lineWidth == 0.8f) {
      EXPECT_TRUE(sameColor(op.state.strokeColor, conf.scaleLineColor));
      ++borders;
    } else if (op.kind == DrawOp::Kind::Fill &&
               (sameColor(op.state.fillColor, conf.upColor) || sameColor(op.state.fillColor, conf.lowColor))) {
      mark(first.volume);
      EXPECT_FLOAT_EQ(op.path.boundingBox().maxY(), view->pointZeroC.y + view->yCountLenth);
    } else if (op.kind == DrawOp::Kind::Stroke && sameColor(op.state.strokeColor, pf::Color::yellow())) {
      ++yellow;
      EXPECT_EQ(op.state.lineWidth, 1);
      EXPECT_NEAR(op.path.vertices().back().y, view->getYfromPosition(0.4f), 1e-3);
    } else if (op.kind == DrawOp::Kind::Stroke && sameColor(op.state.strokeColor, conf.lineColor)) {
      mark(first.price);
      EXPECT_EQ(op.state.lineWidth, 1.5f);
      EXPECT_EQ(op.path.vertices().size(), 241u);
      EXPECT_EQ(op.state.clip, unclipped);
    } else if (op.kind == DrawOp::Kind::Gradient) {
      mark(first.gradient);
    } else if (op.kind == DrawOp::Kind::Stroke && sameColor(op.state.strokeColor, average)) {
      mark(first.average);
      EXPECT_EQ(op.state.lineWidth, 1);
      ASSERT_NE(op.state.clip, nullptr);
      EXPECT_EQ(op.state.clip->bounds,
                (pf::Rect{50, view->pointZeroP.y - 0.75f * view->yLength, 430, 0.75f * view->yLength}));
    } else if (op.kind == DrawOp::Kind::Text && op.text == "10.00") {
      mark(first.labels);
    }
    if (op.kind == DrawOp::Kind::Text) {
      // No layer's clip or dash reaches the labels.
      EXPECT_EQ(op.state.clip, unclipped) << op.text;
    }
  }
  EXPECT_EQ(bars(*ctx).size(), 241u);
  EXPECT_EQ(dashed, 3);
  EXPECT_EQ(borders, 2);
  EXPECT_EQ(yellow, 1);
  EXPECT_LT(first.scale, first.volume);
  EXPECT_LT(first.volume, first.price);
  EXPECT_LT(first.price, first.gradient);
  EXPECT_LT(first.gradient, first.average);
  EXPECT_LT(first.average, first.labels);

  // Every layer that changed the state put it back; the labels leave only
  // their fill colour.
  EXPECT_EQ(ctx->state().lineWidth, 1);
  EXPECT_TRUE(ctx->state().dashLengths.empty());
  EXPECT_EQ(ctx->state().clip, ctx->ops().front().state.clip);
  EXPECT_TRUE(sameColor(ctx->state().strokeColor, conf.scaleLineColor));
}

TEST(TimeLineSimpleChart, VolumeBarsTakeTheirColourFromThePriceBefore) {
  auto view = chart({at(570, 9.9f), at(571, 10.0f), at(572, 10.0f), at(573, 9.95f)}, 1);
  auto ctx = draw(*view);
  std::vector<bool> rising;
  for (const Bar& bar : bars(*ctx)) {
    rising.push_back(sameColor(bar.color, view->_conf->upColor));
    EXPECT_FLOAT_EQ(bar.rect.maxY(), view->pointZeroC.y + view->yCountLenth);
    EXPECT_FLOAT_EQ(bar.rect.minY(), view->getYFromVol(100));
  }
  // Below the previous close, up, unchanged (counts as up), down.
  EXPECT_EQ(rising, (std::vector<bool>{false, true, true, false}));
  // No position line while the last record has none.
  for (const DrawOp* op : ctx->ofKind(DrawOp::Kind::Stroke)) {
    EXPECT_FALSE(sameColor(op->state.strokeColor, pf::Color::yellow()));
  }
}

TEST(TimeLineSimpleChart, TheGradientFillsTheOutlineUnderThePriceLine) {
  auto view = chart({at(570, 10.1f), at(600, 10.15f), at(690, 9.9f), at(780, 10.0f), at(900, 10.05f)}, 1);
  auto ctx = draw(*view);
  auto gradients = ctx->ofKind(DrawOp::Kind::Gradient);
  ASSERT_EQ(gradients.size(), 1u);
  const DrawOp& g = *gradients[0];
  ASSERT_EQ(g.stops.size(), 4u);
  const pf::Color blue = pf::Color::rgb255(199, 226, 244);
  EXPECT_TRUE(sameColor(g.stops[0].color, blue));
  EXPECT_TRUE(sameColor(g.stops[1].color, blue));
  EXPECT_TRUE(sameColor(g.stops[2].color, pf::Color::white()));
  EXPECT_TRUE(sameColor(g.stops[3].color, pf::Color::white()));
  EXPECT_EQ(g.gradientStart, (pf::Point{0, 0}));
  EXPECT_EQ(g.gradientEnd, (pf::Point{0, 236}));
  ASSERT_NE(g.state.clip, nullptr);
  const pf::Path& outline = g.state.clip->path;
  const auto v = outline.vertices();
  ASSERT_GE(v.size(), 7u);
  const float bottom = view->getYfromPrice(view->minPrice);
  EXPECT_EQ(v.front(), (pf::Point{view->getXfromTime(570), bottom}));
  EXPECT_EQ(v[1], (pf::Point{view->getXfromTime(570), view->getYfromPrice(10.1f)}));
  EXPECT_EQ(v[6], (pf::Point{view->getXfromTime(900), bottom}));
  // The outline keeps inside the price pane, so the shading does too.
  EXPECT_GE(g.state.clip->bounds.origin.y, view->kTopCap);
  EXPECT_LE(g.state.clip->bounds.maxY(), view->pointZeroP.y + 0.01f);
}

TEST(TimeLineSimpleChart, AnEmptySeriesDrawsScalesAndLabelsButNoLines) {
  auto view = chart({}, 1);
  auto ctx = draw(*view);
  EXPECT_TRUE(ctx->ofKind(DrawOp::Kind::Gradient).empty());
  EXPECT_TRUE(bars(*ctx).empty());
  for (const DrawOp* op : ctx->ofKind(DrawOp::Kind::Stroke)) {
    EXPECT_EQ(op->state.lineWidth == 0.8f || !op->state.dashLengths.empty(), true);
  }
  EXPECT_NE(ctx->findText("10.20"), nullptr);
  EXPECT_NE(ctx->findText("9:30"), nullptr);
}

// Right edge, left edge and vertical centre of a drawn text.
float rightOf(const DrawOp* op) { return op->textRect.origin.x + op->textSize.width; }
float centreOf(const DrawOp* op) { return op->textRect.origin.y + op->textSize.height / 2; }

TEST(TimeLineSimpleChart, LabelsSitInTheMarginOrInsideTheAxisByLayout) {
  for (int32_t layout : {0, 2, 3, 5}) {
    SCOPED_TRACE(layout);
    auto view = chart({at(570, 10.5f), at(571, 9.9f, 30000)}, layout);
    auto ctx = draw(*view);
    const float axisLeft = view->kLeftCap;
    const float axisRight = view->kLeftCap + view->xLength;
    const float yHigh = view->getYfromPrice(10.5f);
    const float yLow = view->getYfromPrice(9.5f);
    struct Label {
      const char* text;
      float right;
      float centre;
      pf::Color color;
    };
    const auto& conf = *view->_conf;
    const Label labels[] = {
        {"10.50", axisLeft - 1, yHigh + 5, conf.upColor},
        {"10.25", axisLeft - 1, view->getYfromPrice(10.25f), conf.upColor},
        {"10.00", axisLeft - 3, view->getYfromPrice(10), conf.middleTextColor},
        {"9.75", axisLeft - 1, view->getYfromPrice(9.75f), conf.lowColor},
        {"9.50", axisLeft - 1, yLow - 5, conf.lowColor},
        {"+5.00％", axisRight - 1, yHigh + 5, conf.upColor},
        {"+2.50％", axisRight - 1, view->getYfromPrice(10.25f), conf.upColor},
        {"0.00％", axisRight - 1, view->getYfromPrice(10), conf.middleTextColor},
        {"-2.50％", axisRight - 1, view->getYfromPrice(9.75f), conf.lowColor},
        {"-5.00％", axisRight - 1, yLow - 5, conf.lowColor},
        {"1.50万", axisLeft - 3, view->getYFromVol(15000), conf.middleTextColor},
    };
    for (const Label& l : labels) {
      const DrawOp* op = ctx->findText(l.text);
      ASSERT_NE(op, nullptr) << l.text;
      EXPECT_NEAR(rightOf(op), l.right, 0.01) << l.text;
      EXPECT_NEAR(centreOf(op), l.centre, 0.01) << l.text;
      EXPECT_TRUE(sameColor(op->state.fillColor, l.color)) << l.text;
    }
    const DrawOp* top = ctx->findText("3.00万");
    ASSERT_NE(top, nullptr);
    EXPECT_FLOAT_EQ(top->textRect.origin.y, view->pointZeroC.y);
  }

  for (int32_t layout : {1, 4}) {
    SCOPED_TRACE(layout);
    // Away from the labels' ends of the axis.
    auto view = chart({at(620, 10.5f), at(640, 9.9f, 30000)}, layout, 10, {0, 0, 200, 175});
    auto ctx = draw(*view);
    const float yHigh = view->getYfromPrice(10.5f);
    const float yLow = view->getYfromPrice(9.5f);
    const float yClose = view->getYfromPrice(10);
    auto left = [&](const char* text, float x, float centre) {
      const DrawOp* op = ctx->findText(text);
      ASSERT_NE(op, nullptr) << text;
      EXPECT_FLOAT_EQ(op->textRect.origin.x, x) << text;
      EXPECT_NEAR(centreOf(op), centre, 0.01) << text;
    };
    auto right = [&](const char* text, float centre) {
      const DrawOp* op = ctx->findText(text);
      ASSERT_NE(op, nullptr) << text;
      EXPECT_NEAR(rightOf(op), 199, 0.01) << text;
      EXPECT_NEAR(centreOf(op), centre, 0.01) << text;
    };
    left("10.50", 1, yHigh + 5);
    left("9.50", 1, yLow - 5);
    left("10.00", 0, yClose);
    right("+5.00％", yHigh + 5);
    right("0.00％", yClose);
    right("-5.00％", yLow - 5);
    // No midpoints and no volume scale inside the axis.
    EXPECT_EQ(ctx->findText("10.25"), nullptr);
    EXPECT_EQ(ctx->findText("+2.50％"), nullptr);
    EXPECT_EQ(ctx->findText("3.00万"), nullptr);
  }
}

// The previous close's labels stand inside the axis at both ends: a price
// line running through them there moves them just above or below it.
TEST(TimeLineSimpleChart, ThePreviousCloseLabelsKeepClearOfThePriceLine) {
  struct Case {
    const char* name;
    std::vector<Item> items;
  };
  std::vector<Item> hovering;  // at the close at the open and at the close
  for (int i = 0; i <= 240; ++i) {
    const int32_t minute = i <= 120 ? 570 + i : 780 + (i - 120);
    const float away = i < 40 || i > 200 ? 0.0f : 0.4f;
    hovering.push_back(at(minute, 10.0f + away + (i % 2 ? 0.01f : -0.01f)));
  }
  // Swinging across the close all morning, then flat just above it all
  // afternoon: no clear place within three label widths of either end.
  std::vector<Item> swingThenFlat;
  for (int32_t minute = 570; minute <= 690; ++minute) swingThenFlat.push_back(at(minute, minute % 2 ? 10.15f : 9.85f));
  for (int32_t minute = 780; minute <= 900; ++minute) swingThenFlat.push_back(at(minute, 10.1f));
  const Case cases[] = {
      {"along the close", hovering},
      {"swinging, then flat beside it", swingThenFlat},
      // A gap down at the open, back above the close within ten minutes.
      {"crossing it near the open", {at(570, 9.9f), at(580, 10.05f), at(600, 10.15f), at(700, 10.2f)}},
      {"crossing it near the end", {at(600, 10.2f), at(880, 10.1f), at(890, 9.95f), at(900, 9.9f)}},
  };
  for (int32_t layout : {1, 4}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(layout) + " " + c.name);
      auto view = chart(c.items, layout, 10, {0, 0, 200, 175});
      auto ctx = draw(*view);
      const std::vector<pf::Point> line = view->priceLine();
      ASSERT_GT(line.size(), 2u);
      for (const char* label : {"10.00", "0.00％"}) {
        const DrawOp* op = ctx->findText(label);
        ASSERT_NE(op, nullptr) << label;
        const pf::Rect drawn{op->textRect.origin, op->textSize};
        // Nor lying on it: a couple of points free over and under.
        EXPECT_FALSE(chart_test::lineRunsThrough(line, drawn, 2.5f)) << label;
        // Still beside the close's line, within a label's height or two.
        EXPECT_LT(std::abs(centreOf(op) - view->getYfromPrice(10)), 2.5f * op->textSize.height) << label;
      }
      const DrawOp* price = ctx->findText("10.00");
      const DrawOp* percent = ctx->findText("0.00％");
      EXPECT_FALSE(pf::Rect(price->textRect.origin, price->textSize)
                       .intersects(pf::Rect(percent->textRect.origin, percent->textSize)))
          << "the two labels apart";
    }
  }
}

// Where the gap between the panes is lower than a label, the time labels
// lie in the volume pane: the opening minutes' tall bars do not cover
// "9:30", which comes after the bars, on the chart's background.
TEST(TimeLineSimpleChart, TimeLabelsInTheVolumePaneStayOverTheBars) {
  std::vector<Item> items;
  for (int i = 0; i < 30; ++i) items.push_back(at(570 + i, 10, i < 10 ? 5000 : 100));
  for (int32_t layout : {1, 4}) {
    SCOPED_TRACE(layout);
    auto view = chart(items, layout, 10, {0, 0, 320, 175});
    auto ctx = draw(*view);
    const std::vector<DrawOp>& ops = ctx->ops();
    const DrawOp* open = ctx->findText("9:30");
    ASSERT_NE(open, nullptr);
    const pf::Rect box{open->textRect.origin, open->textSize};
    ASSERT_GT(box.maxY(), view->pointZeroC.y) << "in the volume pane";
    const size_t openAt = static_cast<size_t>(open - ops.data());
    size_t lastBar = 0;
    bool backed = false;
    for (size_t i = 0; i < ops.size(); ++i) {
      const DrawOp& op = ops[i];
      if (op.kind != DrawOp::Kind::Fill) continue;
      if (sameColor(op.color(), view->_conf->upColor) || sameColor(op.color(), view->_conf->lowColor)) {
        lastBar = std::max(lastBar, i);
      } else if (i < openAt && sameColor(op.color(), view->_conf->backgroundColor) && op.bounds().contains(box)) {
        backed = i > lastBar;
      }
    }
    EXPECT_LT(lastBar, openAt) << "no bar painted over the label";
    EXPECT_TRUE(backed);
  }
}

// Without a previous close or a price there is nothing to scale by: the
// chart draws its panes and times but no made-up figures (9.80-10.20).
TEST(TimeLineSimpleChart, NothingToScaleByDrawsNoFigures) {
  for (int32_t layout : {1, 2}) {
    SCOPED_TRACE(layout);
    auto none = chart({}, layout, 0);
    std::unique_ptr<pf::RecordingContext> ctx;
    // Drawn again (a refresh with nothing new): still nothing made up.
    for (int pass = 0; pass < 2; ++pass) {
      none->updateItems({});
      ctx = draw(*none);
      EXPECT_TRUE(none->nothingToScale) << pass;
      EXPECT_NE(ctx->findText("9:30"), nullptr);
      for (const DrawOp& op : ctx->ops()) {
        if (op.kind != DrawOp::Kind::Text) continue;
        EXPECT_TRUE(op.text == "9:30" || op.text == "11:30/13:00" || op.text == "15:00") << op.text << " " << pass;
      }
    }
    // The quote brings the previous close: a scale around it.
    none->updateLastEndP(10);
    none->updateItems({});
    ctx = draw(*none);
    EXPECT_FALSE(none->nothingToScale);
    EXPECT_NE(ctx->findText("10.00"), nullptr);
  }
}

TEST(TimeLineSimpleChart, TimeLabelsNameTheSessionsOfItsDay) {
  struct Case {
    int32_t layout;
    const char* middle;
    float middleAt;  // share of the axis
    const char* close;
  };
  for (const Case& c : {Case{1, "11:30/13:00", 0.5f, "15:00"}, Case{4, "12:00/13:00", 15.0f / 33, "16:00"}}) {
    auto view = chart({}, c.layout, 10, {0, 0, 320, 175});
    auto ctx = draw(*view);
    const DrawOp* open = ctx->findText("9:30");
    const DrawOp* middle = ctx->findText(c.middle);
    const DrawOp* close = ctx->findText(c.close);
    ASSERT_TRUE(open && middle && close) << c.layout;
    EXPECT_FLOAT_EQ(open->textRect.origin.x, 1);
    EXPECT_NEAR(middle->textRect.origin.x + middle->textSize.width / 2, 320 * c.middleAt, 0.01);
    EXPECT_NEAR(rightOf(close), 319, 0.01);
    for (const DrawOp* op : {open, middle, close}) {
      EXPECT_FLOAT_EQ(op->textRect.origin.y, view->pointZeroP.y);
      EXPECT_TRUE(sameColor(op->state.fillColor, view->_conf->middleTextColor));
    }
  }
}

// "9:30" stands at the start of the axis on the row where, in the landscape
// layouts, the volume scale's top figure ends just left of the axis: the two
// must read as two texts, as must every other text sharing the row.
TEST(TimeLineSimpleChart, TheFirstTimeLabelStandsApartFromTheVolumeScale) {
  constexpr float kReadApart = 6;  // closer than this, two texts on a row run together
  const auto box = [](const DrawOp* op) { return pf::Rect{op->textRect.origin, op->textSize}; };
  for (int32_t layout : {0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE(layout);
    auto view = chart({at(570, 10.5f, 11800), at(571, 9.9f, 300)}, layout);
    auto ctx = draw(*view);
    const DrawOp* open = ctx->findText("9:30");
    ASSERT_NE(open, nullptr);
    const pf::Rect first = box(open);
    EXPECT_GT(first.minX(), view->kLeftCap);  // inside the axis, by its first minute
    EXPECT_LT(first.minX(), view->kLeftCap + first.width());
    int beside = 0;
    for (const DrawOp* op : ctx->ofKind(DrawOp::Kind::Text)) {
      const pf::Rect other = box(op);
      // On the row: lines overlapping by half their height (a label just
      // above only grazes it with its line's spacing).
      const float shared = std::min(first.maxY(), other.maxY()) - std::max(first.minY(), other.minY());
      if (op == open || shared < std::min(first.height(), other.height()) / 2) continue;
      const float gap = std::max(first.minX() - other.maxX(), other.minX() - first.maxX());
      EXPECT_GE(gap, kReadApart) << op->text;
      beside += op->text == "1.18万" ? 1 : 0;
    }
    // The landscape layouts have the volume scale on that row.
    EXPECT_EQ(beside, layout == 2 || layout == 5 ? 1 : 0);
  }
}

// Before the first trade no minute has a volume: the landscape layouts'
// volume scale gets no figures (its 1 and 0.5 would be made up), while the
// price scale around the previous close stays.
TEST(TimeLineSimpleChart, WithoutAVolumeTheVolumeScaleHasNoFigures) {
  for (int32_t layout : {2, 5}) {
    SCOPED_TRACE(layout);
    auto empty = draw(*chart({}, layout));
    EXPECT_EQ(empty->findText("1"), nullptr);
    EXPECT_EQ(empty->findText("0.5"), nullptr);
    EXPECT_NE(empty->findText("10.20"), nullptr);
    auto traded = chart(minutes(30), layout);
    auto figures = draw(*traded);
    EXPECT_NE(figures->findText(StringHelper::formatFloatToShortStr1(traded->maxVol)), nullptr);
    EXPECT_NE(figures->findText(StringHelper::formatFloatToShortStr1(traded->maxVol / 2)), nullptr);
  }
}

TEST(TimeLineSimpleChart, TitleOnlyWhenAsked) {
  auto view = chart({}, 0);
  EXPECT_EQ(draw(*view)->findText("安泰钢铁"), nullptr);
  view->_conf->hasTitle = true;
  auto ctx = draw(*view);
  const DrawOp* name = ctx->findText("安泰钢铁");
  const DrawOp* code = ctx->findText("600000");
  ASSERT_TRUE(name && code);
  EXPECT_EQ(name->textRect.origin, (pf::Point{30, 0}));
  EXPECT_EQ(name->font, pf::Font::boldSystemFont(17));
  EXPECT_TRUE(sameColor(name->state.fillColor, pf::Color::blue()));
  EXPECT_EQ(code->textRect.origin, (pf::Point{115, 5}));
  EXPECT_EQ(code->font, pf::Font::boldSystemFont(12));
}

TEST(TimeLineSimpleNoticeView, ShowsTheMinuteAgainstThePreviousClose) {
  auto box = std::make_shared<TimeLineSimpleNoticeView>(pf::Rect{0, 0, 50, 200});
  box->updateItem(605, 9.5f, 0, 10.2f, 123456, 10);
  auto ctx = draw(*box);
  const auto texts = ctx->texts();
  EXPECT_EQ(texts, (std::vector<std::string>{"时间", "现价", "均价", "涨幅", "分时量", "10:05", "9.50", "10.20",
                                             "-5.00", "12.35万"}));
  const pf::Color label = pf::Color::fromHex("#415F9B").value();
  const pf::Color up = pf::Color::fromHex("#FF0000").value();
  const pf::Color down = pf::Color::fromHex("#2AA459").value();
  struct Row {
    const char* text;
    float top;
    pf::Color color;
  };
  for (const Row& r :
       {Row{"时间", 0, label}, Row{"分时量", 160, label}, Row{"10:05", 20, pf::Color::black()}, Row{"9.50", 60, down},
        Row{"10.20", 100, up}, Row{"-5.00", 140, down}, Row{"12.35万", 180, pf::Color::black()}}) {
    const DrawOp* op = ctx->findText(r.text);
    ASSERT_NE(op, nullptr) << r.text;
    EXPECT_FLOAT_EQ(op->textRect.origin.y, r.top) << r.text;
    EXPECT_TRUE(sameColor(op->state.fillColor, r.color)) << r.text;
    if (r.color == label) {
      EXPECT_FLOAT_EQ(op->textRect.origin.x, 5);
    } else {
      EXPECT_NEAR(rightOf(op), 50, 0.01) << r.text;
    }
  }
  // What the minute does not have shows "--" in black, never a made-up
  // 0.00 in the colour of a rise: no previous close (no change), no price.
  struct Case {
    float price, average, close;
    std::vector<std::string> values;  // time, price, average, change, volume
  } cases[] = {
      {9.5f, 9.5f, 0, {"9:30", "9.50", "9.50", "--", "1.00"}},
      {0, 0, 10, {"9:30", "--", "--", "--", "1.00"}},
  };
  for (const Case& c : cases) {
    box->updateItem(570, c.price, 0, c.average, 1, c.close);
    auto values = draw(*box);
    const auto texts = values->texts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 5, texts.end()), c.values);
    for (const DrawOp* dashes : chart_test::textOps(*values, "--")) {
      EXPECT_TRUE(sameColor(dashes->state.fillColor, pf::Color::black()));
    }
  }
}

// ---------------------------------------------------------------- touches

class TimeLineTouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = pf::installManualClock(1'700'000'000);
    window = std::make_shared<pf::Window>(pf::Rect{0, 0, 480, 320});
    root = std::make_shared<pf::View>(pf::Rect{0, 0, 480, 320});
    window->setRootView(root);
    window->makeKeyAndVisible();
  }
  std::shared_ptr<TimeLineSimpleChart> add(std::shared_ptr<TimeLineSimpleChart> view) {
    root->addSubview(view);
    return view;
  }
  bool showing(const TimeLineSimpleChart& view) const {
    return view.noticeView && view.noticeView->superview().get() == &view && view.noticeHLine->superview() &&
           view.noticeVLine->superview();
  }
  void tapDown(pf::Point p) { touches.down(1, p); }
  void lift(pf::Point p) { touches.up(1, p); }

  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::Window> window;
  std::shared_ptr<pf::View> root;
  pf::TouchInjector touches{nullptr};
};

TEST_F(TimeLineTouchTest, PortraitLayoutsShowNothing) {
  auto view = add(chart(minutes(241), 1, 10, {0, 0, 320, 175}));
  tapDown({100, 50});
  EXPECT_TRUE(view->subviews().empty());
  EXPECT_TRUE(view->isShowing);
  lift({100, 50});
  clock->advance(3);
  EXPECT_TRUE(view->subviews().empty());
}

TEST_F(TimeLineTouchTest, ASlotShowsItsRecordByPosition) {
  auto items = minutes(241, 10, 0.03f);
  auto view = add(chart(items, 2));  // 430 wide axis from x 50: 240 slots
  const float slot = view->itemCenterDis;
  struct Case {
    float x;
    size_t record;
  };
  const Case cases[] = {
      {50 + slot * 0.5f, 0},  // first slot
      {50 + slot * 1.5f, 0},  // second slot: still the first record
      {50 + slot * 2.5f, 1},
      {50 + slot * 130.5f, 129},  // 13:09 in the afternoon
      {479, 238},                 // slot 239 of 240
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    tapDown({c.x, 100});
    ASSERT_TRUE(showing(*view));
    const Item& item = items[c.record];
    EXPECT_EQ(view->noticeView->curTime, item.curMinute);
    EXPECT_FLOAT_EQ(view->noticeView->curP, item.curPrice);
    EXPECT_FLOAT_EQ(view->noticeView->originP, 10);
    // The lines snap to the record, whatever the finger's y.
    EXPECT_FLOAT_EQ(view->noticeVLine->center().x, view->getXfromTime(item.curMinute));
    EXPECT_FLOAT_EQ(view->noticeHLine->center().y, view->getYfromPrice(item.curPrice));
    EXPECT_FLOAT_EQ(view->noticeHLine->center().x, 240);
    EXPECT_FLOAT_EQ(view->noticeVLine->center().y, 118);
    lift({c.x, 100});
    // Back to the latest minute once the finger lifts.
    EXPECT_EQ(view->noticeView->curTime, items.back().curMinute);
  }
}

TEST_F(TimeLineTouchTest, AMinuteWithoutAPriceShowsDashesAndNoLevel) {
  auto items = minutes(30, 10, 0.03f);
  items[5].curPrice = std::numeric_limits<float>::quiet_NaN();
  items[5].avePrice = std::numeric_limits<float>::quiet_NaN();
  auto view = add(chart(items, 2));
  const float slot = view->itemCenterDis;
  tapDown({50 + slot * 6.5f, 100});  // record 5
  ASSERT_TRUE(showing(*view));
  EXPECT_EQ(view->noticeView->curTime, items[5].curMinute);
  EXPECT_TRUE(view->noticeHLine->isHidden());
  EXPECT_TRUE(chart_test::finite(view->noticeHLine->frame()));
  pf::RecordingContext hint(view->noticeView->bounds());
  view->noticeView->drawRect(hint, view->noticeView->bounds());
  chart_test::expectNoMissingNumberDrawn(hint);
  EXPECT_EQ(chart_test::textOps(hint, "--").size(), 3u);  // price, average, change

  touches.move(1, {50 + slot * 7.5f, 100});  // record 6 has its price
  EXPECT_FALSE(view->noticeHLine->isHidden());
  EXPECT_FLOAT_EQ(view->noticeHLine->center().y, view->getYfromPrice(items[6].curPrice));
  lift({50 + slot * 7.5f, 100});
}

// Before the first trade the time line has no minute: a touch in the
// landscape layouts shows no cross-hair and no hint box (which would have
// nothing to tell) until minutes come.
TEST_F(TimeLineTouchTest, WithoutAMinuteATouchShowsNoHint) {
  for (int32_t layout : {2, 5}) {
    SCOPED_TRACE(layout);
    auto view = add(chart({}, layout));
    tapDown({200, 100});
    touches.move(1, {300, 100});
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_TRUE(view->isShowing);
    lift({300, 100});
    clock->advance(3);
    EXPECT_TRUE(view->subviews().empty());

    view->updateItems(minutes(30));
    tapDown({60, 100});
    EXPECT_TRUE(showing(*view));
    lift({60, 100});
    view->removeFromSuperview();
  }
}

TEST_F(TimeLineTouchTest, LeftOfTheAxisTheCrossHairStaysWhereItWas) {
  auto items = minutes(30);
  auto view = add(chart(items, 2));
  tapDown({20, 100});
  ASSERT_TRUE(showing(*view));
  EXPECT_EQ(view->noticeHLine->frame(), (pf::Rect{0, 0, 480, 1}));
  EXPECT_EQ(view->noticeVLine->frame(), (pf::Rect{0, 0, 1, 236}));
  EXPECT_EQ(view->noticeView->curTime, items.back().curMinute);
  touches.move(1, {60, 100});
  const float x = view->noticeVLine->center().x;
  touches.move(1, {40, 100});
  EXPECT_FLOAT_EQ(view->noticeVLine->center().x, x);
  lift({40, 100});
}

TEST_F(TimeLineTouchTest, TheCrossHairGoesTwoSecondsAfterLiftingUnlessTouchedAgain) {
  LogCapture log;
  auto view = add(chart(minutes(60), 2));
  tapDown({100, 100});
  touches.move(1, {120, 100});
  lift({120, 100});
  EXPECT_FALSE(view->isShowing);
  clock->advance(1.9);
  EXPECT_TRUE(showing(*view));
  clock->advance(0.2);
  EXPECT_FALSE(showing(*view));
  EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "touchesMoved"), log.lines.end());
  EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "touchesEnded"), log.lines.end());

  // A finger down again before the hide step keeps it.
  tapDown({100, 100});
  lift({100, 100});
  clock->advance(1.0);
  tapDown({150, 100});
  clock->advance(1.5);  // the first hide step has come and gone
  EXPECT_TRUE(showing(*view));
  lift({150, 100});
  clock->advance(2.1);
  EXPECT_FALSE(showing(*view));
}

TEST_F(TimeLineTouchTest, ACancelledTouchHidesOnTheNextTurn) {
  LogCapture log;
  auto view = add(chart(minutes(60), 5));
  tapDown({100, 100});
  ASSERT_TRUE(showing(*view));
  window->sendTouches(pf::TouchPhase::Cancelled, {{1, {100, 100}}});
  EXPECT_TRUE(showing(*view));
  pf::RunLoop::main().runOnce();
  EXPECT_FALSE(showing(*view));
  EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "touchesCancelled"), log.lines.end());
}

TEST_F(TimeLineTouchTest, AChartGoneBeforeItsHideStepIsNotKeptAlive) {
  std::weak_ptr<TimeLineSimpleChart> weak;
  {
    auto view = add(chart(minutes(60), 2));
    weak = view;
    tapDown({100, 100});
    lift({100, 100});
    view->removeFromSuperview();
  }
  EXPECT_TRUE(weak.expired());
  clock->advance(3);  // the perform finds nobody
}

TEST_F(TimeLineTouchTest, AViewWithoutAnAxisFindsNoSlot) {
  // Narrower than its 50-point margin: no slot width to divide by.
  // The finger goes down on it and moves right of its axis.
  auto view = add(chart(minutes(60), 2, 10, {0, 0, 50, 236}));
  EXPECT_EQ(view->itemCenterDis, 0);
  tapDown({49, 100});
  touches.move(1, {100, 100});
  EXPECT_EQ(view->noticeVLine->frame(), (pf::Rect{0, 0, 1, 236}));
  lift({100, 100});
  auto narrower = add(chart(minutes(60), 2, 10, {0, 0, 30, 236}));
  EXPECT_LT(narrower->itemCenterDis, 0);
  tapDown({20, 100});
  touches.move(1, {100, 100});
  EXPECT_EQ(narrower->noticeVLine->frame(), (pf::Rect{0, 0, 1, 236}));
  lift({100, 100});
}

struct RecordingDelegate : TimeLineSimpleChartDelegate {
  std::vector<Callback> answered;
  std::vector<std::string> calls;
  bool answers(Callback c) const override { return std::find(answered.begin(), answered.end(), c) != answered.end(); }
  void timeLineSimpleChartBeginTouch(TimeLineSimpleChart&) override { calls.push_back("begin"); }
  void timeLineSimpleChartEndTouch(TimeLineSimpleChart&) override { calls.push_back("end"); }
};

TEST_F(TimeLineTouchTest, TheDelegateGetsOnlyWhatItAnswers) {
  using C = TimeLineSimpleChartDelegate::Callback;
  struct Case {
    std::vector<C> answered;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {{C::BeginTouch}, {"begin", "begin"}},
      {{C::EndTouch}, {"end", "end"}},
      {{C::BeginTouch, C::EndTouch}, {"begin", "end", "begin", "end"}},
  };
  for (const Case& c : cases) {
    auto view = add(chart(minutes(60), 1));  // touches are reported in every layout
    auto delegate = std::make_shared<RecordingDelegate>();
    delegate->answered = c.answered;
    view->set_delegate(delegate);
    tapDown({100, 100});
    lift({100, 100});
    tapDown({100, 100});
    window->sendTouches(pf::TouchPhase::Cancelled, {{1, {100, 100}}});
    EXPECT_EQ(delegate->calls, c.calls);
    view->removeFromSuperview();
  }
  // A delegate that is gone gets nothing and stops nothing.
  auto view = add(chart(minutes(60), 2));
  {
    auto delegate = std::make_shared<RecordingDelegate>();
    view->set_delegate(delegate);
  }
  tapDown({100, 100});
  lift({100, 100});
  EXPECT_TRUE(showing(*view));
}

}  // namespace time_line_simple_chart_test
