// The K-line chart's window of bars, zoom, stepping, lower-pane choice,
// touches with the cross-hair and the delegate.
#include "quotes/charts/KLineSimpleChartView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RecordingContext.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "quotes/charts/KLineChartTestBars.h"

namespace k_line_simple_chart_view_test {

using kline_test::bars;
using kline_test::dateOf;

// The dates of the window, first and last, and its size.
struct Window {
  std::string first, last;
  size_t size;
};
Window windowOf(const KLineSimpleChartView& chart) {
  const auto& items = chart.items();
  if (items.empty()) return {"", "", 0};
  return {items.front().date, items.back().date, items.size()};
}

std::shared_ptr<KLineSimpleChartView> landscape(int count) {
  return KLineSimpleChartView::initWithFrame({0, 0, 480, 236}, bars(count), "", "", 2);
}

TEST(KLineChartWindow, ConstructionAndReplacingShowTheNewestHundred) {
  struct Case {
    int count;
    Window window;
    int32_t index, countAfter;
  };
  const Case cases[] = {
      {150, {dateOf(50), dateOf(149), 100}, 150, 100},
      {40, {dateOf(0), dateOf(39), 40}, 40, 100},  // the window size stays 100 with fewer bars
      {0, {"", "", 0}, 0, 100},
  };
  for (const Case& c : cases) {
    auto chart = KLineSimpleChartView::initWithFrame({0, 0, 320, 175}, bars(c.count), "", "", 1);
    const Window w = windowOf(*chart);
    EXPECT_EQ(w.first, c.window.first) << c.count;
    EXPECT_EQ(w.last, c.window.last) << c.count;
    EXPECT_EQ(w.size, c.window.size) << c.count;
    EXPECT_EQ(chart->kLineIndex, c.index) << c.count;
    EXPECT_EQ(chart->kLineCount, c.countAfter) << c.count;
    EXPECT_EQ(chart->_itemCount, static_cast<int32_t>(c.window.size)) << c.count;
  }

  // Replacing the bars: the window size becomes what is shown.
  auto chart = KLineSimpleChartView::initWithFrame({0, 0, 320, 175}, bars(150), "", "", 1);
  chart->updateItems(bars(40));
  EXPECT_EQ(chart->kLineCount, 40);
  EXPECT_EQ(chart->kLineIndex, 40);
  EXPECT_EQ(windowOf(*chart).size, 40u);
  chart->updateItems(bars(130));
  EXPECT_EQ(chart->kLineCount, 100);
  EXPECT_EQ(windowOf(*chart).first, dateOf(30));

  // The chart keeps its own copy: the caller's vector may change freely.
  std::vector<KLineSimpleItem> mine = bars(20);
  chart->updateItems(mine);
  mine[19].date = "changed";
  mine.clear();
  EXPECT_EQ(chart->allItems().size(), 20u);
  EXPECT_EQ(chart->items().back().date, dateOf(19));
}

TEST(KLineChartWindow, PinchHeldAtTwiceShrinksTheWindowOnEveryReportDownToThirty) {
  pf::installManualClock(1000);
  auto window = std::make_shared<pf::Window>(pf::Rect{0, 0, 480, 320});
  window->makeKeyAndVisible();
  auto chart = landscape(300);
  window->addSubview(chart);
  ASSERT_NE(chart->pinchRecognizer(), nullptr);
  std::vector<int32_t> counts{chart->kLineCount};
  chart->pinchRecognizer()->addAction([&](pf::GestureRecognizer&) { counts.push_back(chart->kLineCount); });
  // A recogniser of the panel around the chart works at the same time.
  auto outer = std::make_shared<pf::PinchGestureRecognizer>();
  int outerReports = 0;
  outer->addAction([&](pf::GestureRecognizer&) { ++outerReports; });
  window->addGestureRecognizer(outer);

  pf::TouchInjector touches(window);
  touches.send(pf::TouchPhase::Began, {{1, {220, 100}}, {2, {260, 100}}});
  for (int report = 0; report < 7; ++report) touches.send(pf::TouchPhase::Moved, {{1, {200, 100}}, {2, {280, 100}}});
  touches.send(pf::TouchPhase::Ended, {{1, {200, 100}}, {2, {280, 100}}});

  EXPECT_EQ(counts, (std::vector<int32_t>{100, 83, 69, 57, 47, 39, 32, 30, 30}));
  EXPECT_EQ(outerReports, 8);
  // Every window ends at the newest bar.
  EXPECT_EQ(chart->kLineIndex, 300);
  EXPECT_EQ(windowOf(*chart).last, dateOf(299));
  EXPECT_EQ(windowOf(*chart).size, 30u);
}

TEST(KLineChartWindow, ZoomClampsToTheBarsThereAre) {
  auto pinch = std::make_shared<pf::PinchGestureRecognizer>();

  // Asking for more bars than there are shows all, ending at the newest,
  // even after stepping back.
  auto chart = landscape(120);
  for (int i = 0; i < 5; ++i) chart->doRightMove();
  EXPECT_EQ(windowOf(*chart).last, dateOf(114));
  pinch->setScale(0.5f);
  chart->scale(*pinch);  // 105 bars fit before bar 115
  EXPECT_EQ(windowOf(*chart).first, dateOf(10));
  EXPECT_EQ(windowOf(*chart).last, dateOf(114));
  chart->scale(*pinch);
  chart->scale(*pinch);
  chart->scale(*pinch);  // 120 no longer fit before bar 115
  EXPECT_EQ(chart->kLineIndex, 120);
  EXPECT_EQ(chart->kLineCount, 120);
  EXPECT_EQ(windowOf(*chart).first, dateOf(0));
  EXPECT_EQ(windowOf(*chart).last, dateOf(119));

  // Fewer bars than the least zoom: all of them, and no more.
  auto few = landscape(12);
  pinch->setScale(3);
  few->scale(*pinch);
  EXPECT_EQ(few->kLineCount, 12);
  EXPECT_EQ(windowOf(*few).size, 12u);

  // No bars: the zoom only hides the cross-hair.
  auto empty = landscape(0);
  empty->scale(*pinch);
  EXPECT_EQ(empty->kLineCount, 100);
  EXPECT_TRUE(empty->items().empty());

  // An ex-rights series shorter than the window's end: the zoom stays
  // within the new bars instead of reading past them.
  auto adjusted = landscape(150);
  adjusted->updateRightItems(bars(120));
  EXPECT_EQ(windowOf(*adjusted).size, 120u);
  EXPECT_EQ(adjusted->kLineIndex, 150);  // left as it was
  pinch->setScale(2);
  adjusted->scale(*pinch);
  EXPECT_EQ(adjusted->kLineCount, 83);
  EXPECT_EQ(windowOf(*adjusted).first, dateOf(37));
  EXPECT_EQ(windowOf(*adjusted).last, dateOf(119));
}

TEST(KLineChartWindow, SteppingStopsAtTheEndsAndPointsAtTheEndBar) {
  auto chart = landscape(150);
  ASSERT_GT(chart->itemCenterDis, 0);

  // Already at the newest bar: the window stays, the hint shows the newest.
  chart->doLeftMove();
  EXPECT_EQ(windowOf(*chart).first, dateOf(50));
  EXPECT_EQ(windowOf(*chart).last, dateOf(149));
  EXPECT_EQ(chart->noticeView->date, dateOf(149));
  EXPECT_EQ(chart->noticeView->superview().get(), chart.get());
  EXPECT_FLOAT_EQ(chart->noticeVLine->center().x, chart->getXbyIndex(99));
  EXPECT_FLOAT_EQ(chart->noticeHLine->center().y, chart->getPriceYByValue(chart->items().back().endPrice));
  // The hint box is on top of the cross-hair lines.
  EXPECT_EQ(chart->subviews().back(), chart->noticeView);

  chart->doRightMove();
  EXPECT_EQ(windowOf(*chart).first, dateOf(49));
  EXPECT_EQ(windowOf(*chart).last, dateOf(148));
  EXPECT_EQ(chart->noticeView->date, dateOf(49));
  EXPECT_FLOAT_EQ(chart->noticeVLine->center().x, chart->getXbyIndex(0));
  chart->doLeftMove();
  EXPECT_EQ(chart->noticeView->date, dateOf(149));

  for (int i = 0; i < 60; ++i) chart->doRightMove();
  EXPECT_EQ(windowOf(*chart).first, dateOf(0));
  EXPECT_EQ(windowOf(*chart).last, dateOf(99));
  EXPECT_EQ(chart->noticeView->date, dateOf(0));

  // A long distance moves by the window's size at most.
  chart->updateItemsObjectByX(chart->itemCenterDis * 500);
  EXPECT_EQ(chart->kLineIndex, 150);

  // Nothing to step through.
  auto empty = landscape(0);
  empty->doLeftMove();
  empty->doRightMove();
  EXPECT_EQ(empty->kLineIndex, 0);
  EXPECT_EQ(empty->noticeView->superview(), nullptr);
}

TEST(KLineChartWindow, ExRightsVariantKeepsThePositionAndSize) {
  auto chart = landscape(150);
  for (int i = 0; i < 10; ++i) chart->doRightMove();
  std::vector<KLineSimpleItem> adjusted = bars(150);
  for (auto& b : adjusted) b.date += "x";
  chart->updateRightItems(adjusted);
  EXPECT_EQ(windowOf(*chart).first, dateOf(40) + "x");
  EXPECT_EQ(windowOf(*chart).last, dateOf(139) + "x");
  EXPECT_EQ(chart->kLineIndex, 140);
  EXPECT_EQ(chart->kLineCount, 100);

  // A window starting at the oldest bar shows the whole new array, even
  // more bars than the window's size.
  for (int i = 0; i < 50; ++i) chart->doRightMove();
  EXPECT_EQ(chart->kLineIndex, 100);
  chart->updateRightItems(bars(150));
  EXPECT_EQ(windowOf(*chart).size, 150u);
  EXPECT_EQ(chart->kLineIndex, 100);

  // Without a window yet it replaces the bars like updateItems.
  auto empty = landscape(0);
  empty->updateRightItems(bars(130));
  EXPECT_EQ(windowOf(*empty).first, dateOf(30));
  EXPECT_EQ(empty->kLineCount, 100);
}

// A refresh of the bars while the hint box is shown (the detail's timer):
// the hint and the averages above the chart stay on the hinted day, with
// its new values; without the hint they read the newest bar's.
TEST(KLineChartWindow, ARefreshKeepsTheHintAndItsAveragesOnItsBar) {
  auto chart = landscape(150);
  chart->doRightMove();
  ASSERT_EQ(chart->noticeView->date, dateOf(49));
  const float hinted = kline_test::bar(49).ma5;
  EXPECT_FLOAT_EQ(chart->titleView->ma5, hinted);

  struct Case {
    const char* refresh;
    int count;  // bars in the refreshed series
  };
  for (const Case& c : {Case{"same bars", 150}, Case{"a new bar", 151}}) {
    std::vector<KLineSimpleItem> again = bars(c.count);
    again[49].ma5 = hinted + 1;  // the day's average as the server now sends it
    chart->updateRightItems(again);
    EXPECT_EQ(chart->noticeView->superview().get(), chart.get()) << c.refresh;
    EXPECT_EQ(chart->noticeView->date, dateOf(49)) << c.refresh;
    EXPECT_FLOAT_EQ(chart->titleView->ma5, hinted + 1) << c.refresh;
    EXPECT_FLOAT_EQ(chart->noticeVLine->center().x, chart->getXbyIndex(0)) << c.refresh;
  }

  // The hinted day no longer in the window: the hint goes, the averages
  // are the newest bar's.
  chart->updateItems(bars(150));
  EXPECT_EQ(chart->noticeView->superview(), nullptr);
  EXPECT_FLOAT_EQ(chart->titleView->ma5, kline_test::bar(149).ma5);

  // Hidden, a refresh shows the averages of the window's newest bar.
  auto plain = landscape(150);
  plain->doRightMove();
  plain->doHideNoticeView();
  plain->updateRightItems(bars(150));
  EXPECT_FLOAT_EQ(plain->titleView->ma5, kline_test::bar(148).ma5);
}

TEST(KLineChartWindow, LowerPaneOrder) {
  auto chart = KLineSimpleChartView::initWithFrame({0, 0, 320, 175}, bars(50), "", "", 1);
  std::vector<int32_t> forward, back;
  for (int i = 0; i < 3; ++i) {
    chart->AddCount(true);
    forward.push_back(chart->change);
  }
  for (int i = 0; i < 3; ++i) {
    chart->AddCount(false);
    back.push_back(chart->change);
  }
  EXPECT_EQ(forward, (std::vector<int32_t>{1, 2, 0}));  // volume -> MACD, KDJ, volume
  EXPECT_EQ(back, (std::vector<int32_t>{2, 1, 0}));     // volume -> KDJ, MACD, volume

  // The transparent button over the lower pane steps the pane on a tap.
  pf::installManualClock(1000);
  const pf::LogSink previous = pf::setLogSink([](std::string_view) {});  // the draw pass's value lines
  auto window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
  window->makeKeyAndVisible();
  window->addSubview(chart);
  pf::RunLoop::main().drain();
  const pf::Rect pane = chart->lowerPaneButton()->frame();
  EXPECT_NEAR(pane.x(), chart->pointZeroC.x, 1e-3);
  EXPECT_NEAR(pane.y(), chart->pointZeroC.y, 1e-3);
  EXPECT_FLOAT_EQ(pane.width(), chart->xLenght);
  EXPECT_FLOAT_EQ(pane.height(), chart->yCountLenth);
  pf::TouchInjector(window).tap(pane.center());
  EXPECT_EQ(chart->change, 1);

  // Scripts find the chart and the button by their identifiers.
  EXPECT_EQ(chart->accessibilityIdentifier(), "kline.chart");
  std::shared_ptr<pf::View> button;
  for (const auto& view : chart->subviews()) {
    if (view->accessibilityIdentifier() == "kline.lowerPane") button = view;
  }
  ASSERT_EQ(button, chart->lowerPaneButton());
  pf::TouchInjector(window).tap(button->convertPoint(button->bounds().center(), window.get()));
  EXPECT_EQ(chart->change, 2);
  pf::setLogSink(previous);
}

struct RecordingDelegate : KLineSimpleChartDeletate {
  std::vector<std::string> calls;
  void doScaleToLarger() override { calls.push_back("larger"); }
  void doScaleToSmaller() override { calls.push_back("smaller"); }
  void kLineChartBeginTouch(KLineSimpleChartView&) override { calls.push_back("begin"); }
  void kLineChartEndTouch(KLineSimpleChartView&) override { calls.push_back("end"); }
};

class KLineChartTouches : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = pf::installManualClock(1000);
    window = std::make_shared<pf::Window>(pf::Rect{0, 0, 480, 320});
    window->makeKeyAndVisible();
    previousSink = pf::setLogSink([this](std::string_view line) {
      if (line.rfind("touches", 0) == 0) log.emplace_back(line);
    });
  }
  void TearDown() override { pf::setLogSink(previousSink); }

  std::shared_ptr<KLineSimpleChartView> show(int mode, int count = 60) {
    const pf::Rect frame = mode == 2 ? pf::Rect{0, 0, 480, 236} : pf::Rect{0, 0, 320, 175};
    auto chart = KLineSimpleChartView::initWithFrame(frame, bars(count), "", "", mode);
    chart->set_delegate(delegate);
    window->addSubview(chart);
    pf::RunLoop::main().drain();
    return chart;
  }
  // A point in the price pane at the centre of slot i.
  pf::Point atBar(const KLineSimpleChartView& chart, int i) { return {chart.getXbyIndex(i), chart.kTopCap + 20}; }
  bool crossHairShown(const KLineSimpleChartView& chart) {
    return chart.noticeView->superview().get() == &chart && chart.noticeHLine->superview().get() == &chart &&
           chart.noticeVLine->superview().get() == &chart;
  }

  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::Window> window;
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::vector<std::string> log;
  pf::LogSink previousSink;
};

