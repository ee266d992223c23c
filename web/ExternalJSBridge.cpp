/*
 * Links pages and native code in both directions. From a page, invokeOperation chooses
 * callFunction or sendMessage by selector; callFunction turns the plug-in id into a class name,
 * makes a new plug-in of that class and returns its answer. Towards the page, onMessage builds a
 * script and evaluates it in the current web view. One mutex guards the single instance and
 * another the bridge's own fields; the second is released before a plug-in or a script runs.
 */
#include "web/ExternalJSBridge.h"

#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "Classes/AppEgine/Core/Other/XMLParser.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "web/PagePlugins.h"
#include "web/XIdeaWebInterface.h"
#include "web/cert/VXCertLib.h"
#include "web/shell/ScriptLiteral.h"

namespace {
// Function-local statics are built on first use, so they do not depend on the order in which
// globals are initialised.
std::mutex& instanceMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<ExternalJSBridge>& single() {
  static std::shared_ptr<ExternalJSBridge> s;
  return s;
}

// The text form of a list element: texts as they are, other values as JSON.
std::string bridgeTextOf(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  // Invalid UTF-8 is replaced, because dump would otherwise throw on it.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

std::shared_ptr<ExternalJSBridge> ExternalJSBridge::instance() {
  std::lock_guard lock(instanceMutex());
  if (!single()) {
    auto bridge = std::make_shared<ExternalJSBridge>();
    XIdeaWebInterface::instance()->registor(kObjectName, bridge);
    bridge->loadHtmlXML(kPluginFile);
    // Stored last, under the lock, so other callers of instance() wait until the plug-in file has
    // been handled and do not get a half-prepared bridge.
    single() = bridge;
  }
  return single();
}

void ExternalJSBridge::destroyExternal() {
  std::lock_guard lock(instanceMutex());
  if (!single()) return;
  XIdeaWebInterface::unregisterClass();
  single().reset();
}

bool ExternalJSBridge::invokeOperation(const std::string& selector, const nlohmann::json& arguments,
                                       nlohmann::json& result) {
  // The selector has one colon per argument; both elements are read directly, so the array must
  // hold at least two.
  if (selector == "callFunction:msgData:") {
    const nlohmann::json& id = arguments[0];
    result = callFunction(id.is_string() ? id.get<std::string>() : bridgeTextOf(id), arguments[1]);
    return true;
  }
  if (selector == "sendMessage:") {
    // A single argument must itself be the list, while four arguments are the list's elements. Any
    // other shape falls through to false.
    if (arguments.size() == 1 && arguments[0].is_array()) {
      result = sendMessage(arguments[0]);
      return true;
    }
    if (arguments.size() == 4) {
      result = sendMessage(arguments);
      return true;
    }
  }
  return false;
}

nlohmann::json ExternalJSBridge::callFunction(const std::string& pluginId, const nlohmann::json& msgData) {
  nlohmann::json call = {{"msgId", pluginId}};
  if (!msgData.is_null()) call["params"] = msgData;
  std::string className;
  {
    // The class name is copied out and the lock released before the plug-in runs. The mutex is not
    // recursive, and setPlugin below takes it again.
    std::lock_guard lock(mutex_);
    auto it = pluginDic_.find(pluginId);
    if (it != pluginDic_.end()) className = it->second;
  }
  if (className.empty()) {
    pf::log("插件不存在");
    return nullptr;
  }
  auto plugin = HTMLPluginClasses::shared().make(className);
  if (!plugin) {
    pf::log("插件对应的类不存在");
    return nullptr;
  }
  // Makes the plug-in available through plugin(). The local pointer keeps it alive during the call
  // even if another thread replaces it meanwhile.
  setPlugin(plugin);
  return plugin->callPlugin(call);
}

// The answer is built from the list as given: "index", "", "50002" and "" give
// "index------50002---", as empty elements still get their separators. An empty list gives an
// empty text.
std::string ExternalJSBridge::sendMessage(const nlohmann::json& list) {
  SendMessagePlugin().callPlugin(list);
  std::string joined;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) joined += "---";
    joined += bridgeTextOf(list[i]);
  }
  return joined;
}

void ExternalJSBridge::onMessage(const std::string& moduleName, const std::string& childModuleName,
                                 const std::string& msgId, const nlohmann::json& msgData) {
  // The copied pointer keeps the view alive while the script runs without the lock. With no
  // current view the message is dropped.
  auto web = currentWebView();
  if (!web) return;
  const std::string script = "sendMessage(" + ScriptLiteral::quoted(moduleName) + "," +
                             ScriptLiteral::quoted(childModuleName) + "," + ScriptLiteral::quoted(msgId) + "," +
                             ScriptLiteral::quoted(TradeCommonUtil::stringify(msgData)) + ");";
  web->stringByEvaluatingJavaScriptFromString(script);
}

void ExternalJSBridge::registorWebView(const std::shared_ptr<pf::WebView>& webView, const std::string& key) {
  std::lock_guard lock(mutex_);
  webViews_[key] = webView;
  current_ = webView;
}

void ExternalJSBridge::unregistor(const std::string& key) {
  std::lock_guard lock(mutex_);
  webViews_.erase(key);
}

void ExternalJSBridge::setCurrentWebView(const std::shared_ptr<pf::WebView>& webView) {
  std::lock_guard lock(mutex_);
  current_ = webView;
}

std::shared_ptr<pf::WebView> ExternalJSBridge::currentWebView() const {
  std::lock_guard lock(mutex_);
  return current_;
}

std::shared_ptr<pf::WebView> ExternalJSBridge::webViewForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = webViews_.find(key);
  return it == webViews_.end() ? nullptr : it->second;
}

void ExternalJSBridge::loadHtmlXML(const std::string& fileName) {
  const std::string path = pf::Folders::bundlePath(fileName);
  auto data = pf::files::read(path);
  if (!data) {
    pf::log(pf::format("%s: the file could not be read", path.c_str()));
    return;
  }
  XMLParser parser;
  auto root = parser.parse(*data);
  if (!parser.error().empty() || !root) {
    pf::log(parser.error().empty() ? std::string("no root element") : parser.error());
    return;
  }
  // Locked only after reading and parsing, so file work does not hold up other threads and a
  // failed parse leaves the map untouched.
  std::lock_guard lock(mutex_);
  for (auto& item : root->children()) {
    // Only direct children of the root named "item" count; other elements are skipped.
    if (item->nodeName() != "item") continue;
    const auto& attributes = item->nodeAttributesDict();
    auto id = attributes.find("id");
    auto cls = attributes.find("class");
    // An item that names no id or no class maps nothing.
    if (id == attributes.end() || cls == attributes.end()) continue;
    pluginDic_[id->second] = cls->second;
  }
}

// Returns a copy, so the caller can read it without the lock.
std::map<std::string, std::string> ExternalJSBridge::pluginDic() const {
  std::lock_guard lock(mutex_);
  return pluginDic_;
}

std::string ExternalJSBridge::removeNewLine(std::string_view text) { return VXCertLib::removeNewLine(text); }

std::shared_ptr<HTMLBasePlugin> ExternalJSBridge::plugin() const {
  std::lock_guard lock(mutex_);
  return plugin_;
}

void ExternalJSBridge::setPlugin(std::shared_ptr<HTMLBasePlugin> plugin) {
  std::lock_guard lock(mutex_);
  plugin_ = std::move(plugin);
}
