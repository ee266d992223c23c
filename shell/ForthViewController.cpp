/*
 * Makes one web view on demand, from viewDidLoad or from the first message, and reuses it for
 * later appearances and messages.
 */
#include "shell/ForthViewController.h"

#include "shell/SystemVersion.h"
#include "web/ExternalJSBridge.h"

void ForthViewController::initWebView() {
  // Reading the view loads it, and loading makes the web view.
  pf::Rect b = view()->bounds();
  // If a message comes before the view has loaded, reading the view runs viewDidLoad, which calls
  // this method again and builds the web view. The outer call must stop here, or it would add and
  // register a second one.
  if (webView_) return;
  float height = shellversion::number() >= 7 ? b.size.height - 21 : b.size.height;
  addWebView({b.origin.x, b.origin.y + 21, b.size.width, height});
  webView_->loadRequest(pageRequest(kFolder, "index", kRoute));
  view()->setBackgroundColor(pf::Color::black());
  ExternalJSBridge::instance()->registorWebView(webView_, kBridgeKey);
  webView_->setAccessibilityIdentifier("web.xiaodai");
}

void ForthViewController::viewDidLoad() {
  pf::ViewController::viewDidLoad();
  if (!webView_) initWebView();
}

void ForthViewController::viewWillAppear(bool animated) {
  pf::ViewController::viewWillAppear(animated);
  sendTabBar(appContext_, "close");
  reloadUnlessPageMessage(pageRequest(kFolder, "index", kRoute));
}

void ForthViewController::viewWillDisappear(bool animated) {
  pf::ViewController::viewWillDisappear(animated);
  sendTabBar(appContext_, "open");
}

void ForthViewController::onMessage(const Message& message) {
  loadPageMessage(message, [this] { initWebView(); });
}
