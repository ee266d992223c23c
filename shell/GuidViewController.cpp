#include "shell/GuidViewController.h"

#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/net/UrlEncoding.h"
#include "shell/SystemVersion.h"
#include "web/ExternalJSBridge.h"
#include "web/ModuleWayBack.h"

pf::HttpRequest GuidViewController::guideRequest() {
  std::string path = pf::Folders::bundlePath(pf::files::join(kFolder, "index.html"));
  pf::HttpRequest request = pf::HttpRequest::get("file://" + pf::escapeUrl(path) + kRoute);
  request.timeoutSeconds = 10;
  return request;
}

void GuidViewController::viewDidLoad() {
  pf::ViewController::viewDidLoad();
  pf::Rect b = view()->bounds();
  pf::Rect frame = b;
  if (shellversion::textBelowSeven()) {
    frame = {b.origin.x, b.origin.y + 21, b.size.width, b.size.height};
  } else if (b.size.height >= kTallScreen) {
    frame = {b.origin.x, b.origin.y + 21, b.size.width, b.size.height - 20};
  } else {
    // Lower screens too: at the top the page's header would lie under the
    // status bar, as the other modules' pages do not.
    frame = {b.origin.x, b.origin.y + 21, b.size.width, b.size.height - 21};
  }
  webView_ = std::make_shared<pf::WebView>(frame);
  webView_->setDelegate(std::dynamic_pointer_cast<pf::WebViewDelegate>(controllerSelf()));
  view()->addSubview(webView_);
  webView_->scrollView()->setBounces(false);
  view()->setBackgroundColor(pf::Color::white());
  ExternalJSBridge::instance()->registorWebView(webView_, kBridgeKey);
  webView_->setAccessibilityIdentifier("web.guid");
  // The guide has no way back, but a way on: its "跳过" leads to the first
  // screen, and a page that does not show (its file missing or broken)
  // must not keep the person here.
  ModuleWayBack::offer(*webView_, kSkipTitle);
  webView_->loadRequest(guideRequest());
  view()->setBackgroundColor(TradeCommonUtil::stringToColor("#1199EE"));
}

void GuidViewController::viewWillAppear(bool animated) {
  pf::ViewController::viewWillAppear(animated);
  sendTabBar(AppContextImpl::instance(), "close");
  if (webView_) ExternalJSBridge::instance()->setCurrentWebView(webView_);
}

void GuidViewController::didFailLoadWithError(pf::WebView&, const pf::WebError&) {}
