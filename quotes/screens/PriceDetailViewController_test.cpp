/*
 * Drives the portrait and landscape quote screens against a scripted quote server and a manual
 * clock, and checks what they request, show and post. The tests start with startScreens, then push
 * a screen or build one directly, and use settle to let the replies come in. Requests are recorded
 * as strings: takeAsked hands them over and empties the record, so it is called before a step
 * whose own requests matter. Messages to the first screen collect in inbox and are cleared by hand
 * for the same reason. Time moves by clock->advance, so a refresh that is due shows up after an
 * advance and a settle.
 */
#include "quotes/screens/PriceDetailViewController.h"

#include <gtest/gtest.h>

#include <numbers>

#include "info/screens/InfoNewsDetailViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ScriptedSession.h"
#include "platform/ui/StatusBar.h"
#include "quotes/data/HQStockFocus.h"
#include "quotes/data/HQTestSupport.h"
#include "quotes/data/PriceChooseCach.h"
#include "quotes/screens/PriceDetailTestSupport.h"
#include "quotes/screens/PriceHDetailViewController.h"
#include "store/VXSqlDBManager.h"
#include "widgets/UIScrollViewPullLoad.h"

namespace price_detail_view_controller_test {

using detailtest::sorted;

// Adds the step of showing a portrait screen to the shared fixture. Tests that check a method
// without showing the screen call init themselves.
class PriceDetailScreenTest : public detailtest::DetailScreenFixture {
 protected:
  // Pushing puts the screen through its appearance, which starts its loading. The returned pointer
  // keeps the screen alive after a pop, so its stopped chain can still be read.
  std::shared_ptr<PriceDetailViewController> open(std::shared_ptr<_HQ_stock_info> bean) {
    auto screen = PriceDetailViewController::init(context, std::move(bean));
    push(screen);
    return screen;
  }
};

TEST_F(PriceDetailScreenTest, AShareShowsItsTitleAndPanelAndRefreshesWhileShown) {
  startScreens(detailtest::kAfternoon);
  auto bean = stock("SH", "600000");
  auto screen = open(bean);
  EXPECT_TRUE(inbox->has("close", "1002"));
  EXPECT_EQ(screen->stkNameLab()->text(), bean->stkName());
  EXPECT_EQ(screen->stkCodeLab()->text(), "SH 600000");
  EXPECT_EQ(screen->stkNameLab()->frame().height(), 27);
  // The code line takes its width from the name label, so the two lines of the title stay equally
  // wide.
  EXPECT_EQ(screen->stkCodeLab()->frame(), (pf::Rect{0, 25, screen->stkNameLab()->frame().width(), 22}));
  ASSERT_TRUE(screen->infoMainCtl());
  EXPECT_EQ(screen->infoMainCtl()->butSegArray().size(), 6u);
  EXPECT_EQ(screen->infoContentView()->frame().y(), 450);
  EXPECT_EQ(screen->footNum(), 1);
  EXPECT_FALSE(screen->navigationItem()->leftBarButtonItems().empty());

  ASSERT_TRUE(settle());
  // Twenty news rows of 50 and the 60-point button for more under the
  // panel's titles.
  EXPECT_EQ(screen->scrollContentView()->contentSize().height, 1000 + 60 + 544);
  // Empties the record of the first load, so the comparison after the clock moves sees the refresh
  // alone.
  auto first = takeAsked();
  for (const char* f :
       {"20000", "30007", "30000", "20004:day:50", "20004:week:50", "20004:month:50", "20001", "30002"}) {
    // A count of exactly one catches a request sent twice as well as one left out. Other requests
    // in the list are let through here.
    EXPECT_EQ(std::count(first.begin(), first.end(), f), 1) << f;
  }
  EXPECT_TRUE(screen->chain()->hasPendingRefresh());
  clock->advance(5.0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(takeAsked(), sorted({"20000", "30007", "20003", "20005"}));

  // Leaving stops everything; coming back loads again.
  pop();
  // Read before the clock moves: the pop itself must cancel the pending refresh, not the next time
  // it falls due.
  EXPECT_FALSE(screen->chain()->hasPendingRefresh());
  // Six times the 5 seconds that brought a refresh above, so a timer left running would have asked
  // by now.
  clock->advance(30);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(asked().empty());
}

// A failure said in the title, however long, leaves back and refresh where a
// finger reaches them: the title fits between them, shrunk or cut.
TEST_F(PriceDetailScreenTest, TheTitleKeepsClearOfBackAndRefreshWhateverItSays) {
  startScreens(detailtest::kAfternoon);
  auto screen = open(stock("SH", "600000"));
  ASSERT_TRUE(settle());
  const std::string errors[] = {"行情服务器出错(HTTP 500)，请稍后再试", "系统繁忙，请稍后再试",
                                "行情服务器出错(HTTP 503)，请稍后再试；行情服务器出错(HTTP 503)，请稍后再试", ""};
  auto bar = navigation->navigationBar();
  for (const std::string& error : errors) {
    // An entry without text goes through recovery instead, and the code line must then read the
    // bare code with nothing left of the failure before it.
    if (error.empty()) {
      screen->priceDetailChainRecovered();
    } else {
      screen->priceDetailChainFailed(error);
    }
    // Forces the layout for the new text now; the frames and the hit test below would otherwise
    // use the positions of the previous round.
    window->layoutIfNeeded();
    EXPECT_EQ(screen->stkCodeLab()->text(), error.empty() ? "SH 600000" : "SH 600000  " + error);
    auto title = screen->stkCodeLab()->superview();
    // The title and the buttons may sit in different parents, so both are converted to window
    // coordinates before they are compared.
    const pf::Rect titleFrame = title->convertRect(title->bounds(), window.get());
    for (const char* id : {"detail.back", "detail.refresh"}) {
      auto button = pf::ScriptedSession::findIdentifier(window, id);
      ASSERT_TRUE(button) << id;
      const pf::Rect frame = button->convertRect(button->bounds(), window.get());
      EXPECT_FALSE(frame.intersects(titleFrame)) << id << " / " << error;
      // Frames that keep apart are not enough, as another view could still lie over the button.
      // The touch at its centre must land on the button or on something inside it.
      auto hit = window->hitTest(frame.center(), nullptr);
      EXPECT_TRUE(hit && (hit == button || hit->isDescendantOf(button.get()))) << id << " / " << error;
    }
    // The line shrinks before it is cut, and never below the least size;
    // the title is at least as wide as the name, which fits.
    EXPECT_LE(titleFrame.width(), bar->bounds().width());
    // The lower bound keeps the title from passing the overlap check by collapsing to nothing.
    EXPECT_GE(titleFrame.width(), pf::measureText(screen->stkNameLab()->text(), screen->stkNameLab()->font()).width);
    EXPECT_GE(screen->stkCodeLab()->fontForDrawing().pointSize(), 9);
  }
  // Puts a failure back in the title, so the snapshot shows one whatever the loop ended on.
  screen->priceDetailChainFailed(errors[0]);
  snapshot("detail-title-error");
}

TEST_F(PriceDetailScreenTest, APullDownReloadsAndTheQuoteReplyEndsTheLoading) {
  startScreens(detailtest::kAfternoon);
  auto screen = open(stock("SZ", "000001"));
  ASSERT_TRUE(settle());
  std::vector<std::string> loading;
  // Its address is the observer's identity, for adding and for removing; the value is not used.
  int key = 0;
  pf::NotificationCenter::defaultCenter().addObserver(
      &key, PriceBaseViewController::kNavLoadingNotification, nullptr,
      [&](const pf::Notification& n) { loading.push_back(PriceBaseViewController::loadingText(n).value_or("?")); });
  HttpCache::resetInstance();  // so the reloaded K-lines reach the server
  takeAsked();
  // State 1 starts the reload. The "1" must be posted during this call, since it is checked before
  // settle lets a reply in.
  UIScrollViewPullLoad::loadWithState(screen->scrollContentView(), 1);
  ASSERT_FALSE(loading.empty());
  EXPECT_EQ(loading.front(), "1");
  ASSERT_TRUE(settle());
  // The last notice has to end the loading. Those in between are not pinned down.
  EXPECT_EQ(loading.back(), "0");
  auto reloaded = takeAsked();
  EXPECT_EQ(std::count(reloaded.begin(), reloaded.end(), "20004:day:50"), 1);
  EXPECT_EQ(std::count(reloaded.begin(), reloaded.end(), "20000"), 1);
  // Other states ask for nothing.
  screen->scrollViewLoadWithState(*screen->scrollContentView(), 0);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(asked().empty());
  // The observer's lambda holds a reference to the local list, so it must be gone before the test
  // returns and the list with it.
  pf::NotificationCenter::defaultCenter().removeObserver(&key);
}

// Compares the two kinds that depart from an ordinary share: an index keeps a panel with the
// single news page, a Hong Kong stock has no panel and asks for its quote by another request.
TEST_F(PriceDetailScreenTest, IndexAndHongKongDifferInPanelAndRequests) {
  startScreens(detailtest::kAfternoon);
  auto index = open(stock("SH", "000001"));
  EXPECT_TRUE(index->isIndex());
  EXPECT_EQ(index->footNum(), 0);
  ASSERT_TRUE(index->infoMainCtl());
  EXPECT_EQ(index->infoMainCtl()->butSegArray(), std::vector<std::string>{"新闻"});
  ASSERT_TRUE(settle());
  // Stops the index screen's chain, and emptying the record next keeps its requests out of the
  // Hong Kong counts.
  pop();
  takeAsked();

  auto hk = open(hongKongStock());
  EXPECT_FALSE(hk->infoMainCtl());
  EXPECT_FALSE(hk->infoContentView());
  ASSERT_TRUE(settle());
  // From here on the local list hides the fixture's asked() function.
  auto asked = takeAsked();
  // 50000 takes the place of both 20000 and 30007 for Hong Kong.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "50000"), 1);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "20000"), 0);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "30007"), 0);

  struct Case {
    const char* type;
    int32_t footNum;
  };
  // footNumFor decides by the type string alone, so it is called without a screen.
  for (const Case& c :
       {Case{"0", 1}, Case{"2", 1}, Case{"9", 1}, Case{"18", 1}, Case{"1", 0}, Case{"6", 0}, Case{"7", 0}}) {
    EXPECT_EQ(PriceDetailViewController::footNumFor(c.type), c.footNum) << c.type;
  }
}

TEST_F(PriceDetailScreenTest, BuyAndSellAskTheTradePageThroughTheFirstScreen) {
  startScreens(detailtest::kAfternoon);
  // Not pushed, so the "close" message that an opened screen posts stays out of the inbox and the
  // count below is exactly the two trade messages.
  auto screen = PriceDetailViewController::init(context, stock("SH", "600000"));
  screen->doJumpTradeViewController("0", "600000");
  screen->doJumpTradeViewController("1", "600000");
  ASSERT_EQ(inbox->messages.size(), 2u);
  const Message& buy = inbox->messages[0];
  EXPECT_EQ(buy.moduleName, "index");
  EXPECT_EQ(buy.cModuleName, "trade");
  EXPECT_EQ(buy.msgId, "50002");
  // Compared to the letter, mixed quote marks included, because the message is script text for the
  // receiver to run. The stock code goes between the single quotes.
  EXPECT_EQ(buy.message,
            R"(window.switchPageShell("trade", {'pageCode': 'trade/stock/stock/order',"pageParam": {"pageRegion": )"
            R"("stock","pageCode": "buy","stockCode": '600000'}});)");
  // The first argument picks the side: "0" gave buy above and "1" gives sell.
  EXPECT_NE(inbox->messages[1].message.find(R"("pageCode": "sell")"), std::string::npos);
}

TEST_F(PriceDetailScreenTest, TheFavouritesFlagIsStoredAsItSays) {
  startScreens(detailtest::kAfternoon);
  // Favourites live in shared instances that outlast a test, so the database and the cache are
  // emptied here and again at the end.
  VXSqlDBManager::shareInstance()->isUseDBCache(true);
  VXSqlDBManager::shareInstance()->clearAllCacheDB();
  PriceChooseCach::resetInstance();
  auto bean = stock("SZ", "000001");
  auto screen = PriceDetailViewController::init(context, bean);
  // Reads the stored list anew at each call, so the checks see what was written rather than the
  // screen's own state.
  auto stored = [] { return HQStockFocus::getChoooseStks(); };
  ASSERT_EQ(stored(), "");
  screen->addOptionalWithPriceData(bean, true);
  EXPECT_EQ(stored(), "SZ:000001");
  screen->addOptionalWithPriceData(bean, true);  // a second add keeps it
  EXPECT_EQ(stored(), "SZ:000001");
  screen->addOptionalWithPriceData(bean, false);
  EXPECT_EQ(stored(), "");
  // Removing a stock that is already gone must leave the list as it is.
  screen->addOptionalWithPriceData(bean, false);
  EXPECT_EQ(stored(), "");
  PriceChooseCach::resetInstance();
  VXSqlDBManager::shareInstance()->clearAllCacheDB();
}

TEST_F(PriceDetailScreenTest, ThePanelHeightSizesTheScrollAreaAndTheTitlesStayInSight) {
  startScreens(detailtest::kAfternoon);
  auto screen = open(stock("SH", "600000"));
  auto titles = screen->infoMainCtl()->titleView();
  // The titles at rest are far below the screen's bottom less 85.
  screen->returnInfoViewHeight(1000);
  // The reported height grows by 544 in the panel's frame and in the scroll area: 1000 + 544 =
  // 1544.
  EXPECT_EQ(screen->infoContentView()->frame(), (pf::Rect{0, 450, 320, 1544}));
  EXPECT_EQ(screen->scrollContentView()->contentSize().height, 1544);

  auto scroll = screen->scrollContentView();
  // The panel's top passes under the bar's lower edge at 450 - 64.
  scroll->setContentOffset({0, 386});
  EXPECT_EQ(titles->frame().y(), 0);
  scroll->setContentOffset({0, 400});
  // Past 386 the titles move down inside the panel by the excess, which holds them still on the
  // screen: 400 - 386 = 14, and 500 - 386 = 114.
  EXPECT_EQ(titles->frame().y(), 14);
  scroll->setContentOffset({0, 500});
  EXPECT_EQ(titles->frame().y(), 114);
  // Scrolling back above the pinning point must return the titles to the panel's top, with no
  // negative position.
  scroll->setContentOffset({0, 100});
  EXPECT_EQ(titles->frame().y(), 0);
}

// A page chosen while the titles are pinned under the bar opens from its
// top: the panel is scrolled back to where the titles pin, not left with
// the new page's heading and first rows under them. Less far down, a
// switch leaves the scroll alone.
TEST_F(PriceDetailScreenTest, APageChosenWhileTheTitlesArePinnedOpensFromItsTop) {
  startScreens(detailtest::kAfternoon);
  auto screen = open(stock("SH", "600000"));
  screen->returnInfoViewHeight(1000);
  auto scroll = screen->scrollContentView();
  auto titles = screen->infoMainCtl()->titleView();
  const auto buttons = screen->infoMainCtl()->buttons();
  ASSERT_EQ(buttons.size(), 6u);

  struct Case {
    float offset;
    int page;
    float after;
  };
  // 900 and 700 lie beyond the pinning point and are drawn back to 386; 300 stays, and 386 is the
  // boundary itself. The pages alternate between 5 and 0, so a tap does not choose the page chosen
  // just before it.
  for (const Case& c : {Case{900, 5, 386}, Case{700, 0, 386}, Case{300, 5, 300}, Case{386, 0, 386}}) {
    // Set again in each round, so the offset is tried against the same height whatever the
    // previous page's loading made of it.
    screen->returnInfoViewHeight(1000);
    scroll->setContentOffset({0, c.offset});
    screen->infoMainCtl()->btnChangeCtl(*buttons[static_cast<size_t>(c.page)]);
    EXPECT_EQ(scroll->contentOffset().y, c.after) << c.offset << " " << c.page;
    EXPECT_EQ(titles->frame().y(), 0) << c.offset << " " << c.page;
    // Lets the chosen page finish loading, so late replies do not disturb the next round.
    clock->advance(1);
    ASSERT_TRUE(settle());
  }
}

TEST_F(PriceDetailScreenTest, ANewsRowOfThePanelOpensTheArticle) {
  startScreens(detailtest::kAfternoon);
  auto screen = open(stock("SH", "600000"));
  auto news = screen->infoMainCtl()->infoNewsCtl();
  // Waits for the rows themselves, with a limit of 30, as the row tapped below must exist.
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !news->dataList().empty(); }, 30));
  // Scrolled up to the panel, its titles held in sight.
  screen->scrollContentView()->setContentOffset({0, 390});
  snapshot("detail-news-tab");
  auto table = news->listView()->table();
  // Calls the table's delegate directly, as a tap on the first row would, without scripting a
  // touch.
  table->delegate()->didSelectRowAtIndexPath(*table, pf::IndexPath::forRow(0, 0));
  auto article = std::dynamic_pointer_cast<InfoNewsDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(article);
  EXPECT_EQ(article->articleId(), news->dataList()[0].guid);
  // The detail screen has stopped its chain under the article.
  EXPECT_FALSE(screen->chain()->hasPendingRefresh());
  clock->advance(0.4);
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return article->infoDetail()->infoDetail().has_value(); }, 30));
  snapshot("detail-news-article");
  pop();
  EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(PriceDetailScreenTest, AChartTapOpensTheLandscapeChartsAndBackRestoresTheBars) {
  startScreens(detailtest::kAfternoon);
  auto screen = open(stock("SH", "600000"));
  ASSERT_TRUE(settle());
  // A segment other than the first, so a landscape screen that ignored the choice would be
  // noticed.
  screen->transmit_HMSeg_index(3);
  // Opening the portrait screen already posted "close" 1002; without clearing, the check below
  // would find that old message.
  inbox->messages.clear();
  // Taken before the bar is hidden, as the landscape screen must carry this frame along.
  const pf::Rect barFrame = navigation->navigationBar()->frame();
  takeAsked();
  screen->doLDetail();
  pf::RunLoop::main().runOnce();
  auto landscape = std::dynamic_pointer_cast<PriceHDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(landscape);
  EXPECT_EQ(landscape->HMSeg_index(), 3);
  EXPECT_FALSE(landscape->isRight());
  EXPECT_TRUE(inbox->has("close", "1002"));
  EXPECT_TRUE(inbox->has("close", "1003"));
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  EXPECT_TRUE(pf::StatusBar::isHidden());
  EXPECT_EQ(landscape->navBarFram(), barFrame);
  auto turned = landscape->HDetailView();
  // The landscape view is laid out 480 by 320 and then turned a quarter, so its frame, the box
  // around the turned view, becomes 320 by 480 and fills the portrait screen.
  EXPECT_EQ(turned->bounds().size, (pf::Size{480, 320}));
  EXPECT_EQ(turned->transform(), pf::AffineTransform::rotation(static_cast<float>(std::numbers::pi / 2)));
  EXPECT_EQ(turned->frame(), landscape->view()->bounds());
  // The portrait screen stopped under it; the landscape one loads 100 bars.
  EXPECT_FALSE(screen->chain()->hasPendingRefresh());
  ASSERT_TRUE(settle());
  auto asked = takeAsked();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "20004:day:100"), 1);
  EXPECT_TRUE(landscape->chain()->hasPendingRefresh());

  inbox->messages.clear();
  landscape->doBack();
  pf::RunLoop::main().runOnce();
  clock->advance(0.4);
  EXPECT_EQ(navigation->topViewController(), screen);
  // Undoes the "close" 1003 of the way in.
  EXPECT_TRUE(inbox->has("open", "1003"));
  EXPECT_FALSE(navigation->isNavigationBarHidden());
  EXPECT_FALSE(pf::StatusBar::isHidden());
  EXPECT_FALSE(landscape->chain()->hasPendingRefresh());
  ASSERT_TRUE(settle());
  EXPECT_TRUE(screen->chain()->hasPendingRefresh());
}

