/*
 * Drives the new-share page, its cells and its detail header against the demo servers in a real
 * window. Most page tests show a page in the container, wait for the replies to settle and then
 * compare the table's rows with the cache. Replies can be held or made to fail to catch the page
 * in the middle of a load, and some are handed straight to its delegate methods to fix their
 * content. Animations run on the manual clock, so the tests move it on before they look at the
 * result.
 */
#include "quotes/screens/PriceNewShareCtl.h"

#include <algorithm>

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/ui/RecordingContext.h"
#include "quotes/data/_HQStockPool_.h"
#include "quotes/screens/PriceDetailViewController.h"
#include "quotes/screens/PriceListsTestKit.h"
#include "quotes/screens/PriceNewShareCell.h"
#include "quotes/screens/PriceNewShareDetailView.h"
#include "quotes/screens/PriceStockListViewController.h"
#include "widgets/PullRefreshView.h"
#include "widgets/UIScrollViewPullLoad.h"

namespace price_new_share_ctl_test {

using pricelists::PriceListsFixture;
using pricelists::quote;
using Beans = PriceCach::Beans;
using StockInfos = _HQDataService_delegate::StockInfos;

// A quote with both prices the rise is worked out from; the issue price travels in MarketCurPri.
// The change and its percentage are 0, so a percentage seen in a cell can't have come from them.
std::shared_ptr<_HQ_stock_info> issued(const std::string& code, float price, float issue) {
  auto bean = quote(code, "新" + code, price, 0, 0, "0");
  bean->setMarketCurPri(issue);
  return bean;
}

std::shared_ptr<_NewShareDate_info_> issue(const std::string& code, float price, const std::string& date) {
  auto bean = std::make_shared<_NewShareDate_info_>();
  bean->setStkCode(code);
  bean->setStkName("申" + code);
  bean->setStkMarket("SH");
  bean->setStkPrice(price);
  bean->setStkDate(date);
  return bean;
}

// Reduces a list to its codes, so that orders can be compared even where the beans are different
// objects.
std::vector<std::string> codes(const Beans& beans) {
  std::vector<std::string> out;
  for (const auto& b : beans) out.push_back(b->stkCode());
  return out;
}

// Adds to the fixture the second server, which answers the calendar, and ways to pull the list and
// to hold replies back.
class NewShareTest : public PriceListsFixture {
 public:
  std::shared_ptr<PriceNewShareCtl> show() {
    auto page = std::make_shared<PriceNewShareCtl>();
    container->show(page);
    return page;
  }
  demo::DemoHttpServer& servlet() { return *environment->findServer(demo::QuoteServer::kServletHost); }
  Beans rows(PriceNewShareCtl& page, int section) { return page.shareView()->getSectionDataArray(section).datas; }
  // Waits for the cache's queue before reading, so that a list just handed over for caching is
  // seen.
  Beans cached(int group) {
    PriceCach::instance()->queue()->waitIdle();
    return PriceCach::instance()->queryHQ(PriceNewShareCtl::kCacheSelectType, group);
  }
  // What releasing a far enough pull does: the indicator loads and the
  // table asks its page.
  static void pullDown(PriceTouchTableView& table, PullRefreshView& refresh) {
    // State 5 is the loading state. It is set by hand because no finger moves the list here;
    // realPull reaches it by touch.
    refresh.setState(5);
    UIScrollViewPullLoad::loadWithState(std::static_pointer_cast<pf::ScrollView>(table.self()), 1);
  }
  // A finger pulling the list 200 points down over 0.3 s: the list
  // follows half as far beyond its top and springs back when let go.
  void realPull(PriceTouchTableView& table) {
    pf::TouchInjector touch(window);
    // The start is given in the table's coordinates, while touches are injected in the window's.
    const pf::Point from = table.convertPoint({160, 40}, nullptr);
    touch.down(1, from);
    for (int i = 1; i <= 10; ++i) {
      pf::TouchInjector::wait(0.03);
      touch.move(1, {from.x, from.y + 20.0f * static_cast<float>(i)});
    }
    // Lets go exactly where the tenth move ended (10 × 20 = 200 points), so the release itself
    // adds no movement.
    touch.up(1, {from.x, from.y + 200});
  }
  // Both servers must hold: settle waits for all operations, and the pull is to stay in its
  // loading state until letRepliesGo.
  void holdReplies() {
    quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());
    servlet().fault(demo::QuoteServer::kServletPath, demo::DemoFault::hold());
  }
  // Lets the held replies go and delivers them without moving the clock:
  // the list is caught wherever its movement is.
  bool letRepliesGo() {
    // The faults go first, so that requests made after the release are answered normally instead
    // of being held again.
    quoteServer().clearFaults();
    servlet().clearFaults();
    quoteServer().releaseHeld();
    servlet().releaseHeld();
    return settle();
  }
  // Looks in section 1, the quotes. The result is null when the row there is not a new-share cell,
  // as with the \"暂无数据\" row.
  std::shared_ptr<PriceNewShareCell> rowCell(PriceNewShareCtl& page, int row) {
    return std::dynamic_pointer_cast<PriceNewShareCell>(
        page.shareView()->touchTableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(row, 1)));
  }
};

