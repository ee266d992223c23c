// PNG snapshots of the K-line chart for people to look at, drawn from day,
// week and month bars of the demo market: an A-share stock, an index and a
// Hong Kong stock, in the portrait (320 x 175) and landscape (480 x 236)
// panels' sizes. Written to kline_snapshots/ in the test's working folder
// (the build tree). The tests check a few sampled pixels; the pictures are
// for the eye.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "quotes/charts/KLineSimpleChartView.h"
#include "tools/demo_server/DemoClock.h"
#include "tools/demo_server/DemoMarket.h"

namespace k_line_simple_chart_snapshots_test {

const pf::Rect kPortrait{0, 0, 320, 175};
const pf::Rect kLandscape{0, 0, 480, 236};

class KLineChartSnapshots : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::files::makeDirs(kFolder);
    // The indicator panes log every value they plot; not wanted here.
    previousSink = pf::setLogSink([](std::string_view) {});
  }
  void TearDown() override { pf::setLogSink(previousSink); }

  const demo::DemoSecurity& first(bool (*wanted)(const demo::DemoSecurity&)) {
    for (const auto& s : market.securities()) {
      if (wanted(s)) return s;
    }
    throw std::logic_error("no such security in the demo market");
  }
  const demo::DemoSecurity& aShare() {
    return first([](const demo::DemoSecurity& s) { return s.isStock() && !s.isHongKong() && s.listedDaysAgo == 0; });
  }
  const demo::DemoSecurity& index() {
    return first([](const demo::DemoSecurity& s) { return s.isIndex(); });
  }
  const demo::DemoSecurity& hongKong() {
    return first([](const demo::DemoSecurity& s) { return s.isHongKong(); });
  }

  // The bars as the stock-detail screens hand them to the chart.
  std::vector<KLineSimpleItem> barsOf(const demo::DemoSecurity& s, demo::DemoPeriod period, int count = 160) {
    bool current = false;
    std::vector<KLineSimpleItem> out;
    for (const demo::DemoBar& b : market.bars(s, period, count, current)) {
      out.push_back(KLineSimpleItem::initWithD(
          std::to_string(b.date), static_cast<float>(b.open), static_cast<float>(b.close), static_cast<float>(b.high),
          static_cast<float>(b.low), static_cast<float>(b.volume), static_cast<float>(b.ma5),
          static_cast<float>(b.ma10), static_cast<float>(b.ma20), static_cast<float>(b.ma30),
          static_cast<float>(b.amount)));
    }
    return out;
  }
  // Today's bar from the live quote, without averages.
  KLineSimpleItem liveBar(const demo::DemoSecurity& s) {
    const demo::DemoQuote q = market.quote(s);
    const float none = KLineSimpleItem::kNoMovingAverage;
    return KLineSimpleItem::initWithD(
        std::to_string(q.date), static_cast<float>(q.open), static_cast<float>(q.price), static_cast<float>(q.high),
        static_cast<float>(q.low), static_cast<float>(q.volume), none, none, none, none, static_cast<float>(q.amount));
  }

  pf::ImagePtr snapshot(KLineSimpleChartView& chart, const std::string& name) {
    const std::string path = kFolder + "/" + name + ".png";
    EXPECT_TRUE(chart.writeSnapshot(path)) << path;
    pf::ImagePtr image = chart.snapshot();
    EXPECT_TRUE(image);
    return image;
  }
  // The pixel at a point of the chart (snapshots are at the screen's scale).
  static pf::Color at(const pf::ImagePtr& image, float x, float y) {
    const float scale = static_cast<float>(image->pixelWidth()) / image->size().width;
    return image->pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
  }

  // The centre of the tallest candle body of the window, and its colour.
  static std::tuple<pf::Point, pf::Color, float> tallestBody(const KLineSimpleChartView& chart) {
    size_t best = 0;
    float tallest = -1;
    const auto& items = chart.items();
    for (size_t i = 0; i < items.size(); ++i) {
      const float h = std::fabs(items[i].endPrice - items[i].startPrice);
      if (h > tallest) tallest = h, best = i;
    }
    const KLineSimpleItem& b = items[best];
    const float mid = (b.startPrice + b.endPrice) / 2;
    return {{chart.getXbyIndex(static_cast<int32_t>(best)), chart.getPriceYByValue(mid)},
            b.startPrice <= b.endPrice ? chart._conf->upColor : chart._conf->lowColor,
            tallest * chart.pixPerPrice};
  }

  static inline const std::string kFolder = "kline_snapshots";
  std::shared_ptr<demo::DemoClock> clock =
      demo::DemoClock::fixed(*demo::DemoClock::parseChinaTime(demo::DemoClock::kDefaultTime));
  demo::DemoMarket market{3, clock};
  pf::LogSink previousSink;
};

