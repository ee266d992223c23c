#include "quotes/screens/PriceTradeState.h"

#include "quotes/screens/PriceExpondsCell.h"
#include "quotes/screens/PriceExpondsViewController.h"
#include "quotes/screens/PriceListsTestKit.h"
#include "quotes/screens/PriceStockListViewController.h"
#include "quotes/screens/PriceSzShCell.h"
#include "quotes/screens/PriceSzShCtl.h"

namespace price_trade_state_test {

using pricelists::PriceListsFixture;

// One index's quote line as the server sends it, and what the quote lists
// show of it. Before its first trade a quote carries the previous close as
// its price and zeros for the day: no change, not a change of 0.00. A flat
// stock that has traded has a real 0.00.
struct Case {
  const char* what;
  float change, changePer, huanshou;
  float startPri, totalCount;  // the day's figures
  const char* box;             // 沪深's index box: change (rate)
  const char* rate;            // 沪深's blocks, 指数 and a ranked list
  const char* turnover;        // 沪深's 换手率 block
};
const Case kCases[] = {
    {"before the first trade", 0, 0, 0, 0, 0, "--", "--", "--"},
    {"traded, flat", 0, 0, 0.0012f, 3247.45f, 1.2e6f, "0.00(0.00%)", "0.00%", "0.12%"},
    {"traded, up", 12.3f, 0.38f, 0.0105f, 3240, 1.2e6f, "+12.30(+0.38%)", "+0.38%", "1.05%"},
    {"traded, down", -8, -0.25f, 0.02f, 3250, 1.2e6f, "-8.00(-0.25%)", "-0.25%", "2.00%"},
    // A quote away from its previous close has traded, day figures or not.
    {"a change without the day's figures", 1.5f, 0.05f, 0.001f, 0, 0, "+1.50(+0.05%)", "+0.05%", "0.10%"},
    {"a change rate alone", 0, -0.05f, 0.001f, 0, 0, "0.00(-0.05%)", "-0.05%", "0.10%"},
};

std::shared_ptr<_HQ_stock_info> quoteOf(const Case& c) {
  auto q = pricelists::quote("000001", "上证指数", 3247.45f, c.change, c.changePer, "7");
  q->setLastEndPri(3247.45f - c.change);
  q->setHuanshou(c.huanshou);
  q->setStartPri(c.startPri);
  q->setHighPri(c.startPri);
  q->setLowPri(c.startPri);
  q->setTotalCount(c.totalCount);
  q->setTotalPri(c.totalCount * 10);
  return q;
}

class NotTradedYetTest : public PriceListsFixture {
 protected:
  // The change-rate (or turnover) label of a list's first row, as the table
  // shows it; "--" takes no colour of a rise or a fall.
  template <class Cell>
  static std::string firstRow(PriceTableBaseView& view, int section) {
    auto cell = std::dynamic_pointer_cast<Cell>(
        view.cellForRowAtIndexPath(*view.touchTableView(), pf::IndexPath::forRow(0, section)));
    if (!cell) return "no row";
    if (cell->changePer()->text() == "--") {
      EXPECT_EQ(cell->changePer()->textColor(), pf::Color::black());
    }
    return cell->changePer()->text();
  }
  static std::string box(PriceSzShCtl& page) {
    const auto& items = page.szShView()->SzShGridView()->dataList();
    if (items.empty()) return "no box";
    PriceSzShGridViewCell cell({0, 0, 100, 80});
    PriceSzShGridView::fillItem(cell, *items[0], 0);
    EXPECT_EQ(cell.code()->text(), "3247.45");
    return cell.percent()->text();
  }
};

// 沪深's index boxes and blocks decide on the reply, and keep what they
// decided in the quote list cache: a cached row carries none of the day's
// figures, so a flat stock that has traded must still read 0.00% from it.
TEST_F(NotTradedYetTest, SzShBoxesBlocksAndTheirCache) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    auto page = std::make_shared<PriceSzShCtl>();
    container->show(page);
    ASSERT_TRUE(settle());
    page->hqDataServiceSucStksInfoData(true, {quoteOf(c)}, "");
    page->hqDataServiceSucUpStockListData(true, {quoteOf(c)}, "");
    page->hqDataServiceSucStkSortDataHS(true, {quoteOf(c)}, "");
    EXPECT_EQ(box(*page), c.box);
    EXPECT_EQ(firstRow<PriceSzShCell>(*page->szShView(), 1), c.rate);
    EXPECT_EQ(firstRow<PriceSzShCell>(*page->szShView(), 3), c.turnover);

    // The next launch's page, before any reply: from the cache.
    PriceCach::instance()->queue()->waitIdle();
    quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());
    auto next = std::make_shared<PriceSzShCtl>();
    container->show(next);
    EXPECT_EQ(box(*next), c.box);
    EXPECT_EQ(firstRow<PriceSzShCell>(*next->szShView(), 1), c.rate);
    EXPECT_EQ(firstRow<PriceSzShCell>(*next->szShView(), 3), c.turnover);
    next->service()->cancelAll();
    quoteServer().clearFaults();
    quoteServer().releaseHeld();
  }
}

TEST_F(NotTradedYetTest, IndexPageAndRankedList) {
  auto indexes = std::make_shared<PriceExpondsViewController>();
  container->show(indexes);
  ASSERT_TRUE(settle());
  auto gainers = std::make_shared<PriceStockListViewController>();
  gainers->init(AppContextImpl::instance(), 1, 0);
  navigation->pushViewController(gainers, false);
  ASSERT_TRUE(settle());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    indexes->hqDataServiceSucAll_personDetailAllInfoData(true, {quoteOf(c)}, "");
    EXPECT_EQ(firstRow<PriceExpondsCell>(*indexes->priceExpondsView(), 0), c.rate);
    gainers->hqDataServiceSucUpStockListData(true, {quoteOf(c)}, "");
    auto list = gainers->stockListView();
    auto row = std::dynamic_pointer_cast<PriceSzShCell>(
        list->cellForRowAtIndexPath(*list->table(), pf::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->changePer()->text(), c.rate);
  }
}

}  // namespace price_trade_state_test
