#include "platform/videocall/AnyChatPlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/RunLoopEventSource.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/videocall/RoomVideoCallKit.h"
#include "platform/videocall/VideoCaptureDevice.h"
#include "tools/video_room/VideoRoomServer.h"

namespace any_chat_platform_test {

using demo::AgentScript;
using demo::VideoRoomServer;

// Hears every role of the kit and writes each call as a line, checking
// that it arrives on the main thread.
class Listener : public pf::AnyChatNotifyMessageDelegate,
                 public pf::AnyChatStateChangeDelegate,
                 public pf::AnyChatTransDataDelegate,
                 public pf::AnyChatTextMsgDelegate,
                 public pf::LocalVideoTarget {
 public:
  void OnAnyChatConnect(bool success) override { add("connect " + std::to_string(success)); }
  void OnAnyChatLogin(int32_t user, int32_t error) override {
    add("login " + std::to_string(user) + " " + std::to_string(error));
  }
  void OnAnyChatEnterRoom(int32_t room, int32_t error) override {
    add("enterRoom " + std::to_string(room) + " " + std::to_string(error));
  }
  void OnAnyChatOnlineUser(int32_t count, int32_t room) override {
    add("onlineUser " + std::to_string(count) + " " + std::to_string(room));
  }
  void OnAnyChatUserEnterRoom(int32_t user) override { add("userEnter " + std::to_string(user)); }
  void OnAnyChatUserLeaveRoom(int32_t user) override { add("userLeave " + std::to_string(user)); }
  void OnAnyChatLinkClose(int32_t error) override { add("linkClose " + std::to_string(error)); }
  void OnAnyChatVideoSizeChg(int32_t user, int32_t w, int32_t h) override {
    add("videoSize " + std::to_string(user) + " " + std::to_string(w) + "x" + std::to_string(h));
  }
  void OnAnyChatTransBufferCallBack(int32_t user, const std::string& bytes) override {
    add("trans " + std::to_string(user) + " " + bytes);
  }
  void OnAnyChatTextMsgCallBack(int32_t from, int32_t to, bool secret, const std::string& text) override {
    add("text " + std::to_string(from) + " " + std::to_string(to) + " " + std::to_string(secret) + " " + text);
  }
  void OnLocalVideoInit(const std::shared_ptr<pf::VideoCaptureDevice>& capture) override {
    add("localInit " + capture->name());
    this->capture = capture;
  }
  void OnLocalVideoRelease(const std::shared_ptr<pf::VideoCaptureDevice>& c) override {
    add("localRelease " + c->name());
  }

  // Takes no lock, since each delegate call is expected on the main thread, where the tests read
  // the lines too.
  void add(std::string line) {
    EXPECT_TRUE(pf::RunLoop::main().isMainThread()) << line;
    lines.push_back(std::move(line));
  }
  bool heard(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

  std::vector<std::string> lines;
  std::shared_ptr<pf::VideoCaptureDevice> capture;
};

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    // Options are process-wide and outlive a kit. The options test expects exactly its own two
    // recorded entries, so nothing may be left over from an earlier test.
    pf::AnyChatPlatform::resetForTests();
    kit = std::make_unique<pf::AnyChatPlatform>();
    listener = std::make_shared<Listener>();
    kit->setNotifyMsgDelegate(listener);
    kit->setStateChangeDelegate(listener);
    kit->setTransDataDelegate(listener);
    kit->setTextMsgDelegate(listener);
    // Without this forwarding no delegate would be called. The observer names no sender, so it
    // also hears the notifications of other kits; the check on kit covers the time after
    // TearDown() has reset it.
    pf::NotificationCenter::defaultCenter().addObserver(this, pf::kAnyChatNotify, nullptr,
                                                        [this](const pf::Notification& n) {
                                                          if (kit) kit->OnRecvAnyChatNotify(n.userInfo);
                                                        });
  }
  void TearDown() override {
    // The kit goes before the server, so the link is closed from this end rather than lost under a
    // live kit.
    kit.reset();
    server.stop();
  }

  bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 10.0); }
  // Returns at once when the line was heard earlier, so it cannot tell a second identical event
  // from the first. False means that 10 seconds went by without it.
  bool hear(const std::string& line) {
    return waitFor([&] { return listener->heard(line); });
  }
  // Connects, logs in as the room and enters it.
  void enter(const std::string& room) {
    kit->InitSDK(0);
    kit->Connect("127.0.0.1", server.port());
    // Login follows at once, without waiting for the connection; the two lines awaited next are
    // "connect 1" and the login's answer.
    kit->Login(room, "908172");
    ASSERT_TRUE(waitFor([&] { return listener->lines.size() >= 2; }));
    ASSERT_EQ(listener->lines[1], "login 100 0");
    kit->EnterRoomEx(room, "");
    // Entering brings two more lines, enterRoom and onlineUser, so a test's own events start at
    // index 4.
    ASSERT_TRUE(waitFor([&] { return listener->lines.size() >= 4; }));
  }

  VideoRoomServer server;
  std::unique_ptr<pf::AnyChatPlatform> kit;
  std::shared_ptr<Listener> listener;
};

TEST_F(KitTest, ACallRunsThroughTheRoomWithEventsInOrderOnTheMainThread) {
  server.setScript("vx4711", AgentScript::never());
  enter("vx4711");
  EXPECT_EQ(listener->lines,
            (std::vector<std::string>{"connect 1", "login 100 0", "enterRoom 4711 0", "onlineUser 0 4711"}));
  EXPECT_TRUE(kit->GetOnlineUser().empty());

  ASSERT_TRUE(server.agentEnter("vx4711"));
  ASSERT_TRUE(hear("userEnter 9001"));
  EXPECT_EQ(kit->GetOnlineUser(), std::vector<int32_t>{VideoRoomServer::kAgentId});
  EXPECT_EQ(kit->GetUserName(VideoRoomServer::kAgentId), VideoRoomServer::kAgentName);

  // Cameras: the last one selected, the local preview handed over once the
  // camera is on, the agent's frames drawn into the view.
  auto cameras = kit->EnumVideoCapture();
  ASSERT_EQ(cameras.size(), 2u);
  // Selecting a camera and placing a view leave no line in the server's record. The option and the
  // speak and camera calls do, and must reach the room in the order made here, as the comparison
  // at the end shows.
  kit->SelectVideoCapture(cameras.back());
  pf::AnyChatPlatform::SetSDKOptionInt(30, 150000);
  kit->UserSpeakControl(-1, 1);
  // User -1 stands for the local side. Its target is named before the camera is turned on, so
  // there is someone to hand the preview to.
  kit->SetVideoPos(-1, std::weak_ptr<pf::LocalVideoTarget>(listener), 0, 0, 0, 0);
  kit->UserCameraControl(-1, 1);
  auto agentView = std::make_shared<pf::ImageView>(pf::Rect{0, 0, 320, 240});
  kit->UserSpeakControl(VideoRoomServer::kAgentId, 1);
  kit->SetVideoPos(VideoRoomServer::kAgentId, std::weak_ptr<pf::ImageView>(agentView), 0, 0, 0, 0);
  kit->UserCameraControl(VideoRoomServer::kAgentId, 1);
  ASSERT_TRUE(hear("localInit Back Camera"));
  ASSERT_TRUE(waitFor([&] { return agentView->image() != nullptr; }));
  EXPECT_EQ(agentView->image()->size().width, 176);
  EXPECT_TRUE(listener->heard("videoSize 9001 176x144"));
  ASSERT_TRUE(listener->capture);
  EXPECT_TRUE(listener->capture->frameAt(0));

  // Bytes and texts both ways.
  kit->TransBuffer(100, "SYS:10010|iPhone|WIFI");
  kit->SendTextMessage(VideoRoomServer::kAgentId, 0, "SYS:10005");
  ASSERT_TRUE(server.sendCode("vx4711", "SYS:10000"));
  ASSERT_TRUE(server.sendText("vx4711", "USR:0:请出示身份证"));
  ASSERT_TRUE(hear("trans 9001 SYS:10000"));
  ASSERT_TRUE(hear("text 9001 100 0 USR:0:请出示身份证"));

  ASSERT_TRUE(server.agentLeave("vx4711"));
  ASSERT_TRUE(hear("userLeave 9001"));
  EXPECT_TRUE(kit->GetOnlineUser().empty());

  kit->UserCameraControl(-1, 0);
  // heard(), not hear(): the release is reported before UserCameraControl() returns, without a
  // turn of the loop.
  EXPECT_TRUE(listener->heard("localRelease Back Camera"));
  kit->LeaveRoom(-1);
  kit->Logout();
  // "closed" is the last line of the record; read sooner, the record could still lack the logout.
  ASSERT_TRUE(server.waitForLine("vx4711", "closed", 10));
  EXPECT_EQ(server.record("vx4711"),
            (std::vector<std::string>{"login vx4711 908172", "enter vx4711 ", "option 30 150000", "speak -1 1",
                                      "camera -1 1", "speak 9001 1", "camera 9001 1", "trans 100 SYS:10010|iPhone|WIFI",
                                      "text 9001 0 SYS:10005", "camera -1 0", "leave -1", "logout", "closed"}));
  // A link we closed ourselves is no lost link.
  pf::RunLoop::main().drain();
  // rfind from position 0 matches only at a line's start, so a linkClose with whatever error would
  // count.
  EXPECT_FALSE(std::any_of(listener->lines.begin(), listener->lines.end(),
                           [](const auto& l) { return l.rfind("linkClose", 0) == 0; }));
}