TEST_F(KLineChartTouches, CrossHairFollowsTheFingerAndPicksTheBarUnderIt) {
  auto chart = show(2);
  pf::TouchInjector touches(window);
  const float d = chart->itemCenterDis;
  const float left = chart->pointZero.x;

  touches.down(1, atBar(*chart, 10));
  EXPECT_TRUE(crossHairShown(*chart));
  EXPECT_TRUE(chart->isShowing);
  EXPECT_EQ(chart->noticeView->date, dateOf(10));
  EXPECT_FLOAT_EQ(chart->noticeVLine->center().x, chart->getXbyIndex(10));
  EXPECT_FLOAT_EQ(chart->titleView->ma5, chart->items()[10].ma5);

  struct Case {
    float x;
    std::string date;  // "" : nothing moves
  };
  const Case cases[] = {
      {chart->getXbyIndex(20) + d * 0.9f, dateOf(20)},  // between two centres: the left one
      {chart->getXbyIndex(20) - d * 0.1f, dateOf(19)},
      {left - d / 4, dateOf(0)},  // within half a slot left of the panes
      {478, dateOf(59)},          // right of the last bar
      {left - d / 2 - 0.5f, ""},  // not beyond the edge: nothing moves
      {5, ""},
  };
  std::string lastDate = dateOf(10);
  pf::Point lastV = chart->noticeVLine->center(), lastH = chart->noticeHLine->center();
  pf::Rect lastBox = chart->noticeView->frame();
  for (const Case& c : cases) {
    touches.move(1, {c.x, chart->kTopCap + 30});
    const std::string expected = c.date.empty() ? lastDate : c.date;
    EXPECT_EQ(chart->noticeView->date, expected) << c.x;
    if (c.date.empty()) {
      EXPECT_EQ(chart->noticeVLine->center(), lastV) << c.x;
      EXPECT_EQ(chart->noticeHLine->center(), lastH) << c.x;
      EXPECT_EQ(chart->noticeView->frame(), lastBox) << c.x;
    }
    EXPECT_TRUE(crossHairShown(*chart)) << c.x;
    lastDate = chart->noticeView->date;
    lastV = chart->noticeVLine->center();
    lastH = chart->noticeHLine->center();
    lastBox = chart->noticeView->frame();
  }
  touches.up(1, {5, 50});
  EXPECT_FALSE(chart->isShowing);
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"begin", "end"}));
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "touchesBegan");
  EXPECT_EQ(log[1], "touchesMoved");
  EXPECT_EQ(log.back(), "touchesEnded");
}

