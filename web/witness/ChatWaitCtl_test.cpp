/*
 * Tests the waiting screen twice, alone and as part of the call screen. The first test uses a
 * delegate that only records names, so it can check the layout, the toggle's two states and the
 * exact order of the calls. The second opens a call screen against a scripted servlet and counts
 * the requests that arrive while the customer leaves the queue, rejoins it and goes back.
 */
#include "web/witness/ChatWaitCtl.h"

#include "web/witness/WitnessTestKit.h"

namespace chat_wait_ctl_test {

using witnesstest::WitnessFixture;

class RecordingWaitDelegate : public ChatWaitDelegate {
 public:
  void chatWaitDelegateDoConn() override { calls.push_back("doConn"); }
  void endRequest() override { calls.push_back("endRequest"); }
  void endConn() override { calls.push_back("endConn"); }
  std::vector<std::string> calls;
};

class WaitScreenTest : public WitnessFixture {};

TEST_F(WaitScreenTest, LayoutTogglesAndNotices) {
  auto wait = std::make_shared<ChatWaitCtl>();
  auto delegate = std::make_shared<RecordingWaitDelegate>();
  wait->setDelegate(delegate);
  auto view = wait->view();
  const float height = view->frame().height();
  // The 124 points are 60 + 44 + 20 from the button's own layout, measured inside the content and
  // not from the top of the screen.
  EXPECT_EQ(wait->connBut()->frame(), (pf::Rect{20, height - 124, view->frame().width() - 40, 54}));
  EXPECT_EQ(wait->backBut()->frame(), (pf::Rect{0, 0, 28, 28}));
  EXPECT_EQ(wait->notiLab()->text(), "你已取消排队");
  EXPECT_EQ(wait->connBut()->currentTitle(), "取消排队");
  EXPECT_TRUE(wait->backBut()->currentImage());

  wait->updateNoticeStr(std::string("进入队列等待见证,请等待..."));
  wait->updateNoticeStr(std::nullopt);
  EXPECT_EQ(wait->notiLab()->text(), "进入队列等待见证,请等待...");

  // The hint under the picture says whether the customer is queued.
  EXPECT_EQ(wait->hintLab()->text(), ChatWaitCtl::kJoinedHint);
  // The screen starts as queued, so the first tap leaves the queue and the second joins again.
  wait->connBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(wait->connBut()->currentTitle(), "申请排队");
  EXPECT_EQ(*wait->connBut()->backgroundColor(), (pf::Color{0, 0.216f, 0.906f}));
  EXPECT_EQ(wait->hintLab()->text(), ChatWaitCtl::kLeftHint);
  EXPECT_TRUE(wait->isFirst());
  wait->connBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(wait->connBut()->currentTitle(), "取消排队");
  EXPECT_EQ(*wait->connBut()->backgroundColor(), (pf::Color{0, 0.608f, 0.906f}));
  EXPECT_EQ(wait->hintLab()->text(), ChatWaitCtl::kJoinedHint);
  EXPECT_EQ(wait->notiLab()->text(), "");
  wait->backBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  // The first tap gives endRequest, the second doConn, and back gives endRequest and then endConn.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"endRequest", "doConn", "endRequest", "endConn"}));
}

TEST_F(WaitScreenTest, OnTheCallScreenTheToggleLeavesAndRejoinsAndBackLeavesAgainBeforeEnding) {
  demo::WitnessScript script;
  // Set high so that the customer is still waiting at the end of the test and no video starts.
  script.turnAfterPolls = 100;
  servlet->setScript("2001", script);
  auto s = open("2001");
  auto wait = s->waitCtl();
  ASSERT_TRUE(waitFor([&] { return wait->notiLab()->text() == "进入队列等待见证，当前排在第3位,请等待..."; }));
  snapshot("witness-wait-placed");

  wait->connBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(wait->notiLab()->text(), "你已取消排队");
  EXPECT_FALSE(s->needWaiting());
  ASSERT_TRUE(waitFor([&] { return countOf("501597") == 1; }));
  snapshot("witness-wait-out-of-queue");
  // Out of the queue nothing is polled.
  advance(6.0);
  pf::RunLoop::main().runOnce(0.05);
  // Taken as a base, so that the check after rejoining proves that new polls were sent and does
  // not count those from before leaving.
  const size_t polls = countOf("501575");

  // Rejoining empties the notice until the queue answers.
  wait->connBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(wait->notiLab()->text(), "");
  EXPECT_TRUE(s->needWaiting());
  ASSERT_TRUE(waitFor([&] { return countOf("501570") == 2 && countOf("501575") > polls; }));

  wait->connBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  wait->backBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  // Checked without waiting, because the back button reports the result during the tap; only the
  // requests need the run loop.
  ASSERT_EQ(recorder->results.size(), 1u);
  EXPECT_EQ(recorder->results[0].result, "用户断开");
  // endRequest has run three times by now: for the two taps that left the queue and once more for
  // back.
  ASSERT_TRUE(waitFor([&] { return countOf("501597") == 3 && countOf("501596") == 1; }));
}

}  // namespace chat_wait_ctl_test
