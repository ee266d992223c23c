/*
 * Drives the micro-news list, its two QR panels and the article screen against a demo server, and
 * checks the texts, frames, view order and request counts that result. The screen tests put a
 * controller in a navigation controller with open(), wait until the server's answer shows in the
 * view, and then read the view or call its table delegate as a tap would. Faults set on the server
 * make a reply fail, turn to garbage or be held back, and its record of requests proves what was
 * asked again, cached or cancelled. The view's scrolling, the HTML rewriting and the rich text are
 * tested directly, without a request.
 */
#include "info/screens/WeiZXContrler.h"

#include "info/screens/InfoScreensTestKit.h"
#include "info/screens/WeiZxDetailController.h"
#include "platform/foundation/Folders.h"
#include "platform/testing/TestHome.h"
#include "platform/ui/RecordingWebPage.h"
#include "platform/ui/WebImageLoader.h"

namespace wei_zx_contrler_test {

using infotest::InfoScreensFixture;
using Json = nlohmann::json;

// Gives each test an empty home folder and a reset picture loader, so that counts of picture
// fetches start from nothing.
class WeiZXTest : public InfoScreensFixture {
 protected:
  void SetUp() override {
    InfoScreensFixture::SetUp();
    // The picture cache also lives on disk and survives a reset of the loader, so without a new
    // home a picture fetched by an earlier test would not be asked for again.
    pf::Folders::setHome(pf::testing::makeTempHome());
    pf::WebImageLoader::shared().reset();
  }
  void TearDown() override {
    // The loader is shared by the whole process, so what it holds is dropped here and does not
    // reach the next test.
    pf::WebImageLoader::shared().reset();
    InfoScreensFixture::TearDown();
  }

  // As the shell shows it: inside its own navigation controller.
  std::shared_ptr<WeiZXContrler> open() {
    // Each call makes a new screen and a new navigation controller and replaces the window's root,
    // so a test can open the screen several times. The request record of the server is not cleared
    // by it.
    auto news = std::make_shared<WeiZXContrler>();
    screenNavigation = std::make_shared<pf::NavigationController>(news);
    pf::ViewController::setRootViewController(window, screenNavigation);
    return news;
  }
  // Counts over the whole test, not since the last opening. Only an exact match of the path adds
  // one.
  size_t pictureRequests(const std::string& path) {
    size_t n = 0;
    for (const auto& r : weizxServer().requests()) n += r.path == path;
    return n;
  }
  // Builds a list item in the shape the server sends, with a fixed date. The id is a string here.
  static Json item(const std::string& id, const std::string& title, const std::string& image) {
    return Json{{"id", id}, {"title", title}, {"publish_date", "2026-03-16"}, {"image_path", image}};
  }

