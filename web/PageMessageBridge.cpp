/*
 * Carries JSON messages between native callers and the script in one web view. Outgoing messages
 * pass through sendData, queueMessage and dispatchMessage, and are held in startupMessageQueue_
 * until webViewDidFinishLoad releases them. Incoming ones begin as a navigation to the bridge's
 * scheme, which is refused as a load but makes flushMessageQueue pull the page's queue and
 * handleMessage run each entry; replies go out through queueMessage again. The mutex guards the
 * queue, the waiting callbacks, the named handlers and the id counter, and is released before
 * script, a handler or a callback runs, since these can call back into the bridge.
 */
#include "web/PageMessageBridge.h"

#include <atomic>
#include <exception>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/ui/URLComponents.h"
#include "web/shell/BundleDocument.h"

namespace {

// Atomic because log() also runs on whichever thread sends a message.
std::atomic<bool> gLogging{false};

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter: tolower is undefined for negative values, which a plain char can hold for
    // bytes from 0x80 up.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// A JSON value as a module message's text: texts as they are, anything
// else as its JSON, nothing as "".
std::string messageText(const nlohmann::json& value) {
  if (value.is_null()) return "";
  if (value.is_string()) return value.get<std::string>();
  // The replace mode writes U+FFFD for bytes that are not UTF-8, where the default mode would
  // throw. The number 7 becomes "7", so an id matches whether the page sends it as a number or as
  // text.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string typeName(const nlohmann::json& value) {
  // A discarded value is what a failed parse leaves, and it has no JSON type worth logging.
  if (value.is_discarded()) return "invalid JSON";
  return value.type_name();
}

}  // namespace

void PageMessageBridge::enableLogging() { gLogging = true; }
void PageMessageBridge::disableLogging() { gLogging = false; }
bool PageMessageBridge::loggingEnabled() { return gLogging; }

std::shared_ptr<PageMessageBridge> PageMessageBridge::bridgeForWebView(const std::shared_ptr<pf::WebView>& webView,
                                                                       Handler handler) {
  return bridgeForWebView(webView, {}, std::move(handler), {});
}

std::shared_ptr<PageMessageBridge> PageMessageBridge::bridgeForWebView(
    const std::shared_ptr<pf::WebView>& webView, std::weak_ptr<pf::WebViewDelegate> webViewDelegate, Handler handler) {
  return bridgeForWebView(webView, std::move(webViewDelegate), std::move(handler), {});
}

std::shared_ptr<PageMessageBridge> PageMessageBridge::bridgeForWebView(
    const std::shared_ptr<pf::WebView>& webView, std::weak_ptr<pf::WebViewDelegate> webViewDelegate, Handler handler,
    std::string resourceBundle) {
  // The constructor is private, so make_shared cannot reach it. The shared_ptr must also exist
  // before setUp runs, or weak_from_this() there would yield an empty pointer.
  std::shared_ptr<PageMessageBridge> bridge(new PageMessageBridge());
  bridge->setUp(webView, std::move(webViewDelegate), std::move(handler), std::move(resourceBundle));
  // Puts the empty start-up queue in place; without it a message would be dispatched before a page
  // has loaded.
  bridge->reset();
  return bridge;
}

void PageMessageBridge::setUp(const std::shared_ptr<pf::WebView>& webView,
                              std::weak_ptr<pf::WebViewDelegate> webViewDelegate, Handler handler,
                              std::string resourceBundle) {
  messageHandler_ = std::move(handler);
  webView_ = webView;
  webViewDelegate_ = std::move(webViewDelegate);
  resourceBundle_ = std::move(resourceBundle);
  // Only a weak reference is handed over, so the caller of bridgeForWebView has to keep the
  // returned bridge alive for signals to be heard.
  if (webView) webView->setDelegate(weak_from_this());
}

PageMessageBridge::~PageMessageBridge() {
  // The web view holds us weakly, so its delegate reads as none by now;
  // clear it only then, not a delegate someone set after us.
  if (auto view = webView_.lock(); view && !view->delegate()) view->setDelegate({});
}

void PageMessageBridge::reset() {
  std::lock_guard lock(mutex_);
  // A present queue, even an empty one, means "hold messages"; no queue means "send at once". The
  // count of running loads is left as it is, because their ends are still to come.
  startupMessageQueue_.emplace();
  responseCallbacks_.clear();
  uniqueId_ = 0;
}

