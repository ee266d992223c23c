#pragma once

#include <memory>

#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Window.h"

// Drives the demo screen until the system's own application delegate
// takes over: it styles the navigation bars, makes the window with a
// navigation controller over the quotes list and writes its life-cycle
// events to the console.
class DemoAppDelegate : public pf::ApplicationDelegate {
 public:
  bool didFinishLaunchingWithOptions(pf::Application& app, const nlohmann::json& options) override;
  void applicationWillResignActive(pf::Application& app) override;
  void applicationDidEnterBackground(pf::Application& app) override;
  void applicationWillEnterForeground(pf::Application& app) override;
  void applicationDidBecomeActive(pf::Application& app) override;
  void applicationWillTerminate(pf::Application& app) override;
  bool handleOpenURL(pf::Application& app, const std::string& url) override;

  const std::shared_ptr<pf::Window>& window() const { return window_; }

 private:
  std::shared_ptr<pf::Window> window_;
};
