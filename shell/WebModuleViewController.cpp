/*
 * Turns page names and JSON page messages into requests for bundle pages and loads them into one
 * web view. A message passes through loadPageMessage, bundleWebPage and pageRequest, and the
 * resulting request is kept in finalURL_. That field links the two entry points: while it is set,
 * the next reloadUnlessPageMessage clears it and leaves the page alone instead of loading the
 * start page.
 */
#include "shell/WebModuleViewController.h"

#include <vector>

#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/foundation/Log.h"
#include "platform/net/UrlEncoding.h"
#include "platform/ui/ScrollView.h"
#include "web/ExternalJSBridge.h"
#include "web/ModuleWayBack.h"

std::optional<WebModuleViewController::WebPage> WebModuleViewController::bundleWebPage(const std::string& dir,
                                                                                       const std::string& page) {
  // As the engine reads the file: the escapes of its URL decoded once. A
  // name that holds an escape still, or a character the URL would take
  // for its query or fragment, names no page of the bundle.
  WebPage out{pf::percentDecode(dir), pf::percentDecode(page)};
  // The bytes are read as unsigned char so that UTF-8 bytes from 0x80 up do not turn negative and
  // fail the control-character test. A doubly escaped "%252e" decodes once to "%2e" and is refused
  // for its remaining '%'.
  for (const std::string* text : {&out.folder, &out.page}) {
    for (unsigned char c : *text) {
      if (c < 0x20 || c == 0x7f || c == '%' || c == '?' || c == '#' || c == '\\') return std::nullopt;
    }
  }
  // The page must be a single file name, so changes of directory can come from the folder alone,
  // which is resolved below.
  if (out.page.empty() || out.page == "." || out.page == ".." || out.page.find('/') != std::string::npos)
    return std::nullopt;
  // "." and ".." resolved piece by piece; none may climb above the start
  // (or start at the root), and the folder ends under "www".
  std::vector<std::string> pieces;
  // For example, "www/a/../m" collects www and a, drops a, adds m and gives "www/m"; "www/../x"
  // leaves just x and is refused at the end.
  size_t start = 0;
  for (bool last = false; !last;) {
    const size_t end = out.folder.find('/', start);
    last = end == std::string::npos;
    const std::string piece = out.folder.substr(start, last ? std::string::npos : end - start);
    start = end + 1;
    if (piece.empty()) {
      // start has already moved past the slash, so 1 means the slash was the first character.
      // Other empty pieces are skipped: "www//m/" becomes "www/m".
      if (start == 1 && !last) return std::nullopt;  // absolute
      continue;
    }
    if (piece == ".") continue;
    if (piece == "..") {
      if (pieces.empty()) return std::nullopt;
      pieces.pop_back();
      continue;
    }
    pieces.push_back(piece);
  }
  // An empty folder ends here too, since it yields no pieces. The whole first piece must match, so
  // "www2/m" is refused.
  if (pieces.empty() || pieces.front() != "www") return std::nullopt;
  // Rebuilt from the resolved pieces, so the caller loads the same path that was checked.
  out.folder.clear();
  for (const std::string& piece : pieces) out.folder += (out.folder.empty() ? "" : "/") + piece;
  return out;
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
  // A JSON null counts as missing, and a value that is not a string is used as its JSON text: a
  // code of 12 gives the route "#!/12".
  auto text = [&](const char* key) -> std::optional<std::string> {
    auto it = args.find(key);
    if (it == args.end() || it->is_null()) return std::nullopt;
    return it->is_string() ? it->get<std::string>() : it->dump();
  };
  auto page = text("index");
  if (!page) return false;
  // A missing "dir" becomes an empty folder, which bundleWebPage refuses, so a message needs both
  // "dir" and "index".
  const std::optional<WebPage> named = bundleWebPage(text("dir").value_or(""), *page);
  if (!named) {
    pf::log("page message outside the bundle's web folder ignored: " + message.message);
    return false;
  }
  // A missing code opens a route that does not exist, as the pages expect.
  std::string route = "#!/" + text("code").value_or("(null)");
  // Assigned only once the message is accepted, so a refused one leaves an earlier pending page in
  // place.
  finalURL_ = pageRequest(named->folder, named->page, route);
  if (!webView_ && makeWebView) makeWebView();
  if (!webView_) return true;
  webView_->loadRequest(*finalURL_);
  webView_->loadRequest(*finalURL_);
  return true;
}

void WebModuleViewController::reloadUnlessPageMessage(const pf::HttpRequest& startPage) {
  // The mark works once: the first appearance after a page message clears it and returns, and the
  // one after that loads the start page.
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
  // The top is the scroll view's own minimum y, not an assumed 0; the horizontal position is kept.
  scroll->setContentOffset({scroll->contentOffset().x, scroll->minimumContentOffset().y});
}

void WebModuleViewController::sendTabBar(const std::shared_ptr<AppContextImpl>& context, const char* openOrClose) {
  // Without a context there is nothing to send through, so the request is dropped.
  if (!context) return;
  Message m;
  m.MessageWithModuleName("", "", openOrClose, "1002");
  context->sendModuleMessage(m);
}
