/*
 * Runs the quotes tab in a host window against demo quotes and checks which page is shown, what is
 * requested and what is announced. A test stores its favourites if it needs them, calls open(),
 * then drives the tab by swipes or direct calls. Two kinds of waiting are mixed: settle() moves a
 * clock by hand for transitions and the refresh timer, while requests and replies are waited for
 * with a time limit.
 */
#include "quotes/screens/PriceViewController.h"

#include <gtest/gtest.h>

#include "Classes/AppEgine/Core/MessageDelegate.h"
#include "platform/ui/TouchInjector.h"
#include "quotes/screens/PriceChooseViewController.h"
#include "quotes/screens/PriceExpondsViewController.h"
#include "quotes/screens/PriceSearchViewController.h"
#include "quotes/screens/PriceSzShCtl.h"
#include "quotes/screens/QuoteScreensTestSupport.h"

namespace price_view_controller_test {

using Keys = std::vector<std::string>;

// Keeps the messages in order of arrival, so a test can check which came first.
struct Inbox : MessageDelegate {
  std::vector<Message> messages;
  void handleMessage(const Message& message) override { messages.push_back(message); }
};

class QuotesTab : public ::testing::Test {
 protected:
  // The context is a shared instance, so it is dropped before a new one is made with this test's
  // inbox, and again in TearDown.
  void SetUp() override {
    AppContextImpl::resetInstance();
    context = AppContextImpl::initWithMessageDelegate(inbox);
    quotes_test::freshStores();
  }
  void TearDown() override { AppContextImpl::resetInstance(); }

  // Called by the tests and not by SetUp, so that favourites can be stored before the page loads.
  void open() {
    tab = std::make_shared<PriceViewController>();
    tab->init(context);
    tab->setTitle("捷岳行");
    host = std::make_unique<quotes_test::Host>(tab);
    settle();
  }
  // The default of 0.1 s is shorter than the 0.3 s transition and leaves a switch unfinished; pass
  // 0.5 to see one through.
  void settle(double seconds = 0.1) {
    quotes.clock->advance(seconds);
    host->window->layoutIfNeeded();
  }
  void swipe(bool toTheLeft) {
    const float y = 300;
    if (toTheLeft) {
      touches.swipe({280, y}, {40, y});
    } else {
      touches.swipe({40, y}, {280, y});
    }
    settle(0.5);
  }
  // The page views in the content area.
  size_t pagesShown() { return tab->priceContentView()->subviews().size(); }
  // The favourites' quote requests ("沪深" asks the same function for its
  // indexes).
  size_t favouriteRequests() {
    // Takes off the requests whose list is exactly the three indexes. With one favourites request
    // and one index request recorded, the result is 1.
    auto lists = quotes.lists("20000");
    return lists.size() - std::count(lists.begin(), lists.end(), "SH:000001|SZ:399001|SZ:399006");
  }
  bool editItemShown() {
    // Looks for the identifier set by changeNavigationBar, so a left item with another identifier
    // does not count.
    for (const auto& item : tab->navigationItem()->leftBarButtonItems()) {
      if (item->accessibilityIdentifier() == "price.edit") return true;
    }
    return false;
  }

  // Fields are destroyed in reverse order, so the window goes before the tab, and both before the
  // quotes and their clock.
  quotes_test::DemoQuotes quotes;
  std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
  std::shared_ptr<AppContextImpl> context;
  std::shared_ptr<PriceViewController> tab;
  std::unique_ptr<quotes_test::Host> host;
  pf::TouchInjector touches;
};

TEST_F(QuotesTab, StartsOnTheFavouritesAndAnnouncesItself) {
  quotes_test::makeFavourites({"SH:600000"});
  open();
  EXPECT_EQ(tab->curIndex(), 0);
  EXPECT_EQ(tab->topBar()->selectedSegmentIndex(), 0);
  EXPECT_EQ(tab->currentCtl(), tab->priceChooseCtl());
  EXPECT_EQ(tab->priceChooseCtl()->appContext(), context);
  EXPECT_EQ(tab->navigationItem()->title(), "自选");
  EXPECT_TRUE(editItemShown());
  Keys sent;
  for (const auto& m : inbox->messages) sent.push_back(m.msgId + " " + m.message);
  // The page asks for the tab bar too; the tab's own two come first.
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(Keys(sent.begin(), sent.begin() + 2), (Keys{"1002 open", "1003 open"}));
  // The row is there before its quote, so the test waits for a price above 0 and the snapshot
  // shows a filled row.
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return tab->priceChooseCtl()->dataList()[0]->curPri() > 0; }, 20));
  host->window->layoutIfNeeded();
  EXPECT_TRUE(host->window->snapshot()->writePng(quotes_test::snapshotPath("quotes_tab.png")));
}