// The lower pane's legend (volume, MACD or KDJ) as drawn.
std::vector<std::string> lowerPaneLegend(KLineSimpleChartView& chart, int32_t pane) {
  chart.change = pane;
  pf::RecordingContext ctx;
  chart.drawRect(ctx, chart.bounds());
  std::vector<std::string> legend;
  for (const std::string& text : ctx.texts()) {
    for (const char* name : {"VOL", "MA5:", "MA10:", "MA20:", "DIF:", "DEA:", "MACD:", "K:", "D:", "J:"}) {
      if (text.rfind(name, 0) == 0) legend.push_back(text);
    }
  }
  return legend;
}

TEST_F(KLineChartTouches, TheLowerPanesLegendTellsOfTheHintedBar) {
  auto chart = show(2, 150);
  const std::vector<KLineSimpleItem> shown = chart->items();
  // Every value of a bar depends on the bars before it alone: the legend
  // of the hinted bar is the legend of a window ending there.
  std::vector<KLineSimpleItem> upTo60(shown.begin(), shown.begin() + 61);
  auto endingAt60 = KLineSimpleChartView::initWithFrame(chart->frame(), upTo60, "", "", 2);
  auto unhinted = KLineSimpleChartView::initWithFrame(chart->frame(), shown, "", "", 2);
  (void)window->snapshotWindow();

  pf::TouchInjector touches(window);
  const pf::Point at60{chart->getXbyIndex(60) + chart->itemCenterDis / 4, chart->kTopCap + 20};
  touches.down(1, at60);
  ASSERT_EQ(chart->noticeView->date, shown[60].date);
  EXPECT_TRUE(chart->needsDisplay());  // drawn again with the hinted bar's legend
  for (int32_t pane : {0, 1, 2}) {
    const std::vector<std::string> legend = lowerPaneLegend(*chart, pane);
    EXPECT_GE(legend.size(), 3u) << pane;
    EXPECT_EQ(legend, lowerPaneLegend(*endingAt60, pane)) << pane;
    EXPECT_NE(legend, lowerPaneLegend(*unhinted, pane)) << pane;
  }
  touches.up(1, at60);
  clock->advance(2.1);
  pf::RunLoop::main().drain();
  ASSERT_FALSE(crossHairShown(*chart));
  for (int32_t pane : {0, 1, 2}) EXPECT_EQ(lowerPaneLegend(*chart, pane), lowerPaneLegend(*unhinted, pane)) << pane;
}

