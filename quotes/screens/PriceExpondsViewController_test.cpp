/*
 * Checks the index page and the Hong Kong index page against a demo quote server and a clock that
 * the test moves. A test shows a page in the container, waits for its requests, and then compares
 * the recorded stock lists with the table's rows, cells and header height. Server faults hold
 * replies back or make them fail, which keeps the loading, failed and pulling states in place long
 * enough to be read. Since the request log is shared through the fixture, it is cleared before
 * each step whose requests are counted.
 */
#include "quotes/screens/PriceExpondsViewController.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "quotes/screens/PriceDetailViewController.h"
#include "quotes/screens/PriceExpondsCell.h"
#include "quotes/screens/PriceHKCell.h"
#include "quotes/screens/PriceHKCtl.h"
#include "quotes/screens/PriceHKDListViewController.h"
#include "quotes/screens/PriceListsTestKit.h"
#include "widgets/PullRefreshView.h"
#include "widgets/UIScrollViewPullLoad.h"

namespace price_exponds_view_controller_test {

using pricelists::PriceListsFixture;
using pricelists::quote;

// Written out here instead of taken from PriceExpondsViewController::indexStocks(), so a code lost
// or moved there makes the comparisons fail.
const char* const kIndexes =
    "SH:000001|SZ:399001|SH:000300|SZ:399005|SZ:399006|SH:000002|SZ:399905|SH:000009|SH:000010|SH:000016|"
    "SZ:399106|SZ:399107|SH:000003|SZ:399108|SH:000011|SH:000012|SH:000013";

class IndexPageTest : public PriceListsFixture {
 protected:
  // The stock list of each "20000" request, in the order requests() gives them. Comparing the
  // result with a one-element vector checks the number of requests and their content together.
  std::vector<std::string> indexRequests() {
    std::vector<std::string> out;
    for (const auto& r : requests("20000")) out.push_back(r.param("stock_list"));
    return out;
  }
  // The loading or failure text sits in row 0 of the same section, so tests wait for 17 rows and
  // not merely for a first row.
  int rows(PriceTableBaseView& view) { return view.touchTableView()->numberOfRowsInSection(0); }
};

TEST_F(IndexPageTest, AsksTheSeventeenIndexesOnAppearAndEveryTwentySecondsWhileShown) {
  auto page = std::make_shared<PriceExpondsViewController>();
  container->show(page);
  EXPECT_EQ(container->navigationItem()->title(), "指数");
  ASSERT_TRUE(settle());
  // One request carries all 17 codes; a request per index would fail here.
  EXPECT_EQ(indexRequests(), std::vector<std::string>{kIndexes});
  ASSERT_TRUE(waitFor([&] { return rows(*page->priceExpondsView()) == 17; }));
  // The rows come in the reply's order, under the column bar.
  auto first = page->priceExpondsView()->getSectionData(pf::IndexPath::forRow(0, 0));
  EXPECT_EQ(first->stkCode(), "000001");
  // With rows the header is 70 high; while loading, the next test finds 35 for the same section.
  EXPECT_EQ(page->priceExpondsView()->touchTableView()->rectForHeaderInSection(0).height(), 70);
  snapshot("index_page");

  // Empties the log, so what is found after the 20 s step was sent by the timer and not on
  // appearing.
  quoteServer().clearRequests();
  clock->advance(20);
  ASSERT_TRUE(settle());
  EXPECT_EQ(indexRequests(), std::vector<std::string>{kIndexes});

  // "沪深" in front: no requests; back to "指数": its title again, a request
  // at once and the timer anew.
  auto other = std::make_shared<pf::ViewController>();
  container->show(other);
  container->navigationItem()->setTitle("沪深");
  quoteServer().clearRequests();
  // 60 s covers three periods of 20 s, so a timer still running behind the other page would have
  // sent something.
  clock->advance(60);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(requests().empty());
  container->show(page);
  EXPECT_EQ(container->navigationItem()->title(), "指数");
  ASSERT_TRUE(settle());
  clock->advance(20);
  ASSERT_TRUE(settle());
  // The log was last cleared while the other page was in front, so the two are one request on
  // coming back and one from the timer 20 s later.
  EXPECT_EQ(indexRequests().size(), 2u);

  // "more" opens nothing; a row opens its index's detail.
  page->toMore(0);
  // The page is a child of the container, so the container stays on top of the navigation stack as
  // long as nothing is pushed.
  EXPECT_EQ(navigation->topViewController(), container);
  ASSERT_TRUE(settle());
  ASSERT_TRUE(tapId("index.row.1"));
  clock->advance(1);
  auto detail = std::dynamic_pointer_cast<PriceDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(detail);
  // Rows count from 0, so row 1 is the second code of kIndexes, SZ:399001.
  EXPECT_EQ(detail->priceInfo()->stkCode(), "399001");
}

TEST_F(IndexPageTest, LoadingRowThenFailuresKeepTheRowsAndEndThePull) {
  // With the reply held, the loading row stays in place while it is read.
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());
  auto page = std::make_shared<PriceExpondsViewController>();
  container->show(page);
  auto view = page->priceExpondsView();
  auto loading = view->touchTableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0));
  ASSERT_TRUE(loading);
  EXPECT_EQ(loading->textLabel()->text(), "数据加载中...");
  EXPECT_EQ(view->touchTableView()->rectForHeaderInSection(0).height(), 35);
  snapshot("index_page_loading");
  // The request must have reached the server before it is cancelled and the fault lifted;
  // otherwise it could arrive later and be answered normally.
  ASSERT_TRUE(quoteServer().waitForRequests(1, 10));
  page->service()->cancelAll();
  quoteServer().clearFaults();
  quoteServer().releaseHeld();
  // The cancelled request brings no rows, so the page has to ask again.
  page->loadHttpData();
  ASSERT_TRUE(waitFor([&] { return rows(*view) == 17; }));
  ASSERT_TRUE(settle());

  // The server holds each pull's request until the content has glided
  // back: a reply during the glide would end the pull early, and the
  // scroll back would arm the indicator again.
  auto refresh = UIScrollViewPullLoad::interceptor(view->touchTableView())->upView();
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());
  view->touchTableView()->simulateDrag({0, 200});
  // The drag leaves the indicator in state 5; the checks below expect 0 once the pull has ended.
  EXPECT_EQ(refresh->state(), 5);
  // The pull's request, sent again to a failing server.
  page->service()->cancelAll();
  quoteServer().clearFaults();
  quoteServer().releaseHeld();
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::serverError());
  // Calls the pull's delegate method directly, so the failing request goes out while the indicator
  // is still in its pulled state.
  page->pullDownRefreshIsDESCOrder(true);
  ASSERT_TRUE(settle());
  clock->advance(1);
  EXPECT_EQ(refresh->state(), 0);
  EXPECT_EQ(rows(*view), 17);

  // A successful reply without rows, during a pull, the same.
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());
  view->touchTableView()->simulateDrag({0, 200});
  page->service()->cancelAll();
  quoteServer().clearFaults();
  quoteServer().releaseHeld();
  // The held request was cancelled, so this empty success, handed straight to the page, is the
  // reply that has to end the pull.
  page->hqDataServiceSucAll_personDetailAllInfoData(true, {}, "");
  clock->advance(1);
  EXPECT_EQ(refresh->state(), 0);
  EXPECT_EQ(rows(*view), 17);
}

