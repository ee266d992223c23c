/*
 * Connects a page's queued commands to native plug-ins and brings their results back. Construction
 * reads the service map and the start page from the configuration; loading the view creates the
 * web view and adds the screen to the list of live shells. A page's signal enters at
 * flushShellsShowing, which picks the shells showing that document; each pulls its queue as JSON
 * and runs the entries through plug-ins made on first use. Answers return as a script calling the
 * page's callback. The list and the plug-in cache have no lock, so this work belongs on the main
 * thread.
 */
#include "web/shell/WebShellViewController.h"

#include <algorithm>

#include "Classes/AppEgine/Core/Other/XMLParser.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpRequest.h"
#include "web/shell/BundleDocument.h"
#include "web/shell/ScriptLiteral.h"
#include "web/shell/WebShellURLProtocol.h"

namespace {

// The shells alive now (main thread only).
std::vector<std::weak_ptr<WebShellViewController>>& liveShells() {
  static std::vector<std::weak_ptr<WebShellViewController>> shells;
  return shells;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

WebShellViewController::WebShellViewController() { loadConfig(); }

WebShellViewController::~WebShellViewController() = default;

void WebShellViewController::loadConfig() {
  const std::string path = pf::Folders::bundlePath(kConfigFile);
  auto data = pf::files::read(path);
  if (!data) {
    pf::log(pf::format("%s: the file could not be read", path.c_str()));
    return;
  }
  XMLParser parser;
  auto root = parser.parse(*data);
  // Neither a missing nor a malformed file is fatal: the screen then has no services and no start
  // page from the configuration.
  if (!root || !parser.error().empty()) return;  // the parser logged the fault
  for (auto& node : root->children()) {
    const auto& attributes = node->nodeAttributesDict();
    if (node->nodeName() == "content") {
      if (auto src = attributes.find("src"); src != attributes.end()) startPage_ = src->second;
    } else if (node->nodeName() == "feature") {
      auto name = attributes.find("name");
      if (name == attributes.end()) continue;
      for (auto& param : node->children()) {
        const auto& p = param->nodeAttributesDict();
        auto pn = p.find("name");
        auto pv = p.find("value");
        if (param->nodeName() == "param" && pn != p.end() && pn->second == "ios-package" && pv != p.end()) {
          // Keys are lower case, as in the lookups, so a feature named GetVersion is found as
          // getversion too. A later feature whose name differs only in case replaces the earlier
          // one.
          pluginNames_[lower(name->second)] = pv->second;
        }
      }
    }
  }
}

std::string WebShellViewController::startPagePath() const {
  if (startPage_.empty()) return "";
  return pf::Folders::bundlePath(std::string(kWebFolder) + "/" + startPage_);
}

std::shared_ptr<pf::WebView> WebShellViewController::webView() {
  // Called for its effect: the first request for the view runs loadView, which sets webView_.
  view();
  return webView_;
}

void WebShellViewController::loadView() {
  pf::ViewController::loadView();
  auto root = view();
  webView_ = std::make_shared<pf::WebView>(root->bounds());
  root->addSubview(webView_);
  WebShellURLProtocol::ensureRegistered();
  auto& shells = liveShells();
  // Screens never remove themselves from the list, so entries of destroyed ones are swept out
  // whenever a new one joins.
  std::erase_if(shells, [](auto& w) { return w.expired(); });
  // The list holds weak references, so being listed does not keep a screen alive. The screen must
  // be owned by a shared_ptr before its view loads.
  shells.push_back(std::static_pointer_cast<WebShellViewController>(shared_from_this()));
}

void WebShellViewController::viewDidLoad() {
  // The shell opens its start page once, when its view first loads.
  loadStartPage();
}

void WebShellViewController::loadStartPage() {
  // Loaded also where the bundle lacks it: the load fails, and the web view
  // keeps its wait view and its way back rather than a blank screen with
  // no way out.
  const std::string path = startPagePath();
  if (!path.empty()) webView_->loadRequest(pf::HttpRequest::get("file://" + path));
}

std::string WebShellViewController::pluginClassFor(const std::string& service) const {
  auto it = pluginNames_.find(lower(service));
  return it == pluginNames_.end() ? "" : it->second;
}

std::shared_ptr<WebShellPlugin> WebShellViewController::getCommandInstance(const std::string& service) {
  const std::string key = lower(service);
  // One instance serves every later call, whatever the case of the service name, so its fields
  // keep their values between calls.
  if (auto it = pluginObjects_.find(key); it != pluginObjects_.end()) return it->second;
  const std::string className = pluginClassFor(key);
  if (className.empty()) return nullptr;
  auto plugin = WebShellPluginClasses::shared().make(className);
  // A failure is not remembered, so a class registered later is found on the next call.
  if (!plugin) return nullptr;
  // Attached before it is handed out, so its first action can already reach the screen and the web
  // view.
  plugin->attach(std::static_pointer_cast<WebShellViewController>(shared_from_this()), webView());
  pluginObjects_[key] = plugin;
  return plugin;
}

bool WebShellViewController::executeCommand(const WebShellCommand& command) {
  auto plugin = getCommandInstance(command.className);
  if (!plugin) {
    pf::log(
        pf::format("ERROR: Plugin '%s' not found, or is not a shell plug-in. Check your plugin mapping in "
                   "config.xml.",
                   command.className.c_str()));
  } else if (plugin->execute(command)) {
    // True means that the action was found and run, not that it succeeded; the plug-in reports
    // that through its own result.
    return true;
  } else {
    pf::log(pf::format("ERROR: Method '%s' not defined in Plugin '%s'", command.methodName.c_str(),
                       command.className.c_str()));
  }
  // The page would otherwise wait for ever.
  sendPluginResult(
      WebShellPluginResult::resultWithStatus(WebShellPluginResult::Status::Error, "unknown service or action"),
      command.callbackId);
  return false;
}

void WebShellViewController::flushCommandQueue() {
  if (!webView_) return;
  // A command may release the last outside reference to this screen; this one keeps it alive until
  // the loop ends.
  auto keep = shared_from_this();
  // A page may queue more while its commands run; pull until it is empty.
  for (int round = 0; round < 100; ++round) {
    // The fetch script has to empty the page's queue as it returns it, or the next round would run
    // the same commands again. The limit of 100 rounds stops a page that queues a new command for
    // each one run from holding the main thread for ever.
    nlohmann::json queue = pf::parseJson(webView_->stringByEvaluatingJavaScriptFromString(kFetchScript));
    if (queue.is_discarded() || !queue.is_array() || queue.empty()) return;
    for (const auto& entry : queue) {
      WebShellCommand command;
      if (!WebShellCommand::fromQueueEntry(entry, command)) {
        pf::log("ERROR: a queued shell command that is not [callbackId, service, action, arguments]");
        // One malformed entry is skipped and the rest of the queue still runs; no answer is sent,
        // as its callback id cannot be relied on.
        continue;
      }
      executeCommand(command);
    }
  }
}

std::string WebShellViewController::callbackScript(const WebShellPluginResult& result, const std::string& callbackId) {
  // With the replace handler, bytes that are not UTF-8 become U+FFFD; the default handler would
  // throw.
  const std::string message =
      result.message.is_null() ? "" : result.message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The message is JSON text placed inside a script literal, so a text is quoted twice: id cb1,
  // status OK and the text 1.2 give juyueShell.nativeCallback("cb1",1,"\"1.2\"",false);
  return "juyueShell.nativeCallback(" + ScriptLiteral::quoted(callbackId) + "," +
         std::to_string(static_cast<int>(result.status)) + "," + ScriptLiteral::quoted(message) + "," +
         (result.keepCallback ? "true" : "false") + ");";
}

void WebShellViewController::sendPluginResult(const WebShellPluginResult& result, const std::string& callbackId) {
  // An empty id means that the page expects no answer. A plug-in answering late is fine while the
  // screen lives.
  if (!webView_ || callbackId.empty()) return;
  webView_->stringByEvaluatingJavaScriptFromString(callbackScript(result, callbackId));
}

void WebShellViewController::flushShellsShowing(const std::string& documentURL) {
  // A copy: commands may make or drop shells.
  auto shells = liveShells();
  for (auto& weak : shells) {
    // A shell from the copied list may have been destroyed by an earlier shell's commands; the
    // lock also holds this one during its flush.
    auto shell = weak.lock();
    // The URLs must match exactly, and every shell showing the document is flushed, since the
    // signal does not tell which web view sent it. A shell that has moved to another page since
    // the signal is passed over.
    if (!shell || !shell->webView_ || shell->webView_->documentURL() != documentURL) continue;
    // Checked here as well, so the bundle rule holds for whatever caller supplies the URL.
    if (!BundleDocument::contains(shell->webView_->documentURL())) continue;
    shell->flushCommandQueue();
  }
}
