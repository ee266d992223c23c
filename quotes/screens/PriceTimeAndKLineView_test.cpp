/*
 * Drives the portrait chart panel in a 320 by 480 window with injected touches and a manual clock,
 * and checks what it shows and what it tells its screen. The fixture's make() builds a
 * 215-point-high panel for a market, and the Screen delegate records the calls. Most tests feed
 * bars or points by kind, choose a tab, then read the chart's items, the frames or curStr.
 * Expected frames follow from the width of 320 and the 40-point tab bar, so a change to either
 * moves many numbers here.
 */
#include "quotes/screens/PriceTimeAndKLineView.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/testing/ViewTaps.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "quotes/charts/KLineChartTestBars.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceChartPanelTestSupport.h"

namespace price_time_and_k_line_view_test {

// Keeps the tab indexes in order of arrival, so a test can compare the whole sequence and also see
// that an update sent none.
struct Screen : PriceTimeAndKLineViewDelegate {
  int details = 0;
  std::vector<int32_t> tabs;
  void doLDetail() override { ++details; }
  void transmit_HMSeg_index(int32_t index) override { tabs.push_back(index); }
};

// The market is what the panel's layout depends on: "HK" takes away the order book and the
// five-day tab.
std::shared_ptr<_HQ_stock_info> stock(const char* market, const char* type = "0") {
  auto s = std::make_shared<_HQ_stock_info>();
  s->setStkCode(std::string(market) == "HK" ? "00700" : "600000");
  s->setStkName("浦发银行");
  s->setMarket(market);
  s->setType(type);
  s->setLastEndPri(10.0f);
  return s;
}

// True for a view attached directly to the panel and not hidden. A null view gives false, so a
// control that was not built counts as not shown.
bool onPanel(const std::shared_ptr<pf::View>& v, const pf::View& panel) {
  return v && v->superview().get() == &panel && !v->isHidden();
}

// The fixture owns the screen strongly because the panel keeps a weak pointer to it; without this
// member the delegate would be gone before the first event.
class PriceTimeAndKLineViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before the window and the panels are made, so that the menu's two seconds and the
    // order book's slide can be stepped by advance() instead of by real waiting.
    clock = pf::installManualClock(1'700'000'000);
    window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
    window->makeKeyAndVisible();
  }
  // The defaults give a mainland stock with order book and five tabs: 0 intraday, 1 five-day, 2
  // day, 3 week, 4 month. Without the five-day tab the K-line tabs move down by one.
  std::shared_ptr<PriceTimeAndKLineView> make(const char* market, bool hasStall = true, bool fiveDay = true) {
    auto panel = PriceTimeAndKLineView::initWithFrame({0, 0, 320, 215}, hasStall, screen, stock(market), fiveDay);
    window->addSubview(panel);
    window->layoutIfNeeded();
    return panel;
  }
  static pf::Point centre(const std::shared_ptr<pf::View>& v) { return pf::testing::centreInWindow(*v); }
  // Lays out after the tap, so that frames read next are settled.
  void tap(const std::shared_ptr<pf::View>& v) {
    pf::testing::tapCentre(window, *v);
    window->layoutIfNeeded();
  }
  void advance(double seconds) { pf::TouchInjector::wait(seconds); }

  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::Window> window;
  std::shared_ptr<Screen> screen = std::make_shared<Screen>();
  pf::TouchInjector touches{nullptr};
};

