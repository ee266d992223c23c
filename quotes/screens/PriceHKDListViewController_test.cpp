/*
 * Drives the index list screen inside a navigation stack, with its requests answered by a quote
 * server that records them and can hold its replies. A test opens the screen through the fixture,
 * acts on it by taps, drags or direct calls, lets the traffic settle, and then compares what was
 * sent with what the screen shows. The server's recorded requests and faults last through a test,
 * so a step that counts requests clears them first or counts on from the opening one, and a step
 * that holds replies releases them afterwards.
 */
#include "quotes/screens/PriceHKDListViewController.h"

#include "Classes/AppEgine/Core/MessageDelegate.h"
#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "quotes/screens/PriceDetailViewController.h"
#include "quotes/screens/PriceExpondsViewController.h"
#include "quotes/screens/PriceHKCell.h"
#include "quotes/screens/PriceListsTestKit.h"
#include "widgets/PullRefreshView.h"
#include "widgets/UIScrollViewPullLoad.h"

namespace price_hkd_list_view_controller_test {

using pricelists::PriceListsFixture;
using pricelists::quote;

// Compares content, since the button and the test may hold separate image objects for one file. A
// null on either side gives false, so a missing arrow fails a check instead of matching another
// missing one.
bool sameImage(const pf::ImagePtr& a, const pf::ImagePtr& b) {
  return a && b && a->pixelWidth() == b->pixelWidth() && a->pixels() == b->pixels();
}

struct Inbox : MessageDelegate {
  std::vector<Message> messages;
  void handleMessage(const Message& message) override { messages.push_back(message); }
};

// Counts the replies that reach the screen.
class CountingHKDList : public PriceHKDListViewController {
 public:
  void hqDataServiceSucAll_personDetailAllInfoData(bool suc, const StockInfos& data,
                                                   const std::string& errorMsg) override {
    ++replies;
    PriceHKDListViewController::hqDataServiceSucAll_personDetailAllInfoData(suc, data, errorMsg);
  }
  int replies = 0;
};

class HKDListTest : public PriceListsFixture {
 protected:
  std::shared_ptr<CountingHKDList> open() {
    auto screen = std::make_shared<CountingHKDList>();
    navigation->pushViewController(screen, false);
    return screen;
  }
  // Opens the list with its first rows (check it with ASSERT_TRUE).
  [[nodiscard]] ::testing::AssertionResult openLoaded(std::shared_ptr<CountingHKDList>& screen) {
    screen = open();
    return settledWithRows([&] { return !screen->HKDListView()->dataList().empty(); });
  }
  bool arrowIs(PriceHKDListViewController& screen, const char* image) {
    return sameImage(screen.HKDListView()->changePercBut()->imageForState(pf::Control::Normal),
                     ImageHelper::localImage(image));
  }
  // `down` is the way the finger moves, so the names cross: a downward pull is shown by the
  // interceptor's upView and an upward one by its downView.
  std::shared_ptr<PullRefreshView> pullView(PriceHKDListViewController& screen, bool down) {
    auto interceptor = UIScrollViewPullLoad::interceptor(screen.HKDListView()->table());
    return down ? interceptor->upView() : interceptor->downView();
  }
  // A pull whose reply cannot come before the content has glided back.
  void pull(PriceHKDListViewController& screen, pf::Point translation) {
    quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());
    screen.HKDListView()->table()->simulateDrag(translation);
  }
};

