#include "info/screens/InfoMainViewController.h"

#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "info/screens/InfoScreensTestKit.h"

namespace info_main_view_controller_test {

using infotest::InfoScreensFixture;

const std::vector<std::string> kSixTitles = {"新闻", "公告", "点评", "公司简介", "财务数据", "股东状态"};

class InfoPanelTest : public InfoScreensFixture {
 protected:
  // Embeds the panel as the stock-detail screen does, under 200 points of
  // quote.
  std::shared_ptr<InfoMainViewController> embed(const std::vector<std::string>& titles,
                                                const demo::DemoSecurity& stock) {
    auto bean = std::make_shared<_HQ_stock_info>();
    bean->setStkCode(stock.code);
    bean->setMarket(stock.market);
    bean->setStkName(stock.name);
    auto panel = std::make_shared<InfoMainViewController>();
    panel->initDataAndArray(titles, bean);
    host->view();
    host->addChildViewController(panel);
    panel->view()->setFrame({0, 200, 320, 600});
    // Embedded while the screen appears, as the stock-detail screen does.
    panel->beginAppearanceTransition(true, false);
    host->scroll->addSubview(panel->view());
    panel->endAppearanceTransition();
    panel->setInfoDelegate(host);
    return panel;
  }
  // The tab switches as the finger lands.
  static void touchDown(const std::shared_ptr<pf::Button>& button) {
    EXPECT_EQ(button->allControlEvents(), pf::Control::TouchDown);
    button->sendActionsForControlEvents(pf::Control::TouchDown);
  }
};

TEST_F(InfoPanelTest, OneTitleMakesOneFullWidthBarAndSixMakeTwoRows) {
  auto index = embed({"新闻"}, share());
  EXPECT_EQ(index->titleView()->frame(), (pf::Rect{0, 0, 320, 35}));
  ASSERT_EQ(index->buttons().size(), 1u);
  EXPECT_EQ(index->buttons()[0]->frame(), (pf::Rect{0, 0, 320, 35}));
  EXPECT_EQ(index->buttons()[0]->backgroundColor(), TradeCommonUtil::stringToColor("#2da1e8"));
  EXPECT_EQ(index->containerView()->frame(), (pf::Rect{0, 35, 320, 110}));

  auto stock = embed(kSixTitles, share());
  EXPECT_EQ(stock->titleView()->frame(), (pf::Rect{0, 0, 320, 70}));
  auto buttons = stock->buttons();
  ASSERT_EQ(buttons.size(), 6u);
  const float w = 310.0f / 3;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(buttons[i]->tag(), i);
    EXPECT_EQ(buttons[i]->currentTitle(), kSixTitles[i]);
    EXPECT_FLOAT_EQ(buttons[i]->frame().origin.x, 310.0f * static_cast<float>(i % 3) / 3 + 5);
    EXPECT_FLOAT_EQ(buttons[i]->frame().origin.y, 35.0f * static_cast<float>(i / 3));
    EXPECT_FLOAT_EQ(buttons[i]->frame().width(), w);
    EXPECT_EQ(buttons[i]->currentTitleColor(),
              i == 0 ? pf::Color::white() : *TradeCommonUtil::stringToColor("#9FCEEB"));
    EXPECT_FALSE(buttons[i]->accessibilityIdentifier().empty());
  }
  EXPECT_EQ(stock->containerView()->frame(), (pf::Rect{0, 70, 320, 110}));
  EXPECT_EQ(stock->currentCtl(), stock->infoNewsCtl());
  EXPECT_FALSE(stock->segmentView());
}

TEST_F(InfoPanelTest, TouchingATabLoadsItsPageSwitchesAfterTheCrossDissolveAndPassesHeightsUp) {
  auto panel = embed(kSixTitles, share());
  // Only the news page has loaded (and asked).
  EXPECT_TRUE(panel->infoNewsCtl()->isViewLoaded());
  EXPECT_FALSE(panel->infoNoticeCtl()->isViewLoaded());
  ASSERT_TRUE(waitFor([&] { return !host->heights.empty(); }));
  // Twenty news rows of 50, then the button for more under them.
  EXPECT_EQ(host->heights, (std::vector<float>{1000, 1060}));
  EXPECT_EQ(panel->containerView()->frame().height(), 1060);
  snapshot("panel-news");

  auto notice = panel->buttons()[1];
  touchDown(notice);
  EXPECT_TRUE(panel->infoNoticeCtl()->isViewLoaded());
  EXPECT_EQ(host->heights.back(), 110);
  EXPECT_EQ(notice->backgroundColor(), TradeCommonUtil::stringToColor("#2da1e8"));
  EXPECT_EQ(panel->buttons()[0]->backgroundColor(), pf::Color::white());
  // The page changes when the 0.3 s switch completes.
  EXPECT_EQ(panel->currentCtl(), panel->infoNewsCtl());
  advance(0.29);
  EXPECT_EQ(panel->currentCtl(), panel->infoNewsCtl());
  advance(0.02);
  EXPECT_EQ(panel->currentCtl(), panel->infoNoticeCtl());
  EXPECT_FALSE(panel->infoNewsCtl()->view()->superview());

  // A page's report of eleven rows grows the container and reaches the
  // embedding screen.
  std::vector<InfoNewsBeans> eleven(11, infotest::newsBean("G", "公告", "2026-03-16"));
  panel->infoNoticeCtl()->service()->cancelAll();
  panel->infoNoticeCtl()->infoNoticeInfoListSuc(true, std::nullopt, eleven);
  EXPECT_EQ(host->heights.back(), 550);
  EXPECT_EQ(panel->containerView()->frame(), (pf::Rect{0, 70, 320, 550}));

  // The tab on show again: restyled, no switch, its height again.
  const size_t heard = host->heights.size();
  panel->buttons()[0]->setBackgroundColor(pf::Color::red());
  touchDown(notice);
  EXPECT_EQ(host->heights.size(), heard + 1);
  EXPECT_EQ(host->heights.back(), 550);
  EXPECT_EQ(panel->buttons()[0]->backgroundColor(), pf::Color::white());
  EXPECT_EQ(panel->infoNoticeCtl()->view()->alpha(), 1);
  EXPECT_EQ(panel->containerView()->subviews().size(), 1u);
}

