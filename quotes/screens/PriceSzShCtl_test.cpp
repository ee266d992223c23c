#include "quotes/screens/PriceSzShCtl.h"

#include "quotes/data/HQListBeans.h"
#include "quotes/screens/PriceDetailViewController.h"
#include "quotes/screens/PriceListsTestKit.h"
#include "quotes/screens/PricePlateListViewController.h"
#include "quotes/screens/PricePlateStockListController.h"
#include "quotes/screens/PriceStockListViewController.h"
#include "widgets/PullRefreshView.h"
#include "widgets/UIScrollViewPullLoad.h"

namespace price_sz_sh_ctl_test {

using pricelists::PriceListsFixture;
using pricelists::quote;
using Beans = PriceCach::Beans;

std::vector<std::string> codes(const Beans& beans) {
  std::vector<std::string> out;
  for (const auto& b : beans) out.push_back(b->stkCode());
  return out;
}

class SzShTest : public PriceListsFixture {
 protected:
  std::shared_ptr<PriceSzShCtl> show() {
    auto page = std::make_shared<PriceSzShCtl>();
    container->show(page);
    return page;
  }
  Beans rows(PriceSzShCtl& page, int section) { return page.szShView()->getSectionDataArray(section).datas; }
  // A pull-down whose replies cannot come before the content has glided
  // back: the drag advances the clock, which runs any reply already posted,
  // and a pull that ends while the content still hangs below the top is
  // armed again (state 3) by the scroll back. The caller releases the
  // server.
  void pullWhileTheServerWaits(pf::ScrollView& table) {
    quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());
    table.simulateDrag({0, 200});
  }
  Beans cached(int group) {
    PriceCach::instance()->queue()->waitIdle();
    return PriceCach::instance()->queryHQ(0, group);
  }
  // The requests of one refresh, by what they ask.
  std::vector<std::string> described() {
    std::vector<std::string> out;
    for (const auto& r : requests()) {
      const std::string f = r.param("funcno");
      if (f == "20000") {
        out.push_back("20000 " + r.param("stock_list"));
      } else if (f == "21000") {
        out.push_back("21000 sort=" + r.param("sort") + " order=" + r.param("order") + " rows=" + r.param("rowOfPage") +
                      " page=" + r.param("curPage") + " type=" + r.param("type"));
      } else if (f == "30004") {
        out.push_back("30004 sort=" + r.param("sort") + " order=" + r.param("order") + " rows=" + r.param("rowOfPage") +
                      " page=" + r.param("curPage"));
      } else {
        out.push_back(f);
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

const std::vector<std::string> kOneRefresh = {
    "20000 SH:000001|SZ:399001|SZ:399006",
    "21000 sort=1 order=0 rows=5 page=1 type=0:2:9:18",
    "21000 sort=1 order=1 rows=5 page=1 type=0:2:9:18",
    "21000 sort=8 order=0 rows=5 page=1 type=0:1:2:9:10:18",
    "30004 sort=1 order=0 rows=6 page=1",
};

TEST_F(SzShTest, ShowsTheCacheAtOnceThenFreshListsThatGoToTheCache) {
  auto cache = PriceCach::instance();
  cache->cachHQ(
      {quote("000001", "上证指数", 3012.5f, 12.3f, 0.41f, "7"),
       quote("399001", "深证成指", 9876.1f, -20, -0.2f, "7", "SZ"), quote("399006", "创业板指", 1900, 0, 0, "7", "SZ")},
      0, 0);
  cache->cachHQ({quote("600001", "缓存涨", 11, 1, 10)}, 0, 1);
  cache->cachHQ({quote("600002", "缓存跌", 9, -1, -10)}, 0, 2);
  cache->cachHQ({quote("600003", "缓存换", 10, 0, 0)}, 0, 3);
  cache->queue()->waitIdle();
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());

  auto page = show();
  EXPECT_EQ(container->navigationItem()->title(), "沪深");
  EXPECT_EQ(codes(page->szShView()->SzShGridView()->dataList()),
            (std::vector<std::string>{"000001", "399001", "399006"}));
  EXPECT_EQ(codes(rows(*page, 1)), std::vector<std::string>{"600001"});
  EXPECT_EQ(codes(rows(*page, 3)), std::vector<std::string>{"600003"});
  snapshot("szsh_from_cache");

  quoteServer().clearFaults();
  quoteServer().releaseHeld();
  ASSERT_TRUE(
      waitFor([&] { return rows(*page, 3).size() == 5 && rows(*page, 1).size() == 5 && rows(*page, 2).size() == 5; }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(described(), kOneRefresh);
  for (int group : {1, 2, 3}) EXPECT_EQ(codes(cached(group)), codes(rows(*page, group))) << group;
  EXPECT_EQ(cached(0).size(), 3u);
  EXPECT_NE(page->szShView()->SzShGridView()->dataList()[0]->curPri(), 3012.5f);
  // The gainers rise, the losers fall.
  EXPECT_GT(rows(*page, 1)[0]->changePer(), 0);
  EXPECT_LT(rows(*page, 2)[0]->changePer(), 0);
  snapshot("szsh_live");
}

TEST_F(SzShTest, RefreshesEveryTwentySecondsOnlyWhileShown) {
  auto page = show();
  ASSERT_TRUE(settle());
  EXPECT_EQ(described(), kOneRefresh);
  for (int round = 0; round < 2; ++round) {
    quoteServer().clearRequests();
    clock->advance(19.9);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(requests().empty());
    clock->advance(0.1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(described(), kOneRefresh) << round;
  }
  // Another page in front: the timer stops; back again, it runs anew.
  auto other = std::make_shared<pf::ViewController>();
  container->show(other);
  EXPECT_FALSE(page->priceSzShTimer());
  quoteServer().clearRequests();
  clock->advance(60);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(requests().empty());
  container->navigationItem()->setTitle("指数");
  container->show(page);
  EXPECT_EQ(container->navigationItem()->title(), "沪深");
  ASSERT_TRUE(settle());
  EXPECT_EQ(described(), kOneRefresh);
}

TEST_F(SzShTest, PullDownAsksTheIndexesOnceAndEndsAtTheFirstRanking) {
  auto page = show();
  ASSERT_TRUE(settle());
  quoteServer().clearRequests();
  auto table = page->szShView()->touchTableView();
  auto refresh = UIScrollViewPullLoad::interceptor(table)->upView();
  pullWhileTheServerWaits(*table);
  EXPECT_EQ(refresh->state(), 5);
  quoteServer().clearFaults();
  quoteServer().releaseHeld();
  ASSERT_TRUE(settle());
  // The second index request was dropped while the first ran.
  EXPECT_EQ(described(), kOneRefresh);
  clock->advance(1);
  EXPECT_EQ(refresh->state(), 0);

  // Any ranked list ends it, the losers' as well.
  pullWhileTheServerWaits(*table);
  EXPECT_EQ(refresh->state(), 5);
  page->service()->cancelAll();
  quoteServer().clearFaults();
  quoteServer().releaseHeld();
  page->hqDataServiceSucDownStockListData(true, {quote("600009", "某股", 9, -1, -10)}, "");
  clock->advance(1);
  EXPECT_EQ(refresh->state(), 0);
  EXPECT_EQ(codes(rows(*page, 2)), std::vector<std::string>{"600009"});
}

TEST_F(SzShTest, FailuresKeepRowsGridAndCache) {
  auto page = show();
  ASSERT_TRUE(settle());
  const Beans gainers = rows(*page, 1), losers = rows(*page, 2), turnover = rows(*page, 3);
  const auto grid = page->szShView()->SzShGridView()->dataList();
  const auto cachedGainers = codes(cached(1));
  ASSERT_EQ(gainers.size(), 5u);

  auto table = page->szShView()->touchTableView();
  auto refresh = UIScrollViewPullLoad::interceptor(table)->upView();
  pullWhileTheServerWaits(*table);
  ASSERT_EQ(refresh->state(), 5);
  // The pull's requests, sent again to a failing server.
  page->service()->cancelAll();
  quoteServer().clearFaults();
  quoteServer().releaseHeld();
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::serverError());
  page->pullDownRefreshIsDESCOrder(true);
  ASSERT_TRUE(
      waitFor([&] { return logged("领涨股数据失败:") && logged("领跌股数据失败:") && logged("换手率数据失败:"); }));
  ASSERT_TRUE(settle());
  clock->advance(1);
  // The gainers' failure ended the pull.
  EXPECT_EQ(refresh->state(), 0);
  EXPECT_EQ(rows(*page, 1), gainers);
  EXPECT_EQ(rows(*page, 2), losers);
  EXPECT_EQ(rows(*page, 3), turnover);
  EXPECT_EQ(page->szShView()->SzShGridView()->dataList(), grid);
  EXPECT_EQ(codes(cached(1)), cachedGainers);
  EXPECT_EQ(page->szShView()->SzShGridView()->gridTable()->numberOfItemsInSection(0), 3);
  // The rows stay, and the page says they are not fresh.
  EXPECT_TRUE(page->szShView()->refreshFailing());
}

// A ranking reply that lists a stock twice: each security shows once, at
// its first place, and the cache keeps the same rows. The same code on
// another market is another security.
TEST_F(SzShTest, ARankingThatRepeatsAStockShowsItOnce) {
  auto page = show();
  ASSERT_TRUE(settle());
  page->hqDataServiceSucUpStockListData(
      true,
      {quote("600000", "浦发", 10, 1, 9.9f), quote("000001", "平安", 10, 0.5f, 5, "9", "SZ"),
       quote("600000", "浦发", 10, 0.4f, 4), quote("600000", "另一", 10, 0.3f, 3, "9", "SZ"),
       quote("000001", "平安", 10, 0.2f, 2, "9", "SZ")},
      "");
  const std::vector<std::string> once = {"600000", "000001", "600000"};
  EXPECT_EQ(codes(rows(*page, 1)), once);
  EXPECT_EQ(rows(*page, 1)[2]->stkName(), "另一");
  EXPECT_EQ(rows(*page, 1)[0]->changePer(), 9.9f);
  EXPECT_EQ(codes(cached(1)), once);
}

TEST_F(SzShTest, LoadingAndFailedStates) {
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());
  auto page = show();
  auto grid = page->szShView()->SzShGridView();
  EXPECT_EQ(grid->stateLabel()->text(), "   数据加载中...");
  EXPECT_TRUE(grid->indicator()->isAnimating());
  snapshot("szsh_loading");
  ASSERT_TRUE(quoteServer().waitForRequests(4, 10));
  page->service()->cancelAll();
  quoteServer().clearFaults();
  quoteServer().releaseHeld();
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::serverError());
  page->doRefreshCurrCtlData();
  ASSERT_TRUE(settle());
  EXPECT_EQ(grid->stateLabel()->text(), "数据请求失败");
  EXPECT_FALSE(grid->indicator()->superview());
  EXPECT_FALSE(grid->gridTable());
  auto empty = page->szShView()->touchTableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 1));
  ASSERT_TRUE(empty);
  // Each section that failed says so, under the page's notice.
  EXPECT_TRUE(page->szShView()->refreshFailing());
  // (Asked of the page: under the notice the last section may lie below
  // the visible rows.)
  for (int section = 1; section <= 3; ++section) {
    auto placeholder =
        page->szShView()->cellForRowAtIndexPath(*page->szShView()->touchTableView(), pf::IndexPath::forRow(0, section));
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->textLabel()->text(), "数据请求失败") << section;
  }
  snapshot("szsh_failed");
  // A successful reply without indexes: the notice goes.
  page->hqDataServiceSucStksInfoData(true, {}, "");
  EXPECT_EQ(grid->stateLabel()->text(), "暂无数据");
  EXPECT_FALSE(page->szShView()->refreshFailing());
  // A ranking that came back empty has no data; it did not fail.
  page->hqDataServiceSucUpStockListData(true, {}, "");
  auto none = page->szShView()->touchTableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 1));
  EXPECT_EQ(none->textLabel()->text(), "暂无数据");
}

