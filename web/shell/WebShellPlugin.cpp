/*
 * Looks up a command's action by its exact name and runs it, and passes results and scripts on to
 * the screen, doing nothing once that is gone.
 */
#include "web/shell/WebShellPlugin.h"

#include "web/shell/WebShellViewController.h"

WebShellPlugin::~WebShellPlugin() = default;

bool WebShellPlugin::execute(const WebShellCommand& command) {
  auto it = actions_.find(command.methodName);
  if (it == actions_.end()) return false;
  // Keeps the plug-in alive if its action drops the last other reference.
  auto keep = shared_from_this();
  it->second(command);
  return true;
}

void WebShellPlugin::attach(const std::shared_ptr<WebShellViewController>& controller,
                            const std::shared_ptr<pf::WebView>& webView) {
  // Both are held weakly: the screen owns its plug-ins, and strong references back would form a
  // cycle.
  viewController_ = controller;
  webView_ = webView;
}

void WebShellPlugin::sendPluginResult(const WebShellPluginResult& result, const std::string& callbackId) const {
  if (auto controller = viewController()) controller->sendPluginResult(result, callbackId);
}

std::string WebShellPlugin::evaluate(const std::string& script) const {
  auto web = webView();
  return web ? web->stringByEvaluatingJavaScriptFromString(script) : "";
}