// The toggle needs the five-day option and a security that is no index, while the menu needs the
// five-day option alone. That is why the index row expects a menu but no toggle.
TEST_F(PriceTimeAndKLineViewTest, TabsOrderBookAndToggleByKindOfSecurity) {
  struct Case {
    const char* market;
    bool hasStall, fiveDay;
    size_t tabs;
    bool stall, toggle, menu;
    int32_t timeMode;
  };
  const Case cases[] = {
      {"SH", true, true, 5, true, true, true, 1},     // a stock
      {"SZ", false, true, 5, false, false, true, 1},  // an index: no order book, no toggle
      {"HK", true, true, 4, false, true, true, 4},    // Hong Kong: no order book whatever was asked
      {"SH", true, false, 4, true, false, false, 1},  // no five-day tab: no ex-rights controls
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.market) + (c.hasStall ? " stall" : "") + (c.fiveDay ? " five" : ""));
    auto panel = make(c.market, c.hasStall, c.fiveDay);
    EXPECT_EQ(panel->timeAndKlineSeg()->numberOfSegments(), static_cast<int>(c.tabs));
    // Segment 1 tells the two tab sets apart: with four tabs the day K-line takes the five-day
    // tab's place.
    EXPECT_EQ(panel->timeAndKlineSeg()->titleForSegment(1), c.tabs == 5 ? "五日" : "日K");
    EXPECT_EQ(panel->timeAndKlineSeg()->selectedSegmentIndex(), 0);
    EXPECT_EQ(panel->timeAndKlineSeg()->frame(), (pf::Rect{0, 0, 320, 40}));
    EXPECT_EQ(panel->contentView()->frame(), (pf::Rect{0, 40, 320, 175}));
    EXPECT_EQ(panel->hasStallView(), c.stall);
    // Compared with what was asked for, not with c.stall: the Hong Kong row has no order book and
    // still is no index.
    EXPECT_EQ(panel->isIndex(), !c.hasStall);
    EXPECT_EQ(panel->timeChart()->showAll, c.timeMode);
    EXPECT_EQ(panel->curStr(), "time");
    EXPECT_EQ(panel->HMseg_index(), 0);
    if (c.stall) {
      EXPECT_EQ(panel->stallView()->superview(), panel->contentView());
      // 320 - 135 = 185 for the book's left edge, 185 + 15 = 200 for the chart's width, and 215 -
      // 40 = 175 for the height of both.
      EXPECT_EQ(panel->stallView()->frame(), (pf::Rect{185, 2, 135, 175}));
      EXPECT_EQ(panel->timeChart()->frame(), (pf::Rect{0, 0, 200, 175}));
    } else {
      EXPECT_FALSE(panel->stallView());
      EXPECT_EQ(panel->timeChart()->frame(), (pf::Rect{0, 0, 320, 175}));
    }
    // For Hong Kong the five-day chart exists although no tab leads to it, so this follows
    // c.fiveDay and not the number of tabs.
    EXPECT_EQ(panel->fiveTimeChart() != nullptr, c.fiveDay);
    EXPECT_EQ(panel->empView() != nullptr, c.menu);
    EXPECT_EQ(panel->empowermentBut() && panel->empowermentBut()->superview() == panel, c.toggle);
    // Nothing of the K-line tabs shows on the intraday tab.
    EXPECT_TRUE(panel->volLeftBut()->isHidden());
    EXPECT_TRUE(panel->volRightBut()->isHidden());
    // The panel leaves the window so that the next row's panel does not share it with this one.
    panel->removeFromSuperview();
  }
}

// Taps the segments themselves, so the path from the tab bar to the delegate is covered as well.
// Index 0 comes last because it is the tab shown at the start, where a visit would prove little.
TEST_F(PriceTimeAndKLineViewTest, EachTabShowsItsOneChartAndTellsTheScreen) {
  auto panel = make("SH");
  // Kinds "1", "7" and "30" feed the day, week and month tabs.
  for (const char* kind : {"1", "7", "30"}) panel->kChartUpdateItems(kline_test::bars(30), kind);
  struct Case {
    int32_t index;
    const char* curStr;
    std::shared_ptr<pf::View> chart;
    bool kControls;
  };
  const Case cases[] = {
      {2, "DayK", panel->kChart(), true},     {1, "fivetime", panel->fiveTimeChart(), false},
      {3, "WeekK", panel->kChart(), true},    {4, "MonthK", panel->kChart(), true},
      {0, "time", panel->timeChart(), false},
  };
  for (const Case& c : cases) {
    touches.tap(
        panel->timeAndKlineSeg()->convertPoint(panel->timeAndKlineSeg()->rectForSegment(c.index).center(), nullptr));
    window->layoutIfNeeded();
    EXPECT_EQ(panel->curStr(), c.curStr);
    EXPECT_EQ(panel->HMseg_index(), c.index);
    EXPECT_EQ(screen->tabs.back(), c.index);
    EXPECT_EQ(c.chart->superview(), panel->contentView()) << c.curStr;
    // Two subviews on the intraday tab, the chart and the order book, and one elsewhere. A chart
    // left behind by the previous tab would raise the count.
    EXPECT_EQ(panel->contentView()->subviews().size(), c.index == 0 ? 2u : 1u) << c.curStr;
    EXPECT_EQ(onPanel(panel->volLeftBut(), *panel), c.kControls) << c.curStr;
    EXPECT_EQ(onPanel(panel->empowermentBut(), *panel), c.kControls) << c.curStr;
  }
  EXPECT_EQ(screen->tabs, (std::vector<int32_t>{2, 1, 3, 4, 0}));
  // An index out of range shows nothing new but is kept and told.
  panel->selectTimeAndKline(7);
  EXPECT_EQ(panel->curStr(), "time");
  EXPECT_EQ(screen->tabs.back(), 7);
}

