#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace pf {

class Application;
class Window;

// The application's life cycle as its delegate hears it; every operation
// is optional. The order of a run: didFinishLaunchingWithOptions,
// applicationDidBecomeActive; leaving: applicationWillResignActive,
// applicationDidEnterBackground; coming back: applicationWillEnterForeground,
// applicationDidBecomeActive; at the end applicationWillTerminate.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate();
  virtual bool didFinishLaunchingWithOptions(Application& /*app*/, const nlohmann::json& /*options*/) { return true; }
  virtual void applicationWillResignActive(Application& /*app*/) {}
  virtual void applicationDidEnterBackground(Application& /*app*/) {}
  virtual void applicationWillEnterForeground(Application& /*app*/) {}
  virtual void applicationDidBecomeActive(Application& /*app*/) {}
  virtual void applicationWillTerminate(Application& /*app*/) {}
  virtual void applicationDidReceiveMemoryWarning(Application& /*app*/) {}
  // Another application asks this one to open a URL. The newer form is
  // asked; its default hands the URL to the older one.
  virtual bool openURL(Application& app, const std::string& url, const std::string& /*sourceApplication*/,
                       const nlohmann::json& /*annotation*/) {
    return handleOpenURL(app, url);
  }
  virtual bool handleOpenURL(Application& /*app*/, const std::string& /*url*/) { return false; }
  virtual void didReceiveLocalNotification(Application& /*app*/, const nlohmann::json& /*notification*/) {}
  // Orientation mask for a window (2: portrait).
  virtual unsigned supportedInterfaceOrientationsForWindow(Application& /*app*/, Window* /*window*/) { return 2; }
};

}  // namespace pf
