#include "quotes/screens/PriceHTimeAndKLineView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/testing/ViewTaps.h"
#include "platform/ui/RecordingContext.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "quotes/charts/KLineChartTestBars.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceChartPanelTestSupport.h"

namespace price_h_time_and_k_line_view_test {

struct Screen : PriceHTimeAndKLineViewDelegate {
  int backs = 0, refreshes = 0;
  void doBack() override { ++backs; }
  void doH_refresh() override { ++refreshes; }
};

std::shared_ptr<_HQ_stock_info> stock(const char* market, const char* type = "0") {
  auto s = std::make_shared<_HQ_stock_info>();
  s->setMarket(market);
  s->setType(type);
  s->setStkCode(std::string(market) == "HK" ? "00700" : "600000");
  s->setStkName("浦发银行");
  s->setLastEndPri(10);
  return s;
}

class PriceHTimeAndKLineViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = pf::installManualClock(1'700'000'000);
    window = std::make_shared<pf::Window>(pf::Rect{0, 0, 480, 320});
    window->makeKeyAndVisible();
  }
  std::shared_ptr<PriceHTimeAndKLineView> make(const char* market, int32_t tab = 0, bool isIndex = false) {
    auto panel =
        PriceHTimeAndKLineView::initWithFrame({0, 0, 480, 320}, true, screen, stock(market), tab, isIndex, true);
    window->addSubview(panel);
    window->layoutIfNeeded();
    return panel;
  }
  static pf::Point centre(const std::shared_ptr<pf::View>& v) { return pf::testing::centreInWindow(*v); }
  void tap(const std::shared_ptr<pf::View>& v) {
    pf::testing::tapCentre(window, *v);
    window->layoutIfNeeded();
  }
  // Day bars in a window moved `older` bars back from the newest.
  std::shared_ptr<PriceHTimeAndKLineView> dayChart(int bars, int older) {
    auto panel = make("SH", 2);
    panel->kChartUpdateItems(kline_test::bars(bars), "1");
    for (int i = 0; i < older; ++i) panel->kChart()->doRightMove();
    return panel;
  }

  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::Window> window;
  std::shared_ptr<Screen> screen = std::make_shared<Screen>();
  pf::TouchInjector touches{nullptr};
};

TEST_F(PriceHTimeAndKLineViewTest, LayoutByKindOfSecurity) {
  struct Case {
    const char* market;
    int32_t tab;
    bool isIndex;
    int tabs;
    int32_t timeMode;
    const char* shown;
  };
  const Case cases[] = {
      {"SH", 0, false, 5, 2, "time"},
      {"SH", 1, true, 5, 2, "fivetime"},
      {"HK", 1, false, 4, 5, "DayK"},  // index 1 of four tabs is the day K-line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.market);
    auto panel = make(c.market, c.tab, c.isIndex);
    EXPECT_EQ(panel->timeAndKlineSeg()->numberOfSegments(), c.tabs);
    EXPECT_EQ(panel->timeAndKlineSeg()->selectedSegmentIndex(), c.tab);
    EXPECT_EQ(panel->timeAndKlineSeg()->frame(), (pf::Rect{0, 280, 480, 40}));
    EXPECT_EQ(panel->navView()->frame(), (pf::Rect{0, 0, 480, 44}));
    EXPECT_EQ(panel->contentView()->frame(), (pf::Rect{0, 44, 480, 236}));
    EXPECT_EQ(panel->H_NavigationTitleView()->frame(), (pf::Rect{60, 0, 360, 44}));
    EXPECT_EQ(panel->rightBut()->frame(), (pf::Rect{440, 12, 20, 20}));
    EXPECT_EQ(panel->timeChart()->showAll, c.timeMode);
    EXPECT_EQ(panel->timeChart()->frame(), (pf::Rect{0, 0, 480, 236}));
    EXPECT_EQ(panel->kChart()->showAll, 2);
    EXPECT_EQ(panel->kChart()->_delegate().get(), static_cast<KLineSimpleChartDeletate*>(panel.get()));
    EXPECT_EQ(panel->curStr(), c.shown);
    EXPECT_EQ(panel->HMSeg_index(), c.tab);
    EXPECT_FALSE(panel->isFirstShow());
    // Made, never on screen.
    ASSERT_TRUE(panel->stallView());
    EXPECT_FALSE(panel->stallView()->superview());
    EXPECT_FALSE(panel->hasStallView());
    EXPECT_EQ(panel->empowermentBut()->superview() == panel, !c.isIndex);
    EXPECT_EQ(panel->empowermentBut()->frame(), (pf::Rect{410, 49, 40, 20}));
    EXPECT_EQ(panel->empView()->frame(), (pf::Rect{410, 74, 60, 90}));
    EXPECT_EQ(panel->volLeftBut()->frame().x(), 430);
    EXPECT_EQ(panel->volRightBut()->frame().x(), 398);
    EXPECT_LE(panel->volLeftBut()->frame().y(), 185);
    // The side buttons stand on a K-line tab only, before its bars come
    // as after.
    const bool kLine = std::string(c.shown) == "DayK";
    EXPECT_EQ(panel_test::arrowsShown(*panel), kLine);
    panel->kChartUpdateItems(kline_test::bars(30), "1");
    EXPECT_EQ(panel_test::arrowsShown(*panel), kLine);
    EXPECT_EQ(panel->volLeftBut()->isHidden(), !kLine);
    panel->removeFromSuperview();
  }
}

