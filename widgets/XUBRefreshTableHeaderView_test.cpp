/*
 * Drives the refresh header with simulated drags and a hand-moved clock, then checks the two users
 * of it, PageTableView and TablePageViewController. In the RefreshHeader fixture a scroll view
 * reports to Forwarder, which passes the events to the header and writes down its state changes,
 * while Owner answers the header's questions. Each of those tests calls attach before it scrolls,
 * since Forwarder uses the header on every event. The later tests build their own table or screen
 * and check frames, requests and the end of a load.
 */
#include "widgets/XUBRefreshTableHeaderView.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "widgets/PageTableView.h"
#include "widgets/TablePageViewController.h"

namespace xub_refresh_table_header_view_test {

// The header's owner: says whether it loads, counts triggers, may tell the
// last update.
struct Owner : XUBRefreshTableHeaderDelegate {
  // Set by the tests alone: a trigger is counted but does not turn this on. The header's state 2
  // and the owner's answer can thus be tested apart.
  bool loading = false;
  int triggers = 0;
  // Empty by default, so the header shows no date unless a test fills it.
  std::optional<double> updated;
  void xubRefreshTableHeaderDidTriggerRefresh(XUBRefreshTableHeaderView&) override { ++triggers; }
  bool xubRefreshTableHeaderDataSourceIsLoading(XUBRefreshTableHeaderView&) override { return loading; }
  std::optional<double> xubRefreshTableHeaderDataSourceLastUpdated(XUBRefreshTableHeaderView&) override {
    return updated;
  }
};

// Forwards the scroll view's events to the header, noting its states.
struct Forwarder : pf::ScrollViewDelegate {
  std::shared_ptr<XUBRefreshTableHeaderView> header;
  std::vector<int> states;
  // Writes a state down only when it differs from the last one. A drag with many scroll events
  // therefore leaves a short list such as 1, 0, 2.
  void note() {
    if (states.empty() || states.back() != header->state()) states.push_back(header->state());
  }
  void scrollViewDidScroll(pf::ScrollView& s) override {
    header->xubRefreshScrollViewDidScroll(s);
    note();
  }
  void scrollViewDidEndDragging(pf::ScrollView& s, bool) override {
    header->xubRefreshScrollViewDidEndDragging(s);
    note();
  }
};

class RefreshHeader : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before any view exists, so that the animations in these tests run on this clock.
    clock = pf::installManualClock(1700000000);  // 2023-11-15 06:13:20 China time
    window = std::make_shared<pf::Window>();
    window->makeKeyAndVisible();
    scroll = std::make_shared<pf::ScrollView>(pf::Rect{0, 0, 320, 480});
    // Content of 1000 in a view of 480 puts the bottom edge at offset 520, the figure used in pull
    // and in the footer cases.
    scroll->setContentSize({320, 1000});
    window->addSubview(scroll);
    owner = std::make_shared<Owner>();
    forwarder = std::make_shared<Forwarder>();
    scroll->setDelegate(forwarder);
  }
  void attach(bool onTop) {
    // The view sits just outside the content: from -60 to 0 as a header, from 1000 to 1060 as a
    // footer.
    auto header =
        std::make_shared<XUBRefreshTableHeaderView>(onTop ? pf::Rect{0, -60, 320, 60} : pf::Rect{0, 1000, 320, 60});
    header->setDelegate(owner);
    header->setOnTop(onTop);
    scroll->addSubview(header);
    forwarder->header = header;
    // Starts the list afresh with the present state, 1, so every expected list below begins with
    // it.
    forwarder->states = {header->state()};
  }
  XUBRefreshTableHeaderView& header() { return *forwarder->header; }
  // Pulls `points` beyond the top (positive) or the bottom (negative) edge;
  // the content follows the finger at half speed there.
  void pull(float points) {
    // Each pull starts from the edge itself, whatever an earlier one left behind. pull(75) then
    // drags 150 points and reaches offset -75; pull(-70) drags 140 upwards and reaches 590.
    scroll->setContentOffset({0, points > 0 ? 0.0f : 520.0f});
    scroll->simulateDrag({0, 2 * points});
  }

  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::Window> window;
  std::shared_ptr<pf::ScrollView> scroll;
  // The header holds its delegate weakly, so the fixture has to keep the owner alive.
  std::shared_ptr<Owner> owner;
  std::shared_ptr<Forwarder> forwarder;
};

