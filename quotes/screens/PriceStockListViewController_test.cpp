/*
 * Drives the ranked list screen against a demo quote server and a clock moved by hand. The
 * fixture's open pushes a real screen, which sends its first request on loading; the tests then
 * compare the recorded requests with the rows, arrow, title and pull state shown. Server faults
 * hold or fail replies to reach the states in between, and some tests call a reply handler
 * directly to control the exact rows. Waiting for the network (settle, waitFor) and moving the
 * clock are separate steps, and their order matters in the pull and retry tests.
 */
#include "quotes/screens/PriceStockListViewController.h"

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "quotes/screens/PriceDetailViewController.h"
#include "quotes/screens/PriceListsTestKit.h"
#include "quotes/screens/PriceSzShCell.h"
#include "widgets/PullRefreshView.h"
#include "widgets/UINavigationItemCustomBarButtonItem.h"
#include "widgets/UIScrollViewPullLoad.h"

namespace price_stock_list_view_controller_test {

using pricelists::PriceListsFixture;
using pricelists::quote;

// Compares content, as two loads of one image may be different objects. The width is checked
// because equal pixel data could be laid out in another shape. A missing image on either side
// counts as different, so an absent arrow cannot pass.
bool sameImage(const pf::ImagePtr& a, const pf::ImagePtr& b) {
  return a && b && a->pixelWidth() == b->pixelWidth() && a->pixels() == b->pixels();
}

class StockListTest : public PriceListsFixture {
 protected:
  // The kind comes first and the family second, the reverse of the Case table below. init runs
  // after make_shared because it takes weak references to the screen.
  std::shared_ptr<PriceStockListViewController> open(int32_t kind, int32_t family = 0) {
    auto list = std::make_shared<PriceStockListViewController>();
    list->init(AppContextImpl::instance(), kind, family);
    navigation->pushViewController(list, false);
    return list;
  }
  // Opens a kind and waits for its first rows (check it with ASSERT_TRUE).
  [[nodiscard]] ::testing::AssertionResult openLoaded(int32_t kind,
                                                      std::shared_ptr<PriceStockListViewController>& list) {
    list = open(kind);
    if (waitFor([&] { return !list->stockListView()->dataList().empty(); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no rows of kind " << kind;
  }
  // Gives "" when the title view is missing or is not a label, which is also what a kind without a
  // title should show.
  static std::string title(PriceStockListViewController& list) {
    auto label = std::dynamic_pointer_cast<pf::Label>(list.navigationItem()->titleView());
    return label ? label->text() : "";
  }
  static bool arrowIs(PriceStockListViewController& list, const char* image) {
    return sameImage(list.stockListView()->changePercBut()->imageForState(pf::Control::Normal),
                     ImageHelper::localImage(image));
  }
  // The pull-down indicator. The tests read its state as 5 right after a pull and 0 once the pull
  // has ended.
  std::shared_ptr<PullRefreshView> refreshView(PriceStockListViewController& list) {
    return UIScrollViewPullLoad::interceptor(list.stockListView()->table())->upView();
  }
  void pullDown(PriceStockListViewController& list) { list.stockListView()->table()->simulateDrag({0, 200}); }
};

// Order "0" is descending and "1" ascending. The new-share quotes send "1" yet show the down
// arrow, because that list sorts locally and its view holds the inverse flag.
TEST_F(StockListTest, EachKindAsksItsOwnRankingWithItsFirstOrderAndArrow) {
  struct Case {
    int32_t family, kind;
    const char* title;
    const char* funcno;
    const char* sort;
    const char* order;
    const char* type;  // "" when the ranking sends its own
    const char* arrow;
    const char* column;  // the sorted column's title
  } cases[] = {
      {0, 1, "领涨股", "21000", "1", "0", "0:2:9:18", "arrow_down.png", "涨跌幅"},
      {0, 2, "领跌股", "21000", "1", "1", "0:2:9:18", "arrow_up.png", "涨跌幅"},
      {0, 3, "换手率", "21000", "8", "0", "0:1:2:9:10:18", "arrow_down.png", "换手率"},
      {1, 1, "新股行情", "30005", "1", "1", "", "arrow_down.png", "涨跌幅"},
      {2, 0, "可转债", "30003", "1", "0", "23", "arrow_down.png", "涨跌幅"},
      {2, 1, "国债", "30003", "1", "0", "21", "arrow_down.png", "涨跌幅"},
      {2, 2, "企债", "30003", "1", "0", "22", "arrow_down.png", "涨跌幅"},
      {2, 3, "回购", "30003", "1", "0", "24", "arrow_down.png", "涨跌幅"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The record is emptied for each kind, so the count of one below also proves that opening a
    // screen does not ask twice.
    quoteServer().clearRequests();
    auto list = open(c.kind, c.family);
    ASSERT_TRUE(settle());
    auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("funcno"), c.funcno);
    EXPECT_EQ(sent[0].param("sort"), c.sort);
    EXPECT_EQ(sent[0].param("order"), c.order);
    EXPECT_EQ(sent[0].param("type"), c.type);
    EXPECT_EQ(sent[0].param("rowOfPage"), "20");
    EXPECT_EQ(sent[0].param("curPage"), "1");
    EXPECT_EQ(title(*list), c.title);
    EXPECT_TRUE(arrowIs(*list, c.arrow));
    EXPECT_EQ(list->stockListView()->changePercBut()->currentTitle(), c.column);
    EXPECT_FALSE(list->stockListView()->dataList().empty());
    // Back to the container, so the next kind opens from the same starting point and this screen
    // does not stay underneath.
    navigation->popViewController(false);
  }
  // A kind without a list asks nothing and shows an empty table.
  quoteServer().clearRequests();
  // Family 0 has titles and requests for kinds 1 to 3 only, so kind 4 reaches the default branch
  // of the request switch.
  auto none = open(4, 0);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(title(*none), "");
  EXPECT_EQ(none->stockListView()->table()->numberOfRowsInSection(0), 0);
}

TEST_F(StockListTest, PullUpsAskTwentyMoreRowsOfPageOneAndPullDownKeepsTheCount) {
  std::shared_ptr<PriceStockListViewController> list;
  ASSERT_TRUE(openLoaded(1, list));
  auto view = list->stockListView();
  auto& table = *view->table();
  EXPECT_EQ(table.numberOfRowsInSection(0), 20);
  // Two pull-ups and then a pull-down. The rows asked go from 20 to 40 to 60, and the pull-down
  // repeats 60 rather than starting over at 20.
  for (int state : {0, 0, 1}) {
    view->scrollViewLoadWithState(table, state);
    ASSERT_TRUE(settle());
  }
  // The record still holds the request from opening the screen, hence four entries for three
  // pulls.
  std::vector<std::string> asked;
  for (const auto& r : requests("21000")) asked.push_back(r.param("rowOfPage") + "@" + r.param("curPage"));
  EXPECT_EQ(asked, (std::vector<std::string>{"20@1", "40@1", "60@1", "60@1"}));
  EXPECT_EQ(table.numberOfRowsInSection(0), 60);
  EXPECT_EQ(list->curRows(), 60);
  EXPECT_FALSE(list->isLoadingHttp());
}

// Uses the losers because they start ascending, so the first tap has to turn the order to
// descending and the second has to restore it.
TEST_F(StockListTest, TwoSortTapsReturnToTheStartEachSendingARequest) {
  std::shared_ptr<PriceStockListViewController> list;
  ASSERT_TRUE(openLoaded(2, list));
  pf::TouchInjector touch(window);
  auto sort = list->stockListView()->changePercBut();
  // Half the button's width and half the 40-point header height, converted to window coordinates
  // because the injector touches the window.
  const pf::Point centre = sort->convertPoint({sort->bounds().width() / 2, 20}, nullptr);
  touch.tap(centre);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(arrowIs(*list, "arrow_down.png"));
  EXPECT_TRUE(list->isDesc());
  snapshot("stock_list_losers_sorted_down");
  touch.tap(centre);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(arrowIs(*list, "arrow_up.png"));
  EXPECT_FALSE(list->isDesc());
  std::vector<std::string> orders;
  for (const auto& r : requests("21000")) orders.push_back(r.param("order") + "@" + r.param("rowOfPage"));
  // The row count stays at 20 in all three requests: sorting changes the order alone.
  EXPECT_EQ(orders, (std::vector<std::string>{"1@20", "0@20", "1@20"}));
  // The arrow stands right of the title, inside the button.
  auto insets = sort->imageEdgeInsets();
  EXPECT_GT(insets.left, 10);
  // Equal and opposite insets move the image sideways without changing the space it has.
  EXPECT_EQ(insets.left, -insets.right);
}

TEST_F(StockListTest, RefreshWhileLoadingCancelsFirstAndBackCancelsToo) {
  // Held replies keep the screen in its loading state for the whole test, so each step below meets
  // a running request.
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());
  auto list = open(3);
  ASSERT_TRUE(quoteServer().waitForRequests(1, 10));
  EXPECT_TRUE(list->isLoadingHttp());
  // Without the cancel the queue would drop the second request as a
  // duplicate of the one running.
  list->RefreshAction();
  ASSERT_TRUE(quoteServer().waitForRequests(2, 10));
  // Two requests have reached the server but one operation is left, which shows that the first was
  // cancelled and not merely joined by another.
  EXPECT_EQ(HttpServiceFactory::shareInstance()->operationCount(), 1u);
  list->againHttpRequestDataWithType(3, true, 40, 1);
  ASSERT_TRUE(quoteServer().waitForRequests(3, 10));
  EXPECT_EQ(HttpServiceFactory::shareInstance()->operationCount(), 1u);
  EXPECT_EQ(requests().back().param("rowOfPage"), "40");
  // The pop is animated, yet the top controller is checked without moving the clock: the stack
  // changes at once.
  list->doBack();
  EXPECT_EQ(HttpServiceFactory::shareInstance()->operationCount(), 0u);
  EXPECT_EQ(navigation->topViewController(), container);
  quoteServer().releaseHeld();
}

// Covers three ways a pull can end without new rows: an empty reply, a failed request, and leaving
// the screen.
TEST_F(StockListTest, EmptyAndFailedRepliesKeepTheRowsAndEndThePull) {
  std::shared_ptr<PriceStockListViewController> list;
  ASSERT_TRUE(openLoaded(1, list));
  auto& table = *list->stockListView()->table();
  const auto first = list->stockListView()->dataList();
  auto refresh = refreshView(*list);

  // An empty list after a pull-down.
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold().once());
  pullDown(*list);
  EXPECT_EQ(refresh->state(), 5);
  ASSERT_TRUE(quoteServer().waitForRequests(2, 10));
  // The held request is dropped and the empty reply is handed to the screen directly, so no real
  // rows can arrive in between.
  list->service()->cancelAll();
  list->hqDataServiceSucUpStockListData(true, {}, "");
  clock->advance(1);
  EXPECT_EQ(refresh->state(), 0);
  // The vectors hold shared pointers, so equality means the very same beans are still shown, not
  // just equal ones.
  EXPECT_EQ(list->stockListView()->dataList(), first);
  EXPECT_EQ(table.numberOfRowsInSection(0), 20);
  quoteServer().releaseHeld();
  ASSERT_TRUE(settle());

  // A failed request. The server holds the pull's request until the
  // content has glided back (a reply during the glide would end the pull
  // early, and the scroll back would arm the indicator again); the pull
  // then asks again, which cancels the held request, of a failing server.
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());
  pullDown(*list);
  EXPECT_EQ(refresh->state(), 5);
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::serverError());
  list->stockListView()->scrollViewLoadWithState(table, 1);
  quoteServer().releaseHeld();
  ASSERT_TRUE(waitFor([&] { return logged("请求行情失败:"); }));
  // One second lets the indicator come to rest and is well short of the 5 second retry, so no new
  // request disturbs the checks that follow.
  clock->advance(1);
  EXPECT_EQ(refresh->state(), 0);
  EXPECT_EQ(table.numberOfRowsInSection(0), 20);
  // A failure leaves the flag set, since only a reply with rows clears it. The next refresh
  // therefore cancels before asking.
  EXPECT_TRUE(list->isLoadingHttp());
  snapshot("stock_list_gainers_after_failure");