  // Set by open() and kept so that tests can look at the top screen and go back from it.
  std::shared_ptr<pf::NavigationController> screenNavigation;
};

// Follows one list from the loading text to its rows, then opens the screen a second time to prove
// that the picture is not fetched twice.
TEST_F(WeiZXTest, TheListShowsTenItemsUnderTheFirstItemsPictureFetchedOnce) {
  auto news = open();
  EXPECT_EQ(news->weizx()->stateLabel()->text(), "加载数据中...");
  ASSERT_TRUE(waitFor([&] { return news->weizx()->pageTable() != nullptr; }));
  auto table = news->weizx()->pageTable();
  EXPECT_EQ(table->numberOfRowsInSection(0), 10);
  // A copy, since the item is still compared after the table has scrolled.
  const Json first = news->weizx()->dataList()[0];
  ASSERT_TRUE(news->weizx()->hasBanner());
  auto banner = std::dynamic_pointer_cast<pf::ImageView>(table->headerViewForSection(0));
  ASSERT_TRUE(banner);
  // The header is 120 high although the picture in it is made 150 high.
  EXPECT_EQ(table->rectForHeaderInSection(0).height(), 120);
  // The picture has its own request, which ends after the table is already there, so it needs a
  // second wait.
  ASSERT_TRUE(waitFor([&] { return banner->image() != nullptr; }));
  const std::string cover = first["image_path"];
  EXPECT_EQ(pictureRequests(cover), 1u);
  // The first item also has its row; every row shows its own item.
  auto row = table->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0));
  EXPECT_EQ(std::static_pointer_cast<pf::Label>(row->viewWithTag(1))->text(), first["title"]);
  // A headline never runs under the right-aligned date.
  {
    auto title = row->viewWithTag(1);
    auto date = std::static_pointer_cast<pf::Label>(row->viewWithTag(2));
    // The date is aligned right, so its text starts at the right edge of its frame less the width
    // of the text. With a frame from 173 to 301 and a text 70 wide, that is 231.
    const float dateTextStart =
        date->frame().origin.x + date->frame().size.width - date->sizeThatFits(date->frame().size).width;
    // Without a least width, a title squeezed to nothing would pass the next check too.
    EXPECT_GT(title->frame().size.width, 100);
    EXPECT_LE(title->frame().origin.x + title->frame().size.width, dateTextStart);
  }
  // Brings the tenth row into sight, and one turn of the run loop lets the table make its cell
  // before it is asked for.
  table->setContentOffset({0, 200});
  pf::RunLoop::main().runOnce();
  auto last = table->cellForRowAtIndexPath(pf::IndexPath::forRow(9, 0));
  ASSERT_TRUE(last);
  // The cell may have shown another row before, so its title must be that of the tenth item.
  EXPECT_EQ(std::static_pointer_cast<pf::Label>(last->viewWithTag(1))->text(), news->weizx()->dataList()[9]["title"]);
  table->setContentOffset({0, 0});
  snapshot("weizx-list");

  // Shown again: the picture comes from the cache, on disk as well.
  pf::WebImageLoader::shared().reset();
  auto again = open();
  ASSERT_TRUE(waitFor([&] { return again->weizx()->pageTable() != nullptr; }));
  auto banner2 = std::dynamic_pointer_cast<pf::ImageView>(again->weizx()->pageTable()->headerViewForSection(0));
  ASSERT_TRUE(banner2);
  ASSERT_TRUE(waitFor([&] { return banner2->image() != nullptr; }));
  // The count covers both openings, so a second fetch would make it 2.
  EXPECT_EQ(pictureRequests(cover), 1u);
}

// Checks what the view says for an empty and for a missing list, and what the screen makes of
// replies that hold no list.
TEST_F(WeiZXTest, StateTextsAndNoBannerForABlankPicturePath) {
  auto news = open();
  ASSERT_TRUE(waitFor([&] { return news->weizx()->pageTable() != nullptr; }));
  // Fed straight to the view. The first path is only blanks and counts as none, and the second
  // item's picture does not stand in for it, because the first item alone decides about the
  // banner.
  news->weizx()->refreshData(
      Json::array({item("1", "无图", "   "), item("2", "有图", "/upload/weizx/20260316/cover.png")}));
  EXPECT_FALSE(news->weizx()->hasBanner());
  EXPECT_FALSE(news->weizx()->pageTable()->headerViewForSection(0));

  auto view = WeiZXView::initWithFrame({0, 0, 320, 480});
  // The state label is made here, and refreshData writes to it, so this call has to come first.
  view->drawView();
  view->refreshData(Json::array());
  EXPECT_EQ(view->stateLabel()->text(), "暂时无数据");
  // No list at all is a failure, while an empty array is a valid answer with nothing in it.
  view->refreshData(std::nullopt);
  EXPECT_EQ(view->stateLabel()->text(), "请求失败");

  // A successful reply without a row, or whose row has no list.
  for (const Json& rows : {Json::array(), Json::array({Json{{"curPage", "1"}}})}) {
    auto screen = open();
    screen->view();
    // The screen's own request is cancelled, so that its reply cannot replace the text left by the
    // hand-made reply below.
    screen->service()->cancel();
    // The view alone would call an empty list "暂时无数据". The screen judges the reply first and
    // treats one without a list as failed.
    screen->getWeizxList(true, std::nullopt, rows);
    EXPECT_EQ(screen->weizx()->stateLabel()->text(), "请求失败") << rows;
  }
  weizxServer().fault(demo::WeizxServlet::kPath, demo::DemoFault::serverError());
  auto failed = open();
  ASSERT_TRUE(waitFor([&] { return failed->weizx()->stateLabel()->text() == "请求失败"; }));
  EXPECT_FALSE(failed->weizx()->pageTable());
  snapshot("weizx-failed");
}

