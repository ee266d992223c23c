// PNG snapshots of the stock-detail views for people to look at: the chart
// panel on each tab, with the ex-rights menu open and for an index, the
// quote grid over the panel (stock, index, Hong Kong), the foot bar and the
// landscape panel upright at 480 × 320, drawn
// from the demo market's time-line rows and a synthetic bar series. They
// land in stock-detail-snapshots/ beside the test program. The checks look
// for what a person would look for first.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "quotes/charts/KLineChartTestBars.h"
#include "quotes/charts/testdata/TimeLineFixtures.h"
#include "quotes/data/PriceChooseCach.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceDetailView.h"
#include "quotes/screens/PriceFootBarsView.h"
#include "quotes/screens/PriceHTimeAndKLineView.h"
#include "quotes/screens/PriceTimeAndKLineView.h"
#include "store/VXSqlDBManager.h"

namespace stock_detail_snapshots_test {

std::string snapshotPath(const std::string& name) {
  std::filesystem::create_directories("stock-detail-snapshots");
  return (std::filesystem::current_path() / "stock-detail-snapshots" / name).string();
}

// A colour without its alpha. The defaulted comparison lets EXPECT_EQ match all three channels at
// once.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Turns a point into a pixel through the image's scale and reads it from data stored row by row:
// at scale 2, in an image 960 pixels wide, the point (240, 2) is pixel (480, 4) at index 4 * 960 +
// 480 = 4320. Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7. The image must not be
// null and the point must lie inside it.
Rgb pixelAt(const pf::ImagePtr& image, pf::Point p) {
  const int x = static_cast<int>(p.x * image->scale());
  const int y = static_cast<int>(p.y * image->scale());
  const uint32_t px = image->pixels()[static_cast<size_t>(y * image->pixelWidth() + x)];
  return {static_cast<int>((px >> 16) & 0xFF), static_cast<int>((px >> 8) & 0xFF), static_cast<int>(px & 0xFF)};
}

// Most callers pass 0 as the last price, because portraitPanel() and quoted() set the previous
// close from the fixture later.
std::shared_ptr<_HQ_stock_info> security(const char* market, const char* code, const char* name, const char* type,
                                         float lastEndPri) {
  auto s = std::make_shared<_HQ_stock_info>();
  s->setMarket(market);
  s->setStkCode(code);
  s->setStkName(name);
  s->setType(type);
  s->setLastEndPri(lastEndPri);
  return s;
}

// A deterministic random walk of `count` bars from 20240101 on, ending near
// `last`, with the server's four moving averages.
std::vector<KLineSimpleItem> walk(int count, float last, unsigned seed) {
  std::vector<KLineSimpleItem> bars;
  std::vector<float> closes;
  float price = last * 0.8f;
  for (int i = 0; i < count; ++i) {
    // A linear congruential step on an unsigned number, which wraps round instead of overflowing,
    // so a seed gives the same series on every run.
    seed = seed * 1103515245u + 12345u;
    // The random part runs from 0 to 0.999. Less 0.47 and times 0.06, a step lies between about
    // -2.8% and +3.2% of the price. Its middle is about +0.18%, so the walk tends upwards from its
    // start at 80% of `last`.
    const float step = (static_cast<float>((seed >> 16) % 1000) / 1000.0f - 0.47f) * 0.06f * price;
    const float open = price;
    // The floor keeps the price above zero however far a walk falls.
    const float close = std::max(0.5f, price + step);
    // High and low go outwards by 0 to 1.9% from the larger and the smaller of open and close, so
    // both always lie between them, as a candle needs.
    const float high = std::max(open, close) * (1.0f + static_cast<float>((seed >> 8) % 20) / 1000.0f);
    const float low = std::min(open, close) * (1.0f - static_cast<float>((seed >> 4) % 20) / 1000.0f);
    closes.push_back(close);
    auto average = [&](size_t n) {
      // An average needs n closes and is 0 until then. The current close is already in the list,
      // so average(5) starts at the fifth bar and average(30) at the thirtieth: a series of 40
      // bars has 11 values of it.
      if (closes.size() < n) return 0.0f;
      float sum = 0;
      for (size_t k = closes.size() - n; k < closes.size(); ++k) sum += closes[k];
      return sum / static_cast<float>(n);
    };
    bars.push_back(KLineSimpleItem::initWithD(kline_test::dateOf(i), open, close, high, low,
                                              80000.0f + static_cast<float>((seed >> 12) % 60000), average(5),
                                              average(10), average(20), average(30), close * 100000.0f));
    // The next bar opens where this one closed, so the series has no gaps.
    price = close;
  }
  return bars;
}

_HQ_trade_info levels(float around) {
  _HQ_trade_info info;
  // Pointers to the separate fields of `info`, so that one loop can fill all five levels. The
  // order within each table is the order of the levels.
  float* sells[] = {&info.sell1, &info.sell2, &info.sell3, &info.sell4, &info.sell5};
  float* buys[] = {&info.buy1, &info.buy2, &info.buy3, &info.buy4, &info.buy5};
  float* sellCounts[] = {&info.sell1Count, &info.sell2Count, &info.sell3Count, &info.sell4Count, &info.sell5Count};
  float* buyCounts[] = {&info.buy1Count, &info.buy2Count, &info.buy3Count, &info.buy4Count, &info.buy5Count};
  // Sells start 0.01 above `around` and buys at `around` itself, both moving away by 0.01 a level:
  // for 10.00 the sells run from 10.01 to 10.05 and the buys from 10.00 down to 9.96. The counts
  // grow from 1200 to 2600 and from 900 to 2540, so each row shows a different number.
  for (int i = 0; i < 5; ++i) {
    *sells[i] = around + 0.01f * static_cast<float>(i + 1);
    *buys[i] = around - 0.01f * static_cast<float>(i);
    *sellCounts[i] = 1200.0f + 350.0f * static_cast<float>(i);
    *buyCounts[i] = 900.0f + 410.0f * static_cast<float>(i);
  }
  info.lastPri = around;
  return info;
}

// Holds one window for the views under test and draws them from fixtures and made-up bars, without
// a server. Tests fill a view, picture it with write() and then look at single pixels of the
// result.
class StockDetailSnapshots : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = pf::installManualClock(1'700'000'000);
    // Wide enough for the landscape panel of 480 points; the portrait views of 320 use its left
    // part.
    window = std::make_shared<pf::Window>(pf::Rect{0, 0, 480, 568});
    window->setBackgroundColor(pf::Color::white());
    window->makeKeyAndVisible();
  }
  // Lays the window out first, so that the picture shows the latest state. A missing image is
  // recorded as a failure but still returned as null, so a caller must check it before pixelAt().
  pf::ImagePtr write(const std::shared_ptr<pf::View>& view, const std::string& name) {
    window->layoutIfNeeded();
    pf::ImagePtr image = view->snapshot();
    EXPECT_TRUE(image && image->writePng(snapshotPath(name))) << name;
    return image;
  }
  // A portrait panel filled as the detail screen fills it.
  std::shared_ptr<PriceTimeAndKLineView> portraitPanel(const std::shared_ptr<_HQ_stock_info>& stock, bool index,
                                                       const std::string& day, const std::string& fiveDay) {
    auto panel = PriceTimeAndKLineView::initWithFrame({0, 0, 320, 215}, !index, {}, stock, true);
    window->addSubview(panel);
    window->layoutIfNeeded();
    const auto intraday = timeline_fixtures::day(day);
    // The stock was made with a close of 0. The fixture's close goes to the stock and the panel
    // before any chart rows do.
    stock->setLastEndPri(intraday.prevClose);
    panel->timeChartUpdateLastEndP(intraday.prevClose);
    panel->timeChartUpdateItems(intraday.items, "1");
    // The fixture gives one list per day; they are joined in that order into the single list the
    // panel takes.
    std::vector<FiveTimeLineSimpleChartItem> rows;
    for (const auto& d : timeline_fixtures::fiveDays(fiveDay)) rows.insert(rows.end(), d.begin(), d.end());
    panel->timeChartUpdateItems(rows, "5");
    const float last = intraday.items.back().curPrice;
    // Different seeds and lengths give each K-line key a shape of its own, so the pictures can be
    // told apart. The key "1" here belongs to the K-line and is separate from the "1" given to
    // timeChartUpdateItems().
    panel->kChartUpdateItems(walk(160, last, 1), "1");
    panel->kChartUpdateItems(walk(90, last, 2), "7");
    panel->kChartUpdateItems(walk(40, last, 3), "30");
    panel->fiveCountLoadTradeInfo(levels(intraday.items.back().curPrice));
    return panel;
  }

  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::Window> window;
  pf::TouchInjector touches{nullptr};
};

