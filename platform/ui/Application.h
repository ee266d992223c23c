#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Responder.h"
#include "platform/ui/StatusBar.h"

namespace pf {

class Window;

// The application object: its state (active, inactive, background), its
// delegate's life cycle, its windows, and what it asks of the system
// (opening URLs outside, the idle timer, the status bar).
//
// launch() calls didFinishLaunchingWithOptions and then makes the
// application active (applicationDidBecomeActive). The state moves only
// along the platform's paths: resignActive (active to inactive),
// enterBackground (to the background, resigning first when active),
// enterForeground (background to inactive), becomeActive (inactive to
// active); a step that does not apply does nothing, so every delegate call
// comes once per change. Each change is also posted on the default
// notification centre under the names below. terminate() tells the
// delegate and stops the main run loop.
//
// The application keeps its delegate for the whole run (it is the one
// object the program's entry makes and hands over). openURL records the
// URL as opened outside the application (openedURLs) and answers whether
// such a URL can be opened at all.
class Application : public Responder {
 public:
  enum class State { Active, Inactive, Background };

  static constexpr const char* kDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
  static constexpr const char* kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
  static constexpr const char* kDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
  static constexpr const char* kWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
  static constexpr const char* kDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
  static constexpr const char* kWillTerminateNotification = "UIApplicationWillTerminateNotification";
  static constexpr const char* kDidReceiveMemoryWarningNotification =
      "UIApplicationDidReceiveMemoryWarningNotification";

  static Application& shared();
  static std::shared_ptr<Application> sharedPtr();

  const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
  State applicationState() const { return state_; }
  bool isLaunched() const { return launched_; }
  bool isTerminated() const { return terminated_; }

  // Life cycle, as the system drives it.
  bool launch(std::shared_ptr<ApplicationDelegate> delegate, const nlohmann::json& options = nlohmann::json::object());
  void resignActive();
  void enterBackground();
  void enterForeground();
  void becomeActive();
  void terminate();
  void receiveMemoryWarning();
  bool openURLFromOutside(const std::string& url, const std::string& sourceApplication = {},
                          const nlohmann::json& annotation = nullptr);
  void receiveLocalNotification(const nlohmann::json& notification);

  // Windows: makes the window key and visible, makes the application its
  // next responder, has it draw the status bar and shows its root
  // controller.
  void makeKeyAndVisible(const std::shared_ptr<Window>& window);
  std::shared_ptr<Window> keyWindow() const;
  std::vector<std::shared_ptr<Window>> windows() const;

  // What the application asks of the system.
  bool canOpenURL(const std::string& url) const;
  bool openURL(const std::string& url);
  const std::vector<std::string>& openedURLs() const { return opened_; }
  bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
  void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }
  bool isStatusBarHidden() const { return StatusBar::isHidden(); }
  void setStatusBarHidden(bool hidden, StatusBar::Animation animation = StatusBar::Animation::None);
  StatusBar::Style statusBarStyle() const { return StatusBar::style(); }
  void setStatusBarStyle(StatusBar::Style style) { StatusBar::setStyle(style); }
  bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
  void setNetworkActivityIndicatorVisible(bool visible) { networkActivity_ = visible; }
  int applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(int number) { badge_ = number; }
  unsigned remoteNotificationTypes() const { return remoteTypes_; }
  void registerForRemoteNotificationTypes(unsigned types) { remoteTypes_ = types; }

  // Back to a fresh, unlaunched application (tests).
  void reset();

 private:
  Application() = default;
  void post(const char* name);

  std::shared_ptr<ApplicationDelegate> delegate_;
  State state_ = State::Inactive;
  bool launched_ = false;
  bool terminated_ = false;
  std::vector<std::string> opened_;
  bool idleTimerDisabled_ = false;
  bool networkActivity_ = false;
  int badge_ = 0;
  unsigned remoteTypes_ = 0;
};

}  // namespace pf
