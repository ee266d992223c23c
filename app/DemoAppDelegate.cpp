/*
 * Handles the application's life-cycle calls: launch puts the quotes list on screen, and the later
 * calls only write a log line each. Bar colours go on the shared appearance object before the
 * navigation controller is made, and the window is given its root before it becomes key and
 * visible. The window is kept in window_, which is null until launch has run.
 */
#include "app/DemoAppDelegate.h"

#include "app/DemoQuotesController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

using namespace pf;

bool DemoAppDelegate::didFinishLaunchingWithOptions(Application& app, const nlohmann::json&) {
  app.setStatusBarStyle(StatusBar::Style::LightContent);
  auto& bars = NavigationBar::appearance();
  bars.barTintColor = Color::rgb255(17, 153, 237);
  bars.tintColor = Color::white();
  bars.titleColor = Color::white();
  window_ = std::make_shared<Window>();
  window_->setBackgroundColor(Color::white());
  auto nav = std::make_shared<NavigationController>(std::make_shared<DemoQuotesController>());
  ViewController::setRootViewController(window_, nav);
  app.makeKeyAndVisible(window_);
  log("demo: launched");
  return true;
}

void DemoAppDelegate::applicationWillResignActive(Application&) { log("demo: will resign active"); }
void DemoAppDelegate::applicationDidEnterBackground(Application&) { log("demo: entered background"); }
void DemoAppDelegate::applicationWillEnterForeground(Application&) { log("demo: will enter foreground"); }
void DemoAppDelegate::applicationDidBecomeActive(Application&) { log("demo: became active"); }
void DemoAppDelegate::applicationWillTerminate(Application&) { log("demo: will terminate"); }

// Every URL is logged and refused: false is returned whatever it holds.
bool DemoAppDelegate::handleOpenURL(Application&, const std::string& url) {
  log("demo: asked to open " + url);
  return false;
}
