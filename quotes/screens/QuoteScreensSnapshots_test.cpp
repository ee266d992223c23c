// PNG snapshots of the quote list, the order book, the title bar and the
// stock grid cells for people to look at, filled from the demo quote
// server's replies on 127.0.0.1. They land in quote-screens-snapshots/
// beside the test program. The checks look for what a person would look
// for first.
#include <gtest/gtest.h>

#include <filesystem>

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "VXLib/NETWORK/HttpCache.h"
#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HostTable.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "quotes/data/_HQDataService_.h"
#include "quotes/screens/Cell.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceListTestSupport.h"
#include "quotes/screens/PriceStallView.h"
#include "quotes/screens/VXTitleView.h"
#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoMarket.h"
#include "tools/demo_server/QuoteServer.h"
#include "widgets/UIGridView.h"

namespace quote_screens_snapshots_test {

using StockInfos = _HQDataService_delegate::StockInfos;

// Monday 2026-03-16 14:05 China time: the afternoon session is running.
const double kMarketTime = *demo::DemoClock::parseChinaTime("2026-03-16 14:05:00");

std::string snapshotPath(const std::string& name) {
  // Creating a directory that exists is no error, so each write may call this. The path is made
  // absolute from the working directory of the run.
  std::filesystem::create_directories("quote-screens-snapshots");
  return (std::filesystem::current_path() / "quote-screens-snapshots" / name).string();
}

// The replies the snapshots are drawn from.
struct Replies : _HQDataService_delegate {
  StockInfos gainers, losers, turnover;
  std::vector<_HQ_trade_info> levels;
  std::vector<_HQ_trade_his> trades;
  // Goes up by one for a reply of any of the five kinds and is not set back. await() waits on this
  // total, so it can't tell which kind arrived.
  int count = 0;
  void hqDataServiceSucUpStockListData(bool, const StockInfos& data, const std::string&) override {
    gainers = data, ++count;
  }
  void hqDataServiceSucDownStockListData(bool, const StockInfos& data, const std::string&) override {
    losers = data, ++count;
  }
  void hqDataServiceSucStkSortDataHS(bool, const StockInfos& data, const std::string&) override {
    turnover = data, ++count;
  }
  void hqDataServiceSucTradeInfoData(bool, const std::vector<_HQ_trade_info>& data, const std::string&) override {
    levels = data, ++count;
  }
  void hqDataServiceSucTradeHisData(bool, const std::vector<_HQ_trade_his>& data, const std::string&) override {
    trades = data, ++count;
  }
};

// Copies at most n pointers; the beans themselves are shared. The bound is the smaller of n and
// the size, so asking for 5 of 3 gives 3 instead of reading past the end.
std::vector<std::shared_ptr<HQNormalBean>> beans(const StockInfos& infos, size_t n) {
  std::vector<std::shared_ptr<HQNormalBean>> out(infos.begin(), infos.begin() + std::min(n, infos.size()));
  return out;
}

// Runs the quote service against the demo server at a fixed time. A test sends requests, waits in
// await() until the replies are stored, then builds views in a window and writes them out as PNG.
class QuoteScreensSnapshots : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cache is emptied first, so that a reply kept from an earlier test can't answer a request
    // of this one.
    HttpCache::resetInstance();
    clock = pf::installManualClock(kMarketTime);
    // The server's clock and the program's clock both stand at kMarketTime, so the two sides agree
    // on the time of the trading day.
    environment = std::make_unique<demo::DemoEnvironment>(7, demo::DemoClock::fixed(kMarketTime));
    demo::QuoteServer::start(*environment);
    pf::HostTable::shared().load(environment->hostsValue());
  }
  void TearDown() override {
    // The order runs from the client to the server: the network service, its cache, the host
    // entries, and last the environment the quote server was started on.
    HttpServiceFactory::killInstance();
    HttpCache::resetInstance();
    pf::HostTable::shared().remove(demo::QuoteServer::kHost);
    pf::HostTable::shared().remove(demo::QuoteServer::kServletHost);
    environment.reset();
  }
  // `calls` is the running total since the test began, not the number of new replies. Replies are
  // taken in while the main run loop turns, for up to 30 seconds. A failed ASSERT returns from
  // this helper only; the test body goes on to its own checks.
  void await(int calls) {
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return replies->count >= calls; }, 30.0));
  }
  std::shared_ptr<pf::Window> window(pf::Size size) {
    auto w = std::make_shared<pf::Window>(pf::Rect{0, 0, size.width, size.height});
    w->setBackgroundColor(pf::Color::white());
    w->makeKeyAndVisible();
    return w;
  }
  void write(const std::shared_ptr<pf::View>& view, const std::string& name) {
    pf::ImagePtr image = view->snapshot();
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->writePng(snapshotPath(name))) << name;
  }

  std::shared_ptr<pf::ManualClock> clock;
  std::unique_ptr<demo::DemoEnvironment> environment;
  std::shared_ptr<Replies> replies = std::make_shared<Replies>();
  // Members are built in the order of their declaration, so `replies` must stay above `service`,
  // whose constructor takes it.
  std::shared_ptr<_HQDataService_> service = std::make_shared<_HQDataService_>(replies);
  pf::TouchInjector touches{nullptr};
};