  // Leaving the screen cancels the request it pulled for, and ends the pull.
  quoteServer().clearFaults();
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());
  pullDown(*list);
  EXPECT_EQ(refresh->state(), 5);
  // Pushing any screen on top triggers viewWillDisappear, which has to cancel the request and end
  // the pull by itself, as the held server never answers.
  navigation->pushViewController(std::make_shared<pf::ViewController>(), false);
  EXPECT_EQ(HttpServiceFactory::shareInstance()->operationCount(), 0u);
  clock->advance(1);
  EXPECT_EQ(refresh->state(), 0);
  quoteServer().releaseHeld();
}

// A ranked reply that lists a stock twice shows it once, at its first place.
TEST_F(StockListTest, ARepeatedStockShowsOnce) {
  std::shared_ptr<PriceStockListViewController> list;
  ASSERT_TRUE(openLoaded(1, list));
  // The two 600000 rows carry different change figures, so a match on the whole row would not find
  // the repeat.
  list->hqDataServiceSucUpStockListData(true,
                                        {quote("600000", "浦发", 10, 1, 9.9f), quote("600001", "邯钢", 10, 0.5f, 5),
                                         quote("600000", "浦发", 10, 0.4f, 4)},
                                        "");
  std::vector<std::string> shown;
  for (const auto& bean : list->stockListView()->dataList()) shown.push_back(bean->stkCode());
  EXPECT_EQ(shown, (std::vector<std::string>{"600000", "600001"}));
  EXPECT_EQ(list->stockListView()->table()->numberOfRowsInSection(0), 2);
}