TEST_F(KitTest, AnAgentAlreadyThereIsListedOnEntering) {
  server.setScript("vx5", AgentScript::joinsAtOnce());
  enter("vx5");
  EXPECT_EQ(listener->lines[2], "enterRoom 5 0");
  EXPECT_EQ(listener->lines[3], "onlineUser 1 5");
  EXPECT_EQ(kit->GetOnlineUser(), std::vector<int32_t>{VideoRoomServer::kAgentId});
}

TEST_F(KitTest, AScriptedAgentActsOnItsOwnTimeline) {
  server.setScript("vx6", AgentScript::joinsAfter(0.05)
                              .then(0.1, demo::AgentStep::Kind::Text, "USR:0:你好")
                              .then(0.15, demo::AgentStep::Kind::Leave)
                              .then(0.2, demo::AgentStep::Kind::Cut));
  enter("vx6");
  // The cut is the script's last step, so once it is heard the other events are in the lines as
  // well.
  ASSERT_TRUE(hear("linkClose 100"));
  const std::vector<std::string> tail(listener->lines.begin() + 4, listener->lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"userEnter 9001", "text 9001 100 0 USR:0:你好", "userLeave 9001",
                                            "linkClose 100"}));
  EXPECT_TRUE(kit->GetOnlineUser().empty());
}

TEST_F(KitTest, ARefusedLoginAndAnUnreachableServerAreReported) {
  // enter() expects a login that succeeds, so this test connects by hand. The refusal comes back
  // as user -1 with error 205.
  server.setScript("vx7", [] {
    auto s = AgentScript::joinsAtOnce();
    s.refuseLogin = true;
    return s;
  }());
  kit->Connect("127.0.0.1", server.port());
  kit->Login("vx7", "908172");
  ASSERT_TRUE(hear("login -1 205"));

  // A port nobody listens on.
  VideoRoomServer closed;
  // Starting and stopping a server yields a port that was in use a moment ago and now has no
  // listener.
  ASSERT_TRUE(closed.start());
  const int port = closed.port();
  closed.stop();
  auto other = std::make_unique<pf::AnyChatPlatform>();
  auto second = std::make_shared<Listener>();
  other->setNotifyMsgDelegate(second);
  pf::NotificationCenter::defaultCenter().addObserver(
      second.get(), pf::kAnyChatNotify, nullptr,
      [&](const pf::Notification& n) { other->OnRecvAnyChatNotify(n.userInfo); });
  other->Connect("127.0.0.1", port);
  ASSERT_TRUE(waitFor([&] { return !second->lines.empty(); }));
  EXPECT_EQ(second->lines, std::vector<std::string>{"connect 0"});
  // Each instance hears its own kit only.
  EXPECT_FALSE(listener->heard("connect 0"));
  // The observer captures other by reference, so it must be gone before this test's locals are.
  pf::NotificationCenter::defaultCenter().removeObserver(second.get());
}

TEST_F(KitTest, NothingArrivesAfterRelease) {
  server.setScript("vx8", AgentScript::never());
  enter("vx8");
  const size_t heard = listener->lines.size();
  ASSERT_TRUE(server.agentEnter("vx8"));
  ASSERT_TRUE(server.sendCode("vx8", "SYS:10000"));
  // Wait until the events are queued on the main loop, then release first.
  ASSERT_TRUE(server.cutLink("vx8"));
  ASSERT_TRUE(server.waitForLine("vx8", "closed", 10));
  kit->Release();
  // drain() runs what is queued already; the short turn after it gives a later post time to
  // arrive.
  pf::RunLoop::main().drain();
  pf::RunLoop::main().runOnce(0.05);
  EXPECT_EQ(listener->lines.size(), heard);
  // Released: operations are ignored.
  kit->Connect("127.0.0.1", server.port());
  kit->Login("vx8", "x");
  pf::RunLoop::main().runOnce(0.05);
  EXPECT_EQ(listener->lines.size(), heard);
}

