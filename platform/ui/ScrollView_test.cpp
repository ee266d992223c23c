#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace scroll_view_test {

// Writes each event as a word; runs of did-scroll collapse into one
// "scroll" so that the order reads plainly.
struct EventLog : ScrollViewDelegate {
  std::vector<std::string> events;
  std::vector<bool> decelerateFlags;
  std::vector<Point> offsets;
  double endedAt = -1;
  void note(const std::string& e) {
    if (e == "scroll" && !events.empty() && events.back() == "scroll") return;
    events.push_back(e);
  }
  void scrollViewDidScroll(ScrollView& s) override {
    offsets.push_back(s.contentOffset());
    note("scroll");
  }
  void scrollViewWillBeginDragging(ScrollView&) override { note("begin-drag"); }
  void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
    decelerateFlags.push_back(decelerate);
    note(decelerate ? "end-drag(decelerate)" : "end-drag");
  }
  void scrollViewWillBeginDecelerating(ScrollView&) override { note("begin-decelerating"); }
  void scrollViewDidEndDecelerating(ScrollView&) override {
    endedAt = now();
    note("end-decelerating");
  }
  void scrollViewDidEndScrollingAnimation(ScrollView&) override { note("end-animation"); }
};

class ScrollViews : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = installManualClock(5000);
    window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
    scroll->setContentSize({320, 2000});
    window->addSubview(scroll);
    log = std::make_shared<EventLog>();
    scroll->setDelegate(log);
  }
  std::shared_ptr<ManualClock> clock;
  std::shared_ptr<Window> window;
  std::shared_ptr<ScrollView> scroll;
  std::shared_ptr<EventLog> log;
  TouchInjector fingers;
};

const std::vector<std::string> kFlick{"begin-drag",         "scroll", "end-drag(decelerate)",
                                      "begin-decelerating", "scroll", "end-decelerating"};

TEST_F(ScrollViews, AFlickReportsDraggingThenTheGlideInOrder) {
  const double start = now();
  fingers.drag({160, 400}, {160, 200}, 0.3, 10);
  // The finger has lifted: the content followed it 200 points and glides on.
  EXPECT_EQ(log->events,
            (std::vector<std::string>{"begin-drag", "scroll", "end-drag(decelerate)", "begin-decelerating"}));
  EXPECT_TRUE(scroll->isDecelerating());
  EXPECT_FALSE(scroll->isDragging());
  TouchInjector::wait(2);
  EXPECT_EQ(log->events, kFlick);
  EXPECT_FALSE(scroll->isDecelerating());
  EXPECT_GT(scroll->contentOffset().y, 200);  // the glide carried it further
  EXPECT_LE(log->endedAt - start, 0.3 + 0.02 + 1.5 + 0.05);
  // The offsets only ever grew, and the last one is where it rests.
  for (size_t i = 1; i < log->offsets.size(); ++i) EXPECT_GE(log->offsets[i].y, log->offsets[i - 1].y);
  EXPECT_EQ(log->offsets.back(), scroll->contentOffset());
}

TEST_F(ScrollViews, AFingerThatRestsBeforeLiftingLeavesTheContentWhereItIs) {
  fingers.down(1, {160, 400});
  for (int y = 390; y >= 300; y -= 10) {
    TouchInjector::wait(0.02);
    fingers.move(1, {160, static_cast<float>(y)});
  }
  TouchInjector::wait(0.5);
  fingers.up(1, {160, 300});
  TouchInjector::wait(2);
  EXPECT_EQ(log->events, (std::vector<std::string>{"begin-drag", "scroll", "end-drag"}));
  EXPECT_EQ(log->decelerateFlags, (std::vector<bool>{false}));
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 100}));
}

TEST_F(ScrollViews, BeyondTheTopEdgeItFollowsAtHalfSpeedAndSpringsBack) {
  fingers.drag({160, 100}, {160, 300}, 0.3, 10);
  float lowest = 0;
  for (auto& o : log->offsets) lowest = std::min(lowest, o.y);
  EXPECT_FLOAT_EQ(lowest, -100);  // 200 points of finger, half of it shown
  TouchInjector::wait(2);
  EXPECT_EQ(log->events, kFlick);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));

  // Without bouncing the edge holds and nothing is left to settle.
  log->events.clear();
  log->offsets.clear();
  scroll->setBounces(false);
  fingers.drag({160, 100}, {160, 300}, 0.3, 10);
  TouchInjector::wait(2);
  for (auto& o : log->offsets) EXPECT_GE(o.y, 0);
  EXPECT_EQ(log->events, (std::vector<std::string>{"begin-drag", "end-drag"}));
}