TEST_F(StockListTest, AListOpenedDuringAFailureSaysSoAndAsksAgainByItself) {
  // Only the ranking call 21000 fails. The fault stays until it is cleared, so the first retry
  // fails as well.
  quoteServer().fault(demo::QuoteServer::kPath, "21000", demo::DemoFault::serverError());
  auto list = open(1);
  // Gives "" both before the label is first made and while it is hidden, so one check covers the
  // line never shown and the line taken away.
  auto failedLine = [&] {
    auto label = list->stockListView()->stateLabel();
    return label && !label->isHidden() ? label->text() : std::string();
  };
  ASSERT_TRUE(waitFor([&] { return !failedLine().empty(); }));
  EXPECT_EQ(failedLine(), "数据请求失败");
  EXPECT_TRUE(list->isRetryScheduled());
  snapshot("stock_list_failed");

  // Asked again after 5 s, then 10 s after that failure.
  quoteServer().clearRequests();
  // Stops half a second short of the 5 second wait, so a retry that came early would be seen; the
  // next half second brings it due.
  clock->advance(4.5);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(requests().empty());
  clock->advance(0.5);
  ASSERT_TRUE(waitFor([&] { return requests("21000").size() == 1; }));
  // The request is counted when it reaches the server, before its failure is handled. Settling
  // lets the screen schedule the second wait before the fault is lifted and the clock moves.
  ASSERT_TRUE(settle());
  EXPECT_EQ(failedLine(), "数据请求失败");
  quoteServer().clearFaults();
  // The second wait is 10 seconds. At 9.5 the list must still be empty although the server has
  // recovered, which shows that the wait has doubled.
  clock->advance(9.5);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(list->stockListView()->dataList().empty());
  clock->advance(0.5);
  ASSERT_TRUE(waitFor([&] { return list->stockListView()->dataList().size() == 20; }));
  EXPECT_EQ(failedLine(), "");
  EXPECT_FALSE(list->isRetryScheduled());

  // A screen out of view asks nothing; back in view after a failure, it
  // asks at once.
  quoteServer().fault(demo::QuoteServer::kPath, "21000", demo::DemoFault::serverError().once());
  list->RefreshAction();
  ASSERT_TRUE(waitFor([&] { return list->isRetryScheduled(); }));
  EXPECT_EQ(failedLine(), "") << "the rows stay";
  EXPECT_EQ(list->stockListView()->dataList().size(), 20u);
  navigation->pushViewController(std::make_shared<pf::ViewController>(), false);
  EXPECT_FALSE(list->isRetryScheduled());
  quoteServer().clearRequests();
  // Twice the longest wait of 60 seconds, so a retry left pending would certainly have come due.
  clock->advance(120);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(requests().empty());
  navigation->popViewController(false);
  ASSERT_TRUE(waitFor([&] { return requests("21000").size() == 1; }));
}