TEST_F(PriceHTimeAndKLineViewTest, HoldingASideButtonStepsTheWindowEveryTenthOfASecond) {
  auto panel = dayChart(300, 0);
  auto& chart = *panel->kChart();
  ASSERT_EQ(chart.kLineIndex, 300);
  // Towards the oldest: one bar per 0.1 s after the 0.5 s recognition.
  const pf::Point right = centre(panel->volRightBut());
  touches.down(1, right);
  pf::TouchInjector::wait(0.5);
  ASSERT_TRUE(panel->moveTimer() && panel->moveTimer()->isValid());
  pf::TouchInjector::wait(1.0);
  const int32_t moved = 300 - chart.kLineIndex;
  EXPECT_GE(moved, 9);
  EXPECT_LE(moved, 11);
  touches.up(1, right);
  EXPECT_FALSE(panel->moveTimer()->isValid());
  const int32_t stopped = chart.kLineIndex;
  pf::TouchInjector::wait(0.5);
  EXPECT_EQ(chart.kLineIndex, stopped);
  // The hint goes 2 s after the end of the press.
  EXPECT_TRUE(chart.noticeView->superview());
  pf::TouchInjector::wait(2.0);
  EXPECT_FALSE(chart.noticeView->superview());

  // Towards the newest with the other button; a cancelled press stops too.
  const pf::Point left = centre(panel->volLeftBut());
  touches.down(1, left);
  pf::TouchInjector::wait(0.5 + 0.5);
  EXPECT_GT(chart.kLineIndex, stopped);
  touches.send(pf::TouchPhase::Cancelled, {{1, left}});
  EXPECT_FALSE(panel->moveTimer()->isValid());
  const int32_t cancelled = chart.kLineIndex;
  pf::TouchInjector::wait(1.0);
  EXPECT_EQ(chart.kLineIndex, cancelled);
}

TEST_F(PriceHTimeAndKLineViewTest, TheTimerStopsWithThePanel) {
  auto panel = dayChart(300, 0);
  touches.down(1, centre(panel->volRightBut()));
  pf::TouchInjector::wait(0.7);
  auto timer = panel->moveTimer();
  ASSERT_TRUE(timer->isValid());
  // Taken off the screen while held.
  panel->removeFromSuperview();
  EXPECT_FALSE(timer->isValid());
  const int32_t index = panel->kChart()->kLineIndex;
  pf::TouchInjector::wait(0.5);
  EXPECT_EQ(panel->kChart()->kLineIndex, index);
  touches.up(1, centre(panel->volRightBut()));
  // Released while held: the timer goes with it.
  panel = dayChart(300, 0);
  const pf::Point held = centre(panel->volRightBut());
  touches.down(2, held);
  pf::TouchInjector::wait(0.7);
  timer = panel->moveTimer();
  ASSERT_TRUE(timer->isValid());
  panel->removeFromSuperview();
  panel.reset();
  EXPECT_FALSE(timer->isValid());
  pf::TouchInjector::wait(0.5);
  touches.up(2, held);
}

