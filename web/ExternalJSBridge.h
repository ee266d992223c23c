#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ui/WebView.h"

// The page bridge of the process: the web views that native code may send
// scripts and plug-in answers to, by key, and the current one among them.
class ExternalJSBridge {
 public:
  // The one bridge, made on first use and kept for the whole run.
  static std::shared_ptr<ExternalJSBridge> instance();
  // Tests start from a new bridge.
  static void resetInstance();

  // Keeps the web view under the key (replacing an earlier one) and makes
  // it current.
  void registorWebView(const std::shared_ptr<pf::WebView>& webView, const std::string& key);
  void setCurrentWebView(const std::shared_ptr<pf::WebView>& webView);
  std::shared_ptr<pf::WebView> currentWebView() const;
  // The web view registered under the key, or null.
  std::shared_ptr<pf::WebView> webViewForKey(const std::string& key) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<pf::WebView>> webViews_;
  std::shared_ptr<pf::WebView> current_;
};