// Replies are handed in directly, because the rise depends on exact prices and issue prices.
TEST_F(StockListTest, NewShareQuotesSortLocallyByTheRiseOverTheIssuePrice) {
  auto list = open(1, 1);
  ASSERT_TRUE(settle());
  list->service()->cancelAll();
  // The issue price of a new-share quote travels in MarketCurPri, which is the field the reply
  // handler divides by.
  auto issued = [](const std::string& code, float price, float issue) {
    auto bean = quote(code, "新" + code, price, 0, 0, "0");
    bean->setMarketCurPri(issue);
    return bean;
  };
  // No issue price: no rise, and the sort still holds.
  _HQDataService_delegate::StockInfos rows = {issued("A", 15, 10), issued("B", 7, 0), issued("C", 30, 10),
                                              issued("D", 9, 10)};
  // The arrow shows down (largest rise first) while the server flag is NO.
  EXPECT_FALSE(list->isDesc());
  EXPECT_TRUE(list->stockListView()->isDesc());
  // The rises are A 50, B 0, C 200 and D -10 percent, so largest first gives C, A, B, D. B has no
  // issue price and takes its place as a 0.
  list->hqDataServiceSucNewShareHQListData(true, rows, "");
  std::vector<std::string> order;
  for (const auto& bean : list->stockListView()->dataList()) order.push_back(bean->stkCode());
  EXPECT_EQ(order, (std::vector<std::string>{"C", "A", "B", "D"}));
  // Readable through the test's own vector because the handler writes into the shared beans.
  EXPECT_FLOAT_EQ(rows[0]->totalChange(), 50);
  EXPECT_EQ(rows[1]->totalChange(), 0);

  // The sort button flips the local order; the server flag stays NO.
  quoteServer().clearRequests();
  list->stockListView()->updateOrder(*list->stockListView()->changePercBut());
  ASSERT_TRUE(settle());
  ASSERT_EQ(requests("30005").size(), 1u);
  EXPECT_EQ(requests("30005")[0].param("order"), "1");
  // The same rows can be used again, as the handler sorted a copy and left this vector in its
  // first order.
  list->hqDataServiceSucNewShareHQListData(true, rows, "");
  order.clear();
  for (const auto& bean : list->stockListView()->dataList()) order.push_back(bean->stkCode());
  EXPECT_EQ(order, (std::vector<std::string>{"D", "B", "A", "C"}));
}

