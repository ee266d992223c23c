/*
 * Plays drags on a scroll view in a window and follows the indicators' states, the insets and the
 * requests that reach the owner. The fixture puts a recording delegate on the scroll view first
 * and then switches both directions on, so that delegate ends up behind the interceptor and hears
 * the events from it. A manual clock stands in for real time, which makes date stamps and
 * animations predictable. In the expectations 1 stands for a refresh and 0 for a load-more. The
 * last test repeats the basics on a table.
 */
#include "widgets/UIScrollViewPullLoad.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace ui_scroll_view_pull_load_test {

// The scroll view's own delegate before pull-to-refresh came: it notes
// every event and, at each, the indicators' states (the pull logic has run
// by then).
struct FormerDelegate : pf::ScrollViewDelegate {
  std::vector<std::string> events;
  std::vector<int> upStates, downStates;
  std::shared_ptr<pf::ScrollView> scroll;
  // Looks the interceptor up on each event and uses it unchecked, so scroll has to be set and the
  // interceptor installed before the first event arrives.
  void note(const std::string& e) {
    events.push_back(e);
    auto interceptor = UIScrollViewPullLoad::interceptor(scroll);
    // Keeps changes only: a long run of scroll events in state 3 adds a single 3 to the list.
    auto keep = [](std::vector<int>& states, const std::shared_ptr<PullRefreshView>& v) {
      if (v && (states.empty() || states.back() != v->state())) states.push_back(v->state());
    };
    keep(upStates, interceptor->upView());
    keep(downStates, interceptor->downView());
  }
  void scrollViewDidScroll(pf::ScrollView&) override { note("scroll"); }
  void scrollViewWillBeginDragging(pf::ScrollView&) override { note("begin-drag"); }
  void scrollViewDidEndDragging(pf::ScrollView&, bool) override { note("end-drag"); }
  void scrollViewWillBeginDecelerating(pf::ScrollView&) override { note("begin-decelerating"); }
  void scrollViewDidEndDecelerating(pf::ScrollView&) override { note("end-decelerating"); }
};

// Notes the requests in order. It does not stop the load itself, so an indicator stays in state 5
// until the test calls stopLoadWithState.
struct Owner : PullDelegate {
  std::vector<int> asked;
  void scrollViewLoadWithState(pf::ScrollView&, int state) override { asked.push_back(state); }
};

class PullLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because creating the indicators below already stamps their dates.
    clock = pf::installManualClock(1700000000);  // 2023-11-15 06:13:20 China time
    window = std::make_shared<pf::Window>();
    window->makeKeyAndVisible();
    scroll = std::make_shared<pf::ScrollView>(pf::Rect{0, 0, 320, 480});
    scroll->setContentSize({320, 2000});
    window->addSubview(scroll);
    former = std::make_shared<FormerDelegate>();
    former->scroll = scroll;
    // Has to precede the switches: InitInterceptor takes the delegate it finds at that moment as
    // the receiver.
    scroll->setDelegate(former);
    // The fixture holds the owner because the pull state refers to it weakly.
    owner = std::make_shared<Owner>();
    UIScrollViewPullLoad::setPullDelegate(scroll, owner);
    UIScrollViewPullLoad::setCanPullDown(scroll, true);
    UIScrollViewPullLoad::setCanPullUp(scroll, true);
  }
  std::shared_ptr<PullRefreshView> up() { return UIScrollViewPullLoad::interceptor(scroll)->upView(); }
  std::shared_ptr<PullRefreshView> down() { return UIScrollViewPullLoad::interceptor(scroll)->downView(); }
  // A drag of `points` beyond the bottom edge: the content follows the
  // finger at half speed there.
  void pullUp(float points) {
    moveTo(scroll->maximumContentOffset().y);
    // Twice the distance makes up for the half speed: 80 points beyond the edge need a drag of
    // 160.
    scroll->simulateDrag({0, -2 * points});
  }
  void pullDown(float points) {
    moveTo(scroll->minimumContentOffset().y);
    scroll->simulateDrag({0, 2 * points});
  }
  void moveTo(float y) {
    // Skips a move to the present place, as setting the offset may send a scroll event of its own
    // ahead of the drag.
    if (scroll->contentOffset().y != y) scroll->setContentOffset({0, y});
  }

  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::Window> window;
  std::shared_ptr<pf::ScrollView> scroll;
  std::shared_ptr<FormerDelegate> former;
  std::shared_ptr<Owner> owner;
};

TEST_F(PullLoad, ArmsOnlyPastSixtyPoints) {
  pullDown(60);
  EXPECT_EQ(up()->state(), 3) << "exactly 60 points stays short of the threshold";
  pullUp(60);
  EXPECT_EQ(down()->state(), 1);
  EXPECT_TRUE(owner->asked.empty());

  // Half a point more is enough: the same pull now runs through to loading and the owner is asked,
  // first for 1, then for 0.
  pullDown(60.5f);
  EXPECT_EQ(up()->state(), 5);
  pullUp(60.5f);
  EXPECT_EQ(down()->state(), 5);
  EXPECT_EQ(owner->asked, (std::vector<int>{1, 0}));
}