void PageMessageBridge::send(const nlohmann::json& data) { sendData(data, nullptr, ""); }
void PageMessageBridge::send(const nlohmann::json& data, ResponseCallback responseCallback) {
  sendData(data, std::move(responseCallback), "");
}
void PageMessageBridge::callHandler(const std::string& handlerName) { sendData(nullptr, nullptr, handlerName); }
void PageMessageBridge::callHandler(const std::string& handlerName, const nlohmann::json& data) {
  sendData(data, nullptr, handlerName);
}
void PageMessageBridge::callHandler(const std::string& handlerName, const nlohmann::json& data,
                                    ResponseCallback responseCallback) {
  sendData(data, std::move(responseCallback), handlerName);
}

void PageMessageBridge::registerHandler(const std::string& handlerName, Handler handler) {
  std::lock_guard lock(mutex_);
  messageHandlers_[handlerName] = std::move(handler);
}

// Builds the message envelope, leaving out the parts that are not given. Data "hi" with a callback
// and the name "show", sent first after a reset, gives
// {"callbackId":"native_cb_1","data":"hi","handlerName":"show"}.
void PageMessageBridge::sendData(const nlohmann::json& data, ResponseCallback responseCallback,
                                 const std::string& handlerName) {
  nlohmann::json message = nlohmann::json::object();
  if (!data.is_null()) message["data"] = data;
  if (responseCallback) {
    // The callback is stored before the message leaves, so an answer that comes during the
    // dispatch finds it. The lock ends with this block because queueMessage takes the same mutex,
    // which is not recursive.
    std::lock_guard lock(mutex_);
    const std::string callbackId = kCallbackIdPrefix + std::to_string(++uniqueId_);
    responseCallbacks_[callbackId] = std::move(responseCallback);
    message["callbackId"] = callbackId;
  }
  if (!handlerName.empty()) message["handlerName"] = handlerName;
  queueMessage(message);
}

void PageMessageBridge::queueMessage(const nlohmann::json& message) {
  {
    // Held only for the check and the append. Dispatching may wait for the main thread, which may
    // itself want this mutex, so keeping it there could block both.
    std::lock_guard lock(mutex_);
    if (startupMessageQueue_) {
      startupMessageQueue_->push_back(message);
      return;
    }
  }
  dispatchMessage(message);
}