// The kind has to fit the type of the rows: intraday points go with "1" and five-day rows with
// "5". Updates store their data and may redraw the shown tab, but do not report a tab choice.
TEST_F(PriceTimeAndKLineViewTest, NewTimeLineDataShowsOnlyOnItsOwnTab) {
  auto five = make("SH");
  const std::vector<TimeLineSimpleChartItem> points = {TimeLineSimpleChartItem::initWithCurmin(570, 10.1f, 0, 10, 5),
                                                       TimeLineSimpleChartItem::initWithCurmin(571, 10.2f, 0, 10, 5)};
  five->timeChartUpdateItems(points, "1");
  EXPECT_EQ(five->timeChart()->items().size(), 2u);
  // New data is no choice of a tab: the screen hears of none.
  EXPECT_TRUE(screen->tabs.empty());
  // Other kinds are ignored.
  five->timeChartUpdateItems(points, "5");
  // Five-day rows under the intraday kind: neither list takes them, so timeFiveArr() stays empty.
  five->timeChartUpdateItems(std::vector<FiveTimeLineSimpleChartItem>{}, "1");
  EXPECT_TRUE(five->timeFiveArr().empty());
  EXPECT_TRUE(screen->tabs.empty());

  // Five-day rows while index 1 is selected: the five-day tab again.
  five->selectTimeAndKline(1);
  const std::vector<FiveTimeLineSimpleChartItem> rows = {
      FiveTimeLineSimpleChartItem::initWithCurmin(570, 10, 0, 10, 5, 20240102, 9.9f),
      FiveTimeLineSimpleChartItem::initWithCurmin(570, 10.3f, 0, 10.2f, 5, 20240103, 10)};
  five->timeChartUpdateItems(rows, "5");
  EXPECT_EQ(five->fiveTimeChart()->items().size(), 2u);
  EXPECT_EQ(five->curStr(), "fivetime");
  // Intraday points while the five-day tab shows: stored, not shown.
  five->timeChartUpdateItems(std::vector<TimeLineSimpleChartItem>{points[0]}, "1");
  EXPECT_EQ(five->curStr(), "fivetime");
  // One point, not three: an update replaces the earlier two points instead of adding to them.
  EXPECT_EQ(five->timeArr().size(), 1u);

  // Four tabs: index 1 is the day K-line, which five-day rows leave alone.
  auto four = make("HK");
  four->selectTimeAndKline(1);
  EXPECT_EQ(four->curStr(), "DayK");
  // Drops the index reported by the selection above, so that whatever is found below could come
  // from the update alone.
  screen->tabs.clear();
  four->timeChartUpdateItems(rows, "5");
  EXPECT_EQ(four->curStr(), "DayK");
  EXPECT_TRUE(screen->tabs.empty());
}

// A refresh lands every few seconds: the chart takes its data where it
// stands, so a finger on it and the open menu stay as they were.
TEST_F(PriceTimeAndKLineViewTest, NewDataLeavesATapOnTheChartAndTheOpenMenu) {
  // The update lands between finger down and finger up. Were the chart taken out of its parent and
  // put back, the touch would be lost and details would stay 0.
  auto panel = make("SH");
  const std::vector<TimeLineSimpleChartItem> points = {TimeLineSimpleChartItem::initWithCurmin(570, 10.1f, 0, 10, 5)};
  touches.down(1, centre(panel->timeChart()));
  panel->timeChartUpdateItems(points, "1");
  touches.up(1, centre(panel->timeChart()));
  pf::TouchInjector::wait(0);
  EXPECT_EQ(screen->details, 1) << "the tap reached the chart";
  EXPECT_EQ(panel->timeChart()->items().size(), 1u);

  // The tab is chosen before the menu is opened, because a tab choice closes the menu.
  panel->selectTimeAndKline(2);
  tap(panel->empowermentBut());
  panel->kChartUpdateItems(kline_test::bars(30), "1");
  EXPECT_EQ(panel->empView()->superview(), panel) << "the menu stays open";
  EXPECT_EQ(panel->kChart()->allItems().size(), 30u);
}

