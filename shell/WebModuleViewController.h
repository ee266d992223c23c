#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/IModule.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

// What the web-module screens share: one web view showing a local page of
// the bundle ("index.html" in the module's folder, with a route after
// "#!"), registered with the page bridge so page plug-ins reach it, and
// the module messages that show or hide the tab bar.
//
// The mall, loan and Hong Kong connect screens also take a page message: a
// module message whose text is JSON {"dir": folder, "index": page, "code":
// route}, which loads that page of the bundle; the next appearance keeps it
// once instead of reloading the start page. Only pages in folders under
// "www" are loaded, judged as the engine reads them (escapes decoded, ".."
// resolved); a message naming any other place is ignored with a log line.
class WebModuleViewController : public pf::ViewController, public IModule {
 public:
  void init(std::shared_ptr<AppContextImpl> context) override { appContext_ = std::move(context); }
  void onLoad() override {}
  void onMessage(const Message& /*message*/) override {}
  void onUnload() override {}

  const std::shared_ptr<AppContextImpl>& appContext() const { return appContext_; }
  const std::shared_ptr<pf::WebView>& webView() const { return webView_; }
  const std::optional<pf::HttpRequest>& finalURL() const { return finalURL_; }

  // The page a page message names, as the engine will read it: the folder
  // and page name with their escapes decoded and the folder's "." and ".."
  // resolved; nothing unless that is a page in a folder under "www".
  struct WebPage {
    std::string folder;
    std::string page;
  };
  static std::optional<WebPage> bundleWebPage(const std::string& dir, const std::string& page);
  // The start page of a module: the bundle page with "?key=<random>" and
  // the route, no cache, 10 s.
  static pf::HttpRequest pageRequest(const std::string& folder, const std::string& page, const std::string& route);

 protected:
  // A web view of `frame`, bounce off, added to the screen's view; while
  // its page does not show, its way back leads home at once.
  std::shared_ptr<pf::WebView> addWebView(const pf::Rect& frame);
  // Loads the page a page message names; false (nothing done) when the text
  // is not such a message. `makeWebView` runs first when there is no web
  // view yet.
  bool loadPageMessage(const Message& message, const std::function<void()>& makeWebView = {});
  // On appearance: keeps a page message's page once, else loads the start
  // page again and makes the web view the bridge's current one.
  void reloadUnlessPageMessage(const pf::HttpRequest& startPage);
  // Loads `page` fresh: at the top, whatever the page shown was scrolled to.
  static void loadFresh(pf::WebView& web, const pf::HttpRequest& page);
  // "1002" with "open" or "close" through `context`.
  static void sendTabBar(const std::shared_ptr<AppContextImpl>& context, const char* openOrClose);

  std::shared_ptr<AppContextImpl> appContext_;
  std::shared_ptr<pf::WebView> webView_;
  std::optional<pf::HttpRequest> finalURL_;
};