TEST_F(InfoPanelTest, TablePagesReportTheirTablesAndATouchDuringASwitchFollowsIt) {
  auto panel = embed(kSixTitles, share());
  ASSERT_TRUE(waitFor([&] { return !host->heights.empty(); }));
  host->heights.clear();
  touchDown(panel->buttons()[3]);
  // Touched while the first switch runs: shown once that one has ended.
  touchDown(panel->buttons()[5]);
  EXPECT_EQ(host->heights, (std::vector<float>{110, 110}));
  advance(0.31);
  EXPECT_EQ(panel->currentCtl(), panel->companyInCtl());
  advance(0.31);
  EXPECT_EQ(panel->currentCtl(), panel->stockHolderCtl());
  EXPECT_EQ(panel->containerView()->subviews().size(), 1u);
  ASSERT_TRUE(waitFor([&] { return panel->stockHolderCtl()->_stockHolderView()->drawListView() != nullptr; }));
  snapshot("panel-holders");
  // The holders' table is the height the page reports: the container and
  // the embedding screen make room for all of it.
  const float table = panel->stockHolderCtl()->_stockHolderView()->drawListView()->tableHeight();
  EXPECT_GT(table, 300);
  EXPECT_EQ(host->heights.back(), table);
  EXPECT_EQ(panel->containerView()->frame().height(), table);

  // Without a delegate the container still follows the height.
  panel->setInfoDelegate({});
  panel->returnInfoViewHeight(300);
  EXPECT_EQ(panel->containerView()->frame().height(), 300);
}

// A company tab whose reply fails or holds nothing readable (rows of "--")
// says "加载失败", not a table of "--"; the detail's refresh asks the tab on
// show again and the table comes. A tab that shows its table is left as it is.
TEST_F(InfoPanelTest, AFailedOrUnreadableCompanyTabSaysSoAndTheRefreshBringsItBack) {
  struct Case {
    size_t tab;
    const char* funcNo;
    demo::DemoFault fault;
    std::function<std::shared_ptr<InfoTablePageController>(InfoMainViewController&)> page;
  };
  const Case cases[] = {
      {3, "1002007", demo::DemoFault::garbage(), [](auto& p) { return p.companyInCtl(); }},
      {4, "1002008", demo::DemoFault::garbage(), [](auto& p) { return p.financeCtl(); }},
      {5, "1002009", demo::DemoFault::garbage(), [](auto& p) { return p.stockHolderCtl(); }},
      {4, "1002008", demo::DemoFault::serverError(), [](auto& p) { return p.financeCtl(); }},
  };
  auto panel = embed(kSixTitles, share());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.funcNo);
    auto page = c.page(*panel);
    infoServer().fault(demo::InfoServer::kPath, c.funcNo, c.fault.once());
    touchDown(panel->buttons()[c.tab]);
    advance(0.31);
    ASSERT_EQ(panel->currentCtl(), page);
    auto view = [&] { return std::dynamic_pointer_cast<InfoTablePageView>(page->view()->subviews().back()); };
    ASSERT_TRUE(waitFor([&] { return view()->promptLab()->text() == "加载失败"; }));
    EXPECT_FALSE(view()->drawListView());
    EXPECT_TRUE(page->hasFailed());
    if (c.tab == 4) snapshot("panel-finance-failed");
    const size_t asked = requestsFor(infoServer(), c.funcNo).size();
    panel->reloadEmptyPage();
    ASSERT_TRUE(waitFor([&] { return view()->drawListView() != nullptr; }));
    EXPECT_EQ(view()->drawListView()->noDataLabel(), nullptr);
    EXPECT_EQ(requestsFor(infoServer(), c.funcNo).size(), asked + 1);
    panel->reloadEmptyPage();
    pf::RunLoop::main().runOnce();
    EXPECT_EQ(requestsFor(infoServer(), c.funcNo).size(), asked + 1);
    touchDown(panel->buttons()[0]);
    advance(0.31);
  }
}

}  // namespace info_main_view_controller_test