TEST_F(PriceTimeAndKLineViewTest, BarsForTheShownKLineTabShowAtOnce) {
  auto panel = make("SH");
  // Chosen before any bars came (the first seconds of the screen): empty.
  panel->selectTimeAndKline(2);
  EXPECT_TRUE(panel->kChart()->allItems().empty());
  // Week bars while the day tab is shown: they are kept, and the same 12 appear when tab 3 is
  // selected below.
  panel->kChartUpdateItems(kline_test::bars(12), "7");
  panel->kChartUpdateItems(kline_test::bars(99), "2");  // not a kind
  EXPECT_TRUE(panel->kChart()->allItems().empty()) << "other periods wait for their tab";
  panel->kChartUpdateItems(kline_test::bars(30), "1");
  EXPECT_EQ(panel->kChart()->allItems().size(), 30u) << "the day bars show at once";
  panel->kChartUpdateItems(kline_test::bars(40), "1");
  // 40, not 70: new bars replace the old ones.
  EXPECT_EQ(panel->kChart()->allItems().size(), 40u);
  panel->selectTimeAndKline(3);
  EXPECT_EQ(panel->kChart()->allItems().size(), 12u);

  // An adjusted tab shows the events' series as soon as the events come.
  tap(panel->empowermentBut());
  tap(panel->but());
  // An adjusted series needs the ex-rights events. Until they come the chart is empty instead of
  // passing off unadjusted bars as adjusted ones.
  EXPECT_TRUE(panel->kChart()->allItems().empty());
  _HQ_stock_Ex_right e;
  e.stkEx_time = "20990101";
  e.stkDividend = 0.5f;
  panel->KChartUpdateRightData({e});
  // The 12 week bars come back without another tab choice, since tab 3 is still selected.
  EXPECT_EQ(panel->kChart()->allItems().size(), 12u);

  // On a time-line tab bars only wait.
  panel->selectTimeAndKline(0);
  panel->kChartUpdateItems(kline_test::bars(20), "1");
  EXPECT_EQ(panel->curStr(), "time");
}

// An empty day chart after the month shows none of the month's averages.
// The arrows switch the lower pane, which an empty chart has too: they stay
// on every K-line tab, with bars or without.
TEST_F(PriceTimeAndKLineViewTest, AnEmptyDayChartAfterTheMonthHasNoLegendValuesAndKeepsItsArrows) {
  // A panel that has shown no other tab, for comparison. Both panels have the same frame, and the
  // one added last is the one tapped below.
  auto fresh = make("SH");
  auto panel = make("SH");
  panel_test::checkAnEmptyDayTabAfterTheMonth(*panel, *fresh, 2, 4);

  panel->kChartUpdateItems({}, "1");
  for (int32_t tab : {2, 3}) {
    panel->selectTimeAndKline(tab);
    SCOPED_TRACE(panel->curStr());
    ASSERT_TRUE(onPanel(panel->volLeftBut(), *panel));
    ASSERT_TRUE(onPanel(panel->volRightBut(), *panel));
    // One kChart() serves the K-line tabs, so the pane reached on the first tab is still set on
    // the second. From 0 the right arrow gives 1, and two left arrows give 0 and then 2.
    panel->kChart()->change = 0;
    tap(panel->volRightBut());
    EXPECT_EQ(panel->kChart()->change, 1);
    tap(panel->volLeftBut());
    tap(panel->volLeftBut());
    EXPECT_EQ(panel->kChart()->change, 2);
  }
}

TEST_F(PriceTimeAndKLineViewTest, TheMenuClosesTwoSecondsAfterItsLastOpening) {
  auto panel = make("SH");
  panel->selectTimeAndKline(2);
  tap(panel->empowermentBut());
  EXPECT_EQ(panel->empView()->superview(), panel);
  // 320 - 60 = 260.
  EXPECT_EQ(panel->empView()->frame(), (pf::Rect{260, 70, 90, 120}));
  advance(1.5);
  // Opened again: the 2 s start anew.
  tap(panel->empowermentBut());
  // 1.5 + 1.9 = 3.4 s after the first opening but 1.9 s after the second: a timer that had not
  // been restarted would have closed the menu by now. The next 0.2 s bring it to 2.1 s.
  advance(1.9);
  EXPECT_EQ(panel->empView()->superview(), panel);
  advance(0.2);
  EXPECT_FALSE(panel->empView()->superview());
  EXPECT_FALSE(panel->removeTime()->isValid());
  // A tab change closes it at once.
  tap(panel->empowermentBut());
  panel->selectTimeAndKline(3);
  EXPECT_FALSE(panel->empView()->superview());
}