TEST_F(PriceHTimeAndKLineViewTest, ATapOnASideButtonStepsOnce) {
  auto panel = dayChart(300, 5);
  tap(panel->volLeftBut());
  EXPECT_EQ(panel->kChart()->kLineIndex, 296);
  tap(panel->volRightBut());
  tap(panel->volRightBut());
  EXPECT_EQ(panel->kChart()->kLineIndex, 294);
}

// The side buttons lie over the price pane: wherever the lowest bar is, no
// text of the chart lies under them.
TEST_F(PriceHTimeAndKLineViewTest, TheSideButtonsCoverNoTextOfTheChart) {
  auto panel = make("SH", 2);
  panel->kChartUpdateItems(panel_test::fallingBars(120), "1");
  for (int pane = 0; pane < 3; ++pane) {
    const auto texts = panel_test::kLineTexts(*panel);
    ASSERT_GT(texts.size(), 5u);
    for (const auto& t : texts) {
      for (const auto& side : {panel->volLeftBut(), panel->volRightBut()}) {
        EXPECT_FALSE(t.rect.intersects(side->frame())) << t.text << " under " << side->accessibilityIdentifier();
      }
    }
    panel->kChart()->AddCount(true);
  }
}

TEST_F(PriceHTimeAndKLineViewTest, TheHighMarkStaysClearOfTheRightsButton) {
  // Month bars rising to their highest high at the newest bar: the mark
  // points left from the right end of the price pane's top edge.
  const std::vector<KLineSimpleItem> rising = panel_test::risingBars(60);
  auto panel = make("SH", 4);
  panel->kChartUpdateItems(rising, "30");
  const auto& chart = panel->kChart();
  ASSERT_EQ(chart->superview(), panel->contentView());
  const pf::Rect button = panel->empowermentBut()->frame();
  ASSERT_FALSE(panel->empowermentBut()->isHidden());

  pf::RecordingContext ctx;
  chart->drawRect(ctx, chart->bounds());
  const std::string high = pf::format("%.2f", static_cast<double>(chart->curMaxPri));
  const pf::DrawOp* tag = nullptr;
  for (const pf::DrawOp& op : ctx.ops()) {
    // The mark's text, not the scale's left of the panes.
    if (op.kind == pf::DrawOp::Kind::Text && op.text == high && op.textRect.x() > chart->kLeftCap) tag = &op;
  }
  ASSERT_NE(tag, nullptr) << high;
  const pf::Rect text = chart->convertRect({tag->textRect.origin, tag->textSize}, panel.get());
  EXPECT_FALSE(text.intersects(button)) << high;
  EXPECT_TRUE(chart->convertRect(chart->bounds(), panel.get()).contains(text));
  // The black box under the text, and every other one.
  int boxes = 0;
  for (const pf::DrawOp* op : ctx.ofKind(pf::DrawOp::Kind::Fill)) {
    if (!(op->color() == pf::Color::black())) continue;
    const pf::Rect box = chart->convertRect(op->path.boundingBox(), panel.get());
    EXPECT_FALSE(box.intersects(button));
    boxes += box.contains(text.origin) ? 1 : 0;
  }
  EXPECT_EQ(boxes, 1);
}