TEST_F(IndexPageTest, AFailedFirstLoadSaysSoAndTheTimerAndTheRefreshItemAskAgain) {
  quoteServer().fault(demo::QuoteServer::kPath, "20000", demo::DemoFault::serverError());
  auto page = std::make_shared<PriceExpondsViewController>();
  container->show(page);
  auto view = page->priceExpondsView();
  // Looks the cell up at each call, because a reload between two checks may put another cell in
  // row 0.
  auto placeholder = [&] { return view->touchTableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0)); };
  // Collects the spinners in the current placeholder. The size check that follows guards the later
  // use of element 0.
  auto spinners = [&] {
    std::vector<std::shared_ptr<pf::ActivityIndicatorView>> found;
    for (const auto& v : placeholder()->contentView()->subviews()) {
      if (auto spinner = std::dynamic_pointer_cast<pf::ActivityIndicatorView>(v)) found.push_back(spinner);
    }
    return found;
  };
  ASSERT_EQ(spinners().size(), 1u);
  EXPECT_TRUE(spinners()[0]->isAnimating()) << "loading while the first request is out";
  ASSERT_TRUE(waitFor([&] { return view->loadFailed(); }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(placeholder()->textLabel()->text(), "数据请求失败");
  // After the failure the spinner is still in the cell, but stopped and hidden.
  EXPECT_TRUE(spinners()[0]->isHidden());
  EXPECT_FALSE(spinners()[0]->isAnimating());
  snapshot("index_page_failed");

  // The 20 s timer asks again; still failing, still said.
  quoteServer().clearRequests();
  clock->advance(20);
  ASSERT_TRUE(settle());
  // Exactly one request: the failure neither stopped the timer nor started a second one.
  EXPECT_EQ(indexRequests().size(), 1u);
  EXPECT_EQ(placeholder()->textLabel()->text(), "数据请求失败");

  // The server is back; the tab's refresh item brings the rows.
  quoteServer().clearFaults();
  page->doRefreshCurrCtlData();
  ASSERT_TRUE(waitFor([&] { return rows(*view) == 17; }));
  EXPECT_FALSE(view->loadFailed());
  // A later failure keeps the rows.
  quoteServer().fault(demo::QuoteServer::kPath, "20000", demo::DemoFault::serverError().once());
  page->doRefreshCurrCtlData();
  ASSERT_TRUE(settle());
  EXPECT_EQ(rows(*view), 17);
  // The failed flag stays false here, unlike after the failed first load, because there are rows
  // to keep.
  EXPECT_FALSE(view->loadFailed());
}

TEST_F(IndexPageTest, ChangeColoursAndDecimalsOfBothPages) {
  struct Case {
    float changePer;
    const char* text;
    pf::Color colour;
  } cases[] = {
      {1.5f, "+1.50%", PriceCellStyle::color("#FF0000")},
      {-0.3f, "-0.30%", PriceCellStyle::color("#2AA459")},
      {0, "0.00%", pf::Color::black()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The nearest float to 3901.2345 is about 3901.23462, so the same price reads 3901.23 with two
    // decimals and 3901.235 with three.
    auto bean = quote("000300", "沪深300", 3901.2345f, 0, c.changePer, "7");
    PriceExpondsCell index;
    index.setFrame({0, 0, 320, 60});
    index.drawAllStockCell();
    index.setDataToAllStockCell(*bean, 0);
    EXPECT_EQ(index.changePer()->text(), c.text);
    EXPECT_EQ(index.changePer()->textColor(), c.colour);
    EXPECT_EQ(index.curPri()->text(), "3901.23");
    PriceHKCell hk;
    hk.setFrame({0, 0, 320, 60});
    hk.drawAllStockCell();
    hk.setDataToAllStockCell(*bean, 0);
    EXPECT_EQ(hk.changePer()->text(), c.text);
    EXPECT_EQ(hk.changePer()->textColor(), c.colour);
    EXPECT_EQ(hk.curPri()->text(), "3901.235");
  }
}

TEST_F(IndexPageTest, HongKongPageAsksOnAppearOnlyAndShowsThreeDecimals) {
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold().once());
  auto page = std::make_shared<PriceHKCtl>();
  container->show(page);
  EXPECT_EQ(container->navigationItem()->title(), "指数");
  auto empty = page->HKView()->touchTableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0));
  ASSERT_TRUE(empty);
  // This page shows its no-data text even while the first request is still out, where the index
  // page shows a loading text.
  EXPECT_EQ(empty->textLabel()->text(), "暂无数据");
  ASSERT_TRUE(quoteServer().waitForRequests(1, 10));
  page->service()->cancelAll();
  quoteServer().releaseHeld();
  ASSERT_TRUE(settle());
  quoteServer().clearRequests();
  page->loadHttpData();
  ASSERT_TRUE(waitFor([&] { return rows(*page->HKView()) == 17; }));
  EXPECT_EQ(indexRequests(), std::vector<std::string>{kIndexes});
  auto row = std::dynamic_pointer_cast<PriceHKCell>(
      page->HKView()->touchTableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(row);
  const std::string price = row->curPri()->text();
  // Counts the point and what follows it: "3901.235" has 8 characters with the point at position
  // 4, which leaves 4, so three decimals.
  EXPECT_EQ(price.size() - price.find('.'), 4u) << price;
  snapshot("hk_index_page");
  // No timer.
  quoteServer().clearRequests();
  clock->advance(60);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(requests().empty());

  // Its "more" opens the Hong Kong list.
  ASSERT_TRUE(tapId("price.group.more.0"));
  clock->advance(1);
  ASSERT_TRUE(std::dynamic_pointer_cast<PriceHKDListViewController>(navigation->topViewController()));
}

}  // namespace price_exponds_view_controller_test
