/*
 * Checks the view that stacks the price grid over the time and K-line panel, without a server or a
 * quote screen. The security's market and type, fixed when the view is made, decide which parts it
 * builds; the replies are then handed to it by direct calls and looked for in the grid, the panel
 * and the order book. A small delegate stands for the screen and counts the taps that reach it.
 */
#include "quotes/screens/PriceDetailView.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace price_detail_view_test {

// Counts the requests for the landscape charts, so a test can tell that a tap arrived exactly
// once.
struct Screen : PriceTimeAndKLineViewDelegate {
  int details = 0;
  void doLDetail() override { ++details; }
};

// Market and type are the parts that vary; the code is the same even for Shenzhen and Hong Kong,
// as the kinds tested here follow from the other two. The last closing price is set to 10.
std::shared_ptr<_HQ_stock_info> security(const char* market, const char* type) {
  auto s = std::make_shared<_HQ_stock_info>();
  s->setMarket(market);
  s->setType(type);
  s->setStkCode("600000");
  s->setLastEndPri(10);
  return s;
}

class PriceDetailViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = pf::installManualClock(1'700'000'000);
    window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
    window->makeKeyAndVisible();
  }
  // The order matters: the delegate is set before loadChildView so that the panel built there can
  // reach it, and the layout runs last, once the view is in the window, so the frames can be read
  // at once.
  std::shared_ptr<PriceDetailView> make(const char* market, const char* type) {
    auto view = PriceDetailView::initWithFrame({0, 64, 320, 366}, security(market, type));
    view->setTimeAndKLineViewDelegate(screen);
    view->loadChildView();
    window->addSubview(view);
    window->layoutIfNeeded();
    return view;
  }
  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::Window> window;
  // Owned by the fixture, so it is there for as long as the test uses the view.
  std::shared_ptr<Screen> screen = std::make_shared<Screen>();
};

TEST_F(PriceDetailViewTest, KindsOfSecurityDecideTheGridAndTheOrderBook) {
  struct Case {
    const char *market, *type;
    bool index, bond, hk, stall;
  };
  // The same kind has different types by market: an index is 7 in SH and 15 in SZ, a bond 6 in SH
  // and 14 in SZ.
  const Case cases[] = {
      {"SH", "0", false, false, false, true},  {"SH", "7", true, false, false, false},
      {"SZ", "15", true, false, false, false}, {"SH", "6", false, true, false, true},
      {"SZ", "14", false, true, false, true},  {"HK", "3", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.market) + " " + c.type);
    auto view = make(c.market, c.type);
    EXPECT_EQ(view->isIndex(), c.index);
    EXPECT_EQ(view->isBond(), c.bond);
    EXPECT_EQ(view->isHKStock(), c.hk);
    // A bond uses the index layout of the grid although it is no index itself, and unlike an index
    // it keeps the order book.
    EXPECT_EQ(view->priceIndexDataView()->isIndex(), c.index || c.bond);
    // Hong Kong has a shorter grid of nine cells, and also lacks the five-day tab and the order
    // book.
    EXPECT_EQ(view->priceIndexDataView()->cells().size(), c.hk ? 9u : 12u);
    EXPECT_EQ(view->timeAndKLineView()->hasStallView(), c.stall);
    EXPECT_EQ(view->timeAndKLineView()->hasFiveDayTab(), !c.hk);
    // The grid over the panel, the content as tall as both.
    EXPECT_EQ(view->priceIndexDataView()->frame(), (pf::Rect{0, 0, 320, 160}));
    EXPECT_EQ(view->timeAndKLineView()->frame(), (pf::Rect{0, 160, 320, 215}));
    // 160 for the grid and 215 for the panel make 375, which is 9 more than the view's own height
    // of 366, so the content scrolls a little.
    EXPECT_FLOAT_EQ(view->contentSize().height, 375);
    // Takes the view out so the next case is laid out alone in the window.
    view->removeFromSuperview();
  }
}

