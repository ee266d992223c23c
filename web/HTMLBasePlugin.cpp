/*
 * Gives page plug-ins their defaults: no result for a call, messages passed on to the bridge, and
 * the web view and its controller looked up on first use and then kept.
 */
#include "web/HTMLBasePlugin.h"

#include "web/ExternalJSBridge.h"

HTMLBasePlugin::~HTMLBasePlugin() = default;

nlohmann::json HTMLBasePlugin::callPlugin(const nlohmann::json& /*call*/) { return nullptr; }

void HTMLBasePlugin::onMessage(const std::string& moduleName, const std::string& childModuleName,
                               const std::string& msgId, const nlohmann::json& msgData) {
  ExternalJSBridge::instance()->onMessage(moduleName, childModuleName, msgId, msgData);
}

std::shared_ptr<pf::ViewController> HTMLBasePlugin::viewController() {
  auto web = webview();
  if (!web) return nullptr;
  // A view without a controller of this type yields null in the cast, and the walk goes on to its
  // superview.
  for (auto view = web->superview(); view; view = view->superview()) {
    if (auto controller = std::dynamic_pointer_cast<pf::ViewController>(view->viewController())) return controller;
  }
  return nullptr;
}

std::shared_ptr<pf::WebView> HTMLBasePlugin::webview() {
  // A null answer is not kept as found, so the next call asks the bridge again.
  if (!webview_) webview_ = ExternalJSBridge::instance()->currentWebView();
  return webview_;
}

std::shared_ptr<pf::ViewController> HTMLBasePlugin::webViewController() {
  if (!webViewController_) webViewController_ = viewController();
  return webViewController_;
}