TEST_F(SzShTest, GridItemsShowNameLevelAndChangeOnTheirColour) {
  struct Case {
    int row;
    const char* name;
    float change, changePer;
    const char* shownName;
    const char* percent;
    pf::Color background;
  } cases[] = {
      {0, "上证指数", 12.34f, 0.56f, "上证", "+12.34(+0.56%)", PriceCellStyle::color("#FF393F")},
      {1, "深证成指", -8, -0.72f, "深证", "-8.00(-0.72%)", PriceCellStyle::color("#00A93D")},
      {2, "创业板指", 0, 0, "创业板", "0.00(0.00%)", pf::Color::darkGray()},
      {2, "创业", 0.01f, 0, "创业", "+0.01(0.00%)", pf::Color::darkGray()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    PriceSzShGridViewCell cell({0, 0, 100, 80});
    PriceSzShGridView::fillItem(cell, *quote("000001", c.name, 3012.456f, c.change, c.changePer, "7"), c.row);
    EXPECT_EQ(cell.name()->text(), c.shownName);
    EXPECT_EQ(cell.percent()->text(), c.percent);
    EXPECT_EQ(cell.code()->text(), "3012.46");
    EXPECT_EQ(cell.contentView()->backgroundColor(), c.background);
  }
}

TEST_F(SzShTest, MoreOpensTheRankedListOfItsBlock) {
  auto page = show();
  ASSERT_TRUE(settle());
  page->szShView()->touchTableView()->setContentOffset({0, 600});
  ASSERT_TRUE(tapId("price.group.more.3"));
  clock->advance(1);
  auto list = std::dynamic_pointer_cast<PriceStockListViewController>(navigation->topViewController());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->tableType(), 3);
  EXPECT_EQ(list->moduleType(), 0);
  // The page left the screen: its timer stopped.
  EXPECT_FALSE(page->priceSzShTimer());
}