TEST_F(QuotesTab, SwipesStopAtTheEndsAndTheSelectedSegmentSwitchesNothing) {
  open();
  swipe(false);  // nothing before the first page
  EXPECT_EQ(tab->curIndex(), 0);
  EXPECT_EQ(tab->currentCtl(), tab->priceChooseCtl());
  swipe(true);
  EXPECT_EQ(tab->curIndex(), 1);
  EXPECT_EQ(tab->topBar()->selectedSegmentIndex(), 1);
  EXPECT_EQ(tab->currentCtl(), tab->priceSzShCtl());
  // A single view shows that the page left was taken out of the content area once the transition
  // ended.
  EXPECT_EQ(pagesShown(), 1u);
  EXPECT_EQ(tab->navigationItem()->title(), "沪深");
  swipe(true);
  EXPECT_EQ(tab->curIndex(), 2);
  EXPECT_EQ(tab->currentCtl(), tab->priceExpondsCtl());
  EXPECT_EQ(tab->navigationItem()->title(), "指数");
  swipe(true);  // nothing past the last page
  EXPECT_EQ(tab->curIndex(), 2);
  EXPECT_EQ(tab->currentCtl(), tab->priceExpondsCtl());
  swipe(false);
  EXPECT_EQ(tab->curIndex(), 1);
  EXPECT_EQ(tab->currentCtl(), tab->priceSzShCtl());

  tab->changeTab(1);  // the segment already selected
  // The page is already currentCtl_, so changeCtl returns before it starts anything.
  EXPECT_FALSE(tab->isSwitching());
  EXPECT_EQ(tab->currentCtl(), tab->priceSzShCtl());
}

TEST_F(QuotesTab, TheFavouritesRefreshOnlyWhileShown) {
  quotes_test::makeFavourites({"SH:600000", "HK:00700", "SZ:000002"});
  open();
  // Two requests, because the Hong Kong stock is asked for on its own, by its bare code, while the
  // Shanghai and Shenzhen stocks share one list.
  ASSERT_TRUE(quotes.server().waitForRequests(2, 10));
  EXPECT_EQ(quotes.lists("20000"), (Keys{"SH:600000|SZ:000002"}));
  EXPECT_EQ(quotes.lists("50000"), (Keys{"00700"}));
  // Replies in first: a request still running is not asked again.
  ASSERT_TRUE(quotes_test::repliesIn());
  settle(3);
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return favouriteRequests() == 2; }, 10));

  // The control and the page are moved by separate calls, as swipeCtl does.
  tab->topBar()->setSelectedSegmentIndex(1);
  tab->changeTab(1);
  settle(0.5);
  EXPECT_FALSE(tab->priceChooseCtl()->isRefreshing());
  EXPECT_FALSE(editItemShown());
  // Three times the wait that brought a new round above, so a timer still running would show in
  // the count.
  settle(9);
  pf::RunLoop::main().drain();
  EXPECT_EQ(favouriteRequests(), 2u);

  tab->topBar()->setSelectedSegmentIndex(0);
  tab->changeTab(0);
  settle(0.5);  // back: asked again at once, and the edit item is back
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return favouriteRequests() == 3; }, 10));
  EXPECT_TRUE(editItemShown());
  EXPECT_TRUE(tab->priceChooseCtl()->isRefreshing());
}

TEST_F(QuotesTab, RefreshReloadsTheShownPageOnly) {
  quotes_test::makeFavourites({"SH:600000"});
  open();
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return favouriteRequests() == 1; }, 10));
  tab->changeTab(1);
  settle(0.5);
  ASSERT_TRUE(quotes.server().waitForRequests(2, 10));
  ASSERT_TRUE(quotes_test::repliesIn());
  // Cleared after the replies are in, so that the counts below start from zero and belong to the
  // refresh.
  quotes.server().clearRequests();
  tab->doRefresh();
  ASSERT_TRUE(quotes.server().waitForRequests(1, 10));
  pf::RunLoop::main().drain();
  EXPECT_EQ(favouriteRequests(), 0u);
  EXPECT_FALSE(quotes.lists("21000").empty() && quotes.lists("20000").empty() && quotes.server().requestCount() == 0);

  tab->changeTab(0);
  settle(0.5);
  ASSERT_TRUE(quotes_test::repliesIn());
  quotes.server().clearRequests();
  tab->doRefresh();
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return favouriteRequests() == 1; }, 10));
}

TEST_F(QuotesTab, ASwitchAskedDuringATransitionStartsWhenItEnds) {
  open();
  tab->changeTab(1);
  settle(0.1);
  EXPECT_TRUE(tab->isSwitching());
  tab->changeTab(0);  // back before "沪深" is in place
  EXPECT_EQ(tab->curIndex(), 0);
  // 0.1 + 0.25 = 0.35 s is past the 0.3 s of the first transition, so it ends here and the kept
  // request for page 0 starts the second.
  settle(0.25);
  EXPECT_EQ(tab->currentCtl(), tab->priceSzShCtl());
  EXPECT_TRUE(tab->isSwitching());  // the way back has started
  settle(0.3);
  EXPECT_FALSE(tab->isSwitching());
  EXPECT_EQ(tab->currentCtl(), tab->priceChooseCtl());
  EXPECT_EQ(pagesShown(), 1u);
  EXPECT_TRUE(tab->priceChooseCtl()->isViewVisible());
  EXPECT_FALSE(tab->priceSzShCtl()->isViewVisible());

  // Several asks during one transition: the last one wins.
  tab->changeTab(1);
  tab->changeTab(0);
  // The last request is for the page already on its way in. It replaces the kept page 0, and when
  // the transition ends there is nothing left to switch.
  tab->changeTab(1);
  settle(1);
  EXPECT_EQ(tab->currentCtl(), tab->priceSzShCtl());
  EXPECT_EQ(pagesShown(), 1u);
}

TEST_F(QuotesTab, SearchItemOpensTheSearch) {
  open();
  tab->doSearch();
  settle(0.5);
  auto search = std::dynamic_pointer_cast<PriceSearchViewController>(host->nav->topViewController());
  ASSERT_TRUE(search);
  EXPECT_EQ(search->appContext(), context);
  // With the search pushed on top, the favourites are out of sight and their refresh has stopped.
  EXPECT_FALSE(tab->priceChooseCtl()->isRefreshing());
}

}  // namespace price_view_controller_test