TEST_F(HKDListTest, OpensWithTheSeventeenIndexesAndHidesTheTabBar) {
  auto inbox = std::make_shared<Inbox>();
  AppContextImpl::instance()->set_messageDelegate(inbox);
  std::shared_ptr<CountingHKDList> screen;
  ASSERT_TRUE(openLoaded(screen));
  auto label = std::dynamic_pointer_cast<pf::Label>(screen->navigationItem()->titleView());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "指数");
  Message close;
  close.MessageWithModuleName("", "", "close", "1002");
  EXPECT_EQ(inbox->messages, std::vector<Message>{close});
  const auto sent = requests("20000");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("stock_list"), PriceExpondsViewController::indexStocks());
  ASSERT_EQ(screen->HKDListView()->dataList().size(), 17u);
  EXPECT_TRUE(arrowIs(*screen, "arrow_down.png"));
  auto row = std::dynamic_pointer_cast<PriceHKCell>(
      screen->HKDListView()->table()->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->stkName()->text(), screen->HKDListView()->dataList()[0]->stkName());
  snapshot("hk_index_list");

  // Rows count from 0, so this taps the third index and the detail must carry the code of
  // dataList()[2].
  ASSERT_TRUE(tapId("hkdlist.row.2"));
  clock->advance(1);
  auto detail = std::dynamic_pointer_cast<PriceDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->priceInfo()->stkCode(), screen->HKDListView()->dataList()[2]->stkCode());
  navigation->popViewController(false);
}

TEST_F(HKDListTest, TheColumnBarStartsBelowATranslucentNavigationBar) {
  navigation->navigationBar()->setTranslucent(true);
  std::shared_ptr<CountingHKDList> screen;
  ASSERT_TRUE(openLoaded(screen));
  // Both rectangles are converted to window coordinates to be comparable, and layout has to run
  // first to give them their final frames.
  window->layoutIfNeeded();
  const auto bar = navigation->navigationBar();
  const auto head = screen->HKDListView()->headView();
  EXPECT_GE(head->convertRect(head->bounds(), window.get()).minY(),
            bar->convertRect(bar->bounds(), window.get()).maxY());
}