TEST_F(RefreshHeader, AHeaderArmsBeyondSeventyPointsAndLoadsWithSixtyFiveOfInset) {
  attach(true);
  EXPECT_EQ(header().statusLabel()->text(), "下拉获取更多最新信息...");
  pull(70);
  EXPECT_EQ(forwarder->states, (std::vector<int>{1})) << "exactly 70 points stays short";
  EXPECT_EQ(owner->triggers, 0);

  // At -75 the header is past its line: the drag arms it (0) and the release starts the load (2).
  pull(75);
  EXPECT_EQ(forwarder->states, (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(owner->triggers, 1);
  EXPECT_EQ(scroll->contentInset(), (pf::EdgeInsets{65, 0, 0, 0}));
  EXPECT_EQ(header().statusLabel()->text(), "加载中...");
  EXPECT_TRUE(header().arrowImage()->isHidden());
  EXPECT_TRUE(header().activityView()->isAnimating());

  header().xubRefreshScrollViewDataSourceDidFinishedLoading(*scroll);
  // Runs the closing animation, which lasts 0.3 seconds, to its end.
  clock->advance(0.3);
  EXPECT_EQ(scroll->contentInset(), pf::EdgeInsets{});
  EXPECT_EQ(header().state(), 1);
  EXPECT_FALSE(header().arrowImage()->isHidden());
  EXPECT_FALSE(header().activityView()->isAnimating());
}

TEST_F(RefreshHeader, AFooterArmsOnceTheContentsEndPassesItsLine) {
  attach(false);
  EXPECT_EQ(header().statusLabel()->text(), "上拉即可获取更多信息...");
  pull(-65);  // B' = 520 + 65 + 480 - 1000 - 65 = 0
  EXPECT_EQ(forwarder->states, (std::vector<int>{1}));
  EXPECT_EQ(owner->triggers, 0);
  // Now B' = 520 + 70 + 480 - 1000 - 65 = 5, so the footer arms and loads.
  pull(-70);
  EXPECT_EQ(forwarder->states, (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(owner->triggers, 1);
  EXPECT_EQ(scroll->contentInset(), (pf::EdgeInsets{0, 0, 65, 0}));
  header().xubRefreshScrollViewDataSourceDidFinishedLoading(*scroll);
  // Checked without moving the clock: the inset is expected to have its final value as soon as the
  // animation starts.
  EXPECT_EQ(scroll->contentInset(), pf::EdgeInsets{});
  EXPECT_EQ(header().state(), 1);
}

// Released beyond its line, the content springs back only as far as the
// loading header or footer, rests there with it in view while the owner
// loads, and goes back to its edge once the load ends.
TEST_F(RefreshHeader, WhileLoadingTheContentRestsWithTheHeaderInView) {
  struct Case {
    bool onTop;
    float pull;
    float whileLoading;  // content offset
    float afterwards;
  };
  // The resting offsets follow from the inset of 65: 0 - 65 at the top and 520 + 65 = 585 at the
  // bottom.
  for (Case c : {Case{true, 75, -65, 0}, Case{false, -70, 520 + 65, 520}}) {
    attach(c.onTop);
    pull(c.pull);  // the drag, then its spring-back to the end
    ASSERT_EQ(header().state(), 2) << c.onTop;
    EXPECT_EQ(scroll->contentOffset().y, c.whileLoading) << c.onTop;
    // Far longer than the 0.2-second inset animation, to show that time alone does not end the
    // load.
    clock->advance(5);
    EXPECT_EQ(scroll->contentOffset().y, c.whileLoading) << c.onTop << ": still loading";
    // At rest the header's -60 to 0 lies within the visible -65 to 415, and the footer's 1000 to
    // 1060 within 585 to 1065.
    EXPECT_TRUE(scroll->bounds().contains(header().frame())) << c.onTop;

    header().xubRefreshScrollViewDataSourceDidFinishedLoading(*scroll);
    clock->advance(0.3);
    EXPECT_EQ(scroll->contentOffset().y, c.afterwards) << c.onTop;
    EXPECT_EQ(scroll->contentInset(), pf::EdgeInsets{}) << c.onTop;
    EXPECT_EQ(header().state(), 1) << c.onTop;
    // Takes the view away so that the next case has only its own in the scroll view.
    header().removeFromSuperview();
  }
}

TEST_F(RefreshHeader, NothingArmsOrTriggersWhileTheOwnerLoads) {
  for (bool onTop : {true, false}) {
    attach(onTop);
    // The header itself is still in state 1; only the owner's answer holds it back. The pull of 90
    // is well past both lines, so distance is not the reason that nothing happens.
    owner->loading = true;
    pull(onTop ? 90 : -90);
    EXPECT_EQ(forwarder->states, (std::vector<int>{1})) << onTop;
    EXPECT_EQ(owner->triggers, 0);
    header().removeFromSuperview();
  }
}

TEST_F(RefreshHeader, DraggingBackAcrossTheLineDisarms) {
  attach(true);
  // Armed by hand, because setting the offset below is not a drag and would not arm it. The change
  // is not noted until the next scroll event, which adds the 0.
  header().setState(0);
  scroll->setContentOffset({0, -90});
  // The finger moves back 100 points, which at half speed takes the content from -90 to -40. That
  // is inside the 70-point line, so the header disarms and the release triggers nothing.
  scroll->simulateDrag({0, -100});
  EXPECT_EQ(forwarder->states, (std::vector<int>{1, 0, 1})) << "armed, then back within 70 points";
  EXPECT_EQ(owner->triggers, 0);
}

TEST_F(RefreshHeader, TheArrowTurnsInATenthsOfSecondsAndTurnsBack) {
  attach(true);
  header().setState(0);
  EXPECT_TRUE(header().arrowImage()->hasAnimations());
  clock->advance(0.18);
  EXPECT_FALSE(header().arrowImage()->hasAnimations());
  // A half turn has a sine of 0 and a cosine of -1. Pi as a float is not exact, hence the
  // tolerance.
  EXPECT_NEAR(header().arrowImage()->transform().b, 0, 1e-5);
  EXPECT_NEAR(header().arrowImage()->transform().a, -1, 1e-5) << "half a turn";
  header().setState(1);
  EXPECT_TRUE(header().arrowImage()->hasAnimations()) << "back from armed it turns back";
  clock->advance(0.18);
  // An exact comparison works here because the arrow is given a plain identity transform, not a
  // second rotation.
  EXPECT_EQ(header().arrowImage()->transform(), pf::AffineTransform{});
}

TEST_F(RefreshHeader, TheLastUpdateShowsOnlyWhenTheOwnerTellsIt) {
  attach(true);
  EXPECT_EQ(header().lastUpdatedLabel()->text(), "");
  // Eight hours later is 14:13:20 in China, an afternoon time that a 12-hour pattern would show as
  // 02:13:20.
  owner->updated = 1700000000 + 8 * 3600;
  // Entering state 1 again, even from state 1, asks the owner for the time anew.
  header().setState(1);
  EXPECT_EQ(header().lastUpdatedLabel()->text(), "最后更新: 2023/11/15 14:13:20");
  EXPECT_EQ(pf::UserDefaults::standard().string(XUBRefreshTableHeaderView::kLastRefreshKey),
            "最后更新: 2023/11/15 14:13:20");
}

// Rows of 44 points, as many as asked.
struct Rows : pf::TableViewDataSource {
  int rows = 0;
  int numberOfRowsInSection(pf::TableView&, int) override { return rows; }
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView&, pf::IndexPath) override {
    return std::make_shared<pf::TableViewCell>();
  }
};

struct Pages : PageTableViewDelegate {
  // Keeps the order of the requests as well as their number.
  std::vector<std::string> asked;
  void pageTableRequestNewData() override { asked.push_back("new"); }
  void pageTableRequestOldData() override { asked.push_back("old"); }
};

TEST(PageTableView, TheBottomHeaderFollowsTheContentUnlessMadeWithoutIt) {
  auto clock = pf::installManualClock(1700000000);
  for (bool show : {true, false}) {
    auto table = PageTableView::makeShowingBottom({0, 0, 320, 480}, show);
    auto rows = std::make_shared<Rows>();
    table->setDataSource(rows);
    ASSERT_TRUE(table->newHeader() && table->oldHeader());
    EXPECT_EQ(table->newHeader()->frame(), (pf::Rect{0, -60, 320, 60}));
    EXPECT_EQ(table->oldHeader()->frame(), (pf::Rect{0, 0, 320, 0})) << "made while the table is empty";
    EXPECT_TRUE(table->newHeader()->onTop());
    EXPECT_FALSE(table->oldHeader()->onTop());
    EXPECT_EQ(table->curPage(), 1);
    EXPECT_EQ(table->totalPage(), 0);

    // Five rows of 44 points make 220, which is where the bottom header must move. Made without
    // it, the table leaves that header at zero height.
    rows->rows = 5;
    table->doneAndReloadData_old();
    EXPECT_EQ(table->oldHeader()->frame(), show ? (pf::Rect{0, 220, 320, 60}) : (pf::Rect{0, 0, 320, 0})) << show;
    EXPECT_EQ(table->newHeader()->frame(), (pf::Rect{0, -60, 320, 60}));
  }
}

TEST(PageTableView, EachHeaderAsksForItsPageAndTheAnswerEndsTheLoad) {
  auto clock = pf::installManualClock(1700000000);
  auto table = PageTableView::make({0, 0, 320, 480});
  auto pages = std::make_shared<Pages>();
  table->setPageDelegate(pages);
  EXPECT_EQ(table->viewWithTag(PageTableView::kNewHeaderTag), table->newHeader());
  EXPECT_EQ(table->viewWithTag(PageTableView::kOldHeaderTag), table->oldHeader());

  // Calls the table's delegate method directly, without a drag, so the state checked next does not
  // come from the header's own release handling.
  table->xubRefreshTableHeaderDidTriggerRefresh(*table->newHeader());
  EXPECT_EQ(table->newHeader()->state(), 2);
  EXPECT_TRUE(table->xubRefreshTableHeaderDataSourceIsLoading(*table->newHeader()));
  table->doneAndReloadData_new();
  EXPECT_FALSE(table->isReloading());
  EXPECT_EQ(table->newHeader()->state(), 1);

  table->xubRefreshTableHeaderDidTriggerRefresh(*table->oldHeader());
  EXPECT_EQ(table->oldHeader()->state(), 2);
  table->doneAndReloadData_old();
  EXPECT_EQ(table->oldHeader()->state(), 1);

  // A header that is not one of the table's two must be ignored: it stays in state 1, and the list
  // of requests below gains no third entry.
  XUBRefreshTableHeaderView stranger({0, 0, 320, 60});
  table->xubRefreshTableHeaderDidTriggerRefresh(stranger);
  EXPECT_EQ(stranger.state(), 1);
  EXPECT_FALSE(table->isReloading());
  EXPECT_EQ(pages->asked, (std::vector<std::string>{"new", "old"}));
  // The clock was never advanced, so the time shown is the starting one.
  EXPECT_EQ(table->newHeader()->lastUpdatedLabel()->text(), "最后更新: 2023/11/15 06:13:20");
}

// A paged screen whose request runs until the test ends it.
struct PagedScreen : TablePageViewController {
  // Twenty rows of 44 points give 880, the y at which the footer is expected.
  int rows = 20;
  int requests = 0;
  int numberOfRowsInSection(pf::TableView&, int) override { return rows; }
  void reloadTableViewDataSource() override {
    ++requests;
    // Only marks the load as running. Nothing here ends it, so the test chooses when by calling
    // doneLoadingTableViewData.
    setReloading(true);
  }
};

TEST(TablePageViewController, KeepsItsFirstHeaderAndLoadsAPageFromAPull) {
  auto clock = pf::installManualClock(1700000000);
  auto window = std::make_shared<pf::Window>();
  window->makeKeyAndVisible();
  auto screen = std::make_shared<PagedScreen>();
  pf::ViewController::setRootViewController(window, screen);
  EXPECT_EQ(screen->currentPage(), 1);
  EXPECT_EQ(screen->totalPage(), -1);
  auto table = screen->tableView();

  // The first call decides the side. The later one asks for a header on top, yet must change
  // neither the view nor its side.
  screen->createPageViewInstanceIfNotExsit_onTop(false);
  auto first = screen->refreshHeaderView();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->frame(), (pf::Rect{0, 880, table->bounds().width(), 150}));
  screen->createPageViewInstanceIfNotExsit_onTop(true);
  EXPECT_EQ(screen->refreshHeaderView(), first) << "a second call keeps the first header";
  EXPECT_FALSE(first->onTop()) << "below the content: a footer";

  // Starts at the bottom edge. Dragging 200 points at half speed goes 100 beyond it, 35 past the
  // footer's 65-point line.
  table->setContentOffset(table->maximumContentOffset());
  table->simulateDrag({0, -200});
  EXPECT_EQ(screen->requests, 1);
  EXPECT_EQ(first->state(), 2);
  // The same drag again, this time with the load still marked as running.
  table->simulateDrag({0, -200});
  EXPECT_EQ(screen->requests, 1) << "no second request while one runs";
  screen->doneLoadingTableViewData();
  EXPECT_FALSE(screen->isReloading());
  EXPECT_EQ(first->state(), 1);
  EXPECT_EQ(table->contentInset(), pf::EdgeInsets{});

  screen->viewDidUnload();
  EXPECT_EQ(screen->refreshHeaderView(), nullptr);
}

}  // namespace xub_refresh_table_header_view_test