// The cases run in order on one scroll view, so each starts with the inset the one before it left.
TEST_F(WeiZXTest, ScrollingMovesTheTopInsetAtMostFortyPoints) {
  auto view = WeiZXView::initWithFrame({0, 0, 320, 480});
  pf::ScrollView scroll({0, 0, 300, 350});
  const struct {
    float offset;
    float inset;
  } cases[] = {{20, -20}, {60, -40}, {40, -40}, {0, 0}, {-5, 0}};
  for (const auto& c : cases) {
    scroll.setContentOffset({0, c.offset});
    view->scrollViewDidScroll(scroll);
    EXPECT_EQ(scroll.contentInset().top, c.inset) << c.offset;
  }
  // Below zero nothing changes, whatever the inset was.
  scroll.setContentOffset({0, 30});
  view->scrollViewDidScroll(scroll);
  scroll.setContentOffset({0, -5});
  view->scrollViewDidScroll(scroll);
  EXPECT_EQ(scroll.contentInset().top, -30);
}

// Opens one panel by its button and closes it by a tap, then opens the other by calling the
// screen.
TEST_F(WeiZXTest, PanelsShowOverTheDimmedScreenAndTheNextTapHidesThem) {
  auto news = open();
  news->view();
  pf::TouchInjector touch(window);
  std::shared_ptr<pf::View> subscription;
  // The screen has no accessor for the button, so it is found by its accessibility identifier.
  for (const auto& v : news->view()->subviews()) {
    if (v->accessibilityIdentifier() == "weizx.follow.subscription") subscription = v;
  }
  ASSERT_TRUE(subscription);
  tap(*subscription);
  auto panel = news->dingYueUIView();
  ASSERT_TRUE(panel);
  const auto& subviews = news->view()->subviews();
  // The last subview is the topmost: the panel lies on the dimming view, and that lies on
  // everything else.
  EXPECT_EQ(subviews.back(), panel);
  EXPECT_EQ(subviews[subviews.size() - 2], news->popView());
  EXPECT_EQ(panel->frame().size, (pf::Size{240, news->view()->bounds().height() * 2 / 3}));
  EXPECT_EQ(panel->accountLabel()->text(), "澄川证券订阅号");
  snapshot("weizx-subscription");
  touch.tap({20, 300});
  // Hiding does not remove the panel. It goes to the front of the list of subviews, which is the
  // bottom of the pile.
  EXPECT_EQ(news->view()->subviews().front(), panel);
  EXPECT_NE(news->view()->subviews().back(), news->popView());

  news->showServiceBtn();
  EXPECT_EQ(news->serviceUIView()->captionLabel()->text(), "扫描二维码，关注澄川证券服务号");
  snapshot("weizx-service");
}

// An image is rewritten only if its source comes first in the tag and starts with the upload
// folder. It then gets the full width and the server's address. The image of the static folder and
// the one with a class before its source stay as they were.
TEST(WeiZxDetail, OnlyPicturesOfTheUploadFolderAreRewritten) {
  const std::string html =
      "<p><img src=\"/upload/a.png\"/><img src=\"/upload/b.png\"><img src=\"/upload/c.png\"></p>"
      "<img src=\"/static/d.png\"><img class=\"x\" src=\"/upload/e.png\">";
  EXPECT_EQ(WeiZxDetailController::rewriteUploads(html),
            "<p><img width=\"100%\" src=\"https://weixin.juyue-sec.example/upload/a.png\"/>"
            "<img width=\"100%\" src=\"https://weixin.juyue-sec.example/upload/b.png\">"
            "<img width=\"100%\" src=\"https://weixin.juyue-sec.example/upload/c.png\"></p>"
            "<img src=\"/static/d.png\"><img class=\"x\" src=\"/upload/e.png\">");
  EXPECT_EQ(WeiZxDetailController::rewriteUploads(""), "");
}

