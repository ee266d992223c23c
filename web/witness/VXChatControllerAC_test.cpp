/*
 * Plays whole witness calls against scripted servers and checks both what the customer sees and
 * what the screen sends. The servlet script decides how the queue answers, the room script decides
 * how the agent behaves, and both are set before the screen opens, because opening starts the
 * queueing. Replies and kit events are awaited with waitFor, while timers move by advance, so
 * polls and count-downs need no real waiting. Results end up in the recorder, requests are counted
 * by function number, and kit calls are read from the record of room "vx" plus the user id. User
 * ids are not reused, so those records never mix.
 */
#include "web/witness/VXChatControllerAC.h"

#include "platform/ui/Application.h"
#include "platform/ui/StatusBar.h"
#include "web/witness/WitnessTestKit.h"

namespace vx_chat_controller_ac_test {

using demo::AgentScript;
using demo::VideoRoomServer;
using demo::WitnessScript;
using witnesstest::WitnessFixture;

class CallScreenTest : public WitnessFixture {};

// A refused queue request is final at once, unlike a failed turn check, which is retried. The
// servlet's text is put in brackets behind the screen's own words, and the same string goes to the
// delegate and to the waiting screen's notice.
TEST_F(CallScreenTest, AJoinErrorEndsTheCallWithItsText) {
  WitnessScript script;
  script.joinError = "排队人数已满";
  servlet->setScript("1001", script);
  auto s = open("1001");
  ASSERT_TRUE(waitFor([&] { return !recorder->results.empty(); }));
  ASSERT_EQ(recorder->results.size(), 1u);
  EXPECT_EQ(recorder->results[0].result, "请求排队失败[排队人数已满]");
  EXPECT_EQ(recorder->results[0].userId, "1001");
  EXPECT_FALSE(recorder->results[0].isDone);
  EXPECT_EQ(s->waitCtl()->notiLab()->text(), "请求排队失败[排队人数已满]");
  // Out of the queue, and the call over: the toggle no longer joins.
  EXPECT_EQ(s->waitCtl()->connBut()->currentTitle(), "申请排队");
  EXPECT_EQ(s->waitCtl()->hintLab()->text(), ChatWaitCtl::kEndedHint);
  EXPECT_FALSE(s->waitCtl()->connBut()->isEnabled());
  snapshot("witness-join-failed");
  // The second request may reach the servlet after the result is recorded, so both are awaited
  // before the exact list is compared. The list also proves that no turn check (501575) followed
  // the failure.
  ASSERT_TRUE(queue.waitForRequests(2, 10));
  EXPECT_EQ(functions(), (std::vector<std::string>{"501570", "501596"}));
  EXPECT_TRUE(room.record("").empty());
}

// The two cases sit on either side of kErrorLimit: two failures and then a good answer keep the
// customer waiting, a third failure in a row ends the call. Only consecutive failures count.
TEST_F(CallScreenTest, FailedTurnChecksRetryEveryThreeSecondsAndTheThirdInARowEnds) {
  struct Case {
    int failingPolls;
    bool ends;
  };
  for (const Case c : {Case{2, false}, Case{3, true}}) {
    SCOPED_TRACE(c.failingPolls);
    const std::string user = std::to_string(1100 + c.failingPolls);
    WitnessScript script;
    script.failingPolls = c.failingPolls;
    // Keeps the turn far enough away that the good answer of the two-failure case still means
    // waiting, not the start of a call.
    script.turnAfterPolls = 5;
    servlet->setScript(user, script);
    recorder->results.clear();
    queue.clearRequests();
    auto s = open(user);
    for (int poll = 1; poll <= c.failingPolls; ++poll) {
      // A recorded result also stops the wait, so a call that ends too early fails in the checks
      // below and not by a time-out.
      ASSERT_TRUE(waitFor([&] { return s->failureCount() == poll || !recorder->results.empty(); }));
      // After the third failure no re-check is due, so only the first two polls are followed by a
      // 3 s step.
      if (poll < 3) {
        // Nothing more until the re-check falls due.
        pf::RunLoop::main().runOnce(0.05);
        EXPECT_EQ(countOf("501575"), static_cast<size_t>(poll));
        advance(3.0);
      }
    }
    if (c.ends) {
      ASSERT_TRUE(waitFor([&] { return !recorder->results.empty(); }));
      EXPECT_EQ(recorder->results[0].result, "检查排队失败:[排队服务繁忙,请稍候]");
      EXPECT_FALSE(s->needWaiting());
    } else {
      // The good answer resets the count and the waiting goes on with the place.
      ASSERT_TRUE(waitFor([&] { return countOf("501586") == 1 && s->failureCount() == 0; }));
      // A good answer that is not yet the customer's turn leads to the place request (501586), and
      // its reply writes this notice.
      ASSERT_TRUE(
          waitFor([&] { return s->waitCtl()->notiLab()->text() == "进入队列等待见证，当前排在第3位,请等待..."; }));
      EXPECT_TRUE(recorder->results.empty());
      EXPECT_TRUE(s->needWaiting());
    }
  }
}

// The complete good path, from the queue to the agent's pass. Each 3 s step brings one more poll:
// places 3, 2 and 1 use up three of them, and the next one says that it is the customer's turn.
TEST_F(CallScreenTest, APlacedCustomerWaitsThroughPlacesThreeTwoOneThenMeetsTheAgentWhoPasses) {
  room.setScript("vx1200", AgentScript::joinsAtOnce());
  auto s = open("1200");
  std::vector<std::string> notices;
  // Collects each new notice once. It also runs inside the waitFor conditions, because a
  // short-lived text could otherwise be replaced before the test looks at it.
  auto note = [&] {
    const std::string& text = s->waitCtl()->notiLab()->text();
    if (notices.empty() || notices.back() != text) notices.push_back(text);
  };
  note();
  for (int place = 3; place >= 1; --place) {
    const std::string expected = "进入队列等待见证，当前排在第" + std::to_string(place) + "位,请等待...";
    ASSERT_TRUE(waitFor([&] {
      note();
      return s->waitCtl()->notiLab()->text() == expected;
    })) << place;
    if (place == 3) snapshot("witness-wait-in-queue");
    advance(3.0);
  }
  ASSERT_TRUE(waitFor([&] {
    note();
    return s->startVideoFlag();
  }));
  EXPECT_EQ(notices.front(), "正在连接服务器...");
  // The notice without a place appears between connecting and the first place reply, so it is
  // looked for anywhere in the list.
  EXPECT_NE(std::find(notices.begin(), notices.end(), "进入队列等待见证,请等待..."), notices.end());
  EXPECT_EQ(s->roomId(), "vx1200");
  EXPECT_FALSE(s->waitCtl()->view()->superview());
  EXPECT_EQ(VXChatControllerAC::agentUserId(), VideoRoomServer::kAgentId);
  // The camera preview comes and the hang-up button wakes.
  ASSERT_TRUE(waitFor([&] { return s->localVideoSurface() != nullptr; }));
  EXPECT_TRUE(s->endBut()->isEnabled());
  ASSERT_TRUE(waitFor([&] { return s->remoteVideoSurface()->image() != nullptr; }));

  // Kit calls in order, the phone model sent to the customer's own id.
  ASSERT_TRUE(room.waitForRecord("vx1200", startsWith("trans "), 10));
  // The comparison is exact, so an added, dropped or moved kit call fails here. The room id serves
  // as the login name, with kRoomPassword. The customer's own streams (-1) open before the agent's
  // (9001), and the phone model goes last, which is why the wait above is for the "trans " line.
  const std::vector<std::string> expected = {"login vx1200 908172", "enter vx1200 ",
                                             "option 1 0",          "option 3 1",
                                             "option 2 1",          "option 4 1",
                                             "option 30 150000",    "option 38 352",
                                             "option 39 288",       "option 33 15",
                                             "option 34 3",         "option 31 3",
                                             "option 98 1",         "option 85 0",
                                             "option 40 1",         "option 92 1",
                                             "speak -1 1",          "camera -1 1",
                                             "speak 9001 1",        "camera 9001 1",
                                             "option 35 1",         "trans 1200 SYS:10010|Linux x86_64|WIFI"};
  EXPECT_EQ(room.record("vx1200"), expected);

  // An agent text for 8 s.
  ASSERT_TRUE(room.sendText("vx1200", "USR:0:请出示身份证正面"));
  // The "USR:0:" prefix is cut off and "客服:" is put in front of the remaining text.
  ASSERT_TRUE(waitFor([&] { return s->bottomLab()->text() == "客服:请出示身份证正面"; }));
  snapshot("witness-call-in-video");
  // 7.9 s and then 0.2 s make 8.1 s, so the two checks lie on either side of
  // kServerMessageSeconds.
  advance(7.9);
  EXPECT_EQ(s->bottomLab()->text(), "客服:请出示身份证正面");
  advance(0.2);
  EXPECT_EQ(s->bottomLab()->text(), "");

  // A second start changes nothing.
  const size_t lines = room.record("vx1200").size();
  s->startVideo();
  pf::RunLoop::main().runOnce(0.05);
  EXPECT_EQ(room.record("vx1200").size(), lines);

  // The pass code needs no confirmation: the result is reported at once and isDone is true.
  ASSERT_TRUE(room.sendCode("vx1200", "SYS:10000"));
  ASSERT_TRUE(waitFor([&] { return !recorder->results.empty(); }));
  EXPECT_EQ(recorder->results[0].result, "10000");
  EXPECT_TRUE(recorder->results[0].isDone);
  EXPECT_EQ(s->waitCtl()->notiLab()->text(), "已完成");
  ASSERT_TRUE(room.waitForLine("vx1200", "closed", 10));
  auto record = room.record("vx1200");
  // The repeated start added nothing, so everything from index "lines" on belongs to the closing:
  // the customer's streams stop first, then the agent's, then come the room, the login and the
  // link. No "SYS:10002" text is among them, because the call was done.
  const std::vector<std::string> tail(record.begin() + static_cast<long>(lines), record.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"speak -1 0", "camera -1 0", "speak 9001 0", "camera 9001 0", "leave -1",
                                            "logout", "closed"}));
  EXPECT_EQ(countOf("501596"), 0u);
}