TEST_F(PullLoad, PullDownRunsZeroThreeFourFiveAndBackToZero) {
  pullDown(80);
  EXPECT_EQ(up()->stateLabel()->text(), "加载中...");
  EXPECT_TRUE(up()->arrowView()->isHidden());
  EXPECT_TRUE(up()->activityView()->isAnimating());
  UIScrollViewPullLoad::stopLoadWithState(scroll, 1);
  // Ends at 5 although the indicator is idle by now: states are noted when an event comes, and
  // stopLoadWithState sets 0 after it has changed the inset.
  EXPECT_EQ(former->upStates, (std::vector<int>{0, 3, 4, 5}));
  EXPECT_EQ(up()->state(), 0);
  EXPECT_FALSE(up()->arrowView()->isHidden());
  EXPECT_FALSE(up()->activityView()->isAnimating());
  EXPECT_EQ(owner->asked, (std::vector<int>{1}));
  EXPECT_EQ(up()->frame(), (pf::Rect{0, -300, 320, 300}));
}

TEST_F(PullLoad, PullUpRunsZeroOneTwoFiveAndBackToZero) {
  pullUp(80);
  EXPECT_FALSE(down()->isHidden());
  // The indicator starts where the content ends, at 2000.
  EXPECT_EQ(down()->frame(), (pf::Rect{0, 2000, 320, 300}));
  UIScrollViewPullLoad::stopLoadWithState(scroll, 0);
  EXPECT_EQ(former->downStates, (std::vector<int>{0, 1, 2, 5}));
  EXPECT_EQ(down()->state(), 0);
  EXPECT_EQ(down()->stateLabel()->text(), "加载中...") << "idle keeps the last texts";
  EXPECT_EQ(owner->asked, (std::vector<int>{0}));
  // The indicator follows the content's end.
  scroll->setContentSize({320, 2600});
  // Nothing is loading here, so this call does no more than move the indicator to the new content
  // height.
  UIScrollViewPullLoad::stopLoadWithState(scroll, 0);
  EXPECT_EQ(down()->frame(), (pf::Rect{0, 2600, 320, 300}));
}

TEST_F(PullLoad, ASecondPullWhileLoadingDoesNothing) {
  pullDown(80);
  // The first load has not been stopped, so this pull, though well past 60 points, must not ask
  // the owner again.
  pullDown(90);
  EXPECT_EQ(up()->state(), 5);
  EXPECT_EQ(owner->asked, (std::vector<int>{1}));
}

TEST_F(PullLoad, ShortContentNeverBeginsAPullUp) {
  scroll->setContentSize({320, 300});
  // Content of 300 in a view 480 high would not move at all without this, and the test would pass
  // for the wrong reason.
  scroll->setAlwaysBounceVertical(true);
  // At half speed this is 100 points, past the threshold of 60, so distance is not what keeps the
  // pull-up from starting.
  scroll->simulateDrag({0, -200});
  EXPECT_EQ(down()->state(), 0);
  EXPECT_TRUE(down()->isHidden());
  EXPECT_TRUE(owner->asked.empty());
}

TEST_F(PullLoad, FormerDelegateHearsEveryEventAfterThePullLogic) {
  pullDown(80);
  std::vector<std::string> kinds;
  for (auto& e : former->events) {
    // Runs of the same event are folded into one, because how many scroll events a drag sends is
    // not the point here.
    if (kinds.empty() || kinds.back() != e) kinds.push_back(e);
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"begin-drag", "scroll", "end-drag", "begin-decelerating", "scroll",
                                             "end-decelerating"}));
}

TEST_F(PullLoad, StoppingTakesBackOnlyTheLoadsOwnSixtyPoints) {
  scroll->setContentInset({10, 0, 20, 0});
  pullDown(80);
  // The load adds 60 to the scroll view's own 10; on the other side 20 becomes 80 below. Both
  // loads run at once, so each stop can be seen to touch its own side alone.
  EXPECT_EQ(scroll->contentInset(), (pf::EdgeInsets{70, 0, 20, 0}));
  pullUp(80);
  EXPECT_EQ(scroll->contentInset(), (pf::EdgeInsets{70, 0, 80, 0}));
  UIScrollViewPullLoad::stopLoadWithState(scroll, 1);
  EXPECT_EQ(scroll->contentInset(), (pf::EdgeInsets{10, 0, 80, 0})) << "the load-more inset stays";
  UIScrollViewPullLoad::stopLoadWithState(scroll, 0);
  EXPECT_EQ(scroll->contentInset(), (pf::EdgeInsets{10, 0, 20, 0}));
  // Stopping a side that is not loading leaves the insets alone.
  UIScrollViewPullLoad::stopLoadWithState(scroll, 1);
  EXPECT_EQ(scroll->contentInset(), (pf::EdgeInsets{10, 0, 20, 0}));
}