// Paragraphs and line breaks each start a new line, the inline tag vanishes but its text stays,
// and the wide blanks that indent the first paragraph are kept. No line break follows the last
// paragraph.
TEST(WeiZxDetail, ARichTextViewShowsTheTextOfTheHtmlOneLineAParagraph) {
  auto detail = std::make_shared<WeiZxDetailController>();
  detail->view()->setFrame({0, 0, 320, 480});
  auto text = detail->createRichTextView("<p>　　第一段，<strong>要点</strong>。</p><p>第二段&nbsp;末尾<br/>换行</p>");
  EXPECT_EQ(text->text(), "　　第一段，要点。\n第二段 末尾\n换行");
  EXPECT_EQ(text->frame(), (pf::Rect{0, 0, 300, 280}));
  EXPECT_EQ(text->backgroundColor(), pf::Color::white());
  EXPECT_FLOAT_EQ(text->alpha(), 0.8f);
  EXPECT_EQ(text->font(), pf::Font::systemFont(14));
  EXPECT_EQ(text->textColor(), pf::Color::black());
  EXPECT_FALSE(text->isEditable());
  // All bits set, which means every type of detector.
  EXPECT_EQ(text->dataDetectorTypes(), ~0u);
  EXPECT_TRUE(text->isScrollEnabled());
  EXPECT_EQ(detail->createRichTextView("")->text(), "");
}

// The first article is opened and read in full. The second is left while its reply is held back,
// and then opened again.
TEST_F(WeiZXTest, AnArticleOpensFromItsRowAndGoingBackEarlyCancelsIt) {
  auto news = open();
  ASSERT_TRUE(waitFor([&] { return news->weizx()->pageTable() != nullptr; }));
  auto table = news->weizx()->pageTable();
  // Stands in for a tap: the view passes the row's item to the screen, which puts the article
  // screen on top.
  table->delegate()->didSelectRowAtIndexPath(*table, pf::IndexPath::forRow(0, 0));
  auto detail = std::dynamic_pointer_cast<WeiZxDetailController>(screenNavigation->topViewController());
  ASSERT_TRUE(detail);
  ASSERT_TRUE(waitFor([&] { return detail->webView() != nullptr; }));
  auto load = detail->webView()->recordingPage()->currentLoad();
  ASSERT_TRUE(load);
  EXPECT_EQ(load->kind, pf::WebLoad::Kind::HTML);
  // The article is the server's, not a bundle page.
  EXPECT_EQ(load->baseURL, "https://weixin.juyue-sec.example/");
  size_t wide = 0;
  // The first search asks for the full server address, so nothing is counted unless a rewritten
  // image exists. The later ones look for the width alone, each starting one character further on
  // so as not to find the same image again.
  for (size_t at = load->content.find("<img width=\"100%\" src=\"https://weixin.juyue-sec.example/upload/");
       at != std::string::npos; at = load->content.find("<img width=\"100%\"", at + 1)) {
    ++wide;
  }
  EXPECT_EQ(wide, 3u);
  // This image has its class before its source and is not rewritten, so its path still has to be
  // resolved against the base address checked above.
  EXPECT_NE(load->content.find("<img class=\"sign\" src=\"/upload/"), std::string::npos);
  advance(0.4);
  snapshot("weizx-article");

  // Back before the reply: nothing arrives, and the next opening asks anew.
  screenNavigation->popViewController(false);
  weizxServer().fault(demo::WeizxServlet::kPath, "1000922", demo::DemoFault::hold());
  table->delegate()->didSelectRowAtIndexPath(*table, pf::IndexPath::forRow(1, 0));
  auto early = std::dynamic_pointer_cast<WeiZxDetailController>(screenNavigation->topViewController());
  ASSERT_TRUE(early);
  // One request came from the first article and one from this opening. Going back before the
  // request has reached the server would not test the cancelling of a request under way.
  ASSERT_TRUE(waitFor([&] { return requestsFor(weizxServer(), "1000922").size() == 2; }));
  screenNavigation->popViewController(false);
  weizxServer().clearFaults();
  // The held reply is let go only after the screen was left, so a late answer has its chance to
  // arrive. The fault is cleared before that, so the next opening is answered normally.
  weizxServer().releaseHeld();
  table->delegate()->didSelectRowAtIndexPath(*table, pf::IndexPath::forRow(1, 0));
  auto again = std::dynamic_pointer_cast<WeiZxDetailController>(screenNavigation->topViewController());
  ASSERT_TRUE(waitFor([&] { return again->webView() != nullptr; }));
  // The test still owns the screen that was left, so it can see that no page was ever made in it.
  EXPECT_FALSE(early->webView());
  EXPECT_EQ(requestsFor(weizxServer(), "1000922").size(), 3u);
}

