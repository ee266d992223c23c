/*
 * Drives the sector ranking screen, its member list, the shared row cell and the leading-sector
 * grid against a demo quote server, and checks both what is shown and what was asked. The fixture
 * pushes a screen, waits for its rows, and then a test taps, pulls or calls the screen directly;
 * the recorded requests are read back as short strings, so one comparison proves order, row count
 * and page together. Where a reply is fed in by hand, the screen's own request is cancelled first,
 * so that only the hand-made answer counts. Texts and colours are checked on single cells with
 * hand-built records.
 */
#include "quotes/screens/PricePlateListViewController.h"

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "quotes/data/HQListBeans.h"
#include "quotes/screens/PriceDetailViewController.h"
#include "quotes/screens/PriceLedPlateView.h"
#include "quotes/screens/PriceListsTestKit.h"
#include "quotes/screens/PricePlateStockListController.h"
#include "quotes/screens/PriceUpLeadPlatCell.h"
#include "widgets/PullRefreshView.h"
#include "widgets/UIScrollViewPullLoad.h"

namespace price_plate_list_view_controller_test {

using pricelists::PriceListsFixture;
using pricelists::quote;

// Compares width and pixels, since two loads of one picture need not give the same object. A null
// on either side counts as different, so a missing arrow fails a check instead of matching another
// missing one.
bool sameImage(const pf::ImagePtr& a, const pf::ImagePtr& b) {
  return a && b && a->pixelWidth() == b->pixelWidth() && a->pixels() == b->pixels();
}

// Both lifts are fractions, not percent: 0.0123 stands for a rise of 1.23%.
std::shared_ptr<_HQ_UpLeadingPlat_info> sector(const std::string& code, const std::string& name, float upLift,
                                               const std::string& leader, float price, float leaderUpLift) {
  auto record = std::make_shared<_HQ_UpLeadingPlat_info>();
  record->setBKCode(code);
  record->setBKName(name);
  record->setUpLift(upLift);
  record->setStockName(leader);
  record->setStockPrice(price);
  record->setStockUpLift(leaderUpLift);
  return record;
}

// Reads the label set as the title view of the navigation item. A screen with no title view, or
// with one that is not a label, gives an empty string.
std::string title(pf::ViewController& screen) {
  auto label = std::dynamic_pointer_cast<pf::Label>(screen.navigationItem()->titleView());
  return label ? label->text() : "";
}

class PlateListTest : public PriceListsFixture {
 protected:
  std::shared_ptr<PricePlateListViewController> open() {
    // Every stock's days walked up to today before the screen asks: the
    // sectors' first reply would walk them all itself, and a busy machine
    // takes longer over that than the request's time-out.
    const auto market = environment->market();
    for (const auto& security : market->securities()) market->quote(security);
    auto screen = std::make_shared<PricePlateListViewController>();
    // Has to come before the push: init makes the service through which the screen sends its first
    // request.
    screen->init(AppContextImpl::instance());
    navigation->pushViewController(screen, false);
    return screen;
  }
  // Opens the list with its first rows (check it with ASSERT_TRUE).
  [[nodiscard]] ::testing::AssertionResult openLoaded(std::shared_ptr<PricePlateListViewController>& screen) {
    screen = open();
    return settledWithRows([&] { return !screen->plateListView()->dataList().empty(); });
  }
  // The sector requests as "order rows@page", in arrival order.
  std::vector<std::string> asked(const std::string& funcno = "30004") {
    std::vector<std::string> out;
    for (const auto& r : requests(funcno)) {
      // Checked for each request, so a test that reads this list also proves that the ranking
      // stayed by the change. In the strings, order 0 is descending and 1 ascending: "1 40@1" is
      // ascending, 40 rows, page 1.
      EXPECT_EQ(r.param("sort"), "1");
      out.push_back(r.param("order") + " " + r.param("rowOfPage") + "@" + r.param("curPage"));
    }
    return out;
  }
  std::shared_ptr<pf::Button> sortButton(const std::string& identifier) {
    // Pending layout is run before the search, so the lookup sees the current views. The result is
    // null when nothing has the identifier or when it is not a button.
    window->layoutIfNeeded();
    return std::dynamic_pointer_cast<pf::Button>(pf::ScriptedSession::findIdentifier(window, identifier));
  }
};

// Five requests are expected in this order: the opening (0 20), the sort tap (1 20), the refresh,
// which keeps the ascending order (1 20), and two pull-ups to 40 and 60 rows. The page stays 1
// throughout, because the screen grows the row count instead of turning pages.
TEST_F(PlateListTest, OpensDescendingWithoutArrowThenASortTapAndRefreshAskAscendingAndPullUpsGrow) {
  std::shared_ptr<PricePlateListViewController> screen;
  ASSERT_TRUE(openLoaded(screen));
  auto view = screen->plateListView();
  EXPECT_EQ(title(*screen), "沪深板块");
  EXPECT_EQ(asked(), std::vector<std::string>{"0 20@1"});
  ASSERT_EQ(view->dataList().size(), 20u);
  EXPECT_EQ(view->pageTable()->numberOfRowsInSection(0), 20);
  auto sort = sortButton("plates.sort");
  ASSERT_TRUE(sort);
  EXPECT_EQ(sort->titleForState(pf::Control::Normal), "涨跌幅");
  // No arrow is shown until the sort button is first tapped, unlike the member list, which has its
  // down arrow from the start.
  EXPECT_FALSE(sort->imageForState(pf::Control::Normal));
  // The first sector rose the most.
  EXPECT_GE(view->dataList()[0]->upLift(), view->dataList()[1]->upLift());
  snapshot("plates_list");

  ASSERT_TRUE(tapId("plates.sort"));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(sameImage(sort->imageForState(pf::Control::Normal), ImageHelper::localImage("arrow_up.png")));
  EXPECT_LE(view->dataList()[0]->upLift(), view->dataList()[1]->upLift());
  screen->doRefresh();
  ASSERT_TRUE(settle());
  for (int pull = 0; pull < 2; ++pull) {
    // The second argument picks the direction: 0 acts as a pull-up, and 1, used further down, as a
    // pull-down. Each pull settles before the next, because the next row count builds on the one
    // before.
    view->scrollViewLoadWithState(*view->pageTable(), 0);
    ASSERT_TRUE(settle());
  }
  EXPECT_EQ(asked(), (std::vector<std::string>{"0 20@1", "1 20@1", "1 20@1", "1 40@1", "1 60@1"}));
  EXPECT_EQ(screen->curHttp_rows(), 60);
  // All the sectors of the demo market, the whole list replaced.
  EXPECT_GT(view->dataList().size(), 20u);
  EXPECT_EQ(view->pageTable()->numberOfRowsInSection(0), static_cast<int>(view->dataList().size()));

  // A pull-down starts over at 20 rows, in the shown order.
  view->scrollViewLoadWithState(*view->pageTable(), 1);
  ASSERT_TRUE(settle());
  EXPECT_EQ(asked().back(), "1 20@1");
  EXPECT_EQ(view->dataList().size(), 20u);
}

// One cell is drawn with a rising, a falling and an unchanged record and then in the member
// layout, so a text, colour or view left over from the previous draw would fail the next check.
TEST_F(PlateListTest, SectorAndMemberRowsShowSignsAndColours) {
  struct Case {
    float upLift, price, leaderUpLift;
    const char* change;
    pf::Color changeColour;
    const char* leader;
    pf::Color box;
  } cases[] = {
      {0.0123f, 10.5f, 0.1f, "+1.23%", PriceCellStyle::color("#FF0000"), "10.50 (+10.00%)",
       PriceCellStyle::color("#FF393F")},
      {-0.0456f, 9, -0.05f, "-4.56%", PriceCellStyle::color("#2AA459"), "9.00 (-5.00%)",
       PriceCellStyle::color("#00A93D")},
      {0, 7.1f, 0, "0.00%", pf::Color::black(), "7.10 (0.00%)", pf::Color::black()},
  };
  PriceUpLeadPlatCell cell(pf::TableViewCell::Style::Default, PricePlateListView::kCellIdentifier);
  cell.setFrame({0, 0, 320, 60});
  // Counted before the first draw as the base for the later checks: however often the cell is
  // drawn, a sector row may add two views to it and a member row one.
  const size_t bare = cell.subviews().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    cell.drawUpLeadPlatCell(*sector("BK0475", "银行", c.upLift, "澄川银行", c.price, c.leaderUpLift));
    EXPECT_EQ(cell.BKName()->text(), "银行");
    EXPECT_EQ(cell.BKCode()->text(), "BK0475");
    // The cell turns the fraction into percent with two decimals, so -0.0456 reads -4.56%. A rise
    // gets a plus sign; zero gets no sign and stays black.
    EXPECT_EQ(cell.upLift()->text(), c.change);
    EXPECT_EQ(cell.upLift()->textColor(), c.changeColour);
    EXPECT_EQ(cell.stockName()->text(), "澄川银行");
    EXPECT_EQ(cell.stockCurPriUpLift()->text(), c.leader);
    EXPECT_EQ(cell.stockBox()->backgroundColor(), c.box);
  }
  // A reused cell shows only its last record.
  EXPECT_EQ(cell.subviews().size(), bare + 2);

