/*
 * Checks the order-book panel inside a real window, reading the texts and colours of its cells and
 * sending touches to its controls. The fixture builds a fresh panel for each test, lays it out
 * once so that its table exists, and feeds it invented levels and trades. Between them the tests
 * cover placeholders, formatting by stock type, following the newest trade, tab switching, the
 * hide toggle and a panel without a stock. Expected offsets follow from rows 15 points high in a
 * list 150 points high.
 */
#include "quotes/screens/PriceStallView.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "quotes/screens/PriceStallTableViewCell.h"

namespace price_stall_view_test {

// Price colours against the previous close: red above it, green below it, black when equal.
const pf::Color kRed = *pf::Color::fromHex("#FF0000");
const pf::Color kGreen = *pf::Color::fromHex("#2AA459");
const pf::Color kBlack = pf::Color::black();

// Keeps the isHide value of each call in order, so a test can check both how often the host was
// asked and for what.
struct Host : PriceStallView_Delegate {
  std::vector<bool> hidden;
  void doHideAndShowStall(pf::Button& /*button*/, bool isHide) override { hidden.push_back(isHide); }
};

// What one cell shows, copied out so that a test can compare it after the cell is reused.
struct Row {
  std::string first, price, volume;
  pf::Color priceColor;
  bool marker;
  std::string markerText;
};

// The values aim at formatting cases and not at a plausible book: a zero price and zero volumes
// for "--", 25000 and 10001 for the 万 form, 200000000 for 亿, a fraction of 1.5, and 1.2345 for the
// decimals of each type. The bids are therefore not in falling order.
_HQ_trade_info fiveLevels() {
  _HQ_trade_info info;
  info.sell5 = 10.05f, info.sell4 = 10.04f, info.sell3 = 10.03f, info.sell2 = 10.02f, info.sell1 = 0;
  info.sell5Count = 25000, info.sell4Count = 350, info.sell3Count = 0, info.sell2Count = 1.5f, info.sell1Count = 0;
  info.buy1 = 10.00f, info.buy2 = 10.01f, info.buy3 = 9.99f, info.buy4 = 1.2345f, info.buy5 = 123456.0f;
  info.buy1Count = 100, info.buy2Count = 200000000, info.buy3Count = 10001, info.buy4Count = 7, info.buy5Count = 8;
  return info;
}

class PriceStallViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Time stands still unless a test advances it, as the tests with several taps do between them.
    clock = pf::installManualClock(1'700'000'000);
    window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
    window->makeKeyAndVisible();
    stock = std::make_shared<_HQ_stock_info>();
    stock->setStkCode("600000");
    // Type "0" gives two decimals, which the expected prices rely on unless a test changes the
    // type.
    stock->setType("0");
    host = std::make_shared<Host>();
    // The width of 135 is the 15-point button strip plus the 120-point list. The previous close is
    // 10.0, so a price of 10.00 is black.
    panel = PriceStallView::initWithFrame({185, 0, 135, 180}, host, stock, 10.0f);
    window->addSubview(panel);
    // Runs the first layout pass, which builds the table and tabs; table() dereferences null
    // without it.
    window->layoutIfNeeded();
  }
  pf::TableView& table() { return *panel->table(); }
  // Lays out first, so that a pending reload has reached the cells. A row that is not on screen
  // fails the test and gives an empty Row instead of dereferencing null.
  Row row(int r) {
    window->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<PriceStallTableViewCell>(table().cellForRowAtIndexPath({0, r}));
    EXPECT_TRUE(cell) << "row " << r << " is not on screen";
    if (!cell) return {};
    return {cell->firstlab()->text(),
            cell->secondlab()->text(),
            cell->thirdlab()->text(),
            cell->secondlab()->textColor(),
            !cell->BSlab()->isHidden() && cell->BSlab()->superview() != nullptr,
            cell->BSlab()->text()};
  }
  // The middle of the 120 x 150 list, used for taps that should switch tabs.
  pf::Point listCenter() { return panel->table()->convertPoint({60, 75}, nullptr); }
  // Trades in time order from minute 600, which is 10:00. Prices repeat 10.00, 10.01, 10.02 and
  // flags alternate from "0", so index 4 has price 10.01 and flag "0".
  std::vector<_HQ_trade_his> trades(int n) {
    std::vector<_HQ_trade_his> out;
    for (int i = 0; i < n; ++i)
      out.push_back({600 + i, 10.0f + 0.01f * static_cast<float>(i % 3), 100.0f * (i + 1), i % 2 ? "1" : "0"});
    return out;
  }

  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::Window> window;
  std::shared_ptr<_HQ_stock_info> stock;
  std::shared_ptr<Host> host;
  std::shared_ptr<PriceStallView> panel;
  pf::TouchInjector touches{nullptr};
};