TEST_F(StockDetailSnapshots, PortraitChartPanelEveryTabAndTheMenu) {
  auto stock = security("SH", "600059", "黄河新能", "0", 0);
  auto panel = portraitPanel(stock, false, "timeline_stock_day.csv", "fiveday_stock.csv");
  const char* files[] = {"panel_time.png", "panel_fiveday.png", "panel_day.png", "panel_week.png", "panel_month.png"};
  // `i` picks both the tab and the file name, so `files` must stay in the order of the tabs.
  for (int32_t i = 0; i < 5; ++i) {
    panel->timeAndKlineSeg()->setSelectedSegmentIndex(i);
    panel->selectTimeAndKline(i);
    auto image = write(panel, files[i]);
    ASSERT_TRUE(image);
    // The selected tab's white stripe near the bar's bottom edge.
    const pf::Rect tab = panel->timeAndKlineSeg()->rectForSegment(i);
    EXPECT_EQ(pixelAt(image, {tab.center().x, 39}), (Rgb{255, 255, 255})) << files[i];
  }
  // The day K-line with the menu open over it.
  panel->timeAndKlineSeg()->setSelectedSegmentIndex(2);
  // The loop above ended on the month tab, so the day tab is chosen again before its menu is
  // opened.
  panel->selectTimeAndKline(2);
  touches.tap(panel->empowermentBut()->convertPoint({20, 10}, nullptr));
  auto menu = write(panel, "panel_day_menu.png");
  ASSERT_TRUE(menu);
  EXPECT_EQ(pixelAt(menu, {262, 72}), (Rgb{0xFF, 0xEC, 0xEC}));
}

