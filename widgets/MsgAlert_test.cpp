/*
 * Checks the batching, timing, threading and lifetime of MsgAlert, and the slide cycle of MsgView,
 * on a clock that moves only when told. The fixture drops the shared queue before taking a new
 * one, and drops it again at the end, so no text or timer passes between tests. boxesOver samples
 * the shown texts while time runs and gives the sequence of boxes. The MsgView test needs no
 * fixture, since a strip has no shared state.
 */
#include "widgets/MsgAlert.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "widgets/MsgView.h"

namespace msg_alert_test {

class MsgAlerts : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = pf::installManualClock(1000);
    MsgAlert::resetForTests();
    window = std::make_shared<pf::Window>();
    window->makeKeyAndVisible();
    alert = MsgAlert::shareInstance();
  }
  void TearDown() override { MsgAlert::resetForTests(); }
  // The texts of each box as it comes on screen, while time runs on.
  std::vector<std::vector<std::string>> boxesOver(double seconds) {
    std::vector<std::vector<std::string>> boxes;
    // A box that is already up counts as the first, because addMsg starts one at once on the main
    // thread.
    std::vector<std::string> last = alert->msgShowQueue();
    if (!last.empty()) boxes.push_back(last);
    // Steps of 0.05 s are far shorter than a box's life, so no box is missed. A new box is known
    // by its changed texts, so two boxes in a row with equal texts would be counted as one.
    for (double t = 0; t < seconds; t += 0.05) {
      clock->advance(0.05);
      auto now = alert->msgShowQueue();
      if (!now.empty() && now != last) boxes.push_back(now);
      last = now;
    }
    return boxes;
  }

  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::Window> window;
  std::shared_ptr<MsgAlert> alert;
};

TEST_F(MsgAlerts, SevenTextsWhileIdleShowAsBoxesOfOneFiveAndOne) {
  for (int i = 1; i <= 7; ++i) alert->addMsg("消息" + std::to_string(i));
  EXPECT_EQ(alert->msgShowQueue(), (std::vector<std::string>{"消息1"})) << "the first starts a box at once";
  EXPECT_EQ(alert->msgWaitQueue().size(), 6u);
  EXPECT_EQ(alert->showView()->superview(), window);
  // The boxes take 2.55 s, 10.55 s and 2.55 s with their slides, 15.65 s in all, so 20 s sees the
  // last one gone.
  auto boxes = boxesOver(20);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1], (std::vector<std::string>{"消息2", "消息3", "消息4", "消息5", "消息6"}));
  EXPECT_EQ(boxes[2], (std::vector<std::string>{"消息7"}));
  EXPECT_FALSE(alert->isShow());
  EXPECT_EQ(alert->showView()->superview(), nullptr);
}

TEST_F(MsgAlerts, AnEqualTextWaitsOnceButMayRepeatOneOnScreen) {
  alert->addMsg("在屏上");
  alert->addMsg("重复");
  alert->addMsg("重复");
  // This text is on screen and no longer waiting, so it is accepted, while the second copy of the
  // waiting text before it was dropped.
  alert->addMsg("在屏上");
  EXPECT_EQ(alert->msgWaitQueue(), (std::vector<std::string>{"重复", "在屏上"}));
  auto boxes = boxesOver(10);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], (std::vector<std::string>{"重复", "在屏上"}));
}

TEST_F(MsgAlerts, ABoxOfThreeHoldsSixSecondsInTheMiddleOfThePhone) {
  alert->addMsg("一");
  for (const char* t : {"a", "b", "c"}) alert->addMsg(t);
  // The first cycle ends at 2.55 s; the 0.005 s more makes sure the second box has started.
  clock->advance(2.555);  // the first box: 0.35 s in, held 2 s, 0.2 s out
  ASSERT_EQ(alert->msgShowQueue(), (std::vector<std::string>{"a", "b", "c"}));
  auto box = alert->showView();
  // Counted from the second box's start this stops at about 6.335 s, just before its slide and
  // hold end at 6.35 s. The next 0.02 s crosses that point.
  clock->advance(0.35 + 6 - 0.02);
  EXPECT_FALSE(box->hasAnimations()) << "held";
  EXPECT_FLOAT_EQ(box->presentation().alpha, 1);
  clock->advance(0.02);
  EXPECT_TRUE(box->hasAnimations()) << "fading after 6 s";
  auto label = std::dynamic_pointer_cast<pf::Label>(box->subviews().at(0));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "提示:\n* a \n* b \n* c \n");
  EXPECT_EQ(box->frame().width(), 150);
  EXPECT_EQ(box->frame().x(), 85);
  EXPECT_EQ(box->layer().cornerRadius, 6);
}

