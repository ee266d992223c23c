/*
 * Builds the web view once, when the view loads, and asks for the start page again on later
 * appearances through reloadUnlessPageMessage. Appearing sends the tab bar "close" and
 * disappearing sends "open", so the two overrides must stay paired.
 */
#include "shell/FirstViewController.h"

#include "shell/SystemVersion.h"
#include "web/ExternalJSBridge.h"

void FirstViewController::viewDidLoad() {
  pf::ViewController::viewDidLoad();
  pf::Rect b = view()->bounds();
  // The page starts 21 points down, so outside the below-seven case a 480-point view gives it 459
  // and it ends at the bottom edge.
  float height = shellversion::textBelowSeven() ? b.size.height : b.size.height - 21;
  addWebView({b.origin.x, b.origin.y + 21, b.size.width, height});
  webView_->loadRequest(pageRequest(kFolder, "index", kRoute));
  view()->setBackgroundColor(pf::Color::black());
  ExternalJSBridge::instance()->registorWebView(webView_, kBridgeKey);
  webView_->setAccessibilityIdentifier("web.mall");
}

void FirstViewController::viewWillAppear(bool animated) {
  pf::ViewController::viewWillAppear(animated);
  sendTabBar(appContext_, "close");
  reloadUnlessPageMessage(pageRequest(kFolder, "index", kRoute));
}

void FirstViewController::viewWillDisappear(bool animated) {
  pf::ViewController::viewWillDisappear(animated);
  sendTabBar(appContext_, "open");
}

void FirstViewController::onMessage(const Message& message) { loadPageMessage(message); }