  struct Member {
    float price, changePer;
    const char* change;
    pf::Color colour;
  } members[] = {
      {12.3f, 0, "0.00%", pf::Color::black()},
      {12.3f, 1.5f, "+1.50%", PriceCellStyle::color("#FF0000")},
      {12.3f, -2, "-2.00%", PriceCellStyle::color("#2AA459")},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(m.change);
    // A member's change is already in percent, so 1.5 reads +1.50%, while a sector's lift of
    // 0.0123 reads +1.23%. Mixing up the two units would be wrong by a factor of 100.
    cell.drawPlatStockCell(*quote("600036", "招商银行", m.price, 0, m.changePer));
    EXPECT_EQ(cell.stkName()->text(), "招商银行");
    EXPECT_EQ(cell.stkCode()->text(), "600036");
    EXPECT_EQ(cell.curPri()->text(), "12.30");
    EXPECT_EQ(cell.curPri()->textColor(), m.colour);
    EXPECT_EQ(cell.changePer()->text(), m.change);
    EXPECT_EQ(cell.changePer()->textColor(), m.colour);
  }
  // Down from two added views to one: changing the same cell to the member layout takes the
  // sector's views away.
  EXPECT_EQ(cell.subviews().size(), bare + 1);
}

TEST_F(PlateListTest, FirstLoadFailureAndEmptyListShowTheirTextsAndLaterFailuresKeepTheRows) {
  // The fault is set before the screen opens, because opening already sends the first request.
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::serverError());
  auto failed = open();
  ASSERT_TRUE(settle());
  auto view = failed->plateListView();
  EXPECT_EQ(view->stateLabel()->text(), "数据请求失败");
  EXPECT_FALSE(view->activityView()->isAnimating());
  // The table does not exist before the first rows arrive, so after a failed first load the state
  // label alone tells the user what happened.
  EXPECT_FALSE(view->pageTable());
  EXPECT_TRUE(logged("---领涨版块-----"));
  snapshot("plates_failed");
  navigation->popViewController(false);
  quoteServer().clearFaults();

  // Holding the reply keeps the screen in its loading state long enough to check the text and the
  // spinner.
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());
  auto empty = open();
  EXPECT_EQ(empty->plateListView()->stateLabel()->text(), "    加载数据中...");
  EXPECT_TRUE(empty->plateListView()->activityView()->isAnimating());
  ASSERT_TRUE(quoteServer().waitForRequests(2, 10));
  // Cancelled after the request has arrived and before the release, so the held reply cannot reach
  // the screen and the empty list below is the only answer it gets.
  empty->service()->cancelAll();
  quoteServer().releaseHeld();
  quoteServer().clearFaults();
  empty->hqDataServiceSucUpLeadPlatData(true, {}, "");
  // A success without rows has its own text, different from the failure text, but like a failure
  // it makes no table.
  EXPECT_EQ(empty->plateListView()->stateLabel()->text(), "暂无数据");
  EXPECT_FALSE(empty->plateListView()->activityView()->isAnimating());
  EXPECT_FALSE(empty->plateListView()->pageTable());
  navigation->popViewController(false);

  // Shown rows stay through a failed and an empty pull, and each pull ends.
  std::shared_ptr<PricePlateListViewController> shown;
  ASSERT_TRUE(openLoaded(shown));
  auto table = shown->plateListView()->pageTable();
  // A copy of the row pointers. Comparing it later proves that the very same records are still
  // shown, not just records with equal values.
  const auto rows = shown->plateListView()->dataList();
  auto refresh = UIScrollViewPullLoad::interceptor(table)->upView();
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());
  // The drag starts a pull-down whose reply is held, so the refresh view stays at 5 until the
  // hand-fed answer brings it back to 0.
  table->simulateDrag({0, 200});
  ASSERT_EQ(refresh->state(), 5);
  shown->service()->cancelAll();
  shown->hqDataServiceSucUpLeadPlatData(false, {}, "超时");
  EXPECT_EQ(refresh->state(), 0);
  EXPECT_EQ(shown->plateListView()->dataList(), rows);
  // The error text given to the delegate method is written into the log line, between the dashes.
  EXPECT_TRUE(logged("---领涨版块-----超时------------"));
  table->simulateDrag({0, 200});
  ASSERT_EQ(refresh->state(), 5);
  shown->service()->cancelAll();
  shown->hqDataServiceSucUpLeadPlatData(true, {}, "");
  EXPECT_EQ(refresh->state(), 0);
  EXPECT_EQ(shown->plateListView()->dataList(), rows);
  EXPECT_EQ(table->numberOfRowsInSection(0), 20);
  // The replies to both drags were held; they are let go only after their requests were cancelled
  // and the checks are done.
  quoteServer().releaseHeld();
}