// One bar lies before the event and one after it, so each adjustment changes one bar and leaves
// the other. The prices are chosen so that both directions give round results.
TEST_F(PriceTimeAndKLineViewTest, AdjustmentsShowTheirSeriesOnEveryKLineTab) {
  auto panel = make("SH");
  KLineSimpleItem early = kline_test::bar(0);  // 20240101
  early.endPrice = 10.5f;
  KLineSimpleItem late = kline_test::bar(20);  // 20240121
  late.endPrice = 5.0f;
  panel->kChartUpdateItems({early, late}, "1");
  // The week series holds just the bar before the event, which makes its expected value differ
  // between the two adjustments.
  panel->kChartUpdateItems({early}, "7");
  panel->selectTimeAndKline(2);
  const pf::Color red = PriceCellStyle::color("#D70B17");

  // Chosen before the events: no bars yet, as the toggle says.
  tap(panel->empowermentBut());
  tap(panel->but());
  EXPECT_EQ(panel->empowermentBut()->currentTitle(), "前复权");
  EXPECT_TRUE(panel->kChart()->allItems().empty());
  EXPECT_EQ(panel->but()->backgroundColor(), red);
  EXPECT_EQ(panel->but1()->backgroundColor(), pf::Color::clear());
  EXPECT_FALSE(panel->empView()->superview());

  _HQ_stock_Ex_right e;
  e.stkEx_time = "20240110";
  e.stkDividend = 0.5f;
  e.stkGiveNum = 1;
  panel->KChartUpdateRightData({e});
  panel->selectTimeAndKline(2);
  ASSERT_EQ(panel->kChart()->allItems().size(), 2u);
  // The bar before the event is brought down to the later price level: (10.5 - 0.5) / (1 + 1) =
  // 5.0.
  EXPECT_FLOAT_EQ(panel->kChart()->allItems()[0].endPrice, 5.0f);
  panel->selectTimeAndKline(3);
  EXPECT_FLOAT_EQ(panel->kChart()->allItems()[0].endPrice, 5.0f);

  tap(panel->empowermentBut());
  tap(panel->but1());
  EXPECT_EQ(panel->empowermentBut()->currentTitle(), "后复权");
  // The chosen adjustment holds across tabs. Tab 3 is shown here, and its one bar predates the
  // event, so this direction leaves it at 10.5.
  EXPECT_FLOAT_EQ(panel->kChart()->allItems()[0].endPrice, 10.5f);
  panel->selectTimeAndKline(2);
  // The bar after the event is raised to the earlier level: 5.0 * (1 + 1) + 0.5 = 10.5.
  EXPECT_FLOAT_EQ(panel->kChart()->allItems()[1].endPrice, 10.5f);
  EXPECT_EQ(panel->but1()->backgroundColor(), red);

  tap(panel->empowermentBut());
  tap(panel->but2());
  EXPECT_EQ(panel->empowermentBut()->currentTitle(), "不复权");
  EXPECT_FLOAT_EQ(panel->kChart()->allItems()[1].endPrice, 5.0f);
  EXPECT_EQ(panel->but2()->backgroundColor(), red);
  EXPECT_EQ(panel->but()->backgroundColor(), pf::Color::clear());
  // The unadjusted bars were never touched.
  EXPECT_FLOAT_EQ(panel->data().kDataArr[0].endPrice, 10.5f);
}

TEST_F(PriceTimeAndKLineViewTest, ArrowsStepTheLowerPane) {
  auto panel = make("SH");
  panel->kChartUpdateItems(kline_test::bars(30), "1");
  panel->selectTimeAndKline(2);
  // 320 - 35 and 320 - 70: volLeftBut stands to the right of volRightBut.
  EXPECT_EQ(panel->volLeftBut()->frame().x(), 285);
  EXPECT_EQ(panel->volRightBut()->frame().x(), 250);
  EXPECT_LE(panel->volLeftBut()->frame().maxY(), panel->bounds().height());
  ASSERT_EQ(panel->kChart()->change, 0);
  tap(panel->volRightBut());
  EXPECT_EQ(panel->kChart()->change, 1);  // volume → MACD
  tap(panel->volLeftBut());
  tap(panel->volLeftBut());
  EXPECT_EQ(panel->kChart()->change, 2);  // MACD → volume → KDJ
}