// The status bar lies over the top 20 points of the full-screen call: the
// waiting screen's title and the agent's status line start below it, and
// the hang-up button still ends above the screen's bottom.
TEST_F(CallScreenTest, TheCallAndItsWaitingScreenStartBelowTheStatusBar) {
  // Brings the bar back to its default state, since the sums below rest on a height of 20.
  pf::StatusBar::reset();
  const float bar = pf::StatusBar::height();
  ASSERT_EQ(bar, 20);
  WitnessScript script;
  script.turnAfterPolls = 0;
  servlet->setScript("1210", script);
  room.setScript("vx1210", AgentScript::joinsAtOnce());
  auto s = open("1210");
  pf::RunLoop::main().runOnce();
  // Converts to window coordinates, so that views with different parents can be compared.
  auto inWindow = [&](const std::shared_ptr<pf::View>& v) { return v->convertRect(v->bounds(), nullptr); };
  const pf::Rect screen = window->bounds();
  auto waiting = s->waitCtl()->view();
  // This must be checked before the turn arrives, because the waiting view is then taken off the
  // screen.
  ASSERT_EQ(waiting->superview(), s->view());
  EXPECT_EQ(inWindow(waiting).y(), bar);  // its title bar right under the status bar
  // The title bar takes 44 points, so with a bar of 20 the back button starts at 64.
  EXPECT_EQ(inWindow(s->waitCtl()->backBut()).y(), bar + 44);
  EXPECT_LE(inWindow(s->waitCtl()->connBut()).maxY(), screen.height());

  ASSERT_TRUE(waitFor([&] { return s->localVideoSurface() != nullptr; }));
  // The call is one column without gaps: the agent's video from 20 down, the customer's picture
  // right below it, then the hang-up button, which stops 6 points above the screen's bottom. The
  // two labels lie over the agent's video and add no height.
  const pf::Rect agent = inWindow(s->remoteVideoSurface());
  const pf::Rect own = inWindow(s->localVideoSurface());
  const pf::Rect hangUp = inWindow(s->endBut());
  EXPECT_EQ(inWindow(s->topLab()).y(), bar);
  EXPECT_EQ(agent.y(), bar);
  EXPECT_EQ(inWindow(s->bottomLab()).maxY(), agent.maxY());  // the agent line ends the agent's video
  EXPECT_EQ(own.y(), agent.maxY());
  EXPECT_EQ(hangUp.y(), own.maxY());
  EXPECT_EQ(hangUp.maxY(), screen.height() - 6);
}