// Follows the taps from sector list to member list to stock detail, and checks at each step that
// the next screen got what was tapped: the same record object for the sector, the same code for
// the stock.
TEST_F(PlateListTest, ASectorOpensItsMembersAndAMemberItsDetail) {
  std::shared_ptr<PricePlateListViewController> screen;
  ASSERT_TRUE(openLoaded(screen));
  ASSERT_GE(screen->plateListView()->dataList().size(), 2u);
  // The second row is used on purpose, so a screen that opened the first sector for any tap would
  // fail.
  const auto chosen = screen->plateListView()->dataList()[1];
  ASSERT_TRUE(tapId("plates.row.1"));
  clock->advance(1);
  auto members = std::dynamic_pointer_cast<PricePlateStockListController>(navigation->topViewController());
  ASSERT_TRUE(members);
  EXPECT_EQ(members->data(), chosen);
  ASSERT_TRUE(settle());
  EXPECT_EQ(title(*members), chosen->BKName());
  const auto sent = requests("21100");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("bk_code"), chosen->BKCode());
  EXPECT_EQ(asked("21100"), std::vector<std::string>{"0 20@1"});
  auto view = members->plateStockListView();
  ASSERT_FALSE(view->dataList().empty());
  auto sort = sortButton("platstocks.sort");
  ASSERT_TRUE(sort);
  EXPECT_TRUE(sameImage(sort->imageForState(pf::Control::Normal), ImageHelper::localImage("arrow_down.png")));
  auto first = std::dynamic_pointer_cast<PriceUpLeadPlatCell>(
      view->pageTable()->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->stkName()->text(), view->dataList()[0]->stkName());
  snapshot("plate_members");

  // The sort flips the order; the refresh button keeps it.
  ASSERT_TRUE(tapId("platstocks.sort"));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(sameImage(sort->imageForState(pf::Control::Normal), ImageHelper::localImage("arrow_up.png")));
  members->doRefresh();
  ASSERT_TRUE(settle());
  EXPECT_EQ(asked("21100"), (std::vector<std::string>{"0 20@1", "1 20@1", "1 20@1"}));

  // Read only after the last reply, since each reply replaces the list and row 0 of the descending
  // order may have been another stock.
  const auto stock = view->dataList()[0];
  ASSERT_TRUE(tapId("platstocks.row.0"));
  clock->advance(1);
  auto detail = std::dynamic_pointer_cast<PriceDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->priceInfo()->stkCode(), stock->stkCode());
  navigation->popViewController(false);
}