std::string PageMessageBridge::dispatchScript(const std::string& messageJSON) {
  std::string escaped;
  escaped.reserve(messageJSON.size() + 16);
  for (size_t i = 0; i < messageJSON.size(); ++i) {
    const char c = messageJSON[i];
    switch (c) {
      // A line break inside the data is already a backslash and an n in the JSON. Doubling that
      // backslash means the script engine, having read the literal, hands over the same JSON text.
      case '\\':
        escaped += "\\\\";
        break;
      case '"':
        escaped += "\\\"";
        break;
      case '\'':
        escaped += "\\'";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case '\f':
        escaped += "\\f";
        break;
      default:
        // U+2028 and U+2029 end a line inside a script literal too.
        if (c == '\xE2' && i + 2 < messageJSON.size() && messageJSON[i + 1] == '\x80' &&
            (messageJSON[i + 2] == '\xA8' || messageJSON[i + 2] == '\xA9')) {
          escaped += messageJSON[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
          // Skips the two continuation bytes; the loop's own step passes the first, so the
          // three-byte character is consumed whole.
          i += 2;
        } else {
          escaped += c;
        }
    }
  }
  return "external._handleMessageFromNative('" + escaped + "');";
}

void PageMessageBridge::dispatchMessage(const nlohmann::json& message) {
  const std::string text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // Passed as text, not as an object, so log() only prints it and does not hand it to the page
  // message delegate.
  log("SEND", text);
  // Runs on the main thread; a sender on another thread waits for it.
  if (auto view = webView_.lock()) view->stringByEvaluatingJavaScriptFromString(dispatchScript(text));
}

// Compares addresses. Once the bridge's web view is gone nothing matches, and load events are then
// ignored.
bool PageMessageBridge::isOurs(const pf::WebView& view) const {
  auto mine = webView_.lock();
  return mine && mine.get() == &view;
}

bool PageMessageBridge::shouldStartLoadWithRequest(pf::WebView& view, const pf::HttpRequest& request,
                                                   pf::NavigationType type) {
  if (!isOurs(view)) return true;
  auto url = pf::URLComponents::parse(request.url);
  if (url && equalsIgnoringCase(url->scheme, kScheme)) {
    // Judged by the document that asks, since the signal's own URL says nothing about where it
    // came from.
    if (!BundleDocument::contains(request.requestingDocumentURL)) {
      pf::log(pf::format("PageMessageBridge: WARNING: signal refused for a page outside the bundle: %s",
                         request.requestingDocumentURL.empty() ? "(none)" : request.requestingDocumentURL.c_str()));
    } else if (url->host == kQueueHasMessage) {
      flushMessageQueue();
    } else {
      pf::log(pf::format("PageMessageBridge: WARNING: Received unknown PageMessageBridge command %s://%s",
                         url->scheme.c_str(), url->path.c_str()));
    }
    // A URL of the bridge's scheme is a signal and not a document, so it is refused as a load
    // whether it was heard, unknown or turned down. The screen's delegate is not asked about it.
    return false;
  }
  if (auto screen = webViewDelegate_.lock()) return screen->shouldStartLoadWithRequest(view, request, type);
  return true;
}

void PageMessageBridge::webViewDidStartLoad(pf::WebView& view) {
  if (!isOurs(view)) return;
  ++numRequestsLoading_;
  if (auto screen = webViewDelegate_.lock()) screen->webViewDidStartLoad(view);
}

void PageMessageBridge::didFailLoadWithError(pf::WebView& view, const pf::WebError& error) {
  if (!isOurs(view)) return;
  // The count is unsigned: an end without a counted start would wrap it to a huge number, and
  // webViewDidFinishLoad would stop seeing 0. A failed load does not release the start-up queue,
  // which goes on waiting for a finished one.
  if (numRequestsLoading_ > 0) --numRequestsLoading_;
  if (auto screen = webViewDelegate_.lock()) screen->didFailLoadWithError(view, error);
}

void PageMessageBridge::webViewDidFinishLoad(pf::WebView& view) {
  if (!isOurs(view)) return;
  // Scripts, callbacks and the screen's delegate called below may drop the last outside reference
  // to the bridge; this one keeps its members valid until the end.
  std::shared_ptr<PageMessageBridge> keep = shared_from_this();
  if (numRequestsLoading_ > 0) --numRequestsLoading_;
  // After two starts the first finish leaves the count at 1 and skips the injection; the second
  // brings it to 0, and only then is the page asked whether it needs the script.
  if (numRequestsLoading_ == 0 && view.stringByEvaluatingJavaScriptFromString(kReadyScript) != "true")
    injectScript(view);
  std::optional<std::vector<nlohmann::json>> queued;
  {
    std::lock_guard lock(mutex_);
    // One step under the lock takes the waiting messages and leaves no queue behind, which
    // switches later sends to immediate dispatch.
    queued.swap(startupMessageQueue_);
  }
  if (queued) {
    // Has to follow the injection, because these scripts call the page object that the injected
    // script extends.
    for (const auto& message : *queued) dispatchMessage(message);
  }
  // Told last, so that the screen can send from its own finish handler and have the message go out
  // directly.
  if (auto screen = webViewDelegate_.lock()) screen->webViewDidFinishLoad(view);
}

void PageMessageBridge::injectScript(pf::WebView& view) {
  const std::string bundle = resourceBundle_.empty() ? pf::Folders::bundle() : resourceBundle_;
  const std::string path = pf::files::join(bundle, std::string(kScriptResource) + "." + kScriptResourceType);
  auto script = pf::files::read(path);
  if (!script || !pf::text::isValidUtf8(*script)) {
    pf::log(pf::format("PageMessageBridge: WARNING: no UTF-8 page script at %s", path.c_str()));
    return;
  }
  view.stringByEvaluatingJavaScriptFromString(*script);
}

void PageMessageBridge::flushMessageQueue() {
  // A handler run from the loop below may release the bridge while messages are still left to
  // handle.
  std::shared_ptr<PageMessageBridge> keep = shared_from_this();
  auto view = webView_.lock();
  if (!view) return;
  const std::string queueText = view->stringByEvaluatingJavaScriptFromString(kFetchScript);
  const nlohmann::json messages = pf::parseJson(queueText);
  if (!messages.is_array()) {
    pf::log(pf::format("PageMessageBridge: WARNING: Invalid %s received: %s", typeName(messages).c_str(),
                       queueText.c_str()));
    return;
  }
  for (const auto& message : messages) {
    if (!message.is_object()) {
      pf::log(pf::format("PageMessageBridge: WARNING: Invalid %s received: %s", typeName(message).c_str(),
                         message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str()));
      continue;
    }
    // Passed as an object, unlike in dispatchMessage, so that log() can also build a module
    // message from it.
    log("RCVD", message);
    handleMessage(message);
  }
}

void PageMessageBridge::handleMessage(const nlohmann::json& message) {
  const nlohmann::json empty;
  // A missing key and an explicit null read the same. The reference returned points into the
  // message or to `empty`, and both outlive its uses here.
  auto field = [&](const char* key) -> const nlohmann::json& {
    auto it = message.find(key);
    return it == message.end() ? empty : *it;
  };
  const nlohmann::json& responseId = field("responseId");
  if (!responseId.is_null()) {
    const std::string id = messageText(responseId);
    ResponseCallback callback;
    {
      std::lock_guard lock(mutex_);
      auto it = responseCallbacks_.find(id);
      if (it != responseCallbacks_.end()) {
        // Moved out and erased under the lock, so a callback runs at most once; it is called after
        // the lock is released because it may send again.
        callback = std::move(it->second);
        responseCallbacks_.erase(it);
      }
    }
    if (callback) {
      callback(field("responseData"));
    } else {
      pf::log(pf::format("PMBR Warning: No response waiting for %s", id.c_str()));
    }
    return;
  }

  // Does nothing for a message without a callbackId, which lets handlers answer without checking
  // whether an answer is wanted.
  ResponseCallback respond = [](const nlohmann::json&) {};
  const nlohmann::json& callbackId = field("callbackId");
  if (!callbackId.is_null()) {
    std::weak_ptr<PageMessageBridge> weak = weak_from_this();
    // The id is copied and goes back in the form it came. The bridge is held weakly, as a handler
    // may keep this function for longer than the bridge lives; an answer given after that is
    // dropped.
    respond = [weak, callbackId](const nlohmann::json& responseData) {
      if (auto bridge = weak.lock()) bridge->queueMessage({{"responseId", callbackId}, {"responseData", responseData}});
    };
  }

  Handler handler;
  const nlohmann::json& handlerName = field("handlerName");
  if (!handlerName.is_null()) {
    std::lock_guard lock(mutex_);
    auto it = messageHandlers_.find(messageText(handlerName));
    // Copied, so a handler that registers a replacement under its own name does not destroy itself
    // while it runs. A name that is not found does not fall back to the default handler.
    if (it != messageHandlers_.end()) handler = it->second;
  } else {
    handler = messageHandler_;
  }
  if (!handler) {
    // Answered so the page is not left waiting; the next messages still run.
    pf::log(pf::format("PMBR Warning: No handler for %s",
                       handlerName.is_null() ? "(default)" : messageText(handlerName).c_str()));
    respond(nlohmann::json::object());
    return;
  }
  // Keeps an exception from ending the loop over the queue. The page gets no answer unless the
  // handler gave one before it threw.
  try {
    handler(field("data"), respond);
  } catch (const std::exception& error) {
    pf::log(pf::format("PageMessageBridge: WARNING: javascript handler threw. %s %s",
                       message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str(), error.what()));
  }
}

void PageMessageBridge::log(const char* direction, const nlohmann::json& message) {
  if (!gLogging) return;
  if (message.is_object() && !message.empty()) {
    Message moduleMessage;
    auto text = [&](const char* key) {
      auto it = message.find(key);
      return it == message.end() ? std::string() : messageText(*it);
    };
    // A field that the message lacks becomes "", so a received object needs no module fields to
    // reach the delegate, as long as it is not empty.
    moduleMessage.MessageWithModuleName(text("moduleName"), text("childModuleName"), text("data"), text("msgId"));
    if (auto delegate = pageMessageDelegate_.lock()) delegate->webViewMessage(moduleMessage);
  }
  const std::string text = message.is_string() ? message.get<std::string>()
                                               : message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // Counts characters, not bytes: a text of 500 is printed whole, and one of 501 is cut to its
  // first 500 with the mark added.
  if (pf::text::length(text) > kLogLimit) {
    pf::log(pf::format("PMBR %s: %s [...]", direction, pf::text::substr(text, 0, kLogLimit).c_str()));
  } else {
    pf::log(pf::format("PMBR %s: %s", direction, text.c_str()));
  }
}