// An empty day chart after the month shows none of the month's averages,
// and its side buttons as every K-line tab does; a step there, tapped or
// held, has no bar to go to and changes nothing. An index too.
TEST_F(PriceHTimeAndKLineViewTest, AnEmptyDayChartAfterTheMonthHasNoLegendValuesAndKeepsItsSideButtons) {
  auto fresh = make("SH");
  auto panel = make("SH");
  panel_test::checkAnEmptyDayTabAfterTheMonth(*panel, *fresh, 2, 4);

  for (bool isIndex : {false, true}) {
    SCOPED_TRACE(isIndex ? "index" : "stock");
    auto empty = make("SZ", 2, isIndex);
    empty->kChartUpdateItems({}, "1");
    auto& chart = *empty->kChart();
    ASSERT_EQ(chart.superview(), empty->contentView());
    ASSERT_TRUE(panel_test::arrowsShown(*empty));
    const int32_t index = chart.kLineIndex, count = chart.kLineCount;
    // A hint that came would go by itself 2 s after the finger lifts:
    // looked for at once after each tap, while held and as it lifts.
    auto hinted = [&] { return chart.noticeView->superview() || chart.noticeVLine->superview(); };
    tap(empty->volLeftBut());
    EXPECT_FALSE(hinted()) << "tapped";
    tap(empty->volRightBut());
    EXPECT_FALSE(hinted()) << "tapped";
    const pf::Point held = centre(empty->volRightBut());
    touches.down(1, held);
    pf::TouchInjector::wait(1.0);
    ASSERT_TRUE(empty->moveTimer() && empty->moveTimer()->isValid()) << "the press is held";
    EXPECT_FALSE(hinted()) << "held";
    touches.up(1, held);
    EXPECT_FALSE(hinted()) << "lifted";
    pf::TouchInjector::wait(2.5);
    EXPECT_EQ(chart.kLineIndex, index);
    EXPECT_EQ(chart.kLineCount, count);
    EXPECT_TRUE(chart.items().empty());
    EXPECT_FALSE(hinted()) << "no hint of a bar";
    EXPECT_TRUE(panel_test::arrowsShown(*empty));
    empty->removeFromSuperview();
  }
}