// Content can run under a translucent bar, so each of the two screens has to move its list down
// itself.
TEST_F(PlateListTest, BothListsStartBelowATranslucentNavigationBar) {
  navigation->navigationBar()->setTranslucent(true);
  const auto bar = navigation->navigationBar();
  // The column head and the bar sit in different parent views, so both rectangles are converted to
  // window coordinates before the head's top is compared with the bar's bottom. Touching edges
  // pass.
  auto belowTheBar = [&](const PricePlateListView& list) {
    window->layoutIfNeeded();
    const auto& head = list.headView();
    return head->convertRect(head->bounds(), window.get()).minY() >=
           bar->convertRect(bar->bounds(), window.get()).maxY();
  };
  std::shared_ptr<PricePlateListViewController> screen;
  ASSERT_TRUE(openLoaded(screen));
  EXPECT_TRUE(belowTheBar(*screen->plateListView()));
  auto members = std::make_shared<PricePlateStockListController>();
  members->init(AppContextImpl::instance());
  // The sector record has to be set before the push, because the title and the first request are
  // made from it when the view loads.
  members->setData(screen->plateListView()->dataList()[0]);
  navigation->pushViewController(members, false);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(belowTheBar(*members->plateStockListView()));
  navigation->popViewController(false);
}

// Keeps the records passed to doJump in call order, so a test can check both how many jumps came
// and which object each one carried.
class JumpRecorder : public PriceLedPlateViewDelegate {
 public:
  void doJump(const std::shared_ptr<HQNormalBean>& record) override { jumped.push_back(record); }
  std::vector<std::shared_ptr<HQNormalBean>> jumped;
};