TEST_F(MsgAlerts, ATextFromAnotherThreadReachesTheBoxOnTheMainThread) {
  std::thread other([] { MsgAlert::shareInstance()->addMsg("后台"); });
  // Joining first makes sure the check has been posted, so isShow being false shows that it waits
  // for the main loop and not that the thread is late.
  other.join();
  EXPECT_FALSE(alert->isShow()) << "the box waits for the main run loop";
  // Moving by zero runs the posted work without letting any time pass.
  clock->advance(0);
  EXPECT_TRUE(alert->isShow());
  EXPECT_EQ(alert->msgShowQueue(), (std::vector<std::string>{"后台"}));
  EXPECT_EQ(alert->showView()->superview(), window);

  // A check posted once the text was shown finds nothing and leaves the
  // queue free for the next box.
  clock->advance(3);
  alert->checkShowQueues();
  EXPECT_FALSE(alert->isShow());
  alert->addMsg("下一个");
  EXPECT_TRUE(alert->isShow());
}

TEST_F(MsgAlerts, AnAlertDroppedWhileItsBoxMovesIsFreed) {
  std::weak_ptr<MsgAlert> weak = alert;
  alert->addMsg("进场中");
  clock->advance(0.1);  // the box is still sliding in
  // The fixture's pointer and the shared slot are the two owners here, so both must let go before
  // the weak pointer can tell whether the animation holds a third.
  alert.reset();
  MsgAlert::resetForTests();
  EXPECT_TRUE(weak.expired()) << "the box's animation keeps the alert alive";
  clock->advance(10);  // the animation's end finds no alert and does nothing
  EXPECT_TRUE(weak.expired());
}

TEST(MsgViews, SlideInFromBelowRestThreeSecondsAndLeave) {
  auto clock = pf::installManualClock(1000);
  auto host = std::make_shared<pf::View>(pf::Rect{0, 0, 320, 480});
  auto strip = MsgView::initWithMsg("已保存", 100, true);
  EXPECT_EQ(strip->realFrame(), (pf::Rect{0, 100, 320, 70}));
  EXPECT_EQ(strip->fromFrame(), (pf::Rect{0, 145, 320, 70}));
  strip->alertOnView(host);
  EXPECT_EQ(strip->superview(), host);
  // The frame was already set to its resting place when the animation started, so the moving
  // position has to be read from the presentation.
  EXPECT_FLOAT_EQ(strip->presentation().frame().y(), 145) << "starts below";
  EXPECT_NEAR(strip->presentation().alpha, 0, 1e-6);
  clock->advance(0.35);
  EXPECT_FLOAT_EQ(strip->presentation().frame().y(), 100) << "rests";
  clock->advance(3.0);
  // At 3.35 s the slide out is just starting and the strip is still in its host; it leaves when
  // that slide ends at 3.70 s.
  EXPECT_EQ(strip->superview(), host) << "held";
  clock->advance(0.35);
  EXPECT_EQ(strip->superview(), nullptr) << "gone after its cycle";

  auto above = MsgView::initWithMsg("t", 100, false);
  EXPECT_EQ(above->fromFrame().y(), 55);
  pf::Device::setInterfaceIdiom(1);
  auto tablet = MsgView::initWithMsg("t", 100, true);
  EXPECT_EQ(tablet->realFrame(), (pf::Rect{60, 100, 500, 75}));
  // The tablet strip travels 70 points instead of 45, so from below it starts at 170.
  EXPECT_EQ(tablet->fromFrame().y(), 170);
  // The idiom is shared by the process, so it is put back for the tests that follow.
  pf::Device::setInterfaceIdiom(0);
}

}  // namespace msg_alert_test
