/*
 * Renders the quote charts off a real window and checks them by sampled pixels and by what their
 * notice boxes report. The fixture gives each test a manual clock, a window and a demo market
 * fixed at one moment, so the numbers behind the pictures do not depend on the day of the run. A
 * test turns market data or set levels into chart items, passes the view through snap() or
 * snapTouched(), and then looks up pixels with at(), often at positions the chart itself computes.
 * The pictures are not compared with stored ones, but failing to write one fails the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/foundation/Clock.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "quotes/charts/GaugeChartView.h"
#include "quotes/charts/KLineChartView.h"
#include "quotes/charts/MFIChartView.h"
#include "quotes/charts/PieChartView.h"
#include "quotes/charts/SimpleLineChartView.h"
#include "quotes/charts/TimeLineChartView.h"
#include "tools/demo_server/DemoMarket.h"

// Each chart drawn from the demo market's numbers and written under
// chart-gallery/ in the test's working folder (the build folder), for a
// person to look at. The checks sample a few pixels: the charts are there
// and in their colours.
namespace chart_gallery_test {

// Splits the packed date by integer arithmetic: 20240315 / 100 % 100 is 3 and 20240315 % 100 is
// 15, giving "03-15".
std::string dayText(int yyyymmdd) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d", yyyymmdd / 100 % 100, yyyymmdd % 100);
  return buf;
}

class ChartGallery : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = pf::installManualClock(1000);
    window = std::make_shared<pf::Window>();
    window->makeKeyAndVisible();
    auto at = demo::DemoClock::parseChinaTime(demo::DemoClock::kDefaultTime);
    ASSERT_TRUE(at);
    market = std::make_unique<demo::DemoMarket>(7, demo::DemoClock::fixed(*at));
    // Takes the first Shanghai security of type 0 and the Shanghai code 000001. The pointers refer
    // to entries of the market's own list, so they are good only while market lives.
    for (const auto& s : market->securities()) {
      if (!stock && s.market == "SH" && s.type == 0) stock = &s;
      if (!index && s.market == "SH" && s.code == "000001") index = &s;
    }
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can dereference both
    // pointers unchecked.
    ASSERT_TRUE(stock && index);
    std::filesystem::create_directories("chart-gallery");
  }

  // Shown in the window (so the draw pass runs, and the K-line makes its
  // chooser), then written.
  pf::ImagePtr snap(const std::shared_ptr<pf::View>& view, const std::string& name) {
    window->addSubview(view);
    pf::TouchInjector::wait(0.05);
    auto image = view->snapshot();
    // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void. The
    // image may therefore come back null, and callers assert it before sampling.
    EXPECT_TRUE(image);
    if (image) {
      EXPECT_TRUE(image->writePng("chart-gallery/" + name + ".png"));
    }
    // Taken out again so that the next chart of the same test does not share the window with this
    // one.
    view->removeFromSuperview();
    return image;
  }

  // The same with a finger held down at `finger` (cross-hair and hint box).
  pf::ImagePtr snapTouched(const std::shared_ptr<pf::View>& view, const std::string& name, pf::Point finger) {
    window->addSubview(view);
    pf::TouchInjector fingers(window);
    fingers.down(1, finger);
    pf::TouchInjector::wait(0.05);
    // The picture has to be taken between down and up, while the touch is still held. The tests
    // read the notice view only after this method returns, so they rely on its text outlasting the
    // lifted finger.
    auto image = view->snapshot();
    EXPECT_TRUE(image);
    if (image) {
      EXPECT_TRUE(image->writePng("chart-gallery/" + name + ".png"));
    }
    fingers.up(1, finger);
    view->removeFromSuperview();
    return image;
  }

  // Takes view points and scales them to pixels, cutting fractions: at scale 2, (5, 5) reads pixel
  // (10, 10). The image must not be null.
  static pf::Color at(const pf::ImagePtr& image, float x, float y) {
    const float s = image->scale();
    return image->pixelAt(static_cast<int>(x * s), static_cast<int>(y * s));
  }

  std::vector<KLineItem> kline(const demo::DemoSecurity& s, int count) {
    bool current = false;
    std::vector<KLineItem> items;
    for (const auto& b : market->bars(s, demo::DemoPeriod::Day, count, current)) {
      // The order is open, close, high, low, with close before the extremes. All of them are
      // floats, so a swapped pair would still compile.
      items.push_back(
          KLineItem::initWithD(std::to_string(b.date), static_cast<float>(b.open), static_cast<float>(b.close),
                               static_cast<float>(b.high), static_cast<float>(b.low), static_cast<float>(b.volume),
                               static_cast<float>(b.ma5), static_cast<float>(b.ma10), static_cast<float>(b.ma20)));
    }
    return items;
  }

  std::shared_ptr<TimeLineChartView> timeLine(const demo::DemoSecurity& s) {
    std::vector<TimeLineChartItem> items;
    for (const auto& p : market->timeLine(s))
      items.push_back({p.minute, static_cast<float>(p.price), static_cast<float>(p.amount),
                       static_cast<float>(p.average), static_cast<float>(p.volume)});
    auto conf = std::make_shared<TimeLineChartConf>();
    conf->backgroundColor = pf::Color::black();
    conf->fontAndScaleColor = pf::Color::darkGray();
    conf->textFont = pf::Font::boldSystemFont(10);
    return std::make_shared<TimeLineChartView>(pf::Rect{0, 0, 360, 280}, static_cast<float>(market->quote(s).prevClose),
                                               items, conf);
  }

  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::Window> window;
  std::unique_ptr<demo::DemoMarket> market;
  const demo::DemoSecurity* stock = nullptr;
  const demo::DemoSecurity* index = nullptr;
};

TEST_F(ChartGallery, OlderKLinesOfAStockAndAnIndex) {
  for (const auto* s : {stock, index}) {
    auto items = kline(*s, 60);
    ASSERT_EQ(items.size(), 60u);
    auto chart = std::make_shared<KLineChartView>(pf::Rect{0, 0, 360, 300}, items);
    auto image = snap(chart, "kline-" + s->code);
    ASSERT_TRUE(image);
    // The last bar in its colour at the height of its close.
    const KLineItem& last = items.back();
    // Halfway between open and close lies inside the candle's body whether the day rose or fell:
    // 10 and 11 give 10.5. Index 59 is the last of the 60 bars, which is why the count is asserted
    // first.
    const pf::Color candle =
        at(image, chart->getXbyIndex(59), chart->getPriceYByValue((last.startPrice + last.endPrice) / 2));
    EXPECT_TRUE(candle == chart->conf()->upColor || candle == chart->conf()->lowColor) << candle;
    EXPECT_TRUE(chart->typeChooseBut());
  }
  auto chart = std::make_shared<KLineChartView>(pf::Rect{0, 0, 360, 300}, kline(*stock, 60));
  snapTouched(chart, "kline-" + stock->code + "-touched", {150, 160});
  // Works out the touched bar from the finger's x of 150: 110 divided by the distance between bar
  // centres, cut to a whole number, less one. A distance of 5 would give 22 and so item 21. The
  // quotient must be at least 1, or the unsigned subtraction wraps.
  EXPECT_EQ(chart->noticeView()->date(),
            chart->items()[static_cast<size_t>((150 - 40) / chart->itemCenterDis()) - 1].date);

  // The period panel opened by the chooser.
  chart->doTypeChoose();
  auto image = snap(chart, "kline-" + stock->code + "-periods");
  ASSERT_TRUE(image);
  EXPECT_FALSE(chart->typeButView()->isHidden());
  // The last period button's face above its title, drawn by the bundle
  // image generator.
  EXPECT_EQ(at(image, 50 + 245 + 3, 2 + 2), pf::Color::rgb255(0xDD, 0xDD, 0xDD));
}

TEST_F(ChartGallery, OlderTimeLinesOfAStockAndAnIndex) {
  for (const auto* s : {stock, index}) {
    auto chart = timeLine(*s);
    ASSERT_FALSE(chart->items().empty());
    auto image = snap(chart, "timeline-" + s->code);
    ASSERT_TRUE(image);
    EXPECT_EQ(at(image, 5, 5), pf::Color::black());
  }
  auto chart = timeLine(*stock);
  snapTouched(chart, "timeline-" + stock->code + "-touched", {120, 150});
  // Integer arithmetic, so the multiplication must come first: 65 * 240 is 15600, / 287 gives 54,
  // less one is item 53. The time line therefore needs at least 54 items.
  EXPECT_EQ(chart->noticeView()->curTime(), chart->items()[(120 - 55) * 240 / 287 - 1].curMinute);
}

TEST_F(ChartGallery, FiveDaysOfMoneyFlow) {
  std::vector<MFIChartItem> items;
  const int today = market->currentDayIndex();
  // Five days ending today, oldest first, with flow and date both taken for the same day d;
  // items[2] is the middle one.
  for (int d = today - 4; d <= today; ++d)
    items.push_back(
        {static_cast<float>(market->moneyFlow(*stock, d) / 10000), dayText(market->quoteOfDay(*stock, d).date)});
  auto chart = std::make_shared<MFIChartView>(pf::Rect{0, 0, 320, 300}, items);
  auto image = snap(chart, "moneyflow-" + stock->code);
  ASSERT_TRUE(image);
  // Halfway between the zero line and the value's height is inside the bar for either sign: zero
  // at y 150 and the value at y 90 give 120. The expected colour then follows the sign, red from
  // zero up and green below.
  const float mid = (chart->pointZero().y + chart->getYfromValue(items[2].itemValue)) / 2;
  EXPECT_EQ(at(image, 10 + 3 * chart->itemCenterDistance(), mid),
            items[2].itemValue >= 0 ? pf::Color::rgb255(206, 51, 23) : pf::Color::rgb255(63, 163, 52));
}

TEST_F(ChartGallery, APieOfFlowShares) {
  std::vector<PieChartItem> items;
  const int today = market->currentDayIndex();
  for (const auto* member : market->indexMembers(*index)) {
    if (items.size() == 5) break;
    // The size of the flow counts here and not its direction, so an outflow gets a slice like an
    // inflow of the same amount.
    items.push_back({member->name, static_cast<float>(std::abs(market->moneyFlow(*member, today))), std::nullopt});
  }
  ASSERT_EQ(items.size(), 5u);
  auto conf = std::make_shared<PieChartConf>();
  conf->bgColor = pf::Color::rgb255(24, 27, 31);
  auto pie = std::make_shared<PieChartView>(pf::Rect{0, 0, 360, 320}, conf, "资金占比");
  pie->updateItems(items);
  auto image = snap(pie, "pie-flow-shares");
  ASSERT_TRUE(image);
  // The centre disc.
  EXPECT_EQ(at(image, 180, 160 + 0.2f * pie->radius()), pf::Color::rgb255(29, 34, 39));
}

TEST_F(ChartGallery, GaugesAtThreeLevels) {
  struct Level {
    float perc;
    pf::Color color;
  };
  for (const Level& l : {Level{0.2f, pf::Color::rgb255(48, 176, 245)}, Level{0.5f, pf::Color::rgb255(255, 166, 66)},
                         Level{0.9f, pf::Color::rgb255(255, 0, 0)}}) {
    auto gauge = std::make_shared<GaugeChartView>(pf::Rect{0, 0, 300, 220}, "仓位", nullptr);
    gauge->updateCurPercent(l.perc);
    char name[32];
    // Adding 0.5 before the cast rounds to the nearest whole, so a product slightly under 90 still
    // gives "gauge-90".
    std::snprintf(name, sizeof name, "gauge-%02d", static_cast<int>(l.perc * 100 + 0.5f));
    auto image = snap(gauge, name);
    ASSERT_TRUE(image);
    // Inside the sector, near the left end, between hub and rim.
    const pf::Point p = gauge->getPointForPerc(l.perc / 2, 0.7f * gauge->radius());
    EXPECT_EQ(at(image, p.x, p.y), l.color) << l.perc;
  }
}

TEST_F(ChartGallery, ATwentyDayPercentLine) {
  bool current = false;
  // One bar more than the days drawn: bars[0] only supplies the base close, and the loop starts at
  // 1 to leave 20 items.
  auto bars = market->bars(*stock, demo::DemoPeriod::Day, 21, current);
  ASSERT_EQ(bars.size(), 21u);
  std::vector<SimpleLineChartItem> items;
  for (size_t i = 1; i < bars.size(); ++i)
    items.push_back({dayText(bars[i].date), static_cast<float>(bars[i].close / bars[0].close - 1)});
  auto chart = std::make_shared<SimpleLineChartView>(pf::Rect{0, 0, 340, 240}, items, stock->name + " 20日涨幅", "");
  char mark[32];
  // The items hold fractions, so the mark multiplies by 100: a close going from 10 to 10.5 is
  // stored as 0.05 and shown as "5.00%".
  std::snprintf(mark, sizeof mark, "%.2f%%", items.back().itemValueF * 100);
  chart->setChartMarkKey("最新:");
  chart->setChartMark(mark);
  auto image = snap(chart, "line-20-days");
  ASSERT_TRUE(image);
  EXPECT_EQ(at(image, 335, 100), pf::Color::black());
}

}  // namespace chart_gallery_test