TEST_F(QuoteScreensSnapshots, GroupedRankingList) {
  service->getPriceUpStockPlateByOrder(1, true, 20, 1);
  service->getPriceUpStockPlateByOrder_NO(1, false, 20, 1);
  service->getStocksSortByHuanShou(8, true, 20, 1, "0:2:9:18");
  // The three requests are sent together and their order of arrival doesn't matter: no vector is
  // read until all three are in.
  await(3);
  ASSERT_GE(replies->gainers.size(), 3u);
  ASSERT_GE(replies->turnover.size(), 3u);

  auto screen = window({320, 568});
  auto list =
      PriceTableBaseView::initWithFrame<price_test::SampleQuoteList>({0, 0, 320, 568}, {"涨幅榜", "跌幅榜", "换手率"});
  // Pairs a section with a table type. Section 2 takes the turnover type, and its changePer label
  // is expected in black below, not in a rise or fall colour.
  list->tableTypes = {{0, 0}, {1, 1}, {2, PriceSzShCell::kTurnoverTable}};
  screen->addSubview(list);
  list->refreshTableView(
      {{"0", beans(replies->gainers, 3)}, {"1", beans(replies->losers, 5)}, {"2", beans(replies->turnover, 3)}});
  // Lays the table out before its headers and cells are looked up and tapped.
  screen->layoutIfNeeded();
  auto& table = *list->touchTableView();

  // The losers collapsed by a tap on their group bar.
  touches.tap(table.headerViewForSection(1)->convertPoint({100, 17}, nullptr));
  screen->layoutIfNeeded();
  EXPECT_EQ(table.numberOfRowsInSection(1), 0);
  // A tap on the price column's title of the gainers: the arrow shows.
  auto sort = std::dynamic_pointer_cast<pf::Button>(table.headerViewForSection(0)->viewWithTag(102));
  ASSERT_TRUE(sort);
  touches.tap(sort->convertPoint({sort->bounds().width() / 2, 19}, nullptr));
  EXPECT_TRUE(sort->imageForState(pf::Control::Normal));
  EXPECT_EQ(list->orderway(), 1);

  // The top gainer's row, rising and in red.
  auto first = std::dynamic_pointer_cast<PriceSzShCell>(table.cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->stkName()->text(), replies->gainers[0]->stkName());
  EXPECT_EQ(first->changePer()->text().front(), '+');
  EXPECT_EQ(first->changePer()->textColor(), PriceCellStyle::color("#FF0000"));
  auto turnover = std::dynamic_pointer_cast<PriceSzShCell>(table.cellForRowAtIndexPath({2, 0}));
  ASSERT_TRUE(turnover);
  EXPECT_EQ(turnover->changePer()->textColor(), pf::Color::black());
  write(screen, "quote_list_grouped.png");
}

TEST_F(QuoteScreensSnapshots, OrderBookBothTabs) {
  auto market = environment->market();
  struct Stock {
    const char* market;
    const char* code;
    const char* file;
  };
  const Stock stocks[] = {{"SH", "600000", "a_share"}, {"SH", "510050", "fund"}};
  // The total of replies expected so far: 2 after the first stock, 4 after the second, since
  // Replies::count keeps growing.
  int calls = 0;
  for (const Stock& s : stocks) {
    const demo::DemoSecurity* security = market->find(s.market, s.code);
    ASSERT_TRUE(security) << s.code;
    auto bean = std::make_shared<_HQ_stock_info>();
    bean->setStkCode(s.code);
    bean->setStkName(security->name);
    bean->setMarket(s.market);
    bean->setType(std::to_string(security->type));
    // Holds the previous close, in spite of its name. The panel gets the same value when it is
    // made and again with the levels.
    const float lastPri = static_cast<float>(market->quote(*security).prevClose);

    service->getstockTradeInfoByCode(s.code, s.market);
    service->getStockTradeHisByCode(s.code, s.market, 0);
    calls += 2;
    await(calls);
    // A reply replaces its vector as a whole, so after the wait both hold the data of this stock
    // and nothing of the one before.
    ASSERT_FALSE(replies->levels.empty());
    ASSERT_FALSE(replies->trades.empty());

    auto host = window({135, 180});
    auto panel = PriceStallView::initWithFrame({0, 0, 135, 180}, {}, bean, lastPri);
    host->addSubview(panel);
    host->layoutIfNeeded();
    panel->loadTradeInfo(replies->levels[0], lastPri);
    write(host, std::string("order_book_") + s.file + ".png");
    // A first sell price other than 0 shows that the levels reached the panel, not just that a
    // picture was written.
    EXPECT_NE(panel->sellArray()[0], 0) << s.code;

    panel->selectTimeAndKline(1);
    panel->tableSeg()->setSelectedSegmentIndex(1);
    panel->fiveCountOfDealDetail(replies->trades, bean);
    write(host, std::string("trade_details_") + s.file + ".png");
    auto visible = panel->table()->indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    // The last visible row must be the newest index: with 20 trades, row 19. This holds when the
    // table has scrolled to its end, or when all rows fit.
    EXPECT_EQ(visible.back().row, static_cast<int>(replies->trades.size()) - 1);
  }
}