TEST_F(HKDListTest, EachArrowPressFlipsItAndAsksTheSameSeventeenKeysAgain) {
  std::shared_ptr<CountingHKDList> screen;
  ASSERT_TRUE(openLoaded(screen));
  const std::string keys = requests("20000").at(0).param("stock_list");
  const char* arrows[] = {"arrow_up.png", "arrow_down.png", "arrow_up.png"};
  for (size_t press = 0; press < std::size(arrows); ++press) {
    SCOPED_TRACE(press);
    // Emptied at each press, so the single request found below belongs to this press and not to
    // the opening.
    quoteServer().clearRequests();
    ASSERT_TRUE(tapId("hkdlist.sort"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(arrowIs(*screen, arrows[press]));
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("funcno"), "20000");
    EXPECT_EQ(sent[0].param("stock_list"), keys);
    // Presses 0 and 2 turn descending on with the up arrow, press 1 turns it off with the down
    // arrow.
    EXPECT_EQ(screen->isDesc(), press % 2 == 0);
    EXPECT_FALSE(screen->isLoadingHttp());
  }
  // The other header buttons show no arrow; the arrow stands right of the
  // title.
  for (const auto& view : screen->HKDListView()->headView()->subviews()) {
    auto button = std::dynamic_pointer_cast<pf::Button>(view);
    if (button && button != screen->HKDListView()->changePercBut()) {
      EXPECT_FALSE(button->imageForState(pf::Control::Normal));
    }
  }
  auto insets = screen->HKDListView()->changePercBut()->imageEdgeInsets();
  // Opposite insets move the arrow without resizing it: left 40 with right -40 shifts it by 40,
  // and the width between them stays the same.
  EXPECT_GT(insets.left, 10);
  EXPECT_EQ(insets.left, -insets.right);
  // Pulls ask the same keys; a pull-up counts 20 more rows, which the
  // request does not carry.
  quoteServer().clearRequests();
  auto& table = *screen->HKDListView()->table();
  screen->HKDListView()->scrollViewLoadWithState(table, 0);
  ASSERT_TRUE(settle());
  screen->HKDListView()->scrollViewLoadWithState(table, 1);
  ASSERT_TRUE(settle());
  // One step of 20 from the start plus 20 from the pull with state 1; the pull with state 0 adds
  // none.
  EXPECT_EQ(screen->curRows(), 40);
  ASSERT_EQ(requests("20000").size(), 2u);
  for (const auto& r : requests("20000")) EXPECT_EQ(r.param("stock_list"), keys);
}

TEST_F(HKDListTest, AFailedOrEmptyReplyEndsThePullAndKeepsTheRows) {
  std::shared_ptr<CountingHKDList> screen;
  ASSERT_TRUE(openLoaded(screen));
  // A copy of the list, so the later comparisons hold the table to the very same beans.
  const auto rows = screen->HKDListView()->dataList();
  auto down = pullView(*screen, true);
  pull(*screen, {0, 200});
  // The busy state has to be seen first, or the 0 expected after the reply would prove nothing.
  ASSERT_EQ(down->state(), 5);
  // The request on the wire is cancelled before a reply is handed in directly, so the held one
  // cannot arrive later and refill the list.
  screen->service()->cancelAll();
  screen->hqDataServiceSucAll_personDetailAllInfoData(false, {}, "超时");
  EXPECT_EQ(down->state(), 0);
  EXPECT_EQ(screen->HKDListView()->dataList(), rows);
  quoteServer().releaseHeld();
  quoteServer().clearFaults();

  // An empty reply after a pull-up.
  auto& table = *screen->HKDListView()->table();
  // Scrolls to the very end, where an upward drag counts as a pull: content 900 high in bounds of
  // 400 gives an offset of 500.
  table.setContentOffset({0, table.contentSize().height - table.bounds().height()});
  auto up = pullView(*screen, false);
  pull(*screen, {0, -200});
  ASSERT_EQ(up->state(), 5);
  screen->service()->cancelAll();
  screen->hqDataServiceSucAll_personDetailAllInfoData(true, {}, "");
  EXPECT_EQ(up->state(), 0);
  EXPECT_EQ(screen->HKDListView()->dataList(), rows);
  EXPECT_EQ(table.numberOfRowsInSection(0), 17);
  quoteServer().releaseHeld();
  quoteServer().clearFaults();
}

TEST_F(HKDListTest, LeavingWhileLoadingGivesNoCallback) {
  std::shared_ptr<CountingHKDList> screen;
  ASSERT_TRUE(openLoaded(screen));
  EXPECT_EQ(screen->replies, 1);
  quoteServer().fault(demo::QuoteServer::kPath, demo::DemoFault::hold());
  ASSERT_TRUE(tapId("hkdlist.sort"));
  // Counts from the start of the test: one request for the opening and one for the press. Waiting
  // makes sure the request is out before the screen is left.
  ASSERT_TRUE(quoteServer().waitForRequests(2, 10));
  EXPECT_TRUE(screen->isLoadingHttp());
  screen->doBack();
  clock->advance(1);
  EXPECT_EQ(navigation->topViewController(), container);
  EXPECT_EQ(HttpServiceFactory::shareInstance()->operationCount(), 0u);

  // Another screen in front cancels as well.
  auto hidden = open();
  ASSERT_TRUE(quoteServer().waitForRequests(3, 10));
  navigation->pushViewController(std::make_shared<pf::ViewController>(), false);
  EXPECT_EQ(HttpServiceFactory::shareInstance()->operationCount(), 0u);

  // The held replies go; a later screen's reply comes after them.
  quoteServer().clearFaults();
  quoteServer().releaseHeld();
  navigation->popViewController(false);
  navigation->popViewController(false);
  std::shared_ptr<CountingHKDList> later;
  ASSERT_TRUE(openLoaded(later));
  EXPECT_EQ(later->replies, 1);
  EXPECT_EQ(screen->replies, 1);
  EXPECT_EQ(hidden->replies, 0);
}

}  // namespace price_hkd_list_view_controller_test