// The panel must look complete before data arrives: levels with labels but no numbers, the divider
// at half the list's height, and the order book chosen.
TEST_F(PriceStallViewTest, BeforeAnyReplyTenPlaceholderLevels) {
  EXPECT_EQ(panel->fivetype(), 0);
  EXPECT_EQ(panel->tableSeg()->selectedSegmentIndex(), 0);
  EXPECT_EQ(panel->tableSeg()->titleForSegment(0), "盘口");
  EXPECT_EQ(panel->tableSeg()->titleForSegment(1), "明细");
  EXPECT_EQ(table().frame(), (pf::Rect{0, 30, 120, 150}));
  EXPECT_EQ(panel->view()->frame(), (pf::Rect{15, 0, 135, 180}));
  EXPECT_EQ(panel->hideBut()->frame(), (pf::Rect{0, 75, 15, 30}));
  ASSERT_EQ(table().numberOfRowsInSection(0), 10);
  const char* labels[] = {"卖5", "卖4", "卖3", "卖2", "卖1", "买1", "买2", "买3", "买4", "买5"};
  for (int r = 0; r < 10; ++r) {
    Row got = row(r);
    EXPECT_EQ(got.first, labels[r]);
    EXPECT_EQ(got.price, "--") << r;
    EXPECT_EQ(got.volume, "--") << r;
    // "--" reads 0, below a positive previous close.
    EXPECT_EQ(got.priceColor, kGreen) << r;
    EXPECT_FALSE(got.marker) << r;
  }
  EXPECT_FALSE(panel->lineView()->isHidden());
  EXPECT_EQ(panel->lineView()->frame().y(), 75);
}

TEST_F(PriceStallViewTest, LevelsColouredAgainstThePreviousCloseAndFormattedByType) {
  panel->loadTradeInfo(fiveLevels(), 10.0f);
  struct Case {
    int row;
    const char* price;
    pf::Color color;
    const char* volume;
  };
  // Rows 0 to 4 are sell5 to sell1 and rows 5 to 9 are buy1 to buy5. Row 0 has 25000 / 10000 =
  // 2.50万, and row 7 has 10001 / 10000, which rounds to 1.00万. Row 4's zero price is green because
  // 0 lies below the close.
  const Case cases[] = {
      {0, "10.05", kRed, "2.50万"}, {1, "10.04", kRed, "350"},     {2, "10.03", kRed, "--"},
      {3, "10.02", kRed, "1.5"},    {4, "--", kGreen, "--"},       {5, "10.00", kBlack, "100"},
      {6, "10.01", kRed, "2.00亿"}, {7, "9.99", kGreen, "1.00万"}, {8, "1.23", kGreen, "7"},
      {9, "12.35万", kRed, "8"},
  };
  for (const Case& c : cases) {
    Row got = row(c.row);
    EXPECT_EQ(got.price, c.price) << c.row;
    EXPECT_EQ(got.priceColor, c.color) << c.row;
    EXPECT_EQ(got.volume, c.volume) << c.row;
  }
  // The same level of 1.2345 by type.
  const std::pair<const char*, const char*> types[] = {{"11", "1.2345"}, {"3", "1.2345"}, {"0", "1.23"},
                                                       {"9", "1.23"},    {"-2", "1.235"}, {"", "1.235"}};
  // Row 8 is buy4. Each type is applied to the levels already stored, so this also checks that
  // updateStockType redraws without a new reply.
  for (const auto& [type, text] : types) {
    panel->updateStockType(type);
    EXPECT_EQ(row(8).price, text) << type;
  }
}