TEST_F(CallScreenTest, AgentCodesEndTheCallAsTheyMean) {
  struct Case {
    std::string code;
    std::string result;  // "" when the call goes on
    bool isDone;
    std::string alert;              // the rejection message to confirm
    std::vector<std::string> sent;  // lines the room must have got
    bool endVideoRequest;
  };
  // The first two codes report at once. 10001 and 10008 are echoed to the agent and report only
  // after the alert is confirmed. 10004 and 10006 end the call as not done, so the result is a
  // reason text and not the code. An unknown code is merely kept in result() and the call goes on;
  // that case stands last, as its call is left running.
  const std::vector<Case> cases = {
      {"10000", "10000", true, "", {}, false},
      {"10003", "10003", true, "", {}, false},
      {"10001", "10001", true, "见证被驳回，请重新开始视频见证", {"trans 9001 SYS:10001"}, false},
      {"10008", "10008", true, "视频录制异常，你可以选择QQ视频预约完成验证服务", {"trans 9001 SYS:10008"}, false},
      {"10004", "客户主动退出", false, "", {"text 9001 0 SYS:10005"}, true},
      {"10006", "用户断开", false, "", {}, true},
      {"12345", "", false, "", {}, false},
  };
  int user = 1300;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string id = std::to_string(++user);
    recorder->results.clear();
    queue.clearRequests();
    auto s = openInVideo(id);
    ASSERT_TRUE(room.sendCode("vx" + id, "SYS:" + c.code));
    if (!c.alert.empty()) {
      ASSERT_TRUE(waitFor([&] { return topAlert() != nullptr; }));
      EXPECT_EQ(topAlert()->message(), c.alert);
      EXPECT_EQ(topAlert()->tag(), 103);
      // The rejection is not reported while the alert is still open.
      EXPECT_TRUE(recorder->results.empty());
      if (c.code == "10001") snapshot("witness-call-rejected");
      topAlert()->tapButton(0);
    }
    if (c.result.empty()) {
      ASSERT_TRUE(waitFor([&] { return s->result() == c.code; }));
      EXPECT_TRUE(recorder->results.empty());
      EXPECT_TRUE(s->startVideoFlag());
      continue;
    }
    ASSERT_TRUE(waitFor([&] { return !recorder->results.empty(); }));
    ASSERT_EQ(recorder->results.size(), 1u);
    EXPECT_EQ(recorder->results[0].result, c.result);
    EXPECT_EQ(recorder->results[0].isDone, c.isDone);
    EXPECT_EQ(s->isDone(), c.isDone);
    ASSERT_TRUE(room.waitForLine("vx" + id, "logout", 10));
    auto record = room.record("vx" + id);
    for (const auto& line : c.sent) EXPECT_NE(std::find(record.begin(), record.end(), line), record.end()) << line;
    // The quit text goes to the customer's own id, for example "text 1305 0 SYS:10002" in the
    // 10004 case, and only when the call was not done.
    const bool quit = std::find(record.begin(), record.end(), "text " + id + " 0 SYS:10002") != record.end();
    EXPECT_EQ(quit, !c.isDone);
    if (c.endVideoRequest) {
      EXPECT_TRUE(queue.waitForRequests(4, 10));
    }
    // Gives an unwanted 501596 the chance to arrive, so that the expected count of zero means
    // something.
    pf::RunLoop::main().runOnce(0.05);
    EXPECT_EQ(countOf("501596"), c.endVideoRequest ? 1u : 0u);
  }
}