TEST_F(KitTest, ProcessWideOptionsReachTheLiveKitInOrder) {
  server.setScript("vx9", AgentScript::never());
  enter("vx9");
  pf::AnyChatPlatform::SetSDKOptionInt(25, 0);
  pf::AnyChatPlatform::SetSDKOptionInt(25, 1);
  // One link keeps its packets in order, so the second option's arrival means that the first is
  // there too.
  ASSERT_TRUE(server.waitForLine("vx9", "option 25 1", 10));
  auto lines = server.record("vx9");
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"option 25 0", "option 25 1"}));
  EXPECT_EQ(pf::AnyChatPlatform::sdkOptionInt(25), 1);
  // Each call is recorded, not each option: setting 25 twice makes two entries, while
  // sdkOptionInt() returns the last value, 1.
  EXPECT_EQ(pf::AnyChatPlatform::recordedOptions().size(), 2u);
}

// Another loop the main one wakes on every post, as the browser engine's
// is. It also counts into memory the test frees once the application has
// ended, as the process frees the engine's after main.
class EngineLoop : public pf::RunLoopEventSource {
 public:
  explicit EngineLoop(std::atomic<int>* outside) : outside_(outside) {}
  void dispatchReady() override {}
  // A wake that comes before the wait is kept in pending_ and ends it at once; without the flag it
  // would be lost and the loop could sleep the full time.
  void wait(double seconds) override {
    std::unique_lock lock(mutex_);
    woken_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return pending_; });
    pending_ = false;
  }
  void wake() override {
    ++*outside_;
    std::lock_guard lock(mutex_);
    ++wakes_;
    pending_ = true;
    // notify_all, because wait() and waitForWakes() share the condition variable but await
    // different things; a single notification could go to the wrong one.
    woken_.notify_all();
  }
  // Real time: the kit's thread posts on its own.
  bool waitForWakes(int count, double seconds) {
    std::unique_lock lock(mutex_);
    return woken_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return wakes_ >= count; });
  }

 private:
  // Not owned: the counter has to outlive the last wake().
  std::atomic<int>* outside_;
  std::mutex mutex_;
  std::condition_variable woken_;
  int wakes_ = 0;
  bool pending_ = false;
};

// The kit's holder is not released (a page's plug-in the engine keeps to
// the end): the application's end alone must stop the kit's thread, which
// is posting the agent's frames, before terminate() returns.
TEST_F(KitTest, TheApplicationsEndStopsACallsThreadBeforeWhatItPostsToGoesAway) {
  server.setScript("vx10", AgentScript::joinsAtOnce());
  enter("vx10");
  auto agentView = std::make_shared<pf::ImageView>(pf::Rect{0, 0, 320, 240});
  kit->SetVideoPos(VideoRoomServer::kAgentId, std::weak_ptr<pf::ImageView>(agentView), 0, 0, 0, 0);
  kit->UserCameraControl(VideoRoomServer::kAgentId, 1);
  ASSERT_TRUE(waitFor([&] { return agentView->image() != nullptr; }));

  auto outside = std::make_unique<std::atomic<int>>(0);
  auto engine = std::make_shared<EngineLoop>(outside.get());
  pf::setMainRunLoopEventSource(engine);
  // This blocks the main thread without turning its loop, so posts by another thread have to
  // supply the wakes.
  ASSERT_TRUE(engine->waitForWakes(3, 10)) << "the agent's frames keep the kit's thread posting";

  pf::Application::shared().terminate();
  outside.reset();  // gone, as after main: a post from here on touches freed memory
  EXPECT_TRUE(server.waitForLine("vx10", "closed", 5)) << "the link closes at the end";
  // The event source and the application are shared by the whole process, so both are put back for
  // whatever test follows.
  pf::setMainRunLoopEventSource(nullptr);
  pf::Application::shared().reset();
}

}  // namespace any_chat_platform_test
