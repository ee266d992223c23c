/*
 * Runs the bond page inside the fixture's container against the demo quote server and compares
 * three views of the same data: the rows a section holds, the group stored in the cache and the
 * requests the server recorded. Tests that look at the page before its replies hold the server
 * first; the others settle before they read. Replies are also fed to the page by hand, to tie each
 * handler to its section, and one test fills a cell directly, with no page at all.
 */
#include "quotes/screens/PriceBondCtl.h"

#include <algorithm>

#include "quotes/screens/PriceBondCell.h"
#include "quotes/screens/PriceDetailViewController.h"
#include "quotes/screens/PriceListsTestKit.h"
#include "quotes/screens/PriceStockListViewController.h"

namespace price_bond_ctl_test {

using pricelists::PriceListsFixture;
using pricelists::quote;
using Beans = PriceCach::Beans;

// Lists are compared by code, in order, because the beans are shared pointers and a cached bean
// need not be the same object as the one on the page. An empty list gives an empty vector.
std::vector<std::string> codes(const Beans& beans) {
  std::vector<std::string> out;
  for (const auto& b : beans) out.push_back(b->stkCode());
  return out;
}

class BondTest : public PriceListsFixture {
 protected:
  std::shared_ptr<PriceBondCtl> show() {
    auto page = std::make_shared<PriceBondCtl>();
    container->show(page);
    return page;
  }
  // Returned by value, so a list taken before a reply keeps its own pointers when the section is
  // replaced.
  Beans rows(PriceBondCtl& page, int section) { return page.bondView()->getSectionDataArray(section).datas; }
  // The cache is read only after its queue is idle; otherwise a write started by a reply just
  // handled could be missed. The 2 is the page's kCacheSelectType and the group is the section.
  Beans cached(int group) {
    PriceCach::instance()->queue()->waitIdle();
    return PriceCach::instance()->queryHQ(2, group);
  }
  // May return null, so callers assert the cell before they read its label.
  std::shared_ptr<pf::TableViewCell> cell(PriceBondCtl& page, int section, int row) {
    // Asked of the data source: the last groups lie below the page's end.
    window->layoutIfNeeded();
    return page.bondView()->cellForRowAtIndexPath(*page.bondView()->touchTableView(),
                                                  pf::IndexPath::forRow(row, section));
  }
  // The bond requests as "type order rows@page", sorted (they travel on
  // connections of their own and arrive in any order).
  std::vector<std::string> asked() {
    // Covers what the server recorded since its last clearRequests. Treasury's request, for
    // instance, reads "21 0 5@1": type 21, order 0, five rows of page 1.
    std::vector<std::string> out;
    for (const auto& r : requests("30003")) {
      EXPECT_EQ(r.param("sort"), "1");
      out.push_back(r.param("type") + " " + r.param("order") + " " + r.param("rowOfPage") + "@" + r.param("curPage"));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

// In text order to match the sorted result of asked(), which is not the section order: type 23
// belongs to section 0 but stands third here.
const std::vector<std::string> kFourGroups = {"21 0 5@1", "22 0 5@1", "23 0 5@1", "24 0 5@1"};

TEST_F(BondTest, AFirstStartShowsFourEmptyGroupsThenEachReplyFillsItsSectionAndCache) {
  // Set before the page is shown, since appearing already sends the requests and a quick reply
  // would fill the groups before the empty rows are checked.
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());
  auto page = show();
  EXPECT_EQ(container->navigationItem()->title(), "债券");
  const std::vector<std::string> titles = {"可转债", "国债", "企债", "回购"};
  EXPECT_EQ(page->bondView()->sectiontitleList(), titles);
  for (int section = 0; section < 4; ++section) {
    auto empty = cell(*page, section, 0);
    ASSERT_TRUE(empty) << section;
    EXPECT_EQ(empty->textLabel()->text(), "暂无数据") << section;
  }
  snapshot("bonds_first_start");
  // All four requests have to be waiting before the release, and the fault is lifted first so that
  // a later request is not held in its turn.
  ASSERT_TRUE(quoteServer().waitForRequests(4, 10));
  quoteServer().clearFaults();
  quoteServer().releaseHeld();
  ASSERT_TRUE(settle());
  EXPECT_EQ(asked(), kFourGroups);
  for (int section = 0; section < 4; ++section) {
    SCOPED_TRACE(section);
    // Five at most: the demo market has fewer bonds of some kinds.
    EXPECT_FALSE(rows(*page, section).empty());
    EXPECT_LE(rows(*page, section).size(), 5u);
    EXPECT_EQ(codes(cached(section)), codes(rows(*page, section)));
  }
  // The repurchase group names its rate column under its bar.
  EXPECT_EQ(page->bondView()->heightForHeaderInSection(*page->bondView()->touchTableView(), 3), 70);
  EXPECT_EQ(page->bondView()->heightForHeaderInSection(*page->bondView()->touchTableView(), 2), 35);
  snapshot("bonds");
  // The repurchase group is the last one, so the page is scrolled and laid out before its header
  // is searched for in the window.
  page->bondView()->touchTableView()->setContentOffset({0, 900});
  window->layoutIfNeeded();
  EXPECT_TRUE(pf::ScriptedSession::findIdentifier(window, "price.sort.3.104"));
  snapshot("bonds_repo");
}

TEST_F(BondTest, EachTypeGoesToItsSectionAndCacheAndAFailureKeepsBoth) {
  auto page = show();
  ASSERT_TRUE(settle());
  // From here the replies come by hand; one still travelling could overwrite the rows under test.
  page->service()->cancelAll();
  struct Case {
    void (PriceBondCtl::*reply)(bool, const _HQDataService_delegate::StockInfos&, const std::string&);
    int section;
  } cases[] = {
      {&PriceBondCtl::hqDataServiceSucBondListData_23, 0},
      {&PriceBondCtl::hqDataServiceSucBondListData_21, 1},
      {&PriceBondCtl::hqDataServiceSucBondListData_22, 2},
      {&PriceBondCtl::hqDataServiceSucBondListData_24, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    // Each section gets a code of its own, 110000 for section 0 up to 110003 for section 3, so a
    // reply that lands in the wrong group shows up as a wrong code.
    const std::string code = "11000" + std::to_string(c.section);
    ((*page).*c.reply)(true, {quote(code, "债" + code, 101, 0.5f, 0.5f, "14")}, "");
    EXPECT_EQ(codes(rows(*page, c.section)), std::vector<std::string>{code});
    EXPECT_EQ(codes(cached(c.section)), std::vector<std::string>{code});
    // A failure leaves the group and its cache.
    ((*page).*c.reply)(false, {}, "超时");
    EXPECT_EQ(codes(rows(*page, c.section)), std::vector<std::string>{code});
    EXPECT_EQ(codes(cached(c.section)), std::vector<std::string>{code});
  }
  // A group whose reply holds no rows shows "暂无数据"; its cache stays.
  page->hqDataServiceSucBondListData_22(true, {}, "");
  auto empty = cell(*page, 2, 0);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->textLabel()->text(), "暂无数据");
  // 110002 is what the loop above stored for section 2; the empty reply cleared the rows but did
  // not replace it.
  EXPECT_EQ(codes(cached(2)), std::vector<std::string>{"110002"});

  // The cache shows at once on the next start, every group.
  auto again = std::make_shared<PriceBondCtl>();
  // With the server held, the rows read below can only have come from the cache.
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());
  container->show(again);
  EXPECT_EQ(codes(rows(*again, 0)), std::vector<std::string>{"110000"});
  EXPECT_EQ(codes(rows(*again, 2)), std::vector<std::string>{"110002"});
  EXPECT_EQ(codes(rows(*again, 3)), std::vector<std::string>{"110003"});
  // Cancelled before the release, so the held replies do not reach this page while the test ends.
  again->service()->cancelAll();
  quoteServer().releaseHeld();
}

// For table type 3 the number comes from the price and only the sign and colour from the change:
// 3.65 shows as 0.010, which is 3.65 / 365 to three decimals, whether the change is 0.8 or -0.8.
// The other types show the change itself with two decimals, so 1.234 becomes "+1.23%". A zero
// change has no sign and is black.
TEST_F(BondTest, RepoRowsShowTheDailyRateSignedByTheChange) {
  struct Case {
    int tableType;
    float price, changePer;
    const char* shown;
    pf::Color colour;
  } cases[] = {
      {3, 3.65f, 0.8f, "+0.010%", PriceCellStyle::color("#FF0000")},
      {3, 3.65f, -0.8f, "-0.010%", PriceCellStyle::color("#2AA459")},
      {3, 3.65f, 0, "0.010%", pf::Color::black()},
      {0, 123.4f, 1.234f, "+1.23%", PriceCellStyle::color("#FF0000")},
      {1, 99.5f, -0.5f, "-0.50%", PriceCellStyle::color("#2AA459")},
      {2, 99.5f, 0, "0.00%", pf::Color::black()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    PriceBondCell cell(pf::TableViewCell::Style::Default, "NORMALCELL");
    cell.setFrame({0, 0, 320, 60});
    cell.drawAllStockCell();
    cell.setDataToAllStockCell(*quote("204001", "GC001", c.price, 0, c.changePer, "14"), c.tableType);
    EXPECT_EQ(cell.changePer()->text(), c.shown);
    EXPECT_EQ(cell.changePer()->textColor(), c.colour);
  }
}

TEST_F(BondTest, PullDownAndContainerRefreshAskTheFourGroupsAgain) {
  auto page = show();
  ASSERT_TRUE(settle());
  // Without this the requests of the first appearance would count too, and asked() would return
  // eight entries instead of four.
  quoteServer().clearRequests();
  page->bondView()->scrollViewLoadWithState(*page->bondView()->touchTableView(), 1);
  ASSERT_TRUE(settle());
  EXPECT_EQ(asked(), kFourGroups);
  quoteServer().clearRequests();
  page->doRefreshCurrCtlData();
  ASSERT_TRUE(settle());
  EXPECT_EQ(asked(), kFourGroups);
}

TEST_F(BondTest, MoreOpensTheBondListOfTheGroupAndARowItsDetail) {
  auto page = show();
  ASSERT_TRUE(settle());
  ASSERT_FALSE(rows(*page, 0).empty());
  // Holding the bean keeps it comparable even if a reply replaces the section's list meanwhile.
  const auto first = rows(*page, 0)[0];
  ASSERT_TRUE(tapId("bond.row.0.0"));
  clock->advance(1);
  auto detail = std::dynamic_pointer_cast<PriceDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->priceInfo()->stkCode(), first->stkCode());
  navigation->popViewController(false);
  // Back in front, the page asks again: its replies reload the table, so
  // they come before the tap.
  ASSERT_TRUE(settle());

  // Brings the treasury group's header into view, so that its button can be tapped.
  page->bondView()->touchTableView()->setContentOffset({0, 300});
  ASSERT_TRUE(tapId("price.group.more.1"));
  clock->advance(1);
  auto list = std::dynamic_pointer_cast<PriceStockListViewController>(navigation->topViewController());
  ASSERT_TRUE(list);
  // The list opens with the page's kBondModule and, as table type, the section whose button was
  // tapped.
  EXPECT_EQ(list->moduleType(), 2);
  EXPECT_EQ(list->tableType(), 1);
  ASSERT_TRUE(settle());
  // The cast gives null for any other cell class, so this also checks that the full list draws its
  // bonds with the bond cell.
  auto row = std::dynamic_pointer_cast<PriceBondCell>(
      list->stockListView()->table()->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->stkName()->text(), list->stockListView()->dataList()[0]->stkName());
  snapshot("bond_list_treasury");
}

}  // namespace price_bond_ctl_test