TEST_F(StockListTest, RankedListSnapshots) {
  // Holds just the first reply, so the loading picture is taken before any row can arrive; the
  // lists opened after it load normally.
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold().once());
  auto loading = open(1);
  snapshot("stock_list_loading");
  ASSERT_TRUE(quoteServer().waitForRequests(1, 10));
  quoteServer().releaseHeld();
  ASSERT_TRUE(settle());
  navigation->popViewController(false);
  // Indexed by kind; the empty entry stands for kind 0, which is not opened here.
  const char* names[] = {"", "stock_list_gainers", "stock_list_losers", "stock_list_turnover"};
  for (int32_t kind : {1, 2, 3}) {
    std::shared_ptr<PriceStockListViewController> list;
    ASSERT_TRUE(openLoaded(kind, list));
    // The cast gives null for a cell of another family, so it also checks that these rankings use
    // the Shanghai/Shenzhen cell.
    auto row = std::dynamic_pointer_cast<PriceSzShCell>(
        list->stockListView()->table()->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->stkName()->text(), list->stockListView()->dataList()[0]->stkName());
    snapshot(names[kind]);
    navigation->popViewController(false);
  }
}

TEST_F(StockListTest, ARowOpensItsDetailAndACalendarRowOnlyWhenItCanBeOpened) {
  std::shared_ptr<PriceStockListViewController> list;
  ASSERT_TRUE(openLoaded(1, list));
  const auto first = list->stockListView()->dataList()[0];
  ASSERT_TRUE(tapId("stocklist.row.0"));
  // Lets the animated push finish before the top screen is examined.
  clock->advance(1);
  auto detail = std::dynamic_pointer_cast<PriceDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->priceInfo()->stkCode(), first->stkCode());
  navigation->popViewController(false);
  ASSERT_EQ(navigation->topViewController(), list);

  auto calendar = std::make_shared<_NewShareDate_info_>();
  calendar->setStkCode("732001");
  calendar->setStkName("新申购");
  calendar->setStkMarket("SH");
  // With flag "0" the row must not open, so the list stays on top; the same bean with "1" opens a
  // detail.
  calendar->setStkFlag("0");
  list->doStockDetail(calendar, 0);
  EXPECT_EQ(navigation->topViewController(), list);
  calendar->setStkFlag("1");
  list->doStockDetail(calendar, 0);
  clock->advance(1);
  detail = std::dynamic_pointer_cast<PriceDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->priceInfo()->stkCode(), "732001");
  // The calendar's stkMarket has to arrive as the market of the quote built for the detail.
  EXPECT_EQ(detail->priceInfo()->market(), "SH");
}

}  // namespace price_stock_list_view_controller_test