TEST_F(StockDetailSnapshots, PortraitChartPanelOfAnIndex) {
  auto index = security("SH", "000001", "上证指数", "7", 0);
  auto panel = portraitPanel(index, true, "timeline_index_day.csv", "fiveday_index.csv");
  // No tab has been chosen yet, so this pictures the one the panel opens on.
  auto time = write(panel, "panel_index_time.png");
  ASSERT_TRUE(time);
  panel->timeAndKlineSeg()->setSelectedSegmentIndex(2);
  panel->selectTimeAndKline(2);
  write(panel, "panel_index_day.png");
  // The button object exists for an index too, but without a superview it is neither drawn nor
  // tapped.
  EXPECT_FALSE(panel->empowermentBut()->superview());
}

// A quote as the detail reply gives it.
std::shared_ptr<_HQ_stock_info> quoted(std::shared_ptr<_HQ_stock_info> s, float price, float close) {
  s->setCurPri(price);
  s->setLastEndPri(close);
  s->setChange(price - close);
  // `close` must not be 0, as it divides here. For a price of 11 and a close of 10 the change is 1
  // and the percentage 10.
  s->setChangePer((price - close) / close * 100);
  s->setStartPri(close * 1.004f);
  // High and low start from the outer of the two prices, so the price, the close and the opening
  // price of close * 1.004 all lie between them.
  s->setHighPri(std::max(price, close) * 1.012f);
  s->setLowPri(std::min(price, close) * 0.991f);
  s->setTotalCount(12345600);
  s->setTotalPri(price * 12345600);
  s->setSwingInfo(2.1f);
  // The two parts add up to the total count set above: 6600000 + 5745600 = 12345600.
  s->setOutDisk(6600000);
  s->setInDisk(5745600);
  s->setTotalMarketCap(price * 2.9e9f);
  s->setFlowsMarketValue(price * 2.1e9f);
  s->setTTM(14.27f);
  s->setHuanshou(0.42f);
  s->setVolumeRatio(1.08f);
  s->setHKBuy1(price - 0.2f);
  s->setHKSell1(price);
  s->setPerHand(100);
  return s;
}