TEST_F(PriceStallViewTest, TradeRowsWithMarkersEndAtTheBottom) {
  panel->selectTimeAndKline(1);
  EXPECT_EQ(panel->fivetype(), 1);
  EXPECT_TRUE(panel->lineView()->isHidden());
  EXPECT_TRUE(table().isScrollEnabled());
  // Before any trade-detail reply: ten rows of "--" and no marker.
  ASSERT_EQ(table().numberOfRowsInSection(0), 10);
  for (int r = 0; r < 10; ++r) {
    Row got = row(r);
    EXPECT_EQ(got.first, "--");
    EXPECT_EQ(got.price, "--");
    EXPECT_EQ(got.volume, "--");
    EXPECT_FALSE(got.marker);
  }

  // Minutes count from midnight: 570 is 9 x 60 + 30, or 09:30. Flag "2" is neither buy nor sell;
  // its marker still appears, with the text "--".
  std::vector<_HQ_trade_his> three = {{570, 10.02f, 25000, "0"}, {571, 9.98f, 350, "1"}, {575, 10.0f, 1, "2"}};
  panel->fiveCountOfDealDetail(three, stock);
  const Row expected[] = {{"09:30", "10.02", "2.50万", kRed, true, "B"},
                          {"09:31", "9.98", "350", kGreen, true, "S"},
                          {"09:35", "10.00", "1", kBlack, true, "--"}};
  for (int r = 0; r < 3; ++r) {
    Row got = row(r);
    EXPECT_EQ(got.first, expected[r].first);
    EXPECT_EQ(got.price, expected[r].price);
    EXPECT_EQ(got.volume, expected[r].volume);
    EXPECT_EQ(got.priceColor, expected[r].priceColor) << r;
    EXPECT_TRUE(got.marker) << r;
    EXPECT_EQ(got.markerText, expected[r].markerText);
  }
  auto cell = std::dynamic_pointer_cast<PriceStallTableViewCell>(table().cellForRowAtIndexPath({0, 0}));
  EXPECT_EQ(cell->BSlab()->frame(), (pf::Rect{114, 0, 20, 15}));
  EXPECT_EQ(cell->BSlab()->textColor(), kRed);

  // A trade's price takes the decimals of the stock's type, as the levels
  // do (three for a Hong Kong stock).
  const std::pair<const char*, const char*> decimals[] = {{"11", "1.2345"}, {"-2", "1.235"}, {"0", "1.23"}};
  // The stock object is shared with the panel, and the new trade reloads the list, so each pass
  // shows the type just set.
  for (const auto& [type, text] : decimals) {
    stock->setType(type);
    panel->fiveCountOfDealDetail({{600, 1.2345f, 10, "0"}}, stock);
    EXPECT_EQ(row(0).price, text) << type;
  }

  // Forty trades: the fortieth at the bottom of the list.
  panel->fiveCountOfDealDetail(trades(40), stock);
  ASSERT_EQ(table().numberOfRowsInSection(0), 40);
  // Forty rows are 600 points high and the list shows 150, so the end is at 450.
  EXPECT_FLOAT_EQ(table().contentOffset().y, 40 * 15 - 150);
  auto visible = table().indexPathsForVisibleRows();
  ASSERT_FALSE(visible.empty());
  EXPECT_EQ(visible.back().row, 39);
}

// Data for the tab that is not showing must be stored without disturbing the one in front, in both
// directions.
TEST_F(PriceStallViewTest, EachTabKeepsItsLastRepliesAndShowsThemWhenChosen) {
  // Trades that arrive while the order book is shown ...
  panel->fiveCountOfDealDetail(trades(5), stock);
  EXPECT_EQ(row(0).first, "卖5") << "the order book stays in front";
  // ... are there at once when "明细" is chosen.
  panel->selectTimeAndKline(1);
  ASSERT_EQ(table().numberOfRowsInSection(0), 5);
  EXPECT_EQ(row(0).first, "10:00");
  // Index 4 takes 10.00 + 0.01 x (4 % 3), which is 10.01.
  EXPECT_EQ(row(4).price, "10.01");

  // Five levels that arrive meanwhile fill the order book when it is chosen.
  panel->loadTradeInfo(fiveLevels(), 9.5f);
  EXPECT_EQ(panel->lastpri(), 9.5f);
  EXPECT_EQ(row(0).first, "10:00") << "the trades stay in front";
  panel->selectTimeAndKline(0);
  EXPECT_EQ(row(5).first, "买1");
  EXPECT_EQ(row(5).price, "10.00");
  // Choosing the order book returns the list to its top, because its ten rows fit exactly.
  EXPECT_FLOAT_EQ(table().contentOffset().y, 0);
}