// The arrows lie over the chart: whatever pane it shows and wherever its
// lowest bar is, no text of the chart lies under them.
TEST_F(PriceTimeAndKLineViewTest, TheArrowsCoverNoTextOfTheChart) {
  auto panel = make("SH");
  panel->kChartUpdateItems(panel_test::fallingBars(60), "1");
  panel->selectTimeAndKline(2);
  for (const char* pane : {"VOL", "MACD", "KDJ"}) {
    SCOPED_TRACE(pane);
    const auto texts = panel_test::kLineTexts(*panel);
    // Guards the loop below, which would pass without checking anything if no texts were
    // collected.
    ASSERT_GT(texts.size(), 5u);
    for (const auto& t : texts) {
      for (const auto& arrow : {panel->volLeftBut(), panel->volRightBut()}) {
        EXPECT_FALSE(t.rect.intersects(arrow->frame())) << t.text << " under " << arrow->accessibilityIdentifier();
      }
    }
    // Called directly, since this test is about positions and not taps. It moves on to the pane
    // named by the next round's trace.
    panel->doVolRightBut(*panel->volRightBut());
  }
}

TEST_F(PriceTimeAndKLineViewTest, ATapOnAnyChartOpensTheLandscapeCharts) {
  auto panel = make("SH");
  tap(panel->timeChart());
  EXPECT_EQ(screen->details, 1);
  panel->selectTimeAndKline(1);
  tap(panel->fiveTimeChart());
  panel->selectTimeAndKline(2);
  // The menu is opened first so that the tap on the chart also has to close it.
  tap(panel->empowermentBut());
  // On the price pane, away from the lower pane's button.
  touches.tap(panel->kChart()->convertPoint({60, 40}, nullptr));
  // One tap on each of the three charts.
  EXPECT_EQ(screen->details, 3);
  EXPECT_FALSE(panel->empView()->superview());
  // Without a screen nothing happens.
  screen.reset();
  panel->doHDetailVC();
}

TEST_F(PriceTimeAndKLineViewTest, TheOrderBookSlidesOutAndBackInATenthOfASecond) {
  auto panel = make("SH");
  auto hide = panel->stallView()->hideBut();
  tap(hide);
  // The frames hold their end values at once while the animation is still running. The book moves
  // to 320 - 15 = 305, which leaves a 15-point strip in view, and the chart takes the full width.
  EXPECT_EQ(panel->stallView()->frame(), (pf::Rect{305, 2, 135, 175}));
  EXPECT_EQ(panel->timeChart()->frame(), (pf::Rect{0, 0, 320, 175}));
  EXPECT_TRUE(panel->stallView()->hasAnimations());
  advance(0.11);
  EXPECT_FALSE(panel->stallView()->hasAnimations());
  EXPECT_EQ(panel->curStr(), "time");
  // The same button brings the book back, so it has to stay within reach of a tap while the book
  // is out.
  tap(hide);
  advance(0.11);
  EXPECT_EQ(panel->stallView()->frame(), (pf::Rect{185, 2, 135, 175}));
  EXPECT_EQ(panel->timeChart()->frame(), (pf::Rect{0, 0, 200, 175}));
}

TEST_F(PriceTimeAndKLineViewTest, NoTextOfTheChartLiesUnderTheRightsButton) {
  // Month bars rising to their highest high at the newest bar: the high
  // mark stands at the right end of the price pane's top, under the button.
  const std::vector<KLineSimpleItem> rising = panel_test::risingBars(60);
  auto panel = make("SH");
  panel->selectTimeAndKline(4);
  panel->kChartUpdateItems(rising, "30");
  ASSERT_TRUE(onPanel(panel->empowermentBut(), *panel));
  const pf::Rect button = panel->empowermentBut()->frame();
  // Formatted with two decimals to match the text the chart draws for its high mark.
  const std::string high = pf::format("%.2f", static_cast<double>(panel->kChart()->curMaxPri));
  int highs = 0;
  for (const panel_test::DrawnText& t : panel_test::kLineTexts(*panel)) {
    EXPECT_FALSE(t.rect.intersects(button)) << t.text;
    highs += t.text == high ? 1 : 0;
  }
  // Proves that the high mark was among the texts checked; without it the loop could pass because
  // the mark was not drawn.
  EXPECT_GE(highs, 1) << high;
}

}  // namespace price_time_and_k_line_view_test