TEST_F(KLineChartTouches, CrossHairHidesTwoSecondsAfterLiftingUnlessTouchedAgain) {
  auto chart = show(2);
  pf::TouchInjector touches(window);
  touches.down(1, atBar(*chart, 5));
  touches.up(1, atBar(*chart, 5));
  clock->advance(1.9);
  EXPECT_TRUE(crossHairShown(*chart));
  clock->advance(0.1);
  EXPECT_FALSE(crossHairShown(*chart));
  // The title row is back at the last bar.
  EXPECT_FLOAT_EQ(chart->titleView->ma5, chart->items().back().ma5);

  // Touched again within the 2 s and held: the first hide finds the finger
  // down and leaves everything; lifting starts a new 2 s.
  touches.down(1, atBar(*chart, 5));
  touches.up(1, atBar(*chart, 5));
  clock->advance(1.0);
  touches.down(1, atBar(*chart, 8));
  clock->advance(1.5);
  EXPECT_TRUE(crossHairShown(*chart));
  touches.up(1, atBar(*chart, 8));
  clock->advance(1.9);
  EXPECT_TRUE(crossHairShown(*chart));
  clock->advance(0.1);
  EXPECT_FALSE(crossHairShown(*chart));

  // Stepping shows the cross-hair; the end of the step hides it 2 s later.
  chart->doRightMove();
  chart->doEndMove();
  clock->advance(1.9);
  EXPECT_TRUE(crossHairShown(*chart));
  clock->advance(0.1);
  EXPECT_FALSE(crossHairShown(*chart));
}

