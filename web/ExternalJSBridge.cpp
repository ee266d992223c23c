#include "web/ExternalJSBridge.h"

namespace {
// Page plug-ins may reach the bridge from the thread that loads their URL.
std::mutex& instanceMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<ExternalJSBridge>& single() {
  static std::shared_ptr<ExternalJSBridge> s;
  return s;
}
}  // namespace

std::shared_ptr<ExternalJSBridge> ExternalJSBridge::instance() {
  std::lock_guard lock(instanceMutex());
  if (!single()) single() = std::make_shared<ExternalJSBridge>();
  return single();
}

void ExternalJSBridge::resetInstance() {
  std::lock_guard lock(instanceMutex());
  single().reset();
}

void ExternalJSBridge::registorWebView(const std::shared_ptr<pf::WebView>& webView, const std::string& key) {
  std::lock_guard lock(mutex_);
  webViews_[key] = webView;
  current_ = webView;
}

void ExternalJSBridge::setCurrentWebView(const std::shared_ptr<pf::WebView>& webView) {
  std::lock_guard lock(mutex_);
  current_ = webView;
}

std::shared_ptr<pf::WebView> ExternalJSBridge::currentWebView() const {
  std::lock_guard lock(mutex_);
  return current_;
}

std::shared_ptr<pf::WebView> ExternalJSBridge::webViewForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = webViews_.find(key);
  return it == webViews_.end() ? nullptr : it->second;
}