TEST_F(KLineChartSnapshots, EachLayoutWithEachLowerPane) {
  struct Case {
    const char* name;
    int mode;
    int32_t change;
    const demo::DemoSecurity* security;
    demo::DemoPeriod period;
  };
  const Case cases[] = {
      {"portrait_day_ashare_vol", 1, 0, &aShare(), demo::DemoPeriod::Day},
      {"portrait_week_index_macd", 1, 1, &index(), demo::DemoPeriod::Week},
      {"portrait_month_hk_kdj", 1, 2, &hongKong(), demo::DemoPeriod::Month},
      {"landscape_day_hk_vol", 2, 0, &hongKong(), demo::DemoPeriod::Day},
      {"landscape_week_ashare_macd", 2, 1, &aShare(), demo::DemoPeriod::Week},
      {"landscape_month_index_kdj", 2, 2, &index(), demo::DemoPeriod::Month},
  };
  for (const Case& c : cases) {
    auto items = barsOf(*c.security, c.period);
    ASSERT_GT(items.size(), 30u) << c.name;
    auto chart = KLineSimpleChartView::initWithFrame(c.mode == 2 ? kLandscape : kPortrait, items, "", "", c.mode);
    for (int32_t i = 0; i < c.change; ++i) chart->AddCount(true);
    pf::ImagePtr image = snapshot(*chart, c.name);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), chart->bounds().size) << c.name;
    // The tallest candle's body in its colour (an average line may cross
    // one of the three samples).
    const auto [body, colour, height] = tallestBody(*chart);
    int matching = 0;
    for (float dy : {-height / 4, 0.0f, height / 4}) matching += at(image, body.x, body.y + dy) == colour ? 1 : 0;
    EXPECT_GE(matching, 2) << c.name;
    // Right of the panes the chart's white background.
    EXPECT_EQ(at(image, chart->bounds().width() - 2, chart->pointZeroP.y - 3), pf::Color::white()) << c.name;
  }
}

TEST_F(KLineChartSnapshots, ZoomedSteppedLiveAndEmpty) {
  // Zoomed in by a pinch and stepped back, with the cross-hair and the hint
  // box over the left margin.
  auto chart = KLineSimpleChartView::initWithFrame(kLandscape, barsOf(aShare(), demo::DemoPeriod::Day), "", "", 2);
  auto pinch = std::make_shared<pf::PinchGestureRecognizer>();
  pinch->setScale(2);
  for (int i = 0; i < 3; ++i) chart->scale(*pinch);
  EXPECT_EQ(chart->kLineCount, 57);
  for (int i = 0; i < 15; ++i) chart->doRightMove();
  pf::ImagePtr zoomed = snapshot(*chart, "landscape_zoomed_stepped_crosshair");
  ASSERT_TRUE(zoomed);
  EXPECT_EQ(at(zoomed, 2, chart->bounds().height() - 2), pf::Color::rgb255(169, 206, 236));  // the hint box
  const float lineY = chart->noticeHLine->center().y;
  EXPECT_NE(at(zoomed, chart->bounds().width() - 2, lineY), pf::Color::white());  // the horizontal line

  // Zoomed out to many bars, the cross-hair at a touch in the middle.
  pinch->setScale(0.5f);
  for (int i = 0; i < 6; ++i) chart->scale(*pinch);
  chart->updateNoticeObjectByPoint({240, 100});
  chart->doLeftMove();
  snapshot(*chart, "landscape_zoomed_out_crosshair");

  // Today's bar from the live quote, without averages.
  auto day = barsOf(hongKong(), demo::DemoPeriod::Day, 99);
  day.push_back(liveBar(hongKong()));
  auto live = KLineSimpleChartView::initWithFrame(kLandscape, day, "", "", 2);
  EXPECT_FLOAT_EQ(live->titleView->ma5, day[98].ma5);
  snapshot(*live, "landscape_live_last_bar");

  for (int mode : {1, 2}) {
    auto empty = KLineSimpleChartView::initWithFrame(mode == 2 ? kLandscape : kPortrait, {}, "", "", mode);
    pf::ImagePtr image = snapshot(*empty, mode == 2 ? "landscape_empty" : "portrait_empty");
    ASSERT_TRUE(image);
    EXPECT_EQ(at(image, 3, 3), pf::Color::white());
  }
}

}  // namespace k_line_simple_chart_snapshots_test
