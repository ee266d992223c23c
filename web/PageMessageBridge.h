#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/WebView.h"
#include "web/PageMessageDelegate.h"

// An asynchronous two-way message channel between native code and the
// script of the pages one web view shows. Native code registers named
// handlers and sends messages (with optional response completions); the
// page does the same through the page object "external" that the bundle
// script "PageMessageBridge.js" (type "txt") installs.
//
// The bridge is the web view's delegate: it forwards the load events to
// the screen's own delegate and leaves the should-start decision to it.
// After the first finished load it injects the page script (unless the
// page's object "external" has the bridge already; an "external" without it,
// such as the one juyue.js gives every bundle page, is extended) and
// delivers the messages sent before. The page signals queued messages by loading
// "pmbrscheme://__PMBR_QUEUE_MESSAGE__"; only documents of the bundle are
// heard, as with "js-invoke" calls. The bridge then pulls the page's queue
// ("external._fetchQueue();") and runs each message: a response goes to
// the completion waiting under its id, other messages to the named handler
// or the default one. A message for a handler nobody registered is
// answered {} and the rest of the queue still runs.
//
// Native messages may be sent from any thread: the script that delivers
// them runs on the main thread, the sender waiting for it. Everything else
// runs on the main thread.
class PageMessageBridge : public pf::WebViewDelegate, public std::enable_shared_from_this<PageMessageBridge> {
 public:
  // Takes the response value; null stands for none.
  using ResponseCallback = std::function<void(const nlohmann::json& responseData)>;
  // Takes a message's data and the completion that answers it.
  using Handler = std::function<void(const nlohmann::json& data, const ResponseCallback& responseCallback)>;

  static constexpr const char* kScheme = "pmbrscheme";
  static constexpr const char* kQueueHasMessage = "__PMBR_QUEUE_MESSAGE__";
  static constexpr const char* kScriptResource = "PageMessageBridge.js";
  static constexpr const char* kScriptResourceType = "txt";
  static constexpr const char* kFetchScript = "external._fetchQueue();";
  // "true" once the page's "external" carries the bridge (the script's own
  // or a page's). The bundle's pages have an "external" of their own for
  // "js-invoke" calls (juyue.js), which the script extends.
  static constexpr const char* kReadyScript =
      "typeof external == 'object' && typeof external._fetchQueue == 'function'";
  static constexpr const char* kCallbackIdPrefix = "native_cb_";
  static constexpr size_t kLogLimit = 500;

  // Logging for every bridge (off at start): received messages that carry
  // module fields go to the page message delegate, and every message is
  // written to the console.
  static void enableLogging();
  // Tests start with logging off again.
  static void disableLogging();
  static bool loggingEnabled();

  // A bridge for the web view, set up and reset. The screen's delegate and
  // the web view are held weakly; the bundle (a folder) is where the page
  // script is read, the application's bundle when empty.
  static std::shared_ptr<PageMessageBridge> bridgeForWebView(const std::shared_ptr<pf::WebView>& webView,
                                                             Handler handler);
  static std::shared_ptr<PageMessageBridge> bridgeForWebView(const std::shared_ptr<pf::WebView>& webView,
                                                             std::weak_ptr<pf::WebViewDelegate> webViewDelegate,
                                                             Handler handler);
  static std::shared_ptr<PageMessageBridge> bridgeForWebView(const std::shared_ptr<pf::WebView>& webView,
                                                             std::weak_ptr<pf::WebViewDelegate> webViewDelegate,
                                                             Handler handler, std::string resourceBundle);
  ~PageMessageBridge() override;

  // To the page's default handler; null data is left out of the message.
  void send(const nlohmann::json& data);
  void send(const nlohmann::json& data, ResponseCallback responseCallback);
  // To the page's handler of that name.
  void callHandler(const std::string& handlerName);
  void callHandler(const std::string& handlerName, const nlohmann::json& data);
  void callHandler(const std::string& handlerName, const nlohmann::json& data, ResponseCallback responseCallback);
  // Replaces an earlier handler of the name.
  void registerHandler(const std::string& handlerName, Handler handler);
  // Back to the start-up state: messages wait for the next finished load,
  // waiting response completions are forgotten, callback ids restart;
  // handlers stay.
  void reset();

  std::shared_ptr<PageMessageDelegate> pageMessageDelegate() const { return pageMessageDelegate_.lock(); }
  void setPageMessageDelegate(std::weak_ptr<PageMessageDelegate> delegate) {
    pageMessageDelegate_ = std::move(delegate);
  }

  // The web view's delegate role.
  bool shouldStartLoadWithRequest(pf::WebView& view, const pf::HttpRequest& request, pf::NavigationType type) override;
  void webViewDidStartLoad(pf::WebView& view) override;
  void webViewDidFinishLoad(pf::WebView& view) override;
  void didFailLoadWithError(pf::WebView& view, const pf::WebError& error) override;

  // Loads of the web view in progress (tests).
  unsigned numRequestsLoading() const { return numRequestsLoading_; }

  // The script text that delivers one message to the page: the message's
  // JSON escaped into an apostrophe-quoted argument.
  static std::string dispatchScript(const std::string& messageJSON);

 private:
  PageMessageBridge() = default;
  void setUp(const std::shared_ptr<pf::WebView>& webView, std::weak_ptr<pf::WebViewDelegate> webViewDelegate,
             Handler handler, std::string resourceBundle);
  void sendData(const nlohmann::json& data, ResponseCallback responseCallback, const std::string& handlerName);
  void queueMessage(const nlohmann::json& message);
  void dispatchMessage(const nlohmann::json& message);
  void flushMessageQueue();
  void handleMessage(const nlohmann::json& message);
  void injectScript(pf::WebView& view);
  void log(const char* direction, const nlohmann::json& message);
  bool isOurs(const pf::WebView& view) const;

  std::weak_ptr<pf::WebView> webView_;
  std::weak_ptr<pf::WebViewDelegate> webViewDelegate_;
  std::weak_ptr<PageMessageDelegate> pageMessageDelegate_;
  std::string resourceBundle_;
  Handler messageHandler_;
  // Senders may be on other threads.
  mutable std::mutex mutex_;
  std::optional<std::vector<nlohmann::json>> startupMessageQueue_;
  std::map<std::string, ResponseCallback> responseCallbacks_;
  std::map<std::string, Handler> messageHandlers_;
  long uniqueId_ = 0;
  unsigned numRequestsLoading_ = 0;
};
