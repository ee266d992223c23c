#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/ui/WebView.h"
#include "web/HTMLBasePlugin.h"
#include "web/JSInvokable.h"
#include "web/shell/ClassRegistry.h"

using HTMLPluginClasses = ClassRegistry<HTMLBasePlugin>;

// The object "external" that pages call through "js-invoke" URLs, and the
// page side of native code: the web views by key and the current one, into
// which module messages go as scripts.
//
// Pages reach two operations only: callFunction with two arguments (a
// plug-in id of "HtmlPlugin.xml" and the data) and sendMessage with the
// four-element list (given as four arguments or as one list). Calls come
// on the URL-loading thread, so every field is locked.
class ExternalJSBridge : public JSInvokable, public std::enable_shared_from_this<ExternalJSBridge> {
 public:
  static constexpr const char* kObjectName = "external";
  static constexpr const char* kPluginFile = "HtmlPlugin.xml";

  // The one bridge, made on first use: registered in XIdeaWebInterface as
  // "external", its plug-in map read from "HtmlPlugin.xml".
  static std::shared_ptr<ExternalJSBridge> instance();
  // Unregisters the bridge and the "js-invoke" handler and drops both.
  static void destroyExternal();
  // Tests start from a new bridge (and registry).
  static void resetInstance() { destroyExternal(); }

  bool invokeOperation(const std::string& selector, const nlohmann::json& arguments, nlohmann::json& result) override;

  // Runs the page plug-in mapped to the id on {"msgId", "params"} ("params"
  // left out when the data is null); null when the id or its class is
  // unknown (logged).
  nlohmann::json callFunction(const std::string& pluginId, const nlohmann::json& msgData);
  // Has SendMessagePlugin send the list's module message; answers the
  // elements' texts joined by "---".
  std::string sendMessage(const nlohmann::json& list);
  // Evaluates sendMessage(module, child, id, data) in the current web view,
  // each value a full string literal (data as its JSON text).
  void onMessage(const std::string& moduleName, const std::string& childModuleName, const std::string& msgId,
                 const nlohmann::json& msgData);

  // Keeps the web view under the key (replacing an earlier one) and makes
  // it current.
  void registorWebView(const std::shared_ptr<pf::WebView>& webView, const std::string& key);
  void unregistor(const std::string& key);
  void setCurrentWebView(const std::shared_ptr<pf::WebView>& webView);
  std::shared_ptr<pf::WebView> currentWebView() const;
  // The web view registered under the key, or null.
  std::shared_ptr<pf::WebView> webViewForKey(const std::string& key) const;

  // Adds the items of the bundle file to the plug-in map (a later id
  // replaces an earlier one); a file that is missing or not well-formed is
  // logged and changes nothing.
  void loadHtmlXML(const std::string& fileName);
  std::map<std::string, std::string> pluginDic() const;
  // The text without white space or line breaks.
  static std::string removeNewLine(std::string_view text);

  std::shared_ptr<HTMLBasePlugin> plugin() const;
  void setPlugin(std::shared_ptr<HTMLBasePlugin> plugin);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> pluginDic_;
  std::map<std::string, std::shared_ptr<pf::WebView>> webViews_;
  std::shared_ptr<pf::WebView> current_;
  std::shared_ptr<HTMLBasePlugin> plugin_;
};