TEST_F(SzShTest, TheSectorOperationsOpenTheSectorListsThoughThePageHasNoSectorBlock) {
  auto page = show();
  ASSERT_TRUE(settle());
  // The leading sectors each index reply asks for are not shown: the table
  // keeps its four sections, and no group bar offers the sectors' "more".
  auto table = page->szShView()->touchTableView();
  EXPECT_EQ(table->numberOfSections(), 4);
  table->setContentOffset({0, table->contentSize().height - table->bounds().height()});
  window->layoutIfNeeded();
  EXPECT_FALSE(tapId("price.group.more.4"));

  // "more" of a sector block opens the sector ranking ...
  page->toMore(PriceSzShCtl::kSectorSection);
  clock->advance(1);
  ASSERT_TRUE(std::dynamic_pointer_cast<PricePlateListViewController>(navigation->topViewController()));
  EXPECT_FALSE(page->priceSzShTimer());
  navigation->popViewController(false);
  clock->advance(1);

  // ... and a sector the stocks of that sector.
  auto sector = std::make_shared<_HQ_UpLeadingPlat_info>();
  sector->setBKCode("BK0401");
  sector->setBKName("银行");
  page->doJump(sector);
  clock->advance(1);
  auto members = std::dynamic_pointer_cast<PricePlateStockListController>(navigation->topViewController());
  ASSERT_TRUE(members);
  EXPECT_EQ(members->data(), sector);
  navigation->popViewController(false);
  page->service()->cancelAll();
}