// Released beyond 60 points, the content springs back only as far as the
// loading indicator, rests there with it in view while the owner loads,
// and goes back to its edge when the load is stopped; a scroll view's own
// inset counts.
TEST_F(PullLoad, WhileLoadingTheContentRestsWithTheIndicatorInView) {
  struct Case {
    int state;  // what the owner is asked for and stops
    float whileLoading;
    float afterwards;
  };
  scroll->setContentInset({10, 0, 20, 0});
  // At the top the offset rests at -(10 + 60) = -70 and returns to -10. At the bottom the furthest
  // offset is 2000 - 480 + 20 = 1540, and 60 more while loading.
  for (Case c : {Case{1, -70, -10}, Case{0, 1540 + 60, 1540}}) {
    if (c.state == 1) {
      pullDown(80);
    } else {
      pullUp(80);
    }
    auto indicator = c.state == 1 ? up() : down();
    ASSERT_EQ(indicator->state(), 5) << c.state;
    EXPECT_EQ(scroll->contentOffset().y, c.whileLoading) << c.state;
    // Ample time for any spring-back to finish, so an unchanged offset means the content really
    // rests there.
    clock->advance(5);
    EXPECT_EQ(scroll->contentOffset().y, c.whileLoading) << c.state << ": still loading";
    pf::Rect shown = indicator->frame();
    // Takes the 60 points next to the content: the upper indicator's last ones, from -60 to 0, or
    // the lower one's first, from 2000 to 2060.
    shown = c.state == 1 ? pf::Rect{0, shown.maxY() - 60, 320, 60} : pf::Rect{0, shown.y(), 320, 60};
    EXPECT_TRUE(scroll->bounds().contains(shown)) << c.state << ": the indicator's 60 points are in view";

    UIScrollViewPullLoad::stopLoadWithState(scroll, c.state);
    // The length of the animation in which stopLoadWithState takes the inset back.
    clock->advance(0.2);
    EXPECT_EQ(scroll->contentOffset().y, c.afterwards) << c.state;
  }
  EXPECT_EQ(scroll->contentInset(), (pf::EdgeInsets{10, 0, 20, 0}));
}

TEST_F(PullLoad, DateLabelsAreStampedAndKept) {
  // Stamped when the indicator was created in SetUp, before any pull.
  EXPECT_EQ(up()->dateLabel()->text(), "最后更新: 2023/11/15 06:13:20");
  EXPECT_EQ(pf::UserDefaults::standard().string("PullUp_LastRefresh"), "最后加载: 2023/11/15 06:13:20");
  pullDown(80);
  clock->advance(3600 * 8);  // the afternoon: 24-hour time
  UIScrollViewPullLoad::stopLoadWithState(scroll, 1);
  std::string stamp = pf::UserDefaults::standard().string("PullDown_LastRefresh").value_or("");
  // A test for the beginning of the text. Eight hours after 06:13 is 14:13; the seconds are left
  // out because the pull may use up some time on the clock too.
  EXPECT_EQ(stamp.rfind("最后更新: 2023/11/15 14:13:", 0), 0u) << stamp;
  EXPECT_EQ(up()->dateLabel()->text(), stamp);
}

TEST_F(PullLoad, SwitchingOffDetachesAndStopsThePull) {
  UIScrollViewPullLoad::setCanPullDown(scroll, false);
  // The indicator is still reachable through the interceptor, which stays installed after
  // switching off.
  EXPECT_EQ(up()->superview(), nullptr);
  pullDown(80);
  EXPECT_EQ(up()->state(), 0);
  UIScrollViewPullLoad::setCanPullDown(scroll, true);
  EXPECT_EQ(up()->superview(), scroll) << "the kept indicator comes back";
}

TEST(PullLoadTable, ATableKeepsItsTableDelegateWhichHearsTheScrolls) {
  struct TableDelegate : pf::TableViewDelegate {
    int scrolls = 0;
    void scrollViewDidScroll(pf::ScrollView&) override { ++scrolls; }
  };
  auto table = std::make_shared<pf::TableView>(pf::Rect{0, 0, 320, 480});
  auto delegate = std::make_shared<TableDelegate>();
  table->setDelegate(delegate);
  UIScrollViewPullLoad::setCanPullDown(table, true);
  EXPECT_EQ(table->delegate(), delegate);
  // The table has two slots: the interceptor takes the scroll one, while the table delegate stays
  // where it was. The table's pointer finds the same state as a scroll view pointer, since the two
  // share ownership.
  EXPECT_EQ(table->scrollDelegate(), UIScrollViewPullLoad::interceptor(table));
  // 30 points are short of 60, so the indicator stops at 3, and the single move reaches the table
  // delegate exactly once.
  table->setContentOffset({0, -30});
  EXPECT_EQ(delegate->scrolls, 1);
  EXPECT_EQ(UIScrollViewPullLoad::interceptor(table)->upView()->state(), 3);
}

}  // namespace ui_scroll_view_pull_load_test
