#include "web/openCtl.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/net/HttpRequest.h"
#include "web/ExternalJSBridge.h"

std::string openCtl::startPagePath() const {
  if (startPage_.empty()) return "";
  return pf::Folders::bundlePath(std::string(kWebFolder) + "/" + startPage_);
}

std::shared_ptr<pf::WebView> openCtl::webView() {
  view();
  return webView_;
}

void openCtl::loadView() {
  pf::ViewController::loadView();
  auto root = view();
  webView_ = std::make_shared<pf::WebView>(root->bounds());
  root->addSubview(webView_);
}

void openCtl::viewDidLoad() {
  // The shell opens its start page once, when its view first loads.
  const std::string path = startPagePath();
  if (!path.empty() && pf::files::exists(path)) webView_->loadRequest(pf::HttpRequest::get("file://" + path));
}

void openCtl::viewWillAppear(bool animated) {
  pf::ViewController::viewWillAppear(animated);
  auto bridge = ExternalJSBridge::instance();
  bridge->setCurrentWebView(webView_);
  pf::Rect f = webView_->frame();
  if (f.y() != 0) return;
  // The version is compared as text, as the shell always did.
  if (pf::Device::systemVersion() < std::string("7.0")) {
    webView_->setFrame({f.x(), f.y() + kStatusBarMove, f.width(), f.height()});
  } else {
    webView_->setFrame({f.x(), kStatusBarMove, f.width(), f.height() - kStatusBarMove});
  }
  bridge->registorWebView(webView_, "open");
}