TEST_F(SzShTest, AGainerRowAndAGridItemOpenTheirStockDetail) {
  auto page = show();
  ASSERT_TRUE(settle());
  const auto gainer = rows(*page, 1)[0];
  ASSERT_TRUE(tapId("szsh.row.1.0"));
  clock->advance(1);
  auto detail = std::dynamic_pointer_cast<PriceDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->priceInfo()->stkCode(), gainer->stkCode());
  EXPECT_FALSE(page->priceSzShTimer());
  navigation->popViewController(false);
  EXPECT_TRUE(page->priceSzShTimer());

  ASSERT_TRUE(tapId("szsh.grid.2"));
  clock->advance(1);
  detail = std::dynamic_pointer_cast<PriceDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->priceInfo()->stkCode(), "399006");
  navigation->popViewController(false);
  page->service()->cancelAll();
}

// A person's tap takes a moment: a refresh whose replies land between the
// finger going down and coming up must not take away what it touched.
TEST_F(SzShTest, ATapHeldWhileTheTimedRefreshLandsReachesWhatWasTouched) {
  using Check = std::function<void(PriceSzShCtl&)>;
  auto openedDetailOf = [this](const std::string& code) {
    auto detail = std::dynamic_pointer_cast<PriceDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->priceInfo()->stkCode(), code);
  };
  struct Case {
    const char* identifier;
    float offset;
    Check tookEffect;
  } cases[] = {
      {"price.group.expand.1", 0,
       [&](PriceSzShCtl& page) {
         EXPECT_FALSE(page.szShView()->isExpanded(1));
         EXPECT_EQ(page.szShView()->touchTableView()->numberOfRowsInSection(1), 0);
       }},
      {"price.group.more.3", 600,
       [&](PriceSzShCtl&) {
         auto list = std::dynamic_pointer_cast<PriceStockListViewController>(navigation->topViewController());
         ASSERT_TRUE(list);
         EXPECT_EQ(list->tableType(), 3);
       }},
      // The row and the grid item open what they show once the finger is
      // lifted: the fresh lists.
      {"szsh.row.1.0", 0, [&](PriceSzShCtl& page) { openedDetailOf(rows(page, 1)[0]->stkCode()); }},
      {"szsh.grid.1", 0, [&](PriceSzShCtl&) { openedDetailOf("399001"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    auto page = std::make_shared<PriceSzShCtl>();
    container->show(page);
    ASSERT_TRUE(settle());
    // Lists the server never sends, so the refresh visibly replaces them.
    page->hqDataServiceSucStksInfoData(
        true,
        {quote("000001", "旧上证", 1, 1, 1, "7"), quote("399001", "旧深证", 1, 1, 1, "7"),
         quote("399006", "旧创业", 1, 1, 1, "7")},
        "");
    for (int group : {1, 2, 3}) {
      Beans old;
      for (int i = 0; i < 5; ++i) old.push_back(quote("90000" + std::to_string(i), "旧股", 1, 0, 0));
      page->szShView()->reloadBondDataList(old, group);
    }
    ASSERT_TRUE(settle());
    page->szShView()->touchTableView()->setContentOffset({0, c.offset});
    const auto finger = pf::testing::pressIdentifier(window, c.identifier);
    ASSERT_TRUE(finger);

    quoteServer().clearRequests();
    clock->advance(PriceSzShCtl::kRefreshSeconds);
    ASSERT_TRUE(settle());
    ASSERT_EQ(described(), kOneRefresh);
    ASSERT_NE(rows(*page, 1)[0]->stkCode(), "900000");
    ASSERT_NE(page->szShView()->SzShGridView()->dataList()[1]->stkName(), "旧深证");
    EXPECT_EQ(navigation->topViewController(), container);

    pf::TouchInjector(window).up(1, *finger);
    clock->advance(1);
    c.tookEffect(*page);
    // The touched row's highlight went with the finger, whichever cell
    // shows that row now.
    for (const auto& cell : page->szShView()->touchTableView()->visibleCells()) {
      EXPECT_EQ(cell->contentView()->backgroundColor(), pf::Color::white());
    }
    navigation->popToViewController(container, false);
    page->service()->cancelAll();
  }
}

}  // namespace price_sz_sh_ctl_test