TEST_F(QuoteScreensSnapshots, TitleBar) {
  auto bar = window({320, 44});
  auto title = std::make_shared<VXTitleView>(pf::Rect{0, 0, 320, 44});
  bar->addSubview(title);
  write(bar, "title_view.png");
  EXPECT_EQ(title->titleView()->frame(), (pf::Rect{0, 0, 320, 44}));
  // Taken by position, so the right-hand view must stay the second subview. It is 60 wide and ends
  // at the bar's edge: 260 + 60 = 320.
  auto right = title->titleView()->subviews()[1];
  EXPECT_EQ(right->frame(), (pf::Rect{260, 0, 60, 44}));
  EXPECT_EQ(right->accessibilityIdentifier(), "title.right");
}

// Six gainers in a grid of three columns, as a screen would place them.
struct StockGrid : UIGridViewDelegate {
  StockInfos stocks;
  float gridViewWidthForColumnAt(UIGridView&, int) override { return 100; }
  float gridViewHeightForRowAt(UIGridView&, int) override { return 100; }
  int numberOfColumnsOfGridView(UIGridView&) override { return 3; }
  int numberOfCellsOfGridView(UIGridView&) override { return static_cast<int>(stocks.size()); }
  std::shared_ptr<UIGridViewCell> gridViewCellForRowAtAndColumnAt(UIGridView& grid, int row, int column) override {
    auto cell = std::dynamic_pointer_cast<Cell>(grid.dequeueReusableCell());
    // A cell is built only when the grid has none to reuse. The image, texts and colours below are
    // set on both paths, so a reused cell takes on the new stock.
    if (!cell) cell = std::make_shared<Cell>();
    // Row and column become one index, three to a row: row 1, column 1 is 1 * 3 + 1 = 4, the fifth
    // stock. The 3 must match numberOfColumnsOfGridView().
    const auto& stock = *stocks[static_cast<size_t>(row * 3 + column)];
    cell->thumbnail()->setImage(pf::Image::named("u37.png"));
    cell->name()->setText(stock.stkName());
    cell->code()->setText(stock.stkCode());
    cell->pride()->setText(StringHelper::formatFloat(stock.curPri()));
    // The price is coloured by the change percentage, as the price alone doesn't tell whether it
    // rose or fell.
    cell->pride()->setTextColor(PriceCellStyle::riseFall(stock.changePer()));
    cell->percent()->setText(StringHelper::formatFloat(stock.changePer()) + "%");
    cell->percent()->setTextColor(PriceCellStyle::riseFall(stock.changePer()));
    return cell;
  }
  std::vector<std::pair<int, int>> taps;
  void gridViewDidSelectRowAtAndColumnAt(UIGridView&, int row, int column) override { taps.emplace_back(row, column); }
};

TEST_F(QuoteScreensSnapshots, StockGridCells) {
  service->getPriceUpStockPlateByOrder(1, true, 6, 1);
  await(1);
  ASSERT_GE(replies->gainers.size(), 6u);
  auto screen = window({320, 200});
  auto delegate = std::make_shared<StockGrid>();
  // Six stocks make 2 rows of 3, which at 100 points each fill the window's height of 200. Taking
  // begin() + 6 relies on the size check above.
  delegate->stocks.assign(replies->gainers.begin(), replies->gainers.begin() + 6);
  auto grid = UIGridView::make({0, 0, 320, 200});
  grid->setUiGridViewDelegate(delegate);
  grid->setBackgroundColor(PriceCellStyle::color("#EEEEEE"));
  screen->addSubview(grid);
  screen->layoutIfNeeded();
  write(screen, "stock_grid_cells.png");

  // A tap on a cell's label reaches the cell as one button.
  auto row = grid->cellForRowAtIndexPath({0, 1});
  ASSERT_TRUE(row);
  // x 160 falls in the second 100-point column and the view is row 1, so the delegate should be
  // told {1, 1}, once.
  touches.tap(row->convertPoint({160, 60}, nullptr));
  EXPECT_EQ(delegate->taps, (std::vector<std::pair<int, int>>{{1, 1}}));
}

}  // namespace quote_screens_snapshots_test
