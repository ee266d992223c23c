#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace pf {

struct HttpClientCore;
namespace detail {
class CurlTransfer;
}

// Handlers of a streamed request, all called on the main run loop, in this
// order: onResponse once (status and header fields of the final reply,
// body empty), onData for each piece of the body, then onFinish; or
// onFailure at any point instead of what is left.
struct HttpStreamHandlers {
  std::function<void(const HttpResponse&)> onResponse;
  std::function<void(const std::string&)> onData;
  std::function<void()> onFinish;
  std::function<void(const HttpError&)> onFailure;
};

// A request on its way. Keep it to cancel the request; dropping it does not
// cancel anything.
class HttpTask : public std::enable_shared_from_this<HttpTask> {
 public:
  // From the moment this returns, none of the task's handlers runs again,
  // also when the reply has already come and its completion waits on the
  // main run loop. The handlers are released on the main thread soon after.
  // Call it on the main thread (where the handlers run); from another
  // thread, a handler that is running at that moment still completes.
  void cancel();
  bool isCancelled() const { return cancelled_; }
  // The URL as sent: after the host table, with unsafe characters escaped.
  const std::string& url() const { return url_; }

 private:
  friend struct HttpClientCore;
  friend class HttpClient;
  friend class detail::CurlTransfer;
  HttpTask() = default;

  // Called on the worker thread; each hands the event to the main run loop
  // (or, for a blocking request, straight to its waiting caller).
  void postResponse(HttpResponse head);
  void postData(std::string chunk);
  void postResult(HttpResult result);
  // Lets the main thread drop the handlers (they may own screens).
  void postRelease();

  enum class Mode { Buffered, Streaming, Blocking };
  Mode mode_ = Mode::Buffered;
  HttpRequest request_;
  std::string url_;
  std::atomic<bool> cancelled_{false};
  std::weak_ptr<HttpClientCore> core_;
  // Touched on the main thread only.
  std::function<void(const HttpResult&)> completion_;
  HttpStreamHandlers stream_;
  // Blocking requests: called on the worker thread with the result.
  std::function<void(HttpResult)> deliver_;
};

// The HTTP client over libcurl. Transfers run on a worker thread of the
// client (any number at once; callers that need a limit keep their own
// queue); completions are posted to the main run loop. Every HTTP status is
// a finished reply; only transport errors and time-outs are failures. No
// request is retried. Server certificates are verified against the
// system's CA store, and redirects (up to 10, http and https only) are
// followed. URLs go through the shared HostTable before they are sent.
// Cookies that servers set are kept (always accepted) in the client's
// cookie store and sent back with later requests.
class HttpClient {
 public:
  // The process-wide client.
  static HttpClient& shared();

  HttpClient();
  // Cancels every request without callbacks; blocking callers get a
  // Shutdown error.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Sends the request; `completion` runs on the main run loop with the
  // reply or the failure, unless the task is cancelled first. Callable
  // from any thread.
  std::shared_ptr<HttpTask> send(HttpRequest request, std::function<void(const HttpResult&)> completion);
  // Sends the request and hands over the reply piece by piece (downloads,
  // ranged GETs with a "Range" header).
  std::shared_ptr<HttpTask> stream(HttpRequest request, HttpStreamHandlers handlers);
  // Sends the request and waits for the result on the calling thread
  // (which may be the main thread; the run loop does not turn meanwhile).
  HttpResult sendBlocking(HttpRequest request);
  // Cancels every request sent so far (tests end with this, so no reply
  // reaches the next test).
  void cancelAll();
  // Cancels every request without callbacks and stops the client's thread,
  // which has ended when this returns; later requests fail with a Shutdown
  // error. The process's end does this to the shared client, which is
  // never destroyed.
  void shutDown();

  // Name and value of each cookie the store would send to the URL.
  std::vector<std::pair<std::string, std::string>> cookiesFor(const std::string& url) const;
  // Stores a session cookie for the URL's host, path "/". False when the
  // URL or the texts are unusable.
  bool setCookie(const std::string& url, const std::string& name, const std::string& value);
  void clearCookies();

 private:
  std::shared_ptr<HttpTask> makeTask(HttpRequest request);
  std::shared_ptr<HttpClientCore> core_;
};

}  // namespace pf