// Follows one page from its first appearance through its requests, its ranking and its cache to
// the screens it opens.
TEST_F(NewShareTest, AsksCalendarAndQuotesOnAppearAndRanksTheQuotesByTheirRiseSinceIssue) {
  auto page = show();
  EXPECT_EQ(container->navigationItem()->title(), "新股");
  ASSERT_TRUE(settle());
  // The calendar goes to the servlet, the quotes to the quote server.
  auto calendar = servlet().requests();
  ASSERT_EQ(calendar.size(), 1u);
  EXPECT_EQ(calendar[0].path, demo::QuoteServer::kServletPath);
  EXPECT_EQ(calendar[0].query, "funcNo=200200");
  auto quotes = requests();
  ASSERT_EQ(quotes.size(), 1u);
  EXPECT_EQ(quotes[0].param("funcno"), "30005");
  EXPECT_EQ(quotes[0].param("sort"), "1");
  // The page passes false for the order, which goes out as \"1\".
  EXPECT_EQ(quotes[0].param("order"), "1");
  EXPECT_EQ(quotes[0].param("rowOfPage"), "20");
  EXPECT_EQ(quotes[0].param("curPage"), "1");

  const Beans shown = rows(*page, 1);
  ASSERT_FALSE(shown.empty());
  ASSERT_FALSE(rows(*page, 0).empty());
  // Compares neighbours and allows equal rises, so it holds for whatever quotes the demo server
  // makes up.
  for (size_t i = 1; i < shown.size(); ++i) {
    EXPECT_GE(shown[i - 1]->totalChange(), shown[i]->totalChange()) << i;
  }
  auto first = rowCell(*page, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->stkName()->text(), shown[0]->stkName());
  // Both lists went to the cache in the order shown.
  EXPECT_EQ(codes(cached(1)), codes(shown));
  // The calendar is not ranked by the page, so the cache must hold it just as the table does.
  EXPECT_EQ(codes(cached(0)), codes(rows(*page, 0)));

  // The calendar is kept without height; the quotes stand under their
  // column bar.
  auto& table = *page->shareView()->touchTableView();
  EXPECT_EQ(table.rectForHeaderInSection(0).height(), 0);
  EXPECT_EQ(table.rectForRowAtIndexPath(pf::IndexPath::forRow(0, 0)).height(), 0);
  // A group with rows has a header of 70 points; the test of the empty cache finds 35 for one
  // without.
  EXPECT_EQ(table.rectForHeaderInSection(1).height(), 70);
  ASSERT_TRUE(page->shareView()->titleView());
  snapshot("new_shares");

  // Every appearance and the container's refresh ask both again.
  quoteServer().clearRequests();
  // With both records emptied, the counts of 2 below are one request for the new appearance and
  // one for the refresh.
  servlet().clearRequests();
  // Another page has to come in between: the container ignores a call to show the page it already
  // shows.
  container->show(std::make_shared<pf::ViewController>());
  container->show(page);
  ASSERT_TRUE(settle());
  page->doRefreshCurrCtlData();
  ASSERT_TRUE(settle());
  EXPECT_EQ(requests("30005").size(), 2u);
  EXPECT_EQ(servlet().requests().size(), 2u);

  // "more" opens the ranked new-share list; a quote row its detail.
  page->toMore(1);
  // The push is animated and the clock stands still by itself, so it is moved on to let the push
  // finish.
  clock->advance(1);
  auto list = std::dynamic_pointer_cast<PriceStockListViewController>(navigation->topViewController());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->moduleType(), 1);
  EXPECT_EQ(list->tableType(), 1);
  navigation->popViewController(false);
  // Going back makes the page appear and ask again; the tap waits until those replies have
  // refilled the rows.
  ASSERT_TRUE(settle());
  ASSERT_TRUE(tapId("newshare.row.1.0"));
  clock->advance(1);
  auto detail = std::dynamic_pointer_cast<PriceDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->priceInfo()->stkCode(), shown[0]->stkCode());
  navigation->popViewController(false);
  // Asks for the detail of a calendar row directly, as those rows have no height to tap. Nothing
  // may be pushed, so the container stays on top.
  page->doStockDetail(rows(*page, 0)[0], 0);
  clock->advance(1);
  EXPECT_EQ(navigation->topViewController(), container);
}

