/*
 * Runs the shared application through a whole life cycle and checks what its delegate and a
 * notification observer heard, then checks the requests it records for the system. The application
 * is a singleton, so the fixture resets it around each test. The delegate builds its window during
 * launch, as a real program would, and writes every callback it overrides into one list, which
 * lets a single comparison check both order and count.
 */
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace pf {
namespace application_test {

// Overrides handleOpenURL but not openURL, so an "open" entry also shows that the default openURL
// passes the URL on to the older form.
struct Delegate : ApplicationDelegate {
  std::vector<std::string> calls;
  std::shared_ptr<Window> window;
  bool didFinishLaunchingWithOptions(Application& app, const nlohmann::json& options) override {
    calls.push_back("launch " + options.dump());
    window = std::make_shared<Window>();
    // The root controller has to be in place before makeKeyAndVisible(), which shows it.
    ViewController::setRootViewController(window, std::make_shared<ViewController>());
    app.makeKeyAndVisible(window);
    return true;
  }
  void applicationWillResignActive(Application&) override { calls.emplace_back("resign"); }
  void applicationDidEnterBackground(Application&) override { calls.emplace_back("background"); }
  void applicationWillEnterForeground(Application&) override { calls.emplace_back("foreground"); }
  void applicationDidBecomeActive(Application&) override { calls.emplace_back("active"); }
  void applicationWillTerminate(Application&) override { calls.emplace_back("terminate"); }
  void applicationDidReceiveMemoryWarning(Application&) override { calls.emplace_back("memory"); }
  bool handleOpenURL(Application&, const std::string& url) override {
    calls.push_back("open " + url);
    return false;
  }
  void didReceiveLocalNotification(Application&, const nlohmann::json& n) override {
    calls.push_back("local " + n.dump());
  }
};

class Applications : public ::testing::Test {
 protected:
  // Clears whatever an earlier test left in the singleton; otherwise launch() could answer false.
  void SetUp() override { Application::shared().reset(); }
  void TearDown() override { Application::shared().reset(); }
};

TEST_F(Applications, TheLifeCycleReachesTheDelegateOncePerChange) {
  Application& app = Application::shared();
  auto delegate = std::make_shared<Delegate>();
  std::vector<std::string> posted;
  // The empty name matches every notification, and the sender narrows them to those this
  // application posts.
  NotificationCenter::defaultCenter().addObserver(this, "", &app,
                                                  [&](const Notification& n) { posted.push_back(n.name); });
  EXPECT_TRUE(app.launch(delegate, {{"from", "test"}}));
  // The refused launch passes no delegate, and the first one stays in place, as the later calls
  // show.
  EXPECT_FALSE(app.launch(delegate));  // once
  EXPECT_EQ(app.applicationState(), Application::State::Active);
  EXPECT_EQ(app.keyWindow(), delegate->window);
  EXPECT_TRUE(ViewController::rootViewController(delegate->window.get())->isViewVisible());
  EXPECT_EQ(delegate->window->nextResponder(), Application::sharedPtr());

  app.enterBackground();  // resigns first
  // Already in the background, so this adds nothing to either list.
  app.enterBackground();
  app.becomeActive();  // not from the background
  app.enterForeground();
  app.becomeActive();
  app.resignActive();
  app.becomeActive();
  app.receiveMemoryWarning();
  // The delegate's own false comes back, yet the call still appears in the list.
  EXPECT_FALSE(app.openURLFromOutside("juyue://open", "com.example"));
  app.receiveLocalNotification({{"alertBody", "开盘"}});
  app.terminate();
  app.terminate();
  EXPECT_EQ(delegate->calls,
            (std::vector<std::string>{R"(launch {"from":"test"})", "active", "resign", "background", "foreground",
                                      "active", "resign", "active", "memory", "open juyue://open",
                                      R"(local {"alertBody":"开盘"})", "terminate"}));
  EXPECT_EQ(posted.front(), Application::kDidFinishLaunchingNotification);
  EXPECT_EQ(posted.back(), Application::kWillTerminateNotification);
  // Two for the launch, six for the state changes after it, one for the memory warning and one for
  // the end. The URL and the local notification reach the delegate without being posted.
  EXPECT_EQ(posted.size(), 10u);
  // The observer's lambda refers to the local list, so it must be gone before the test returns.
  NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(Applications, WhatTheApplicationAsksOfTheSystemIsRecorded) {
  Application& app = Application::shared();
  EXPECT_TRUE(app.openURL("https://download.example.com/juyue.ipa"));
  EXPECT_FALSE(app.openURL("no scheme"));
  EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"https://download.example.com/juyue.ipa"}));
  app.setIdleTimerDisabled(true);
  EXPECT_TRUE(app.isIdleTimerDisabled());
  app.setStatusBarHidden(true, StatusBar::Animation::Slide);
  EXPECT_TRUE(app.isStatusBarHidden());
  EXPECT_EQ(StatusBar::height(), 0);
  app.setStatusBarStyle(StatusBar::Style::LightContent);
  // Resetting also restores the status bar, whose state is kept outside the application object.
  app.reset();
  EXPECT_FALSE(app.isStatusBarHidden());
  EXPECT_EQ(app.statusBarStyle(), StatusBar::Style::Default);
  EXPECT_TRUE(app.openedURLs().empty());
}

}  // namespace application_test
}  // namespace pf