TEST_F(ScrollViews, PagingSettlesOnWholePages) {
  scroll->setContentSize({960, 480});
  scroll->setPagingEnabled(true);
  struct Case {
    float distance;
    double seconds;
    float page;
  };
  // A quick short flick turns the page; a slow short drag falls back; a
  // slow drag past the middle goes on to the next page.
  for (Case c : {Case{100, 0.1, 320}, Case{100, 2.0, 0}, Case{200, 2.0, 320}}) {
    scroll->setContentOffset({0, 0});
    fingers.drag({300, 240}, {300 - c.distance, 240}, c.seconds, 10);
    TouchInjector::wait(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{c.page, 0})) << c.distance << " in " << c.seconds << " s";
  }
}

TEST_F(ScrollViews, AnimatedAndPlainOffsetChanges) {
  scroll->setContentOffset({0, 300}, true);
  EXPECT_TRUE(scroll->isScrollAnimating());
  TouchInjector::wait(0.5);
  EXPECT_EQ(log->events, (std::vector<std::string>{"scroll", "end-animation"}));
  EXPECT_GT(log->offsets.size(), 5u);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 300}));

  log->events.clear();
  log->offsets.clear();
  scroll->setContentOffset({0, 100});
  scroll->setContentOffset({0, 100});  // no change, no event
  EXPECT_EQ(log->offsets, (std::vector<Point>{{0, 100}}));
  EXPECT_EQ(log->events, (std::vector<std::string>{"scroll"}));
}

TEST_F(ScrollViews, TheDelegateCanBeReplacedAndIsHeldWeakly) {
  auto second = std::make_shared<EventLog>();
  fingers.down(1, {160, 400});
  TouchInjector::wait(0.02);
  fingers.move(1, {160, 380});
  scroll->setDelegate(second);  // a wrapper steps in during the drag
  TouchInjector::wait(0.02);
  fingers.move(1, {160, 360});
  TouchInjector::wait(0.5);
  fingers.up(1, {160, 360});
  EXPECT_EQ(log->events, (std::vector<std::string>{"begin-drag", "scroll"}));
  EXPECT_EQ(second->events, (std::vector<std::string>{"scroll", "end-drag"}));
  second.reset();
  fingers.drag({160, 400}, {160, 200});
  TouchInjector::wait(2);  // no delegate left: nothing to call, nothing breaks
  EXPECT_GT(scroll->contentOffset().y, 40);
}

TEST_F(ScrollViews, ADragTakesTheTouchFromAButtonInside) {
  auto button = std::make_shared<Button>(Rect{0, 300, 320, 100});
  scroll->addSubview(button);
  std::vector<std::string> seen;
  button->addAction([&](Control&) { seen.emplace_back("down"); }, Control::TouchDown);
  button->addAction([&](Control&) { seen.emplace_back("cancel"); }, Control::TouchCancel);
  button->addAction([&](Control&) { seen.emplace_back("up"); }, Control::TouchUpInside);
  fingers.drag({160, 350}, {160, 250});
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "cancel"}));
  EXPECT_FALSE(button->isHighlighted());
  TouchInjector::wait(2);
  seen.clear();
  fingers.tap({160, 350 - scroll->contentOffset().y});
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
}