// The reply is made by hand, so the whole order can be foretold: C rises 200%, D 50%, B and E 0%,
// and A falls 10%. B stays ahead of E because it came first in the reply.
TEST_F(NewShareTest, RowsAreRankedByRiseWhateverTheServersOrder) {
  auto page = show();
  // The page's own replies must be in before the handmade one, or they would replace its rows.
  ASSERT_TRUE(settle());
  // An issue price of 0 gives a rise of 0, which sorts among the others.
  StockInfos reply = {issued("A", 9, 10), issued("B", 7, 0), issued("C", 30, 10), issued("D", 15, 10),
                      issued("E", 10, 10)};
  page->hqDataServiceSucNewShareHQListData(true, reply, "");
  EXPECT_EQ(codes(rows(*page, 1)), (std::vector<std::string>{"C", "D", "B", "E", "A"}));
  EXPECT_EQ(codes(cached(1)), (std::vector<std::string>{"C", "D", "B", "E", "A"}));
  EXPECT_EQ(rowCell(*page, 1)->changePer()->text(), "+50.00%");
  // Row 2 is B, whose price of 7 has no issue price to compare with.
  EXPECT_EQ(rowCell(*page, 2)->changePer()->text(), "0.00%");
}

// Checks text and colour together: 8 against an issue price of 10 is (8 − 10) / 10 × 100 = −20, in
// green. A rise is red, and a zero is black whether the prices are equal or the issue price is
// missing.
TEST_F(NewShareTest, RiseColumnOfAQuoteRow) {
  struct Case {
    float price, issuePrice;
    const char* text;
    pf::Color colour;
  } cases[] = {
      {15, 10, "+50.00%", PriceCellStyle::color("#FF0000")},
      {15, 0, "0.00%", pf::Color::black()},
      {8, 10, "-20.00%", PriceCellStyle::color("#2AA459")},
      {10, 10, "0.00%", pf::Color::black()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PriceNewShareCell cell;
    cell.setFrame({0, 0, 320, 60});
    // The base's labels have to be laid out before the data is set; a calendar row in the next
    // test builds its own instead.
    cell.drawAllStockCell();
    cell.setDataToAllStockCell(*issued("603999", c.price, c.issuePrice), PriceNewShareCell::kQuotesTable);
    EXPECT_EQ(cell.changePer()->text(), c.text);
    EXPECT_EQ(cell.changePer()->textColor(), c.colour);
    EXPECT_EQ(cell.curPri()->text(), pf::format("%.2f", static_cast<double>(c.price)));
    EXPECT_EQ(cell.stkCode()->text(), "603999");
  }
}

// Uses one cell twice, first with full data and then with gaps, so that anything left over from
// the first row would show.
TEST_F(NewShareTest, CalendarRowShowsPriceAndDateOrDashesAndIsBuiltAnewOnReuse) {
  PriceNewShareCell cell;
  cell.setFrame({0, 0, 320, 60});
  cell.drawNewShareDateStockCell(*issue("732001", 12.5f, "2026-03-18"), PriceNewShareCell::kCalendarTable);
  EXPECT_EQ(cell.stkName()->text(), "申732001");
  EXPECT_EQ(cell.stkCode()->text(), "732001");
  EXPECT_EQ(cell.curPri()->text(), "12.50");
  EXPECT_EQ(cell.curPri()->textColor(), PriceCellStyle::color("#FF0000"));
  EXPECT_EQ(cell.changePer()->text(), "2026-03-18");
  EXPECT_EQ(cell.changePer()->textColor(), PriceCellStyle::color("#FF0000"));

  // Reused for a row without a date (or price): one row, not two.
  cell.drawNewShareDateStockCell(*issue("780002", 0, ""), PriceNewShareCell::kCalendarTable);
  EXPECT_EQ(cell.changePer()->text(), "--");
  EXPECT_EQ(cell.curPri()->text(), "0.00");
  EXPECT_EQ(cell.curPri()->textColor(), pf::Color::black());
  // Counts the layout rows among the cell's subviews; without the removal of the old one there
  // would be 2.
  EXPECT_EQ(std::count_if(cell.subviews().begin(), cell.subviews().end(),
                          [](const auto& v) { return std::dynamic_pointer_cast<RKLayout>(v) != nullptr; }),
            1);

  // The ranked calendar list fills its rows the same way.
  auto list = std::make_shared<PriceStockListViewController>();
  // Module 0 is the calendar, the same number the page passes on for its section 0.
  list->init(AppContextImpl::instance(), 0, 1);
  navigation->pushViewController(list, false);
  ASSERT_TRUE(settle());
  ASSERT_FALSE(list->stockListView()->dataList().empty());
  auto row = std::dynamic_pointer_cast<PriceNewShareCell>(
      list->stockListView()->table()->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->stkCode()->text(), list->stockListView()->dataList()[0]->stkCode());
  // The date comes from the demo server's data, so the test only asks that there is some text, be
  // it a date or the dashes.
  EXPECT_FALSE(row->changePer()->text().empty());
}

// Both servers hold their replies throughout, so whatever the table shows can only have come from
// the cache.
TEST_F(NewShareTest, ShowsTheCacheWhenTheViewLoadsAndEmptyGroupsAsNoData) {
  // Nothing cached: "暂无数据".
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());
  servlet().fault(demo::QuoteServer::kServletPath, demo::DemoFault::hold());
  auto empty = show();
  // A group without rows still has one cell, which carries the notice.
  auto none = empty->shareView()->touchTableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 1));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->textLabel()->text(), "暂无数据");
  EXPECT_EQ(empty->shareView()->touchTableView()->rectForHeaderInSection(1).height(), 35);
  snapshot("new_shares_empty");
  // Waits until the requests have reached the servers before they are cancelled, so none is still
  // on its way.
  ASSERT_TRUE(quoteServer().waitForRequests(1, 10));
  ASSERT_TRUE(servlet().waitForRequests(1, 10));
  empty->service()->cancelAll();
  container->show(std::make_shared<pf::ViewController>());

  // Rises of 100% and 10%, already in ranked order: loading from the cache shows the rows as they
  // were stored and sorts nothing.
  PriceCach::instance()->cachHQ({issued("603001", 20, 10), issued("603002", 11, 10)}, 1, 1);
  PriceCach::instance()->cachHQ({issue("732001", 12.5f, "2026-03-18")}, 1, 0);
  // The next page reads the cache while its view loads, so the writes must be done by then.
  PriceCach::instance()->queue()->waitIdle();
  auto page = show();
  EXPECT_EQ(codes(rows(*page, 1)), (std::vector<std::string>{"603001", "603002"}));
  EXPECT_EQ(codes(rows(*page, 0)), (std::vector<std::string>{"732001"}));
  // Cancelled before the release, so that the held replies don't come to this page.
  page->service()->cancelAll();
  quoteServer().releaseHeld();
  servlet().releaseHeld();
}

