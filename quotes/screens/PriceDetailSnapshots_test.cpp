// PNG snapshots of the stock-detail screens against the demo market, for
// people to look at (detail_snapshots/ in the build tree): every chart tab
// of a share with its order book, the K-line's lower pane switched, the
// ex-rights menu open, an index and a Hong Kong share; the landscape
// charts turned on the window and upright.
#include <gtest/gtest.h>

#include "quotes/screens/PriceDetailTestSupport.h"
#include "quotes/screens/PriceDetailViewController.h"
#include "quotes/screens/PriceHDetailViewController.h"

namespace price_detail_snapshots_test {

class PriceDetailSnapshots : public detailtest::DetailScreenFixture {
 protected:
  // Opened and refreshed once, so the bars have met a quote.
  std::shared_ptr<PriceDetailViewController> show(std::shared_ptr<_HQ_stock_info> bean) {
    auto screen = PriceDetailViewController::init(context, std::move(bean));
    push(screen);
    EXPECT_TRUE(settle());
    clock->advance(PriceDetailChain::portrait().refreshSeconds);
    EXPECT_TRUE(settle());
    return screen;
  }
  static std::shared_ptr<PriceTimeAndKLineView> panel(const std::shared_ptr<PriceDetailViewController>& screen) {
    return screen->_PriceDetailView()->timeAndKLineView();
  }
  // As a tap on the tab would.
  static void choose(const std::shared_ptr<PriceDetailViewController>& screen, int32_t tab) {
    auto charts = panel(screen);
    charts->timeAndKlineSeg()->setSelectedSegmentIndex(tab);
    charts->selectTimeAndKline(tab);
  }
};

TEST_F(PriceDetailSnapshots, AShareInEveryTab) {
  startScreens(detailtest::kAfternoon);
  auto screen = show(stock("SH", "600000"));
  auto charts = panel(screen);
  const char* names[] = {"time", "five-day", "day", "week", "month"};
  for (int32_t tab = 0; tab < 5; ++tab) {
    choose(screen, tab);
    EXPECT_EQ(screen->HMSeg_index(), tab);
    snapshot(std::string("stock-") + names[tab]);
  }
  choose(screen, 2);
  charts->volRightBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  snapshot("stock-day-lower-pane");
  charts->empowermentBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  clock->advance(0.2);
  snapshot("stock-day-menu-open");
}

// An index has the five-day tab, a Hong Kong share does not; each shows
// its intraday line first and its daily bars on the day tab.
TEST_F(PriceDetailSnapshots, AnIndexAndAHongKongShare) {
  startScreens(detailtest::kAfternoon);
  struct Case {
    const char* name;
    std::shared_ptr<_HQ_stock_info> stock;
    std::vector<std::string> tabs;
    int32_t dayTab;
  };
  const Case cases[] = {{"index", stock("SH", "000001"), {"分时", "五日", "日K", "周K", "月K"}, 2},
                        {"hk", hongKongStock(), {"分时", "日K", "周K", "月K"}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = show(c.stock);
    auto charts = panel(screen);
    EXPECT_EQ(charts->segmentedArray(), c.tabs);
    ASSERT_EQ(charts->timeChart()->superview(), charts->contentView());
    EXPECT_FALSE(charts->timeChart()->items().empty());
    snapshot(std::string(c.name) + "-time");

    choose(screen, c.dayTab);
    EXPECT_EQ(screen->HMSeg_index(), c.dayTab);
    EXPECT_EQ(charts->timeChart()->superview(), nullptr);
    ASSERT_EQ(charts->kChart()->superview(), charts->contentView());
    EXPECT_FALSE(charts->kChart()->items().empty());
    snapshot(std::string(c.name) + "-day");
    pop();
  }
}

TEST_F(PriceDetailSnapshots, LandscapeTurnedAndUpright) {
  startScreens(detailtest::kAfternoon);
  struct Case {
    std::shared_ptr<_HQ_stock_info> stock;
    int32_t tab;
    const char* name;
  };
  const Case cases[] = {{stock("SH", "600000"), 0, "stock-time"},
                        {stock("SH", "600000"), 2, "stock-day"},
                        {stock("SH", "000001"), 1, "index-five-day"},
                        {hongKongStock(), 1, "hk-day"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto landscape = PriceHDetailViewController::init(context, c.stock, false, c.tab, false);
    push(landscape);
    ASSERT_TRUE(settle());
    clock->advance(PriceDetailChain::landscape().refreshSeconds);
    ASSERT_TRUE(settle());
    // The window as the upright device shows it: the charts turned.
    snapshot(std::string("landscape-turned-") + c.name);

    // The panel upright, on a window as wide as the screen is tall.
    auto upright = std::make_shared<pf::Window>(pf::Rect{0, 0, 480, 320});
    auto view = landscape->HDetailView();
    const pf::AffineTransform turn = view->transform();
    view->setTransform(pf::AffineTransform::identity());
    view->setFrame({0, 0, 480, 320});
    upright->addSubview(view);
    pf::RunLoop::main().runOnce();
    EXPECT_TRUE(upright->writeSnapshot(std::string(kFolder) + "/landscape-" + c.name + ".png"));
    landscape->view()->addSubview(view);
    view->setCenter({landscape->view()->bounds().width() / 2, landscape->view()->bounds().height() / 2});
    view->setTransform(turn);
    pop();
  }
}

}  // namespace price_detail_snapshots_test