// With no agent in the room, a tick shows the remaining number and then lowers it; with an agent
// present, it only blanks the top line. The count is kept when the agent leaves, so coming and
// going never wins the customer new time.
TEST_F(CallScreenTest, TheAgentCountDownIsOneTwentySecondBudget) {
  WitnessScript script;
  script.turnAfterPolls = 0;
  servlet->setScript("1400", script);
  auto s = open("1400");
  ASSERT_TRUE(waitFor([&] { return s->waitCtl()->view()->superview() == nullptr && s->anychat()->kit(); }));
  ASSERT_TRUE(heardInRoom("vx1400", "enter vx1400 "));
  // Entering an empty room starts the count-down.
  ASSERT_TRUE(waitFor([&] { return s->countingDown(); }));
  EXPECT_EQ(s->topLab()->text(), "我的客服号:vx1400");
  // Eight ticks show 20 down to 13 and leave 12 in nCountDown.
  for (int shown = 20; shown > 12; --shown) {
    advance(1.0);
    EXPECT_EQ(s->topLab()->text(), std::to_string(shown));
  }
  snapshot("witness-call-counting-down");
  EXPECT_EQ(s->nCountDown(), 12);
  ASSERT_TRUE(room.agentEnter("vx1400"));
  ASSERT_TRUE(waitFor([&] { return s->startVideoFlag(); }));
  advance(1.0);
  EXPECT_EQ(s->topLab()->text(), "");
  advance(5.0);
  EXPECT_EQ(s->nCountDown(), 12);
  // The agent leaves: the count goes on from 12.
  ASSERT_TRUE(room.agentLeave("vx1400"));
  // The kit must have noticed the leaving before the next tick, or that tick would blank the line
  // and shift the whole count by one.
  ASSERT_TRUE(waitFor([&] { return s->anychat()->GetOnlineUser().empty(); }));
  // Twelve ticks show 12 down to 1. The count is then 0, but the alert comes only with the
  // following tick.
  for (int shown = 12; shown >= 1; --shown) {
    advance(1.0);
    EXPECT_EQ(s->topLab()->text(), std::to_string(shown));
  }
  EXPECT_FALSE(topAlert());
  advance(1.0);
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->tag(), 101);
  EXPECT_EQ(topAlert()->message(), "坐席匹配失败，请重新开始视频见证！");
  // Further seconds must not stack a second alert, and nothing is reported until the customer
  // confirms.
  advance(3.0);
  EXPECT_EQ(pf::AlertView::shownAlerts().size(), 1u);
  EXPECT_TRUE(recorder->results.empty());
  topAlert()->tapButton(0);
  ASSERT_EQ(recorder->results.size(), 1u);
  EXPECT_EQ(recorder->results[0].result, "坐席匹配失败,用户断开");
  EXPECT_FALSE(recorder->results[0].isDone);
}