// In the first case both servers fail. In the second only the quotes do, while the calendar is
// answered as usual.
TEST_F(NewShareTest, FailedRepliesKeepRowsAndCacheAndEndThePull) {
  struct Case {
    const char* what;
    std::function<void(NewShareTest&)> fail;
  } cases[] = {
      {"server errors",
       [](NewShareTest& t) {
         t.quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::serverError());
         t.servlet().fault(demo::QuoteServer::kServletPath, demo::DemoFault::serverError());
       }},
      {"no quotes",
       [](NewShareTest& t) { t.quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::notJson()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case pulls a page of its own, from rest.
    auto page = show();
    ASSERT_TRUE(settle());
    const Beans quotes = rows(*page, 1), calendar = rows(*page, 0);
    const auto cachedQuotes = codes(cached(1));
    // Comparing two empty lists would pass without proving anything.
    ASSERT_FALSE(quotes.empty());
    auto table = page->shareView()->touchTableView();
    auto refresh = UIScrollViewPullLoad::interceptor(table)->upView();
    // The failure starts only after the first load, so there are rows and a cache to keep.
    c.fail(*this);
    pullDown(*table, *refresh);
    ASSERT_TRUE(settle());
    clock->advance(1);
    EXPECT_EQ(refresh->state(), 0);
    // Compares the bean pointers, so even an equal list loaded anew would fail here. The calendar
    // is compared by code, since in the second case it is really loaded again.
    EXPECT_EQ(rows(*page, 1), quotes);
    EXPECT_EQ(codes(rows(*page, 0)), codes(calendar));
    EXPECT_EQ(codes(cached(1)), cachedQuotes);
    // The next case opens a new page, whose first load has to succeed.
    quoteServer().clearFaults();
    servlet().clearFaults();
    container->show(std::make_shared<pf::ViewController>());
  }

  // A successful reply without rows during a pull, the same.
  auto page = show();
  ASSERT_TRUE(settle());
  const Beans quotes = rows(*page, 1);
  auto table = page->shareView()->touchTableView();
  auto refresh = UIScrollViewPullLoad::interceptor(table)->upView();
  quoteServer().clearRequests();
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());
  servlet().fault(demo::QuoteServer::kServletPath, demo::DemoFault::hold());
  pullDown(*table, *refresh);
  ASSERT_TRUE(quoteServer().waitForRequests(1, 10));
  // Handed to the page directly while the real reply is still held, so this empty list alone must
  // end the pull.
  page->hqDataServiceSucNewShareHQListData(true, {}, "");
  clock->advance(1);
  EXPECT_EQ(refresh->state(), 0);
  EXPECT_EQ(rows(*page, 1), quotes);
  page->service()->cancelAll();
  quoteServer().releaseHeld();
  servlet().releaseHeld();
}

