#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Window.h"
#include "shell/AppRootDelegate.h"
#include "trade/TradeServiceDelegate.h"

class CenterWaitView;
class CoreEngine;
class MainViewController;
class TradeService;
class UIEngine;
class VelkaTabBarController;

// The application delegate: at launch it sets the web defaults, styles the
// navigation bars, makes the window, the engine core and the root UI
// engine (which builds every module), installs the application-wide wait
// view, listens for the pages' wait-view and toast notifications, clears
// the previous run's login state, starts the phone-binding and update
// checks and keeps the first-launch flags. Afterwards it answers the
// life-cycle events (the video-call kit learns whether the application is
// in the foreground), the two notifications and the two checks' replies.
//
// Make it with std::make_shared: the checks and the update alert hold it
// weakly.
class AppDelegate : public pf::ApplicationDelegate,
                    public AppRootDelegate,
                    public TradeServiceDelegate,
                    public pf::AlertViewDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
 public:
  // The web-view shell's name for the local notifications it hands its
  // plug-ins (the notification travels as the user info).
  static constexpr const char* kLocalNotificationName = "JuyueWebShellLocalNotification";
  static constexpr const char* kToastNotification = "NotificationMsgAlert";
  static constexpr const char* kTempUserInfoFile = "tempuserInfo.plist";
  // What a module's page that cannot show says.
  static constexpr const char* kPageFailedText = "页面加载失败";
  // This build's version number, which the update check sends.
  static constexpr int kVersionNumber = 6;
  // The video-call kit's option that says whether the application is in
  // the foreground.
  static constexpr int kForegroundOption = 25;
  static constexpr const char* kUpdateTitle = "升级提示";
  static constexpr const char* kUpdateMessage = "检测到新版本，是否前往安装";
  static constexpr const char* kUpdateLater = "暂不安装";
  static constexpr const char* kUpdateInstall = "前往安装";
  // The login state of a run, removed at every launch.
  static const char* const kLoginStateKeys[10];

  // Sets the web defaults: cookies always accepted, the shared URL cache.
  AppDelegate();
  ~AppDelegate() override;

  bool didFinishLaunchingWithOptions(pf::Application& app, const nlohmann::json& options) override;
  void applicationWillResignActive(pf::Application& app) override;
  void applicationDidEnterBackground(pf::Application& app) override;
  void applicationWillEnterForeground(pf::Application& app) override;
  void applicationDidBecomeActive(pf::Application& app) override;
  void applicationWillTerminate(pf::Application& app) override;
  void applicationDidReceiveMemoryWarning(pf::Application&) override {}
  bool openURL(pf::Application&, const std::string&, const std::string&, const nlohmann::json&) override {
    return false;
  }
  bool handleOpenURL(pf::Application&, const std::string&) override { return false; }
  void didReceiveLocalNotification(pf::Application& app, const nlohmann::json& notification) override;
  unsigned supportedInterfaceOrientationsForWindow(pf::Application&, pf::Window*) override { return 2; }
  bool shouldAutorotate() const { return false; }
  bool shouldAutorotateToInterfaceOrientation(int orientation) const { return orientation == 1 || orientation == 2; }

  // The wait view follows the notification's user info; handled at once
  // on the main thread, and on the main run loop when posted elsewhere.
  void waitViewChange(const pf::Notification& notification);
  // A toast from a page: a console line and the toast box (MsgAlert).
  void showMsg(const pf::Notification& notification);
  void alertMsg(const std::string&) override {}
  void initializePlat() {}
  void clearStorage();
  void firstLaunch();

  // TradeServiceDelegate: the two checks' replies.
  void getIsActivedState(bool success, const Message& msg, const Json& detail) override;
  void doAutoUpdate(bool success, const Message& msg, const Json& detail) override;
  // The update alert: "前往安装" opens the download address.
  void clickedButtonAtIndex(pf::AlertView& alert, int index) override;

  const std::shared_ptr<pf::Window>& window() const { return window_; }
  const std::shared_ptr<CenterWaitView>& waitView() const { return waitView_; }
  const std::shared_ptr<UIEngine>& engineUI() const { return engineUI_; }
  const std::shared_ptr<CoreEngine>& engineCore() const { return engineCore_; }
  const std::shared_ptr<TradeService>& service() const { return service_; }
  const std::shared_ptr<MainViewController>& viewController() const { return viewController_; }
  const std::string& updateUrl() const { return updateUrl_; }
  const std::shared_ptr<VelkaTabBarController>& velkaTabBarController() const { return velkaTabBarController_; }

 private:
  void applyWaitView(const nlohmann::json& userInfo);

  std::shared_ptr<CenterWaitView> waitView_;
  std::shared_ptr<UIEngine> engineUI_;
  std::shared_ptr<CoreEngine> engineCore_;
  std::shared_ptr<TradeService> service_;
  std::shared_ptr<pf::Window> window_;
  std::shared_ptr<MainViewController> viewController_;
  std::string updateUrl_;
  std::shared_ptr<VelkaTabBarController> velkaTabBarController_;
};
