/*
 * Keeps a single web view, built by whichever comes first, view loading or a message, and both
 * paths meet in initWebView.
 */
#include "shell/GgtViewController.h"

#include "shell/SystemVersion.h"
#include "web/ExternalJSBridge.h"

void GgtViewController::initWebView() {
  // Reading the view loads it, and loading makes the web view.
  pf::Rect b = view()->bounds();
  // Set already when the bounds call above triggered viewDidLoad and its nested initWebView; going
  // on would replace that web view.
  if (webView_) return;
  float height = shellversion::number() >= 7 ? b.size.height - 21 : b.size.height;
  addWebView({b.origin.x, b.origin.y + 21, b.size.width, height});
  webView_->loadRequest(pageRequest(kFolder, "index", kRoute));
  view()->setBackgroundColor(pf::Color::black());
  ExternalJSBridge::instance()->registorWebView(webView_, kBridgeKey);
  webView_->setAccessibilityIdentifier("web.ggt");
}

void GgtViewController::viewDidLoad() {
  pf::ViewController::viewDidLoad();
  if (!webView_) initWebView();
}

void GgtViewController::viewDidAppear(bool animated) {
  pf::ViewController::viewDidAppear(animated);
  // Sent only once the screen has appeared, while the matching "open" goes out before it
  // disappears.
  sendTabBar(AppContextImpl::instance(), "close");
  reloadUnlessPageMessage(pageRequest(kFolder, "index", kRoute));
}

void GgtViewController::viewWillDisappear(bool animated) {
  pf::ViewController::viewWillDisappear(animated);
  sendTabBar(AppContextImpl::instance(), "open");
}

void GgtViewController::onMessage(const Message& message) {
  // The callback lets a message build the web view when none exists yet.
  loadPageMessage(message, [this] { initWebView(); });
}
