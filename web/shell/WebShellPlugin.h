#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/WebView.h"
#include "web/shell/ClassRegistry.h"
#include "web/shell/WebShellCommand.h"
#include "web/shell/WebShellPluginResult.h"

class WebShellViewController;

// A shell plug-in: the native service behind one service name of
// "config.xml". The shell makes one instance per screen on the first call
// and keeps it while the screen lives, so fields last from one call to the
// next. Actions run on the main thread; a plug-in answers at once or later
// with sendPluginResult, or never.
class WebShellPlugin : public std::enable_shared_from_this<WebShellPlugin> {
 public:
  using Action = std::function<void(const WebShellCommand&)>;
  virtual ~WebShellPlugin();

  // Runs the command's action; false when the plug-in has no such action.
  bool execute(const WebShellCommand& command);
  bool hasAction(const std::string& name) const { return actions_.count(name) != 0; }

  // The screen's web view and the screen (null once the screen is gone).
  std::shared_ptr<pf::WebView> webView() const { return webView_.lock(); }
  std::shared_ptr<WebShellViewController> viewController() const { return viewController_.lock(); }
  void attach(const std::shared_ptr<WebShellViewController>& controller, const std::shared_ptr<pf::WebView>& webView);

  // Hands the result to the page's callback of that id.
  void sendPluginResult(const WebShellPluginResult& result, const std::string& callbackId) const;
  // Evaluates a script in the screen's web view ("" when it is gone).
  std::string evaluate(const std::string& script) const;

 protected:
  // Subclasses name their actions in their constructors ("getVersionPlugin").
  void action(const std::string& name, Action run) { actions_[name] = std::move(run); }

 private:
  std::map<std::string, Action> actions_;
  std::weak_ptr<pf::WebView> webView_;
  std::weak_ptr<WebShellViewController> viewController_;
};

// Shell plug-in classes by the names "config.xml" gives.
using WebShellPluginClasses = ClassRegistry<WebShellPlugin>;