// A time line that failed under a quote that came left the chart empty
// under a title that said nothing, in portrait and landscape.
TEST_F(PriceDetailScreenTest, AFailingTimeLineIsSaidInTheTitleUntilAGoodOneComes) {
  startScreens(detailtest::kAfternoon);
  // Breaks the time line request alone; the quote still succeeds, which the check on dInfo
  // confirms, so the title's message can come from the time line only.
  quotes->fault(demo::QuoteServer::kPath, "20001", demo::DemoFault::serverError());
  const std::string said = "分时：行情服务器出错(HTTP 500)，请稍后再试";
  auto screen = open(stock("SH", "600000"));
  ASSERT_TRUE(settle());
  ASSERT_TRUE(screen->chain()->dInfo());
  EXPECT_EQ(screen->stkCodeLab()->text(), "SH 600000  " + said);
  EXPECT_EQ(screen->stkCodeLab()->textColor(), PriceCellStyle::color(PriceCellStyle::kFailureColor));
  snapshot("detail-time-line-failing");

  screen->doLDetail();
  pf::RunLoop::main().runOnce();
  auto landscape = std::dynamic_pointer_cast<PriceHDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(landscape);
  ASSERT_TRUE(settle());
  // Kept in a variable so that the same title view is read before and after the recovery.
  auto title = landscape->HDetailView()->timeAndKLineView()->H_NavigationTitleView();
  EXPECT_EQ(title->failure(), said);
  clock->advance(0.4);
  snapshot("landscape-time-line-failing");

  // The server is back: the next good time line takes the word away.
  quotes->clearFaults();
  // One landscape refresh interval, enough for the time line to be asked once more.
  clock->advance(3.0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(title->failure(), "");

  // So it does in portrait, back under it, which still said it.
  EXPECT_EQ(screen->stkCodeLab()->text(), "SH 600000  " + said);
  landscape->doBack();
  pf::RunLoop::main().runOnce();
  clock->advance(0.4);
  ASSERT_TRUE(settle());
  EXPECT_EQ(screen->stkCodeLab()->text(), "SH 600000");
  EXPECT_EQ(screen->stkCodeLab()->textColor(), pf::Color::white());
}

TEST_F(PriceDetailScreenTest, ALandscapeRefreshTapShowsTheBusyIndicatorUntilTheNextQuote) {
  startScreens(detailtest::kAfternoon);
  // Built directly with other flags than a chart tap gives, which turns the view the opposite way.
  auto landscape = PriceHDetailViewController::init(context, stock("SH", "600000"), true, 0, false);
  push(landscape);
  EXPECT_EQ(landscape->HDetailView()->transform(),
            pf::AffineTransform::rotation(-static_cast<float>(std::numbers::pi / 2)));
  ASSERT_TRUE(settle());
  auto panel = landscape->HDetailView()->timeAndKLineView();
  // The indicator counts as busy while it has a parent view. The panel may not have one yet, hence
  // the null check first.
  auto busy = [&] { return panel->activityView() && panel->activityView()->superview() != nullptr; };
  EXPECT_FALSE(busy());

  // The tap on the refresh area: busy until the quote's reply, and the
  // K-lines and ex-rights events asked again.
  HttpCache::resetInstance();
  takeAsked();
  // Counts log lines from here to the end of the test, including those after the pop.
  hqtest::LogCapture log;
  landscape->doH_refresh();
  // Checked before settle, so the indicator must appear with the tap and not with the reply.
  EXPECT_TRUE(busy());
  EXPECT_EQ(log.count("横屏幕加载刷新"), 1u);
  ASSERT_TRUE(settle());
  EXPECT_FALSE(busy());
  auto asked = takeAsked();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "20004:month:100"), 1);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "30000"), 1);

  // Taps add no second chain: one refresh every 3 s.
  landscape->doH_refresh();
  landscape->doH_refresh();
  ASSERT_TRUE(settle());
  clock->advance(3.0);
  ASSERT_TRUE(settle());
  // Three taps in all, yet one refresh after 3 seconds and a second after 6. A chain started by
  // each tap would give a higher count.
  EXPECT_EQ(log.count("do3SecondRefresh"), 1u);
  clock->advance(3.0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(log.count("do3SecondRefresh"), 2u);
  pop();
  // More than three intervals pass after the pop, and the count must stay at two.
  clock->advance(10.0);
  EXPECT_EQ(log.count("do3SecondRefresh"), 2u);
}

}  // namespace price_detail_view_controller_test