TEST_F(PriceStallViewTest, NewTradesFollowTheNewestUnlessScrolledBack) {
  panel->selectTimeAndKline(1);
  panel->fiveCountOfDealDetail(trades(40), stock);
  const float end = 40 * 15 - 150;
  EXPECT_FLOAT_EQ(table().contentOffset().y, end);
  panel->fiveCountOfDealDetail(trades(42), stock);
  // Two more rows of 15 points move the end from 450 to 480.
  EXPECT_FLOAT_EQ(table().contentOffset().y, end + 30) << "at the newest, the list follows";

  // Scrolled back to older trades, a refresh leaves the person there.
  table().setContentOffset({0, 60});
  panel->fiveCountOfDealDetail(trades(44), stock);
  // Offset 60 is far from the end at 480, so the reload for 44 trades must not move it to the new
  // end at 510.
  EXPECT_FLOAT_EQ(table().contentOffset().y, 60);
}

TEST_F(PriceStallViewTest, TapsOnTheListSwitchTabsAndALayoutPassKeepsTheChosenTab) {
  touches.tap(listCenter());
  EXPECT_EQ(panel->tableSeg()->selectedSegmentIndex(), 1);
  EXPECT_EQ(panel->HMseg_Index(), 1);
  EXPECT_EQ(panel->fivetype(), 1);
  // Moving from the order book to the trades goes right, so isLeft turns false; the tap back makes
  // it true again.
  EXPECT_FALSE(panel->isLeft());
  clock->advance(1);
  touches.tap(listCenter());
  EXPECT_EQ(panel->tableSeg()->selectedSegmentIndex(), 0);
  EXPECT_EQ(panel->fivetype(), 0);
  EXPECT_TRUE(panel->isLeft());

  // The user picks "明细" on the tabs.
  clock->advance(1);
  auto tabs = panel->tableSeg();
  // x 90 lies in the right half of the 120-point control, on the second tab.
  touches.tap(tabs->convertPoint({90, 15}, nullptr));
  EXPECT_EQ(panel->fivetype(), 1);

  // A layout pass (a refresh lays the screen out again) keeps "明细".
  const auto* list = panel->table().get();
  panel->setNeedsLayout();
  panel->layoutIfNeeded();
  EXPECT_EQ(panel->fivetype(), 1);
  EXPECT_EQ(panel->tableSeg()->selectedSegmentIndex(), 1);
  EXPECT_EQ(panel->HMseg_Index(), 1);
  // Built once, not stacked.
  EXPECT_EQ(panel->table().get(), list);
  // The table and the tabs; building them again would leave four subviews.
  EXPECT_EQ(panel->view()->subviews().size(), 2u);
}

TEST_F(PriceStallViewTest, ToggleAsksTheHostToHideThenShow) {
  auto button = panel->hideBut();
  // The middle of the 15 x 30 button.
  touches.tap(button->convertPoint({7, 15}, nullptr));
  EXPECT_TRUE(panel->isHide());
  EXPECT_EQ(button->tag(), 1);
  auto shown = button->imageForState(pf::Control::Normal);
  ASSERT_TRUE(shown);
  // Compared by pixels, so the check does not depend on both lookups giving the same image object.
  EXPECT_EQ(shown->pixels(), pf::Image::named("but_show.png")->pixels());
  clock->advance(1);
  touches.tap(button->convertPoint({7, 15}, nullptr));
  EXPECT_FALSE(panel->isHide());
  EXPECT_EQ(button->tag(), 0);
  EXPECT_EQ(button->imageForState(pf::Control::Normal)->pixels(), pf::Image::named("but_hide.png")->pixels());
  EXPECT_EQ(host->hidden, (std::vector<bool>{true, false}));
}

// Without a stock there is no type to format by, so even with levels loaded the cell exists but
// stays unfilled.
TEST_F(PriceStallViewTest, NoRowsDrawnWithoutAStock) {
  auto bare = PriceStallView::initWithFrame({0, 0, 135, 180}, host, nullptr, 10.0f);
  window->addSubview(bare);
  window->layoutIfNeeded();
  bare->loadTradeInfo(fiveLevels(), 10.0f);
  window->layoutIfNeeded();
  auto cell = std::dynamic_pointer_cast<PriceStallTableViewCell>(bare->table()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->firstlab()->text(), "");
  bare->updateStockType("3");  // no stock to change
}

}  // namespace price_stall_view_test
