#include "shell/WebModuleViewController.h"

#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ScrollView.h"
#include "web/ExternalJSBridge.h"
#include "web/ModuleWayBack.h"

bool WebModuleViewController::isBundleWebFolder(const std::string& dir) {
  if (dir != "www" && dir.rfind("www/", 0) != 0) return false;
  // Piece by piece: no "..", no empty piece that would make the path absolute.
  size_t start = 0;
  while (start <= dir.size()) {
    size_t end = dir.find('/', start);
    std::string piece = dir.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (piece == ".." || piece == "." || (piece.empty() && end != std::string::npos)) return false;
    if (piece.find('\\') != std::string::npos) return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

pf::HttpRequest WebModuleViewController::pageRequest(const std::string& folder, const std::string& page,
                                                     const std::string& route) {
  return TradeCommonUtil::getWebViewLoadUrl(folder, page, route);
}

std::shared_ptr<pf::WebView> WebModuleViewController::addWebView(const pf::Rect& frame) {
  webView_ = std::make_shared<pf::WebView>(frame);
  view()->addSubview(webView_);
  webView_->scrollView()->setBounces(false);
  ModuleWayBack::offer(*webView_);
  return webView_;
}

bool WebModuleViewController::loadPageMessage(const Message& message, const std::function<void()>& makeWebView) {
  auto args = TradeCommonUtil::parseJson(message.message);
  if (!args.is_object()) return false;
  auto text = [&](const char* key) -> std::optional<std::string> {
    auto it = args.find(key);
    if (it == args.end() || it->is_null()) return std::nullopt;
    return it->is_string() ? it->get<std::string>() : it->dump();
  };
  auto page = text("index");
  if (!page) return false;
  std::string dir = text("dir").value_or("");
  if (!isBundleWebFolder(dir) || page->find('/') != std::string::npos || *page == "..") {
    pf::log("page message outside the bundle's web folder ignored: " + message.message);
    return false;
  }
  // A missing code opens a route that does not exist, as the pages expect.
  std::string route = "#!/" + text("code").value_or("(null)");
  finalURL_ = pageRequest(dir, *page, route);
  if (!webView_ && makeWebView) makeWebView();
  if (!webView_) return true;
  webView_->loadRequest(*finalURL_);
  webView_->loadRequest(*finalURL_);
  return true;
}

void WebModuleViewController::reloadUnlessPageMessage(const pf::HttpRequest& startPage) {
  if (finalURL_) {
    finalURL_.reset();
    return;
  }
  if (!webView_) return;
  loadFresh(*webView_, startPage);
  ExternalJSBridge::instance()->setCurrentWebView(webView_);
}

void WebModuleViewController::loadFresh(pf::WebView& web, const pf::HttpRequest& page) {
  web.loadRequest(page);
  auto scroll = web.scrollView();
  scroll->setContentOffset({scroll->contentOffset().x, scroll->minimumContentOffset().y});
}

void WebModuleViewController::sendTabBar(const std::shared_ptr<AppContextImpl>& context, const char* openOrClose) {
  if (!context) return;
  Message m;
  m.MessageWithModuleName("", "", openOrClose, "1002");
  context->sendModuleMessage(m);
}
