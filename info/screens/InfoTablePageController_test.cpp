#include "info/screens/InfoTablePageController.h"

#include "info/screens/InfoScreensTestKit.h"

namespace info_table_page_controller_test {

using infotest::InfoScreensFixture;

TEST(NALDrawListView, ColumnsRowsAndAShortRow) {
  NALDrawListView painter;
  painter.drawTwo_dimensionalTable(
      {0, 0, 320, 100}, {40, 120, 80, 80},
      {{"1", "香港中央结算", "5120.00", "1.25"},
       {"2", "中国工商银行股份有限公司－华泰柏瑞沪深300交易型开放式指数证券投资基金", "123456789.00", "1.25"}},
      std::nullopt);
  auto matrix = painter.matrix();
  ASSERT_TRUE(matrix);
  EXPECT_EQ(matrix->rowCount(), 2u);
  EXPECT_EQ(matrix->rowHeight(0), 30);
  // The long name wraps by character and its row grows.
  EXPECT_GT(matrix->rowHeight(1), 30);
  EXPECT_EQ(painter.getTwo_dimensionalTableHeight(), matrix->bounds().height());
  // The second row starts on the first one's last point.
  EXPECT_EQ(matrix->cell(1, 0)->frame().y(), 29);
  EXPECT_EQ(painter.tableHeight(), 29 + matrix->rowHeight(1) - 1);
  EXPECT_FALSE(painter.headView());

  NALDrawListView titled;
  titled.drawTwo_dimensionalTable({0, 0, 320, 100}, {100, 220}, {{"a", "b"}}, std::string("标题"));
  ASSERT_TRUE(titled.headView());
  EXPECT_EQ(titled.matrix()->frame().origin.y, 20);
  EXPECT_EQ(titled.tableHeight(), titled.matrix()->bounds().height() + 20);

  // A row that does not fit the columns: "暂无数据" in place of the table.
  NALDrawListView shortRow;
  shortRow.drawTwo_dimensionalTable({0, 0, 320, 100}, {100, 220}, {{"a", "b"}, {"only"}}, std::nullopt);
  EXPECT_FALSE(shortRow.matrix());
  ASSERT_TRUE(shortRow.noDataLabel());
  EXPECT_EQ(std::static_pointer_cast<pf::Label>(shortRow.noDataLabel())->text(), "暂无数据");
  EXPECT_EQ(shortRow.tableHeight(), 0);
}

TEST(InfoTablePageView, ColumnsOnA320PointPageAndValuesAsSent) {
  const pf::Rect page{0, 0, 320, 400};
  InfoCompantAboutBeans profile;
  profile.chiname = "浦发银行股份有限公司";
  profile.legalrepr = "王建国";
  profile.lawfirm = "北京正和律师事务所";
  InfoFinancialDataBeans report;
  report.total_assets = "123456789.00";
  InfoHolderStateBeans holder;
  holder.SHNO = "1";
  holder.SHNAMES = "香港中央结算有限公司";
  InfoCompanyIntroductionView company(page);
  company.drawViewWithData({profile}, true);
  InfoFinanceView finance(page);
  finance.drawViewWithData({report}, true);
  StockHolderView holders(page);
  holders.drawViewWithData({holder}, true);

  EXPECT_EQ(company.drawListView()->matrix()->columnWidths(), (std::vector<float>{100, 220}));
  EXPECT_EQ(finance.drawListView()->matrix()->columnWidths(), (std::vector<float>{200, 120}));
  // The holders' headings read on one line each (a row of one line is the
  // least height); the names column gives up the room and the table keeps
  // the page's width.
  const std::vector<float> widths = holders.drawListView()->matrix()->columnWidths();
  ASSERT_EQ(widths.size(), 4u);
  EXPECT_EQ(holders.drawListView()->matrix()->rowHeight(0), pf::LabelsMatrix::kMinimumRowHeight);
  EXPECT_GE(widths[0], 40);
  EXPECT_GE(widths[2], 80);
  EXPECT_GE(widths[3], 80);
  EXPECT_GE(widths[1], 80);
  EXPECT_FLOAT_EQ(widths[0] + widths[1] + widths[2] + widths[3], 320);
  EXPECT_EQ(company.drawListView()->matrix()->rowCount(), 14u);
  EXPECT_EQ(finance.drawListView()->matrix()->rowCount(), 15u);
  EXPECT_EQ(holders.drawListView()->matrix()->rowCount(), 2u);  // headings and the one holder
  EXPECT_FALSE(company.promptView()->superview());

  auto rows = InfoFinanceView::rowsOf(report);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"总资产", "123456789.00"}));
  auto profileRows = InfoCompanyIntroductionView::rowsOf(profile);
  EXPECT_EQ(profileRows[8], (std::vector<std::string>{"法人代表", "王建国"}));
  for (const auto& row : profileRows) EXPECT_NE(row[1], "北京正和律师事务所");
}

TEST(InfoTablePageView, EmptyAndFailedRepliesStopTheSpinner) {
  InfoFinanceView empty({0, 0, 320, 400});
  EXPECT_EQ(empty.promptLab()->text(), "     加载数据中...");
  empty.drawViewWithData({}, true);
  EXPECT_EQ(empty.promptLab()->text(), "暂无数据");
  EXPECT_FALSE(empty.activityView()->isAnimating());
  InfoFinanceView failed({0, 0, 320, 400});
  failed.drawViewWithData({}, false);
  EXPECT_EQ(failed.promptLab()->text(), "加载失败");
  EXPECT_FALSE(failed.activityView()->isAnimating());
}

