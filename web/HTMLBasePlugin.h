#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

// A page plug-in: the native service behind one id of "HtmlPlugin.xml",
// made for one "js-invoke" call through the object "external" and kept by
// the bridge until the next call. It runs on the URL-loading thread, inside
// the page's load; work for screens goes to the main run loop.
class HTMLBasePlugin : public std::enable_shared_from_this<HTMLBasePlugin> {
 public:
  virtual ~HTMLBasePlugin();

  // The plug-in's work on the call {"msgId": id, "params": the page's data}
  // (SendMessagePlugin: the four-element list). Null: no result.
  virtual nlohmann::json callPlugin(const nlohmann::json& call);
  // Sends a module message into the current web view's page (the bridge's
  // operation of the same name).
  virtual void onMessage(const std::string& moduleName, const std::string& childModuleName, const std::string& msgId,
                         const nlohmann::json& msgData);
  // The controller whose view holds the web view: the first view up from
  // the web view's superview that a controller owns; null when none.
  virtual std::shared_ptr<pf::ViewController> viewController();
  // The bridge's current web view when first asked, then kept.
  virtual std::shared_ptr<pf::WebView> webview();
  // viewController() when first asked, then kept.
  virtual std::shared_ptr<pf::ViewController> webViewController();
  virtual void setWebview(std::shared_ptr<pf::WebView> webview) { webview_ = std::move(webview); }
  virtual void setWebViewController(std::shared_ptr<pf::ViewController> controller) {
    webViewController_ = std::move(controller);
  }

 private:
  std::shared_ptr<pf::WebView> webview_;
  std::shared_ptr<pf::ViewController> webViewController_;
};