// A finger going down on the glide stops it. That touch is the scroll
// view's: whatever is under it (a button, a view with a tap recogniser)
// gets nothing of it, lifted where it went down or after a drag, which
// still moves the content.
TEST_F(ScrollViews, AFingerCatchesTheGlideAndTapsNothingUnderIt) {
  auto button = std::make_shared<Button>(Rect{0, 0, 320, 2000});
  std::vector<std::string> seen;
  button->addAction([&](Control&) { seen.emplace_back("button down"); }, Control::TouchDown);
  button->addAction([&](Control&) { seen.emplace_back("button up"); }, Control::TouchUpInside);
  auto tapped = std::make_shared<View>(Rect{0, 0, 320, 2000});
  auto tap = std::make_shared<TapGestureRecognizer>();
  tap->addAction([&](GestureRecognizer&) { seen.emplace_back("tap"); });
  tapped->addGestureRecognizer(tap);
  struct Case {
    const char* name;
    std::shared_ptr<View> under;
    Point lift;  // from where the finger went down
  };
  for (const Case& c : {Case{"button, lifted", button, {0, 0}}, Case{"tap recogniser, lifted", tapped, {0, 0}},
                        Case{"button, dragged", button, {0, -100}}}) {
    SCOPED_TRACE(c.name);
    scroll->setContentOffset({0, 0});
    scroll->addSubview(c.under);
    fingers.drag({160, 400}, {160, 100}, 0.2, 10);
    TouchInjector::wait(0.075);
    ASSERT_TRUE(scroll->isDecelerating());
    log->events.clear();
    seen.clear();
    const Point down{160, 240};
    fingers.down(1, down);
    EXPECT_FALSE(scroll->isDecelerating());
    const Point held = scroll->contentOffset();
    TouchInjector::wait(1);
    EXPECT_EQ(scroll->contentOffset(), held);
    const Point lift{down.x + c.lift.x, down.y + c.lift.y};
    if (lift != down) {
      for (int i = 1; i <= 10; ++i) {
        TouchInjector::wait(0.02);
        fingers.move(1, {down.x, down.y + c.lift.y * static_cast<float>(i) / 10});
      }
      TouchInjector::wait(0.2);  // at rest before it lifts: no glide
    }
    fingers.up(1, lift);
    TouchInjector::wait(1);
    EXPECT_EQ(seen, std::vector<std::string>{});
    EXPECT_EQ(scroll->contentOffset().y, held.y - c.lift.y);
    EXPECT_EQ(std::count(log->events.begin(), log->events.end(), "end-decelerating"), 0);
    // At rest, the same touch is the view's.
    fingers.tap(down);
    EXPECT_FALSE(seen.empty());
    c.under->removeFromSuperview();
  }
}

TEST_F(ScrollViews, ASimulatedDragNeedsNoWindowAndReportsTheSameOrder) {
  auto loose = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
  loose->setContentSize({320, 3000});
  auto events = std::make_shared<EventLog>();
  loose->setDelegate(events);
  loose->simulateDrag({0, -300}, 0.3, 10);
  EXPECT_EQ(events->events, kFlick);
  EXPECT_GT(loose->contentOffset().y, 300);
  EXPECT_FALSE(loose->isDecelerating());
}

TEST_F(ScrollViews, DirectionalLockKeepsToTheFirstAxis) {
  scroll->setContentSize({960, 2000});
  scroll->setDirectionalLockEnabled(true);
  fingers.down(1, {200, 300});
  TouchInjector::wait(0.02);
  fingers.move(1, {200, 270});  // mostly vertical
  TouchInjector::wait(0.02);
  fingers.move(1, {150, 250});
  TouchInjector::wait(0.5);
  fingers.up(1, {150, 250});
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 50}));
}

// A list that scrolls only up and down lets a sideways swipe through to a
// page swipe around it, and still takes the up-and-down drags.
TEST_F(ScrollViews, ASidewaysSwipeOverAnUpAndDownListReachesTheViewsAround) {
  auto page = std::make_shared<View>(Rect{0, 0, 320, 480});
  window->addSubview(page);
  scroll->removeFromSuperview();
  page->addSubview(scroll);
  int swipes = 0;
  auto swipe = std::make_shared<SwipeGestureRecognizer>();
  swipe->setDirection(SwipeGestureRecognizer::Left);
  swipe->addAction([&](GestureRecognizer&) { ++swipes; });
  page->addGestureRecognizer(swipe);

  fingers.swipe({280, 300}, {40, 300});
  EXPECT_EQ(swipes, 1);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
  EXPECT_TRUE(log->events.empty());

  fingers.drag({160, 400}, {160, 200});
  EXPECT_EQ(swipes, 1);
  EXPECT_EQ(log->events.front(), "begin-drag");

  // Content wider than the view: the sideways drag scrolls.
  scroll->setContentSize({960, 2000});
  fingers.swipe({280, 300}, {40, 300});
  EXPECT_EQ(swipes, 1);
  EXPECT_GT(scroll->contentOffset().x, 0);
}