TEST_F(StockDetailSnapshots, DetailViewOfAStockAnIndexAndAHongKongStock) {
  struct Case {
    std::shared_ptr<_HQ_stock_info> stock;
    const char *day, *fiveDay, *file;
    // The number of cells expected in the quote grid, which is 9 for the Hong Kong stock and 12
    // for the other two.
    size_t cells;
  };
  const Case cases[] = {
      {security("SH", "600059", "黄河新能", "0", 0), "timeline_stock_day.csv", "fiveday_stock.csv", "detail_stock.png",
       12},
      {security("SH", "000001", "上证指数", "7", 0), "timeline_index_day.csv", "fiveday_index.csv", "detail_index.png",
       12},
      {security("HK", "00700", "腾讯控股", "3", 0), "timeline_hk_day.csv", "fiveday_stock.csv", "detail_hk.png", 9},
  };
  for (const Case& c : cases) {
    const auto intraday = timeline_fixtures::day(c.day);
    // `c` is const, but the stock behind its pointer is not: quoted() fills it in place, so the
    // returned pointer can be dropped.
    quoted(c.stock, intraday.items.back().curPrice, intraday.prevClose);
    auto view = PriceDetailView::initWithFrame({0, 0, 320, 390}, c.stock);
    view->setBackgroundColor(pf::Color::white());
    view->loadChildView();
    window->addSubview(view);
    window->layoutIfNeeded();
    view->receivePassDataWithinfo(c.stock);
    view->receiveAverageOf30("98765432");
    view->timeAndKLineViewUpdateLastEndP(intraday.prevClose);
    view->timeAndKLineViewOfTimeChartUpdateItems(intraday.items, "1");
    view->timeAndKLineViewOfFiveCountLoadTradeInfo(levels(intraday.items.back().curPrice));
    auto image = write(view, c.file);
    ASSERT_TRUE(image);
    EXPECT_EQ(view->priceIndexDataView()->cells().size(), c.cells) << c.file;
    // The price in its rise or fall colour, left of the upper half's middle.
    const pf::Color colour = view->priceIndexDataView()->changeColor();
    // Searches an area instead of one pixel, as the place of the digits depends on the price
    // drawn. It steps by one point through x 20 to 139 and y 20 to 59 and stops at the first exact
    // match; blended edge pixels don't count. Adding 0.5 rounds a channel to the nearest whole
    // number: 0.5 * 255 = 127.5 becomes 128.
    bool found = false;
    for (float x = 20; x < 140 && !found; x += 1) {
      for (float y = 20; y < 60 && !found; y += 1) {
        const Rgb px = pixelAt(image, {x, y});
        found = px == Rgb{static_cast<int>(colour.r * 255 + 0.5f), static_cast<int>(colour.g * 255 + 0.5f),
                          static_cast<int>(colour.b * 255 + 0.5f)};
      }
    }
    EXPECT_TRUE(found) << c.file;
    // The window is shared by all cases, so each view is taken off before the next is added.
    view->removeFromSuperview();
  }
}

TEST_F(StockDetailSnapshots, FootBarAddAndDelete) {
  // Empties the database and drops the cached choices, so the first bar is drawn for a stock that
  // isn't stored.
  VXSqlDBManager::shareInstance()->isUseDBCache(true);
  VXSqlDBManager::shareInstance()->clearAllCacheDB();
  PriceChooseCach::resetInstance();
  auto stock = security("SH", "600059", "黄河新能", "0", 16.5f);
  auto bar = PriceFootBarsView::initWithFrame({0, 0, 320, 44}, 1, stock, {});
  window->addSubview(bar);
  auto add = write(bar, "foot_bar_add.png");
  ASSERT_TRUE(add);
  EXPECT_EQ(pixelAt(add, {4, 4}), (Rgb{0x0F, 0x85, 0xCC}));
  // The stock is stored before the second bar is made, so the title checked below is the one a bar
  // takes on at its creation, not a change after a tap.
  PriceChooseCach::instance()->cachChooseHQStock(stock);
  bar->removeFromSuperview();
  auto stored = PriceFootBarsView::initWithFrame({0, 0, 320, 44}, 1, stock, {});
  window->addSubview(stored);
  write(stored, "foot_bar_delete.png");
  EXPECT_EQ(stored->addSelfSelected()->currentTitle(), "删除自选");
  // Drops the instance that now holds the stock, so that later tests don't start with it.
  PriceChooseCach::resetInstance();
}

