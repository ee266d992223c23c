/*
 * Shows one local page in a web view that is made once, in viewDidLoad(), and asks for the page
 * again on each appearance with the same request.
 */
#include "shell/MyJuYueViewController.h"

#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "shell/SystemVersion.h"
#include "web/ExternalJSBridge.h"
#include "web/ModuleWayBack.h"

void MyJuYueViewController::viewDidLoad() {
  pf::ViewController::viewDidLoad();
  view()->setBackgroundColor(TradeCommonUtil::stringToColor("#1199EE"));
  pf::Rect b = view()->bounds();
  // A view 480 high gives a web view of 436 when textBelowSeven() holds and 415 otherwise.
  float height = shellversion::textBelowSeven() ? b.size.height - 44 : b.size.height - 65;
  webView_ = std::make_shared<pf::WebView>(pf::Rect{b.origin.x, b.origin.y + 21, b.size.width, height});
  webView_->scrollView()->setBounces(false);
  ModuleWayBack::offer(*webView_);
  webView_->loadRequest(pageRequest(kFolder, "index", kRoute));
  view()->addSubview(webView_);
  ExternalJSBridge::instance()->registorWebView(webView_, kBridgeKey);
  webView_->setAccessibilityIdentifier("web.usercenter");
}

void MyJuYueViewController::viewWillAppear(bool animated) {
  pf::ViewController::viewWillAppear(animated);
  // An appearance before the view is loaded skips the page but still asks for the tab bar.
  if (webView_) {
    loadFresh(*webView_, pageRequest(kFolder, "index", kRoute));
    ExternalJSBridge::instance()->setCurrentWebView(webView_);
  }
  sendTabBar(AppContextImpl::instance(), "open");
}