TEST_F(KLineChartTouches, CancelledTouchHidesInTheNextTurn) {
  auto chart = show(2, 150);
  pf::TouchInjector touches(window);
  touches.down(1, atBar(*chart, 5));
  touches.send(pf::TouchPhase::Cancelled, {{1, atBar(*chart, 5)}});
  EXPECT_FALSE(chart->isShowing);
  EXPECT_TRUE(crossHairShown(*chart));  // not yet: the hide runs next turn
  pf::RunLoop::main().runOnce();
  EXPECT_FALSE(crossHairShown(*chart));
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"begin", "end"}));
  EXPECT_EQ(log.back(), "touchesCancelled");

  // A pinch takes the touches from the chart: the cross-hair goes at once.
  touches.down(1, atBar(*chart, 5));
  touches.down(2, atBar(*chart, 25));
  touches.move(2, atBar(*chart, 45));
  EXPECT_FALSE(crossHairShown(*chart));
  EXPECT_EQ(chart->kLineCount, 83);  // twice the distance: 100 x 10 / 12
  // Lifted, so no touch outlives the test holding the chart.
  touches.send(pf::TouchPhase::Ended, {{1, atBar(*chart, 5)}, {2, atBar(*chart, 45)}});
}

TEST_F(KLineChartTouches, PortraitAndFullModesOnlyTellTheDelegate) {
  for (int mode : {0, 1}) {
    delegate->calls.clear();
    auto chart = show(mode);
    EXPECT_EQ(chart->pinchRecognizer(), nullptr) << mode;
    EXPECT_TRUE(chart->gestureRecognizers().empty()) << mode;
    pf::TouchInjector touches(window);
    touches.down(1, atBar(*chart, 5));
    EXPECT_TRUE(chart->isShowing);
    touches.move(1, atBar(*chart, 9));
    EXPECT_FALSE(crossHairShown(*chart)) << mode;
    touches.up(1, atBar(*chart, 9));
    EXPECT_FALSE(chart->isShowing);
    clock->advance(3);
    EXPECT_FALSE(crossHairShown(*chart)) << mode;
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"begin", "end"})) << mode;

    // Two fingers spreading change nothing.
    const int32_t count = chart->kLineCount;
    touches.pinch(atBar(*chart, 15), 20, 80);
    EXPECT_EQ(chart->kLineCount, count) << mode;
    chart->removeFromSuperview();
  }

  // A delegate that is gone gets no call.
  auto chart = show(1);
  delegate.reset();
  pf::TouchInjector(window).tap(atBar(*chart, 5));
  EXPECT_FALSE(chart->isShowing);
}

}  // namespace k_line_simple_chart_view_test