TEST_F(CallScreenTest, ALostLinkEndsTheCallOnceAndTheHangUpAsksFirst) {
  auto s = openInVideo("1500");
  // The hang-up alert: "取消" keeps the call.
  s->endBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->tag(), 104);
  EXPECT_EQ(topAlert()->buttonTitleAtIndex(0), "确定");
  EXPECT_EQ(topAlert()->buttonTitleAtIndex(1), "取消");
  snapshot("witness-call-hangup-alert");
  topAlert()->tapButton(1);
  EXPECT_TRUE(recorder->results.empty());
  // The flag stays set after "取消", and this is what keeps the link alert away below.
  EXPECT_TRUE(s->alertViewFlag());

  // The link goes: one result, however the alert is answered.
  ASSERT_TRUE(room.cutLink("vx1500"));
  ASSERT_TRUE(waitFor([&] { return !recorder->results.empty(); }));
  EXPECT_EQ(recorder->results[0].result, "连接已断开");
  // The hang-up alert was shown already, so the link alert is not.
  EXPECT_FALSE(topAlert());

  auto again = openInVideo("1501");
  recorder->results.clear();
  ASSERT_TRUE(room.cutLink("vx1501"));
  ASSERT_TRUE(waitFor([&] { return !recorder->results.empty(); }));
  ASSERT_TRUE(topAlert());
  EXPECT_EQ(topAlert()->tag(), 102);
  // Confirming runs the end a second time and changes result(), but the delegate has already had
  // its one report. Draining the loop would bring up a second one if it had been posted.
  topAlert()->tapButton(0);
  pf::RunLoop::main().drain();
  ASSERT_EQ(recorder->results.size(), 1u);
  EXPECT_EQ(recorder->results[0].result, "连接已断开");
  EXPECT_EQ(again->result(), "网络断线,用户断开");
}