TEST_F(PlateListTest, LeadingSectorGridShowsStatesItemsAndJumps) {
  auto recorder = std::make_shared<JumpRecorder>();
  auto grid = PriceLedPlateView::initWithFrame({0, 0, 320, 240}, recorder);
  container->view()->addSubview(grid);
  EXPECT_EQ(grid->stateLabel()->text(), "   数据加载中...");
  EXPECT_TRUE(grid->activityView()->isAnimating());
  // With an empty list the flag decides the text: false means the request failed, true means there
  // is nothing to show. Neither makes a grid table; that comes with the first list that has items.
  grid->updateItems({}, false);
  EXPECT_EQ(grid->stateLabel()->text(), "数据请求失败");
  // The spinner is taken out of the view tree once an answer is in, not just stopped.
  EXPECT_FALSE(grid->activityView()->superview());
  grid->updateItems({}, true);
  EXPECT_EQ(grid->stateLabel()->text(), "暂无数据");
  EXPECT_FALSE(grid->gridTable());

  struct Case {
    float upLift, leaderUpLift;
    const char* change;
    pf::Color colour;
    const char* leader;
  } cases[] = {
      {0.0123f, 0.1f, "+1.23%", PriceCellStyle::color("#FF0000"), "澄川银行 +10.00%"},
      {-0.02f, -0.005f, "-2.00%", PriceCellStyle::color("#2AA459"), "澄川银行 -0.50%"},
      {0, 0, "0.00%", pf::Color::darkGray(), "澄川银行 0.00%"},
  };
  std::vector<std::shared_ptr<HQNormalBean>> records;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leader);
    auto record = sector("BK0475", "银行", c.upLift, "澄川银行", 10, c.leaderUpLift);
    records.push_back(record);
    PriceSzShGridViewCell item({0, 0, 105.4f, 99});
    // Needs just an item and a record, so no grid has to be laid out. An unchanged sector is dark
    // grey here, while the list row shows it in black. The leader's lift is a fraction too: -0.005
    // reads -0.50%.
    PriceLedPlateView::fillItem(item, *record);
    EXPECT_EQ(item.name()->text(), "银行");
    EXPECT_EQ(item.name()->textColor(), PriceCellStyle::color("#6E6E6E"));
    EXPECT_EQ(item.code()->text(), c.change);
    EXPECT_EQ(item.code()->textColor(), c.colour);
    EXPECT_EQ(item.percent()->text(), c.leader);
    EXPECT_EQ(item.contentView()->backgroundColor(), pf::Color::white());
  }
  // The first three records share one code and name; this one differs, and the tap on item 3 below
  // must return exactly this object.
  records.push_back(sector("BK0477", "酿酒行业", 0.031f, "澄川酒业", 88, 0.0999f));
  grid->updateItems(records, true);
  ASSERT_TRUE(grid->gridTable());
  EXPECT_EQ(grid->gridTable()->numberOfItemsInSection(0), 4);
  snapshot("leading_sectors_grid");
  ASSERT_TRUE(tapId("ledplate.item.3"));
  ASSERT_EQ(recorder->jumped.size(), 1u);
  EXPECT_EQ(recorder->jumped[0], records[3]);
  // Later lists reload the same grid.
  auto shownGrid = grid->gridTable();
  grid->updateItems({records[0]}, true);
  EXPECT_EQ(grid->gridTable(), shownGrid);
  EXPECT_EQ(grid->gridTable()->numberOfItemsInSection(0), 1);
}

}  // namespace price_plate_list_view_controller_test