TEST_F(PriceDetailViewTest, RepliesPassDownToTheGridAndThePanel) {
  auto view = make("SH", "0");
  auto panel = view->timeAndKLineView();
  auto quote = security("SH", "0");
  quote->setCurPri(10.5f);
  view->receivePassDataWithinfo(quote);
  view->receiveAverageOf30("2000");
  EXPECT_EQ(view->priceIndexDataView()->priceInfo(), quote);
  EXPECT_EQ(view->priceIndexDataView()->averageOf30(), "2000");

  // The tag after the items picks the destination: "1" fills the one-day line and "5" the five-day
  // line, and "30" further down fills the monthly K-lines.
  view->timeAndKLineViewOfTimeChartUpdateItems(
      std::vector<TimeLineSimpleChartItem>{TimeLineSimpleChartItem::initWithCurmin(570, 10, 0, 10, 1)}, "1");
  view->timeAndKLineViewOfTimeChartUpdateItems(
      std::vector<FiveTimeLineSimpleChartItem>{FiveTimeLineSimpleChartItem::initWithCurmin(570, 10, 0, 10, 1, 1, 9)},
      "5");
  view->timeAndKLineViewOfKChartUpdateItems({KLineSimpleItem::initWithD("20240101", 1, 2, 3, 0.5f, 1, 0, 0, 0, 0, 1)},
                                            "30");
  _HQ_stock_Ex_right e;
  e.stkEx_time = "20240110";
  // Ex-rights events have a list of their own in the panel and do not count among the K-lines.
  view->timeAndKLineViewOfKChartUpdateRightData({e});
  EXPECT_EQ(panel->timeArr().size(), 1u);
  EXPECT_EQ(panel->timeFiveArr().size(), 1u);
  EXPECT_EQ(panel->data().kMonthDataArr.size(), 1u);
  EXPECT_EQ(panel->rightListArr().size(), 1u);

  _HQ_trade_info levels;
  levels.sell1 = 10.6f;
  view->timeAndKLineViewOfFiveCountLoadTradeInfo(levels);
  // The first sell level of the reply lands at index 0 of the order book's sell prices.
  EXPECT_FLOAT_EQ(panel->stallView()->sellArray()[0], 10.6f);
  // The same list is sent before and after the switch to the trades page. One row at the end shows
  // that the two deliveries do not add up.
  view->receiveDetailList({{600, 10.5f, 100, "0"}}, quote);
  panel->stallView()->selectTimeAndKline(1);
  view->receiveDetailList({{600, 10.5f, 100, "0"}}, quote);
  EXPECT_EQ(panel->stallView()->saledArray().size(), 1u);

  // The panel's taps reach the screen set before the children were built.
  panel->doHDetailVC();
  EXPECT_EQ(screen->details, 1);

  // Pushed data changes nothing shown.
  _HQ_detail_info pushed;
  // Far from the prices already shown, so a pushed value that got through would stand out.
  pushed.lastPri = 99;
  view->stockInfoViewUpdateItems({quote}, "1");
  view->indexDataViewLoadTradeInfo(pushed);
  view->stockDataViewLoadDetailInfo(pushed);
  // Compares the pointer, so even an equal quote put in its place would fail.
  EXPECT_EQ(view->priceIndexDataView()->priceInfo(), quote);
  EXPECT_FLOAT_EQ(panel->stallView()->sellArray()[0], 10.6f);
}

TEST_F(PriceDetailViewTest, TheViewControllerIsTheNearestAbove) {
  auto view = make("SH", "0");
  EXPECT_FALSE(view->viewController());  // straight in the window
  view->removeFromSuperview();
  auto screen = std::make_shared<pf::ViewController>();
  // A plain view between the two, so the search has to climb past a parent that belongs to no
  // controller directly.
  auto holder = std::make_shared<pf::View>(pf::Rect{0, 0, 320, 400});
  holder->addSubview(view);
  screen->view()->addSubview(holder);
  EXPECT_EQ(view->viewController(), screen);
}

}  // namespace price_detail_view_test