// Replies may land while the list is still moving. In each case the indicator must return to idle
// and the list to offset 0, with no inset left over from loading.
TEST_F(NewShareTest, APullEndsIdleAtTheTopWhereverTheListIsWhenItsRepliesLand) {
  struct Case {
    const char* what;
    bool pullAgainWhileLoading;  // a second pull before the replies
    double repliesAfter;         // seconds after the last release
  } cases[] = {
      {"while the list springs back", false, 0.1},
      {"while it springs back from a pull made during the load", true, 0.05},
      {"after it came to rest where the loading indicator shows", true, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto page = show();
    ASSERT_TRUE(settle());
    auto table = page->shareView()->touchTableView();
    auto refresh = UIScrollViewPullLoad::interceptor(table)->upView();
    // Drops the request of the first appearance, so that only those made by pulls are counted at
    // the end.
    quoteServer().clearRequests();
    holdReplies();
    realPull(*table);
    // Without a pull that took hold, the rest of the case would test nothing.
    ASSERT_EQ(refresh->state(), 5);
    ASSERT_TRUE(quoteServer().waitForRequests(1, 10));
    ASSERT_TRUE(servlet().waitForRequests(1, 10));
    if (c.pullAgainWhileLoading) {
      // Gives the list a second to come to rest before the next pull.
      pf::TouchInjector::wait(1);
      realPull(*table);
      EXPECT_EQ(refresh->state(), 5);  // a pull while loading adds none
    }
    pf::TouchInjector::wait(c.repliesAfter);
    ASSERT_TRUE(letRepliesGo());
    pf::TouchInjector::wait(2);
    EXPECT_EQ(refresh->state(), 0);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_FALSE(rows(*page, 1).empty());

    // And the next pull loads again and ends the same way.
    realPull(*table);
    EXPECT_EQ(refresh->state(), 5);
    ASSERT_TRUE(settle());
    pf::TouchInjector::wait(2);
    EXPECT_EQ(refresh->state(), 0);
    EXPECT_EQ(table->contentOffset().y, 0);
    // One request for the first pull and one for the last. A third would mean that the pull made
    // during the load had asked again.
    EXPECT_EQ(requests("30005").size(), 2u);
    container->show(std::make_shared<pf::ViewController>());
  }
}

// Keeps the code and the flag of each call in order; a missing share is noted as an empty code.
class RecordingDelegate : public PriceNewShareTitleView_Delegate {
 public:
  void addOptionalWithPriceData(const std::shared_ptr<_NewShareDate_info_>& shareInfo, bool isAdd) override {
    calls.emplace_back(shareInfo ? shareInfo->stkCode() : "", isAdd);
  }
  std::vector<std::pair<std::string, bool>> calls;
};

// The share has no date and a ratio of 0, the two values that are to be drawn as dashes. The other
// figures are set and must not turn into dashes.
TEST_F(NewShareTest, DetailHeaderDrawsTheIssueAndItsButtonTogglesTheFavourite) {
  auto share = issue("732001", 12.5f, "");
  share->setStkName("申购一号");
  share->setStkTTM(0);
  share->setStkIssuevol(4000);
  share->setStkOnline_vol(1600);
  share->setStkRaise_funds(523000000);
  share->setStkOnline_unit(1000);
  share->setStkMaxonline(16);
  auto delegate = std::make_shared<RecordingDelegate>();
  auto holder = std::make_shared<pf::ViewController>();
  navigation->pushViewController(holder, false);
  // The holder's view starts under the opaque bar: the header goes at its
  // top.
  auto detail = PriceNewShareDetailView::initWithFrame({0, 0, 320, 260}, share);
  detail->setNewShareTitleView_Delegate(delegate);
  detail->loadChildView();
  holder->view()->setBackgroundColor(pf::Color::white());
  holder->view()->addSubview(detail);
  auto title = detail->shareTitleView();
  ASSERT_TRUE(title);
  window->layoutIfNeeded();
  const auto bar = navigation->navigationBar();
  // Both edges are taken in window coordinates, as the header and the bar lie in different views.
  EXPECT_FLOAT_EQ(title->convertRect(title->bounds(), nullptr).y(), bar->convertRect(bar->bounds(), nullptr).maxY());
  EXPECT_FLOAT_EQ(title->cellHeight(), 30);
  EXPECT_FALSE(title->isAdd());
  EXPECT_EQ(title->butTitle(), "+添加自选");

  // Draws into a context that records the texts, so they can be checked without reading pixels.
  pf::RecordingContext ctx(title->bounds());
  title->drawRect(ctx, title->bounds());
  const auto texts = ctx.texts();
  for (const char* text :
       {"申购代码：", "发行价：", "732001", "12.50", "申购日期", "市盈率", "发行数量（万股）", "上网发行数量（万股）",
        "募集资金（亿元）", "申购单位（股）", "个人申购上限（万股）", "+添加自选"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
  }
  // No date and no price-earnings ratio: dashes, right-aligned in rows 2
  // and 3.
  const auto dashes = std::count(texts.begin(), texts.end(), "--");
  EXPECT_EQ(dashes, 2);
  EXPECT_NE(std::find(texts.begin(), texts.end(), StringHelper::formatFloatToShortStr(523000000)), texts.end());
  snapshot("new_share_detail");

  // Outside the button nothing happens; inside, the flag flips each time.
  auto tapAt = [&](pf::Point p) {
    window->layoutIfNeeded();
    pf::TouchInjector(window).tap(title->convertPoint(p, nullptr));
  };
  tapAt({20, 20});
  EXPECT_TRUE(delegate->calls.empty());
  const pf::Rect button = title->buttonRect();
  const pf::Point centre{button.x() + button.width() / 2, button.y() + button.height() / 2};
  tapAt(centre);
  EXPECT_EQ(title->butTitle(), "-删除自选");
  snapshot("new_share_detail_added");
  tapAt(centre);
  EXPECT_EQ(title->butTitle(), "+添加自选");
  // The flag tells the new state: true when the first tap adds the share, false when the second
  // removes it.
  EXPECT_EQ(delegate->calls, (std::vector<std::pair<std::string, bool>>{{"732001", true}, {"732001", false}}));
  // Without a delegate the button still flips.
  delegate.reset();
  tapAt(centre);
  // This is the third tap inside the button, so the flag has gone from false to true, back to
  // false and to true again.
  EXPECT_TRUE(title->isAdd());
}

}  // namespace price_new_share_ctl_test