// A finger held on an empty day or week chart brings no hint box (of zeros,
// 开盘 0.00 ... 成交额 0.00) and no cross-hair, as on the portrait charts.
// Over bars the same press shows it.
TEST_F(PriceHTimeAndKLineViewTest, AFingerOnAnEmptyChartBringsNoHint) {
  struct Case {
    const char* what;
    int32_t tab;
    int bars;
    bool hint;
  };
  const Case cases[] = {
      {"empty day chart", 2, 0, false},
      {"empty week chart", 3, 0, false},
      {"day chart with bars", 2, 60, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto panel = make("SH", c.tab);
    panel->kChartUpdateItems(kline_test::bars(c.bars), "1");
    panel->kChartUpdateItems(kline_test::bars(c.bars), "7");
    auto& chart = *panel->kChart();
    ASSERT_EQ(panel->contentView()->subviews().back(), panel->kChart());
    auto shown = [&] {
      int n = 0;
      for (const std::shared_ptr<pf::View>& v :
           std::initializer_list<std::shared_ptr<pf::View>>{chart.noticeView, chart.noticeHLine, chart.noticeVLine}) {
        n += v->superview() ? 1 : 0;
      }
      return n;
    };
    const pf::Point at = chart.convertPoint({chart.bounds().width() / 2, chart.bounds().height() / 3}, nullptr);
    touches.down(1, at);
    pf::TouchInjector::wait(0.6);
    touches.move(1, {at.x + 20, at.y});
    EXPECT_EQ(shown(), c.hint ? 3 : 0);
    touches.up(1, {at.x + 20, at.y});
    panel->removeFromSuperview();
  }
}

TEST_F(PriceHTimeAndKLineViewTest, TheHintBoxGoesWithATabOrAnAdjustmentOnly) {
  auto panel = dayChart(300, 5);
  panel->kChartUpdateItems(kline_test::bars(30), "7");
  auto& chart = *panel->kChart();
  auto hintShown = [&] { return chart.noticeView->superview() != nullptr; };
  // A tap on a side button points the hint box at a bar.
  tap(panel->volLeftBut());
  ASSERT_TRUE(hintShown());
  // New data (the refresh timer, the refresh button) leaves it.
  panel->kChartUpdateItems(kline_test::bars(301), "1");
  tap(panel->refreshArea());
  EXPECT_TRUE(hintShown());
  // Another tab: it goes.
  panel->selectTimeAndKline(3);
  EXPECT_FALSE(hintShown()) << "the week chart must not show a day bar's hint";
  // Another adjustment: it goes too.
  tap(panel->volLeftBut());
  ASSERT_TRUE(hintShown());
  tap(panel->empowermentBut());
  tap(panel->but1());
  EXPECT_FALSE(hintShown());
}

TEST_F(PriceHTimeAndKLineViewTest, NewDataKeepsTheWindowAndAnOpenMenu) {
  // Moved back: the window stays where it is.
  auto panel = dayChart(300, 20);
  auto& chart = *panel->kChart();
  ASSERT_EQ(chart.kLineIndex, 280);
  tap(panel->empowermentBut());
  panel->kChartUpdateItems(kline_test::bars(301), "1");
  EXPECT_EQ(chart.allItems().size(), 301u);
  EXPECT_EQ(chart.kLineIndex, 280);
  EXPECT_EQ(panel->empView()->superview(), panel);
  // Bars of another kind redraw the chart shown as it is.
  panel->kChartUpdateItems(kline_test::bars(12), "7");
  panel->kChartUpdateItems({}, "x");
  EXPECT_EQ(chart.kLineIndex, 280);
  EXPECT_EQ(chart.allItems().size(), 301u);
  EXPECT_EQ(panel->empView()->superview(), panel);

  // At the newest bar: a new bar comes into view.
  auto newest = dayChart(300, 0);
  newest->kChartUpdateItems(kline_test::bars(301), "1");
  EXPECT_EQ(newest->kChart()->kLineIndex, 301);
  EXPECT_EQ(newest->kChart()->items().back().date, kline_test::dateOf(300));

  // On the week tab, new day bars are kept for the day tab.
  newest->kChartUpdateItems(kline_test::bars(12), "7");
  newest->selectTimeAndKline(3);
  newest->kChartUpdateItems(kline_test::bars(302), "1");
  EXPECT_EQ(newest->kChart()->allItems().size(), 12u);
  newest->selectTimeAndKline(2);
  EXPECT_EQ(newest->kChart()->allItems().size(), 302u);
}

TEST_F(PriceHTimeAndKLineViewTest, AdjustmentsKeepTheWindowAndFallBackToUnadjustedBars) {
  auto panel = dayChart(300, 20);
  auto& chart = *panel->kChart();
  const float close = chart.allItems()[0].endPrice;
  // Before the events: the unadjusted bars under the title 前复权.
  tap(panel->empowermentBut());
  tap(panel->but());
  EXPECT_EQ(panel->empowermentBut()->currentTitle(), "前复权");
  ASSERT_EQ(chart.allItems().size(), 300u);
  EXPECT_FLOAT_EQ(chart.allItems()[0].endPrice, close);
  EXPECT_EQ(chart.kLineIndex, 280);

  _HQ_stock_Ex_right e;
  e.stkEx_time = kline_test::dateOf(100);
  e.stkDividend = 0.5f;
  e.stkGiveNum = 1;
  panel->KChartUpdateRightData({e});
  tap(panel->empowermentBut());
  tap(panel->but());
  EXPECT_FLOAT_EQ(chart.allItems()[0].endPrice, (close - 0.5f) / 2);
  EXPECT_EQ(chart.kLineIndex, 280);
  EXPECT_FLOAT_EQ(panel->data().kDataArr[0].endPrice, close);
  // Chosen on a time-line tab: only the buttons and the title change.
  panel->selectTimeAndKline(0);
  tap(panel->empowermentBut());
  panel->doAfterRight(*panel->but1());
  EXPECT_EQ(panel->empowermentBut()->currentTitle(), "后复权");
  EXPECT_EQ(panel->but1()->backgroundColor(), PriceCellStyle::color("#D70B17"));
  EXPECT_EQ(panel->curStr(), "time");
}

TEST_F(PriceHTimeAndKLineViewTest, TouchesOnTheChartAndTabsCloseTheMenu) {
  auto panel = dayChart(120, 0);
  tap(panel->empowermentBut());
  ASSERT_EQ(panel->empView()->superview(), panel);
  touches.down(1, panel->kChart()->convertPoint({100, 100}, nullptr));
  EXPECT_FALSE(panel->empView()->superview());
  touches.up(1, panel->kChart()->convertPoint({100, 100}, nullptr));
  // The menu's own 2 s close.
  tap(panel->empowermentBut());
  pf::TouchInjector::wait(2.1);
  EXPECT_FALSE(panel->empView()->superview());
  // A tab tap, no report anywhere; out of range shows nothing new.
  tap(panel->empowermentBut());
  touches.tap(panel->timeAndKlineSeg()->convertPoint(panel->timeAndKlineSeg()->rectForSegment(4).center(), nullptr));
  EXPECT_EQ(panel->curStr(), "MonthK");
  EXPECT_FALSE(panel->empView()->superview());
  panel->selectTimeAndKline(9);
  EXPECT_EQ(panel->curStr(), "MonthK");
}

TEST_F(PriceHTimeAndKLineViewTest, BackAndRefreshAreasAndTheBusyIndicator) {
  auto panel = make("SH");
  tap(panel->backArea());
  EXPECT_EQ(screen->backs, 1);
  tap(panel->refreshArea());
  EXPECT_EQ(screen->refreshes, 1);
  EXPECT_EQ(panel->refreshArea()->frame(), (pf::Rect{420, 0, 60, 44}));

  panel->showActityView(true);
  EXPECT_FALSE(panel->rightBut()->backgroundImageForState(pf::Control::Normal));
  EXPECT_EQ(panel->activityView()->superview(), panel->rightBut());
  EXPECT_TRUE(panel->activityView()->isAnimating());
  EXPECT_EQ(panel->activityView()->frame(), (pf::Rect{0, 0, 20, 20}));
  panel->showActityView(false);
  EXPECT_FALSE(panel->activityView()->superview());
  EXPECT_TRUE(panel->rightBut()->backgroundImageForState(pf::Control::Normal));

  // A new quote reaches the title.
  auto quote = stock("SH");
  quote->setCurPri(11);
  panel->updateH_NavgationData(quote);
  EXPECT_EQ(panel->H_NavigationTitleView()->priceInfo(), quote);
  // Without a screen the taps do nothing.
  screen.reset();
  panel->doBack();
  panel->doRefresh();
}

// The title's formats by type and rate: two decimals for the two-decimal
// types (bonds "6" among them), three for the rest, whatever the rate (a
// flat 30.140 reads 30.140, not 30.14); a flat rate reads "0.000%". "--" for
// what the quote does not have.
TEST(PriceH_NavigationTitleView, QuoteTextsByTypeAndDirection) {
  struct Case {
    const char* what;
    const char* type;
    float price, change, rate;
    const char *priceText, *changeText, *rateText, *color;
    bool traded = true;
  };
  const Case cases[] = {
      {"before the open", "0", 10.12f, 0, 0, "10.12", "--", "--", nullptr, false},
      {"a three-decimal stock before the open", "3", 30.14f, 0, 0, "30.140", "--", "--", nullptr, false},
      // A list's quote (the stock's own has not come): its price and change.
      {"a list's quote", "0", 8.43f, 0.32f, 3.95f, "8.43", "+0.32", "+3.95%", "#FF7575", false},
      {"two decimals, up", "0", 10.123f, 0.15f, 1.5f, "10.12", "+0.15", "+1.50%", "#FF7575"},
      {"three decimals, up", "3", 10.123f, 0.15f, 1.5f, "10.123", "+0.150", "+1.50%", "#FF7575"},
      {"three decimals, flat", "3", 10.123f, 0, 0, "10.123", "0.000", "0.000%", nullptr},
      {"two decimals, flat", "0", 10.12f, 0, 0, "10.12", "0.00", "0.000%", nullptr},
      {"a three-decimal stock flat at 30.140", "3", 30.14f, 0, 0, "30.140", "0.000", "0.000%", nullptr},
      {"an ETF, flat", "3", 3.796f, 0, 0, "3.796", "0.000", "0.000%", nullptr},
      {"a bond, down", "6", 99.876f, -0.25f, -0.25f, "99.88", "-0.25", "-0.25%", "#6FFF6F"},
      {"a bond, up", "6", 100.126f, 0.25f, 0.25f, "100.13", "+0.25", "+0.25%", "#FF7575"},
      {"a bond, flat", "6", 99.876f, 0, 0, "99.88", "0.00", "0.000%", nullptr},
      {"three decimals, down", "3", 10.123f, -0.15f, -1.5f, "10.123", "-0.150", "-1.50%", "#6FFF6F"},
      // No price (a stock from the search, its own quote not come): nothing
      // but "--", as the portrait shows, in the bar's white.
      {"no price", "0", 0, 0, 0, "--", "--", "--", "#FFFFFF", false},
      {"a price not readable", "3", NAN, 0.15f, 1.5f, "--", "--", "--", "#FFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _HQ_stock_info s;
    s.setType(c.type);
    s.setCurPri(c.price);
    s.setChange(c.change);
    s.setChangePer(c.rate);
    if (c.traded) s.setTotalCount(500);
    const auto t = PriceH_NavigationTitleView::textsFor(s);
    EXPECT_EQ(t.price, c.priceText);
    EXPECT_EQ(t.change, c.changeText);
    EXPECT_EQ(t.rate, c.rateText);
    EXPECT_EQ(t.color, c.color ? PriceCellStyle::color(c.color) : pf::Color::black());
  }
}

// While data fails the title says why on a line of its own under the
// quote, in the portrait title's failure colour, within the title's width.
TEST(PriceH_NavigationTitleView, AFailureTakesALineUnderTheQuoteUntilItGoes) {
  auto s = std::make_shared<_HQ_stock_info>();
  s->setStkName("澄川证券");
  s->setStkCode("602088");
  s->setType("0");
  auto title = PriceH_NavigationTitleView::initWithFrame({60, 0, 360, 44}, s);
  const std::string failure = "分时：行情服务器出错(HTTP 500)，请稍后再试；行情服务器出错(HTTP 500)，请稍后再试";
  for (const std::string& said : {std::string(), failure, std::string()}) {
    SCOPED_TRACE(said);
    title->setFailure(said);
    pf::RecordingContext ctx(title->bounds());
    title->drawRect(ctx, title->bounds());
    const std::vector<std::string> quoteLine = {"澄川证券", "602088", "--", "--", "--"};
    std::vector<std::string> texts = ctx.texts();
    ASSERT_EQ(texts.size(), quoteLine.size() + (said.empty() ? 0 : 1));
    EXPECT_TRUE(std::equal(quoteLine.begin(), quoteLine.end(), texts.begin()));
    if (said.empty()) continue;
    const pf::DrawOp* line = ctx.findText(said);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->color(), PriceCellStyle::color(PriceCellStyle::kFailureColor));
    EXPECT_LE(line->textRect.width(), title->bounds().width());
    EXPECT_EQ(line->lineBreak, pf::LineBreakMode::TruncateTail);
    EXPECT_LE(line->textRect.y() + line->textSize.height, 44);
    // Under the quote, not across it.
    for (const std::string& text : quoteLine) {
      const pf::DrawOp* op = ctx.findText(text);
      ASSERT_TRUE(op) << text;
      EXPECT_LE(op->textRect.y() + op->textSize.height, line->textRect.y() + 1) << text;
    }
  }
}

}  // namespace price_h_time_and_k_line_view_test