TEST_F(StockDetailSnapshots, LandscapePanelTabsMenuCrossHairAndHongKong) {
  struct Case {
    std::shared_ptr<_HQ_stock_info> stock;
    const char *day, *fiveDay;
    int32_t tab;
    const char* file;
  };
  const Case cases[] = {
      {security("SH", "600059", "黄河新能", "0", 0), "timeline_stock_day.csv", "fiveday_stock.csv", 0,
       "landscape_time.png"},
      {security("SH", "600059", "黄河新能", "0", 0), "timeline_stock_day.csv", "fiveday_stock.csv", 1,
       "landscape_fiveday.png"},
      {security("SH", "600059", "黄河新能", "0", 0), "timeline_stock_day.csv", "fiveday_stock.csv", 2,
       "landscape_day_menu.png"},
      {security("SH", "000001", "上证指数", "7", 0), "timeline_index_day.csv", "fiveday_index.csv", 3,
       "landscape_index_week_crosshair.png"},
      {security("HK", "00700", "腾讯控股", "3", 0), "timeline_hk_day.csv", "fiveday_stock.csv", 0,
       "landscape_hk_time_busy.png"},
  };
  for (const Case& c : cases) {
    const auto intraday = timeline_fixtures::day(c.day);
    quoted(c.stock, intraday.items.back().curPrice, intraday.prevClose);
    // Type "7" marks the index among these cases. The flag is passed twice below, once negated, so
    // both arguments must come from the same test.
    const bool index = c.stock->type() == "7";
    // The tab is given at creation, so each case shows the panel opening on it rather than being
    // switched there.
    auto panel = PriceHTimeAndKLineView::initWithFrame({0, 0, 480, 320}, !index, {}, c.stock, c.tab, index, true);
    window->addSubview(panel);
    window->layoutIfNeeded();
    panel->updateH_NavgationData(c.stock);
    panel->timeChartUpdateLastEndP(intraday.prevClose);
    panel->timeChartUpdateItems(intraday.items, "1");
    std::vector<FiveTimeLineSimpleChartItem> rows;
    for (const auto& d : timeline_fixtures::fiveDays(c.fiveDay)) rows.insert(rows.end(), d.begin(), d.end());
    panel->timeChartUpdateItems(rows, "5");
    const float last = intraday.items.back().curPrice;
    panel->kChartUpdateItems(walk(160, last, 1), "1");
    panel->kChartUpdateItems(walk(90, last, 2), "7");
    panel->kChartUpdateItems(walk(40, last, 3), "30");
    // The file name also steers the case: "menu" opens the menu, "crosshair" holds a finger on the
    // chart and "busy" turns on the activity view. Renaming a picture can therefore change what is
    // tested.
    const std::string file = c.file;
    if (file.find("menu") != std::string::npos) {
      touches.tap(panel->empowermentBut()->convertPoint({20, 10}, nullptr));
    }
    const bool crossHair = file.find("crosshair") != std::string::npos;
    const pf::Point finger = panel->kChart()->convertPoint({300, 80}, nullptr);
    // The finger stays down while the picture is taken and the notice view is checked. It is
    // lifted with the same number, 1, before the panel is removed.
    if (crossHair) touches.down(1, finger);
    if (file.find("busy") != std::string::npos) panel->showActityView(true);
    auto image = write(panel, file);
    ASSERT_TRUE(image) << file;
    // The title bar's blue across the top.
    EXPECT_EQ(pixelAt(image, {240, 2}), (Rgb{18, 152, 238})) << file;
    if (crossHair) {
      EXPECT_TRUE(panel->kChart()->noticeView->superview()) << file;
      touches.up(1, finger);
    }
    panel->removeFromSuperview();
  }
}

}  // namespace stock_detail_snapshots_test