// A list of nothing readable (a broken feed's "--") is a failed one: said,
// no row of "--", and asked again by itself until real items come; items
// that cannot be read are left out of a list that has others.
TEST_F(WeiZXTest, AnUnreadableListIsAFailureAskedAgainUntilItemsCome) {
  // Only the first reply is garbage, so the second request, sent by the screen itself, gets the
  // real list.
  weizxServer().fault(demo::WeizxServlet::kPath, "1000921", demo::DemoFault::garbage().once());
  auto news = open();
  ASSERT_TRUE(waitFor([&] { return news->weizx()->stateLabel()->text() == "请求失败"; }));
  EXPECT_FALSE(news->weizx()->pageTable());
  EXPECT_TRUE(news->isRetryScheduled());
  snapshot("weizx-garbage");
  // Moves the time on by the first wait, 5 seconds, after which the list is asked for again.
  advance(WeiZXContrler::kRetryFirstSeconds);
  ASSERT_TRUE(waitFor([&] { return news->weizx()->pageTable() != nullptr; }));
  EXPECT_EQ(news->weizx()->dataList().size(), 10u);
  // The failed request and one retry. The success must also end the retries, as checked next.
  EXPECT_EQ(requestsFor(weizxServer(), "1000921").size(), 2u);
  EXPECT_FALSE(news->isRetryScheduled());

  // The list sits under "data" in the first row of the reply. Of its three items only the one
  // titled "真" can be read; dashes count as unreadable even with blanks around them.
  news->getWeizxList(true, std::nullopt,
                     Json::array({Json{{"data", Json::array({item("--", "--", ""), item("7", "真", ""),
                                                             Json{{"id", 8}, {"title", " -- "}}})}}}));
  ASSERT_EQ(news->weizx()->dataList().size(), 1u);
  EXPECT_EQ(news->weizx()->dataList()[0]["title"], "真");
}

// The article says it loads while it does, and a failed or unreadable reply
// says "请求失败" in its place, never a blank page or a title of "--".
TEST_F(WeiZXTest, AFailedOrUnreadableArticleSaysSo) {
  auto news = open();
  ASSERT_TRUE(waitFor([&] { return news->weizx()->pageTable() != nullptr; }));
  auto table = news->weizx()->pageTable();
  struct Case {
    // Used in the failure trace and in the name of the snapshot.
    const char* name;
    demo::DemoFault fault;
  };
  const Case cases[] = {
      {"error", demo::DemoFault::serverError()},
      {"notjson", demo::DemoFault::notJson()},
      {"garbage", demo::DemoFault::garbage()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fault is tied to the article's request and used up by it, so each round fails just once
    // and the last opening below succeeds.
    weizxServer().fault(demo::WeizxServlet::kPath, "1000922", c.fault.once());
    table->delegate()->didSelectRowAtIndexPath(*table, pf::IndexPath::forRow(1, 0));
    auto detail = std::dynamic_pointer_cast<WeiZxDetailController>(screenNavigation->topViewController());
    ASSERT_TRUE(detail);
    // Asking for the view makes it load, and only then is there a label to read.
    detail->view();
    EXPECT_EQ(detail->stateLabel()->text(), "加载数据中...");
    ASSERT_TRUE(waitFor([&] { return detail->stateLabel()->text() == "请求失败"; }));
    EXPECT_FALSE(detail->webView());
    advance(0.4);
    snapshot(std::string("weizx-article-") + c.name);
    // Leaves the failed article, so that the next round finds its own screen on top.
    screenNavigation->popViewController(false);
  }
  // Opened again, it comes.
  table->delegate()->didSelectRowAtIndexPath(*table, pf::IndexPath::forRow(1, 0));
  auto detail = std::dynamic_pointer_cast<WeiZxDetailController>(screenNavigation->topViewController());
  ASSERT_TRUE(waitFor([&] { return detail->webView() != nullptr; }));
  // When the page comes, the label is taken out of the view instead of lying over it.
  EXPECT_FALSE(detail->stateLabel()->superview());
}

}  // namespace wei_zx_contrler_test
