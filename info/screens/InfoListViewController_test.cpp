#include "info/screens/InfoListViewController.h"

#include "info/screens/InfoMainViewController.h"
#include "info/screens/InfoNewsDetailViewController.h"
#include "info/screens/InfoNewsTableViewCell.h"
#include "info/screens/InfoScreensTestKit.h"
#include "platform/ui/TextLayout.h"

namespace info_list_view_controller_test {

using infotest::InfoScreensFixture;

class InfoListTest : public InfoScreensFixture {
 protected:
  // A page shown alone in the host screen, as the panel shows it.
  template <class Page>
  std::shared_ptr<Page> show(const demo::DemoSecurity& stock) {
    auto page = Page::initWithstockCode(stock.code, stock.market, stock.name);
    page->setDelegate(host);
    host->view();
    host->addChildViewController(page);
    page->view()->setFrame({0, 100, 320, 400});
    page->beginAppearanceTransition(true, false);
    host->scroll->addSubview(page->view());
    page->endAppearanceTransition();
    return page;
  }
  // How many news items the server has for a stock (its first page holds
  // them all).
  size_t newsCount(const demo::DemoSecurity& stock) {
    demo::DemoRequest list;
    list.params = {{"funcNo", "1002005"}, {"type", "1"}, {"stock_code", stock.code}, {"page", "1"}, {"pageSize", "20"}};
    return nlohmann::json::parse(demo::InfoServer(environment->market()).answer(list).body)["results"].size();
  }
  static std::string prompt(const InfoListViewController& page) { return page.listView()->promptLab()->text(); }
  static std::vector<InfoNewsBeans> beans(size_t n) {
    std::vector<InfoNewsBeans> out;
    for (size_t i = 0; i < n; ++i) {
      const std::string n = std::to_string(i);
      out.push_back(infotest::newsBean(std::string("N").append(n), std::string("标题").append(n), "2026-03-16"));
    }
    return out;
  }
};

TEST_F(InfoListTest, TheNewsShowsItsFirstTwentyRowsInAThousandPointsAndOffersMore) {
  auto news = show<InfoNewsViewController>(share());
  EXPECT_EQ(prompt(*news), "     加载数据中...");
  EXPECT_TRUE(news->listView()->activityView()->isAnimating());
  ASSERT_TRUE(waitFor([&] { return news->dataList().size() == 20; }));
  // The server's first page holds every item: 20 rows show, and more under
  // them, which the page's height holds so that a touch reaches it; a reply
  // of just 20 offers none.
  EXPECT_EQ(news->currentHeight(), 1060);
  EXPECT_EQ(host->heights, (std::vector<float>{1000, 1060}));
  EXPECT_EQ(news->view()->frame().height(), 1060);
  EXPECT_FALSE(news->listView()->promptView()->superview());
  EXPECT_TRUE(news->listView()->moreButton());
  news->infoNewsInfoListSuc(true, {}, beans(20));
  EXPECT_FALSE(news->listView()->moreButton());
  news->infoNewsInfoListSuc(true, {}, beans(21));
  EXPECT_TRUE(news->listView()->moreButton());
  EXPECT_EQ(news->dataList().size(), 20u);
  EXPECT_EQ(news->listView()->frame(), (pf::Rect{0, 0, 320, 1060}));
  EXPECT_EQ(news->listView()->table()->frame(), (pf::Rect{0, 0, 320, 1060}));
  auto request = requestsFor(infoServer(), "1002005").front();
  EXPECT_EQ(request.param("type"), "1");
  EXPECT_EQ(request.param("page"), "1");
  EXPECT_EQ(request.param("pageSize"), "20");
  auto cell = std::dynamic_pointer_cast<InfoNewsTableViewCell>(
      news->listView()->table()->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->nameLab()->text(), news->dataList()[0].title);
  EXPECT_TRUE(cell->sourceLab()->isHidden());

  // A headline longer than the row: what the label draws fits its height,
  // ends in "…", and the label ends short of the screen's edge.
  InfoNewsBeans longOne = beans(1)[0];
  longOne.title = "安泰钢铁董事长：坚持长期主义，持续提升股东回报，未来三年分红比例不低于百分之四十";
  cell->loadViewData(longOne, 0);
  const auto& name = *cell->nameLab();
  const pf::Size drawn = pf::measureText(name.text(), name.font(), pf::Size{name.bounds().width(), 1000},
                                         name.lineBreakMode(), name.numberOfLines());
  EXPECT_LE(drawn.height, name.bounds().height());
  EXPECT_EQ(name.lineBreakMode(), pf::LineBreakMode::TruncateTail);
  EXPECT_LE(name.convertRect(name.bounds(), cell.get()).maxX(), 320 - 5);
}

TEST_F(InfoListTest, MoreThanTwentyItemsOfferLoadMoreWhichAsksTwentyMoreEachTime) {
  auto news = show<InfoNewsViewController>(share());
  ASSERT_TRUE(waitFor([&] { return news->dataList().size() == 20; }));
  news->listView()->receiveTableDatasource(beans(21), 0, false);
  auto more = news->listView()->moreButton();
  ASSERT_TRUE(more);
  EXPECT_EQ(more->currentTitle(), "点击查看更多");
  EXPECT_EQ(more->frame().size, (pf::Size{320, 60}));
  // The rows count, not the button.
  EXPECT_EQ(host->heights.back(), 1050);
  snapshot("list-news-more");

  more->sendActionsForControlEvents(pf::Control::TouchUpInside);
  ASSERT_TRUE(waitFor([&] { return news->dataList().size() == 40; }));
  more = news->listView()->moreButton();
  ASSERT_TRUE(more);
  more->sendActionsForControlEvents(pf::Control::TouchUpInside);
  const size_t all = static_cast<size_t>(demo::InfoServer(environment->market()).listSize(share(), 1));
  ASSERT_TRUE(waitFor([&] { return news->dataList().size() == std::min<size_t>(60, all); }));
  std::vector<std::string> sizes;
  for (const auto& r : requestsFor(infoServer(), "1002005"))
    sizes.push_back(r.param("page") + "/" + r.param("pageSize"));
  EXPECT_EQ(sizes, (std::vector<std::string>{"1/20", "1/40", "1/60"}));
  // The button stays while the reply holds items not shown yet, and goes
  // with the last of them: a tap then would add nothing.
  const bool left = all > 60;
  EXPECT_EQ(static_cast<bool>(news->listView()->moreButton()), left);
  EXPECT_EQ(news->currentHeight(), 50 * static_cast<int>(std::min<size_t>(60, all)) + (left ? 60 : 0));

  // The other pages show the button too, but it does nothing there.
  auto notices = show<InfoNoticeViewController>(share());
  ASSERT_TRUE(waitFor([&] { return !notices->dataList().empty(); }));
  notices->listView()->receiveTableDatasource(beans(21), 2, false);
  notices->listView()->moreButton()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(requestsFor(infoServer(), "1002005").size(), 4u);
}

// Whether a reply offers more, on the news page (which shows 20 rows, then
// 40, ...) and on the notices (which show every row a reply brings).
TEST_F(InfoListTest, MoreIsOfferedOnlyWhileAReplyHoldsItemsNotShown) {
  auto news = show<InfoNewsViewController>(share());
  auto notices = show<InfoNoticeViewController>(share());
  ASSERT_TRUE(waitFor([&] { return news->dataList().size() == 20 && !notices->dataList().empty(); }));
  struct Case {
    bool news;
    size_t rows;
    bool more;
  };
  const Case cases[] = {
      {true, 21, true},    // one item beyond the 20 shown
      {true, 20, false},   // all there is
      {true, 25, true},    // offered again by a longer reply
      {false, 25, false},  // every item shown already
      {false, 20, false},
  };
  for (const Case& c : cases) {
    if (c.news) {
      news->infoNewsInfoListSuc(true, {}, beans(c.rows));
      EXPECT_EQ(static_cast<bool>(news->listView()->moreButton()), c.more) << "news " << c.rows;
      EXPECT_EQ(news->currentHeight(), 50 * 20 + (c.more ? 60 : 0)) << "news " << c.rows;
    } else {
      notices->infoNoticeInfoListSuc(true, {}, beans(c.rows));
      EXPECT_EQ(static_cast<bool>(notices->listView()->moreButton()), c.more) << "notices " << c.rows;
      EXPECT_EQ(notices->dataList().size(), c.rows);
    }
  }
}

TEST_F(InfoListTest, EmptyRepliesShowNoDataAndFailuresLoadFailOnEveryPage) {
  // Each page of a share that has no articles yet says so.
  auto news = show<InfoNewsViewController>(share(true));
  auto notices = show<InfoNoticeViewController>(share(true));
  auto comments = show<InfoCommentViewController>(share(true));
  ASSERT_TRUE(waitFor([&] {
    return prompt(*news) == "暂无数据" && prompt(*notices) == "暂无数据" && prompt(*comments) == "暂无数据";
  }));
  EXPECT_FALSE(news->listView()->activityView()->isAnimating());
  EXPECT_EQ(news->currentHeight(), 110);
  EXPECT_TRUE(host->heights.empty());

  // A dropped connection.
  infoServer().fault(demo::InfoServer::kPath, "1002005", demo::DemoFault::drop());
  auto failed = show<InfoCommentViewController>(share());
  ASSERT_TRUE(waitFor([&] { return prompt(*failed) == "加载失败"; }));
  EXPECT_FALSE(failed->listView()->activityView()->isAnimating());
  EXPECT_EQ(failed->currentHeight(), 110);
  snapshot("list-load-fail");
}

TEST_F(InfoListTest, APageLeftWhileLoadingAsksAgainWhenShown) {
  auto bean = std::make_shared<_HQ_stock_info>();
  bean->setStkCode(share().code);
  bean->setStkName(share().name);
  auto panel = std::make_shared<InfoMainViewController>();
  panel->initDataAndArray({"新闻", "公告", "点评", "公司简介", "财务数据", "股东状态"}, bean);
  infoServer().fault(demo::InfoServer::kPath, "1002005", demo::DemoFault::hold());
  pf::ViewController::setRootViewController(window, panel);
  auto touch = [&](int tab) {
    auto b = panel->buttons()[static_cast<size_t>(tab)];
    b->sendActionsForControlEvents(pf::Control::TouchDown);
    advance(0.31);
  };
  // News is loading; leaving it cancels the request.
  touch(1);
  infoServer().clearFaults();
  infoServer().releaseHeld();
  ASSERT_TRUE(waitFor([&] { return !panel->infoNoticeCtl()->dataList().empty(); }));
  EXPECT_TRUE(panel->infoNewsCtl()->dataList().empty());
  // Back on news: a new request fills it.
  touch(0);
  EXPECT_EQ(prompt(*panel->infoNewsCtl()), "     加载数据中...");
  ASSERT_TRUE(waitFor([&] { return panel->infoNewsCtl()->dataList().size() == 20; }));
  // A page with its list does not ask again.
  const size_t asked = requestsFor(infoServer(), "1002005").size();
  touch(1);
  touch(0);
  pf::RunLoop::main().runOnce();
  EXPECT_EQ(requestsFor(infoServer(), "1002005").size(), asked);
}

// "加载失败" is not the end: a page shown asks again by itself, later after
// each failure in a row, and when the stock detail's refresh asks; out of
// view it asks nothing.
TEST_F(InfoListTest, AFailedListAsksAgainByItselfAndOnTheDetailsRefresh) {
  auto bean = std::make_shared<_HQ_stock_info>();
  bean->setStkCode(share().code);
  bean->setStkName(share().name);
  auto panel = std::make_shared<InfoMainViewController>();
  panel->initDataAndArray({"新闻", "公告", "点评", "公司简介", "财务数据", "股东状态"}, bean);
  infoServer().fault(demo::InfoServer::kPath, "1002005", demo::DemoFault::serverError());
  pf::ViewController::setRootViewController(window, panel);
  auto news = panel->infoNewsCtl();
  auto asked = [&] { return requestsFor(infoServer(), "1002005").size(); };
  ASSERT_TRUE(waitFor([&] { return prompt(*news) == "加载失败"; }));
  EXPECT_TRUE(news->isRetryScheduled());

  // 5 s, then 10 s; the detail's refresh asks at once, and the delay after
  // its failure is twice the last.
  advance(4.9);
  EXPECT_EQ(asked(), 1u);
  advance(0.1);
  ASSERT_TRUE(waitFor([&] { return asked() == 2u; }));
  ASSERT_TRUE(waitFor([&] { return prompt(*news) == "加载失败"; }));
  advance(9.9);
  EXPECT_EQ(asked(), 2u);
  panel->reloadEmptyPage();
  EXPECT_EQ(prompt(*news), "     加载数据中...") << "says it asks again";
  EXPECT_FALSE(news->isRetryScheduled());
  ASSERT_TRUE(waitFor([&] { return asked() == 3u && prompt(*news) == "加载失败"; }));
  advance(19.5);
  EXPECT_EQ(asked(), 3u);

  // The server back, its reply held so that the page is seen asking: at
  // 20 s the page says it asks again, and its rows come with the reply.
  infoServer().clearFaults();
  infoServer().fault(demo::InfoServer::kPath, "1002005", demo::DemoFault::hold().once());
  advance(0.5);
  EXPECT_EQ(prompt(*news), "     加载数据中...") << "says it asks again";
  ASSERT_TRUE(infoServer().waitForHeld(1, 10));
  infoServer().releaseHeld();
  ASSERT_TRUE(waitFor([&] { return news->dataList().size() == 20; }));
  EXPECT_EQ(asked(), 4u);
  EXPECT_FALSE(news->isRetryScheduled());
  panel->reloadEmptyPage();
  EXPECT_EQ(asked(), 4u) << "a page with its list asks nothing";

  // A page out of view does not ask.
  infoServer().fault(demo::InfoServer::kPath, "1002005", demo::DemoFault::serverError().once());
  panel->buttons()[1]->sendActionsForControlEvents(pf::Control::TouchDown);
  advance(0.31);
  auto notices = panel->infoNoticeCtl();
  ASSERT_TRUE(waitFor([&] { return prompt(*notices) == "加载失败"; }));
  EXPECT_TRUE(notices->isRetryScheduled());
  panel->buttons()[0]->sendActionsForControlEvents(pf::Control::TouchDown);
  advance(0.31);
  EXPECT_FALSE(notices->isRetryScheduled());
  advance(120);
  pf::RunLoop::main().runOnce();
  EXPECT_EQ(asked(), 5u);
}

// A reply of nothing but unreadable rows (a broken feed's "--") is a
// failure: said, and asked again by the detail's refresh, a tab switch or
// the page's own retry, until real rows come; a reply with some readable
// rows shows those.
TEST_F(InfoListTest, ARowsOfGarbageReplyIsAskedAgainLikeAFailedOne) {
  auto bean = std::make_shared<_HQ_stock_info>();
  bean->setStkCode(share().code);
  bean->setStkName(share().name);
  auto panel = std::make_shared<InfoMainViewController>();
  panel->initDataAndArray({"新闻", "公告", "点评", "公司简介", "财务数据", "股东状态"}, bean);
  infoServer().fault(demo::InfoServer::kPath, "1002005", demo::DemoFault::garbage());
  pf::ViewController::setRootViewController(window, panel);
  auto news = panel->infoNewsCtl();
  auto asked = [&] { return requestsFor(infoServer(), "1002005").size(); };
  ASSERT_TRUE(waitFor([&] { return prompt(*news) == "加载失败"; }));
  EXPECT_TRUE(news->dataList().empty());
  EXPECT_TRUE(news->isRetryScheduled());
  panel->reloadEmptyPage();
  ASSERT_TRUE(waitFor([&] { return asked() == 2u && prompt(*news) == "加载失败"; }));

  // The fault clears: a tab switch away and back asks again and fills.
  infoServer().clearFaults();
  panel->buttons()[1]->sendActionsForControlEvents(pf::Control::TouchDown);
  advance(0.31);
  panel->buttons()[0]->sendActionsForControlEvents(pf::Control::TouchDown);
  advance(0.31);
  ASSERT_TRUE(waitFor([&] { return news->dataList().size() == 20; }));
  for (const auto& row : news->dataList()) EXPECT_NE(row.title, "--");
}

// A request for more that fails says so on the button and keeps the page
// size: the next tap asks one page more, not two. While more is asked the
// button says it is loading, and a second tap asks nothing.
TEST_F(InfoListTest, AFailedMoreSaysSoAndTheNextTapAsksOnePageMore) {
  auto news = show<InfoNewsViewController>(share());
  ASSERT_TRUE(waitFor([&] { return news->dataList().size() == 20; }));
  auto more = [&] { return news->listView()->moreButton(); };
  ASSERT_TRUE(more());
  infoServer().fault(demo::InfoServer::kPath, "1002005", demo::DemoFault::serverError().once());
  more()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(more()->currentTitle(), "     加载数据中...");
  more()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  ASSERT_TRUE(waitFor([&] { return more()->currentTitle() == "加载失败"; }));
  EXPECT_EQ(news->rows(), 20);
  EXPECT_EQ(news->dataList().size(), 20u);
  EXPECT_FALSE(news->isRetryScheduled());
  snapshot("list-news-more-failed");

  more()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  ASSERT_TRUE(waitFor([&] { return news->dataList().size() == 40; }));
  EXPECT_EQ(news->rows(), 40);
  std::vector<std::string> sizes;
  for (const auto& r : requestsFor(infoServer(), "1002005")) sizes.push_back(r.param("pageSize"));
  EXPECT_EQ(sizes, (std::vector<std::string>{"20", "40", "40"}));
  // The stock has more news than the 40 rows shown: more is offered again.
  ASSERT_GT(newsCount(share()), 40u);
  ASSERT_TRUE(more());
  EXPECT_EQ(more()->currentTitle(), "点击查看更多");

  // Left while more is asked: the button offers it again on return.
  more()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  news->beginAppearanceTransition(false, false);
  news->endAppearanceTransition();
  EXPECT_EQ(more()->currentTitle(), "点击查看更多");
  EXPECT_EQ(news->rows(), 40);
}

TEST_F(InfoListTest, ATouchedRowOpensTheArticleTitledByItsList) {
  struct Case {
    std::function<std::shared_ptr<InfoListViewController>()> show;
    const char* title;
  };
  const Case cases[] = {
      {[&] { return show<InfoNewsViewController>(share()); }, "新闻详情"},
      {[&] { return show<InfoNoticeViewController>(share()); }, "公告详情"},
      {[&] { return show<InfoCommentViewController>(share()); }, "点评"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    auto page = c.show();
    ASSERT_TRUE(waitFor([&] { return !page->dataList().empty(); }));
    auto table = page->listView()->table();
    table->delegate()->didSelectRowAtIndexPath(*table, pf::IndexPath::forRow(1, 0));
    auto detail = std::dynamic_pointer_cast<InfoNewsDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->articleId(), page->dataList()[1].guid);
    EXPECT_EQ(detail->detailTitle(), page->dataList()[1].title);
    EXPECT_EQ(detail->infoType(), page->infoType());
    auto titleView = std::dynamic_pointer_cast<pf::Label>(detail->navigationItem()->titleView());
    ASSERT_TRUE(titleView);
    EXPECT_EQ(titleView->text(), c.title);
    advance(0.4);
    ASSERT_TRUE(waitFor([&] { return detail->infoDetail()->infoDetail().has_value(); }));
    snapshot(std::string("detail-type-") + std::to_string(page->infoType()));
    navigation->popViewController(false);
  }
}

}  // namespace info_list_view_controller_test