// Covers a reply that overtakes the customer's decision: the turn is granted, but needWaiting is
// already false when the answer is handled.
TEST_F(CallScreenTest, AMyTurnAnswerAfterLeavingTheQueueStartsNothing) {
  WitnessScript script;
  script.turnAfterPolls = 0;
  servlet->setScript("1600", script);
  // The servlet gets the turn check but keeps back its answer, which leaves time to quit the queue
  // in between.
  queue.fault("/servlet/json", "501575", demo::DemoFault::hold());
  auto s = open("1600");
  ASSERT_TRUE(waitFor([&] { return countOf("501575") == 1; }));
  s->waitCtl()->doEndConn();
  EXPECT_FALSE(s->needWaiting());
  queue.clearFaults();
  queue.releaseHeld();
  // An empty buffer list shows that the late reply has been dealt with; checking earlier would
  // prove nothing.
  ASSERT_TRUE(waitFor([] { return VXChatService::replyBuffers().empty(); }));
  // One full poll interval passes, so a re-check that was still scheduled would show up as a
  // second 501575.
  advance(3.0);
  pf::RunLoop::main().runOnce(0.05);
  EXPECT_EQ(countOf("501585"), 0u);
  EXPECT_EQ(countOf("501575"), 1u);
  EXPECT_EQ(countOf("501597"), 1u);
  EXPECT_TRUE(room.record("vx1600").empty());
  EXPECT_TRUE(recorder->results.empty());
}

TEST_F(CallScreenTest, ARefusedKitLoginLeavesTheHangUpButtonToTheUser) {
  WitnessScript script;
  script.turnAfterPolls = 0;
  servlet->setScript("1700", script);
  // Only the login differs from a working call, so the missing video cannot come from an absent
  // agent.
  auto refused = AgentScript::joinsAtOnce();
  refused.refuseLogin = true;
  room.setScript("vx1700", refused);
  auto s = open("1700");
  ASSERT_TRUE(heardInRoom("vx1700", "login vx1700 908172"));
  // The button normally wakes with the video. It must also wake after a refusal, since hanging up
  // is then the customer's way out.
  ASSERT_TRUE(waitFor([&] { return s->endBut()->isEnabled(); }));
  EXPECT_FALSE(s->startVideoFlag());
  s->endBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  topAlert()->tapButton(0);
  ASSERT_EQ(recorder->results.size(), 1u);
  EXPECT_EQ(recorder->results[0].result, "用户断开");
}

TEST_F(CallScreenTest, TheApplicationsEndLeavesARunningCallAndStopsTheKit) {
  struct Case {
    const char* name;
    const char* user;
    bool hangUpAsked;
  };
  for (const Case& c : {Case{"in the video", "1800", false}, Case{"with the hang-up alert up", "1801", true}}) {
    SCOPED_TRACE(c.name);
    recorder->results.clear();
    auto s = openInVideo(c.user);
    if (c.hangUpAsked) {
      s->endBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
      ASSERT_TRUE(topAlert());
    }
    pf::Application::shared().terminate();
    // This local name hides the fixture's room server, hence "this->room" below.
    const std::string room = std::string("vx") + c.user;
    ASSERT_TRUE(this->room.waitForLine(room, "closed", 10));
    auto lines = this->room.record(room);
    ASSERT_GE(lines.size(), 3u);
    // Only the last three lines are compared: the room is left before the logout, and the link
    // closes last.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"leave -1", "logout", "closed"}));
    EXPECT_FALSE(s->countingDown());
    // The page goes with the application: no result for it.
    pf::RunLoop::main().drain();
    EXPECT_TRUE(recorder->results.empty());
    // Index -1 matches no button, so the open hang-up alert goes away without ending the call
    // again. The reset then readies the shared application for the next case.
    for (const auto& alert : pf::AlertView::shownAlerts()) alert->dismissWithClickedButtonIndex(-1, false);
    pf::Application::shared().reset();
  }
}

}  // namespace vx_chat_controller_ac_test