class InfoTablePageTest : public InfoScreensFixture {
 protected:
  template <class Page>
  std::shared_ptr<Page> make(const demo::DemoSecurity& stock) {
    auto page = Page::initWithStkCode(stock.code);
    page->setDelegate(host);
    host->view();
    host->addChildViewController(page);
    page->view()->setFrame({0, 0, 320, 460});
    return page;
  }
  template <class Page>
  void showOn(const std::shared_ptr<Page>& page) {
    page->beginAppearanceTransition(true, false);
    host->scroll->addSubview(page->view());
    page->endAppearanceTransition();
  }
  template <class Page>
  void hide(const std::shared_ptr<Page>& page) {
    page->beginAppearanceTransition(false, false);
    page->view()->removeFromSuperview();
    page->endAppearanceTransition();
  }
};

TEST_F(InfoTablePageTest, EachShowingAsksAgainAndReplacesThePageView) {
  auto holders = make<StockHolderViewController>(share());
  showOn(holders);
  ASSERT_TRUE(waitFor([&] { return holders->_stockHolderView()->drawListView() != nullptr; }));
  auto first = holders->_stockHolderView();
  EXPECT_EQ(first->drawListView()->matrix()->rowCount(), 11u);
  snapshot("table-holders");
  hide(holders);
  showOn(holders);
  ASSERT_TRUE(waitFor([&] { return holders->_stockHolderView()->drawListView() != nullptr; }));
  EXPECT_NE(holders->_stockHolderView(), first);
  EXPECT_FALSE(first->superview());
  EXPECT_EQ(requestsFor(infoServer(), "1002009").size(), 2u);
  // Ten holders under the headings: the page is as high as its table and
  // says so each time, so the detail can scroll to the tenth.
  const float table = holders->_stockHolderView()->drawListView()->tableHeight();
  EXPECT_GT(table, 300);
  EXPECT_EQ(holders->_currentHeight(), table);
  EXPECT_EQ(host->heights, (std::vector<float>{table, table}));
  EXPECT_EQ(holders->view()->frame().height(), table);
}

TEST_F(InfoTablePageTest, APageReportsTheHeightOfWhatItShowsWhileOnShow) {
  auto holders = make<StockHolderViewController>(share());
  showOn(holders);
  holders->_service()->cancelAll();
  InfoHolderStateBeans holder;
  holder.SHNO = "1";
  holder.SHNAMES = "香港中央结算";
  holder.HOLDSUM = "5120.00";
  holder.PCTOFTOTALSHARES = "1.25";
  holders->infoHolderStateSuc(true, std::vector<InfoHolderStateBeans>(10, holder), std::nullopt);
  // The headings and ten holders, each a one-line row of 30 points
  // overlapping the one before by a point.
  auto page = holders->_stockHolderView();
  auto matrix = page->drawListView()->matrix();
  const float headings = matrix->rowHeight(0);
  EXPECT_EQ(headings, 30);
  const float table = headings - 1 + 10 * 29;
  EXPECT_EQ(host->heights, (std::vector<float>{table}));
  EXPECT_EQ(page->frame().height(), table);
  EXPECT_EQ(page->scrollView()->frame().height(), table);
  // The tenth holder lies inside the page, where a touch reaches the page
  // (its scroll view) rather than what is under it.
  auto tenth = matrix->cell(10, 1);
  const pf::Rect inPage = tenth->convertRect(tenth->bounds(), page.get());
  EXPECT_EQ(inPage.y(), headings - 1 + 9 * 29);
  auto hit = page->hitTest({inPage.midX(), inPage.midY()}, nullptr);
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit->isDescendantOf(page->scrollView().get()));

  // Switched away before its reply: the height waits for the next showing.
  hide(holders);
  showOn(holders);
  holders->_service()->cancelAll();
  hide(holders);
  holders->infoHolderStateSuc(true, {holder}, std::nullopt);
  EXPECT_EQ(host->heights.size(), 1u);
  EXPECT_EQ(holders->_currentHeight(), headings - 1 + 29);
  // So does one still fading out under the page that comes in.
  showOn(holders);
  holders->_service()->cancelAll();
  holders->beginAppearanceTransition(false, true);
  holders->infoHolderStateSuc(true, std::vector<InfoHolderStateBeans>(2, holder), std::nullopt);
  EXPECT_EQ(host->heights.size(), 1u);
  EXPECT_EQ(holders->_currentHeight(), headings - 1 + 2 * 29);
  holders->view()->removeFromSuperview();
  holders->endAppearanceTransition();

  // A failed reply shows the prompt, and the page is as high as it.
  showOn(holders);
  holders->_service()->cancelAll();
  holders->infoHolderStateSuc(false, {}, std::string("失败"));
  EXPECT_EQ(host->heights.back(), InfoTablePageView::kPromptHeight);
}

TEST_F(InfoTablePageTest, CompanyAndFinanceFromTheDemoServlet) {
  auto company = make<InfoCompanyIntroductionController>(share());
  auto finance = make<InfoFinanceController>(share());
  showOn(company);
  ASSERT_TRUE(waitFor([&] { return company->_companyView()->drawListView() != nullptr; }));
  snapshot("table-company");
  hide(company);
  showOn(finance);
  ASSERT_TRUE(waitFor([&] { return finance->_financeView()->drawListView() != nullptr; }));
  snapshot("table-finance");
  hide(finance);

  // A share listed in the last days has no report yet.
  auto fresh = make<InfoFinanceController>(share(true));
  showOn(fresh);
  ASSERT_TRUE(waitFor([&] { return fresh->_financeView()->promptLab()->text() == "暂无数据"; }));
  hide(fresh);
  infoServer().fault(demo::InfoServer::kPath, "1002007", demo::DemoFault::serverError());
  showOn(company);
  ASSERT_TRUE(waitFor([&] { return company->_companyView()->promptLab()->text() == "加载失败"; }));
}

}  // namespace info_table_page_controller_test