// A changed inset moves a resting content into the new range at once; the
// view is 320 × 480 over content of 320 × 2000 unless said otherwise.
TEST_F(ScrollViews, ANewInsetBringsTheRestingOffsetIntoItsRange) {
  struct Case {
    const char* what;
    Size content;
    EdgeInsets before;
    Point offset;
    EdgeInsets after;
    Point rests;
  };
  const Case cases[] = {
      {"a smaller bottom inset at the end", {320, 2000}, {0, 0, 100, 0}, {0, 1620}, {}, {0, 1520}},
      {"a header's inset taken back at the top", {320, 2000}, {65, 0, 0, 0}, {0, -65}, {}, {0, 0}},
      {"short content shown under a top inset", {320, 300}, {65, 0, 0, 0}, {0, -65}, {}, {0, 0}},
      {"a negative top inset above the offset", {320, 2000}, {}, {0, 10}, {-40, 0, 0, 0}, {0, 40}},
      {"a smaller right inset", {320, 2000}, {0, 0, 0, 30}, {30, 200}, {}, {0, 200}},
      {"a larger inset keeps the offset", {320, 2000}, {}, {0, 0}, {65, 0, 100, 0}, {0, 0}},
      {"an offset inside both ranges stays", {320, 2000}, {0, 0, 100, 0}, {0, 700}, {}, {0, 700}},
  };
  for (const Case& c : cases) {
    scroll->setContentSize(c.content);
    scroll->setContentInset(c.before);
    scroll->setContentOffset(c.offset);
    log->events.clear();
    log->offsets.clear();
    scroll->setContentInset(c.after);
    EXPECT_EQ(scroll->contentInset(), c.after) << c.what;
    EXPECT_EQ(scroll->contentOffset(), c.rests) << c.what;
    const auto told = c.rests == c.offset ? std::vector<Point>{} : std::vector<Point>{c.rests};
    EXPECT_EQ(log->offsets, told) << c.what << ": one scroll event when it moves, none otherwise";
  }
}

// Under a finger the rubber band holds; a drag that ends settles within
// the inset as its delegate leaves it (a refresh header showing itself),
// and a glide headed past a shrunken range ends within it.
TEST_F(ScrollViews, InsetsChangedWhileTheContentMovesAreMetWhereItComesToRest) {
  struct HeaderOwner : EventLog {
    void scrollViewDidEndDragging(ScrollView& s, bool decelerate) override {
      EventLog::scrollViewDidEndDragging(s, decelerate);
      s.setContentInset({65, 0, 0, 0});
    }
  };
  scroll->setContentInset({30, 0, 0, 0});
  scroll->setContentOffset({0, -30});
  auto owner = std::make_shared<HeaderOwner>();
  scroll->setDelegate(owner);
  fingers.down(1, {160, 100});
  for (int y = 120; y <= 300; y += 20) {
    TouchInjector::wait(0.02);
    fingers.move(1, {160, static_cast<float>(y)});
  }
  const Point held = scroll->contentOffset();
  EXPECT_LT(held.y, -65);
  scroll->setContentInset({});  // the finger still pulls
  EXPECT_EQ(scroll->contentOffset(), held);
  owner->offsets.clear();
  fingers.up(1, {160, 300});
  EXPECT_EQ(scroll->contentOffset(), held) << "no jump at the lift";
  TouchInjector::wait(1);
  EXPECT_EQ(owner->events, kFlick);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, -65}));
  for (size_t i = 1; i < owner->offsets.size(); ++i) EXPECT_GE(owner->offsets[i].y, owner->offsets[i - 1].y);
  EXPECT_GT(owner->offsets.size(), 5u) << "it springs back, step by step";

  // A flick towards the end of content with 300 points of bottom inset;
  // the inset goes while the content glides.
  scroll->setDelegate(log);
  scroll->setContentInset({0, 0, 300, 0});
  scroll->setContentOffset({0, 1500});
  fingers.drag({160, 400}, {160, 100}, 0.1, 5);
  ASSERT_TRUE(scroll->isDecelerating());
  scroll->setContentInset({});
  TouchInjector::wait(2);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 1520}));
  EXPECT_EQ(std::count(log->events.begin(), log->events.end(), "end-decelerating"), 1);
  EXPECT_FALSE(scroll->isDecelerating());
}

}  // namespace scroll_view_test
}  // namespace pf
