#pragma once

// Test support for the witness screens: the queue servlet and the room
// server on loopback, a manual clock, a window showing the call screen,
// and PNG snapshots written to witness_snapshots/ in the test's working
// folder (the build tree) for people to look at.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "tools/demo_server/DemoHttpServer.h"
#include "tools/demo_server/WitnessServlet.h"
#include "tools/video_room/VideoRoomServer.h"
#include "web/witness/VXChatControllerAC.h"

namespace witnesstest {

struct Result {
  std::string result;
  std::string userId;
  bool isDone = false;
};

class ResultRecorder : public VXChatResultDelegate {
 public:
  void vxChatDelegateResult(const std::string& result, const std::string& userId, bool isDone) override {
    results.push_back({result, userId, isDone});
  }
  std::vector<Result> results;
};

class WitnessFixture : public ::testing::Test {
 public:
  static constexpr const char* kFolder = "witness_snapshots";

  void SetUp() override {
    clock = pf::installManualClock(1'780'000'000);
    AppContextImpl::resetInstance();
    VXChatService::resetReplyBuffers();
    ASSERT_TRUE(room.start());
    room.setDefaultScript(demo::AgentScript::never());
    servlet = demo::WitnessServlet::install(queue, "127.0.0.1:" + std::to_string(room.port()));
    window = std::make_shared<pf::Window>();
    window->makeKeyAndVisible();
    recorder = std::make_shared<ResultRecorder>();
    pf::files::makeDirs(kFolder);
  }

  void TearDown() override {
    for (const auto& alert : pf::AlertView::shownAlerts()) alert->dismissWithClickedButtonIndex(-1, false);
    screen.reset();
    window.reset();
    pf::RunLoop::main().drain();
    room.stop();
    VXChatService::resetReplyBuffers();
    AppContextImpl::resetInstance();
  }

  std::string hostUrl() const { return queue.baseUrl() + "/servlet/json?"; }

  // Shows a new call screen for the user; the flow starts as it loads.
  std::shared_ptr<VXChatControllerAC> open(const std::string& userId) {
    screen = VXChatControllerAC::initChatWithDelegate(recorder, hostUrl(), userId, "张三", "91", "1", "ios",
                                                      "Linux x86_64|WIFI");
    pf::ViewController::setRootViewController(window, screen);
    return screen;
  }

  // Opens a screen whose turn comes at the first poll and waits until the
  // video runs with the agent in the room.
  std::shared_ptr<VXChatControllerAC> openInVideo(const std::string& userId) {
    demo::WitnessScript script;
    script.turnAfterPolls = 0;
    servlet->setScript(userId, script);
    room.setScript("vx" + userId, demo::AgentScript::joinsAtOnce());
    auto s = open(userId);
    EXPECT_TRUE(waitFor([&] { return s->startVideoFlag(); }));
    EXPECT_TRUE(room.waitForRecord("vx" + userId, startsWith("trans "), 10));
    return s;
  }

  // Runs the main loop until the room recorded the line.
  bool heardInRoom(const std::string& user, const std::string& line) {
    return waitFor([&] {
      auto r = room.record(user);
      return std::find(r.begin(), r.end(), line) != r.end();
    });
  }

  static std::function<bool(const std::string&)> startsWith(std::string prefix) {
    return [prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; };
  }
  static bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 10.0); }
  void advance(double seconds) { clock->advance(seconds); }

  // The function numbers the queue servlet received, in order.
  std::vector<std::string> functions() const {
    std::vector<std::string> out;
    for (const auto& r : queue.requests()) out.push_back(r.param("funcNo"));
    return out;
  }
  size_t countOf(const std::string& funcNo) const {
    auto f = functions();
    return static_cast<size_t>(std::count(f.begin(), f.end(), funcNo));
  }
  static std::shared_ptr<pf::AlertView> topAlert() {
    auto alerts = pf::AlertView::shownAlerts();
    return alerts.empty() ? nullptr : alerts.back();
  }

  void snapshot(const std::string& name) {
    pf::RunLoop::main().runOnce();
    // As the application shows it: with the status bar over the top.
    window->setDrawsStatusBar(true);
    EXPECT_TRUE(window->writeWindowSnapshot(std::string(kFolder) + "/" + name + ".png")) << name;
  }

  std::shared_ptr<pf::ManualClock> clock;
  demo::DemoHttpServer queue{"witness"};
  demo::VideoRoomServer room;
  std::shared_ptr<demo::WitnessServlet> servlet;
  std::shared_ptr<pf::Window> window;
  std::shared_ptr<ResultRecorder> recorder;
  std::shared_ptr<VXChatControllerAC> screen;
};

}  // namespace witnesstest
