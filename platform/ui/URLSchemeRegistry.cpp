/*
 * Routes a request to one handler and gathers the pieces of its answer into a single
 * URLLoadResult. handlerFor picks the handler and run drives it with a Collector on the thread
 * that calls run: the caller's for loadSynchronously, the serial queue's for loadThen, while load
 * is loadThen plus a hop to the main run loop. mutex_ guards the table but is released before a
 * handler starts loading. The shared pointer taken from the table keeps the handler alive if it is
 * unregistered meanwhile.
 */
#include "platform/ui/URLSchemeRegistry.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

URLLoadingClient::~URLLoadingClient() = default;
URLSchemeHandler::~URLSchemeHandler() = default;

namespace {

// Collects a handler's answer.
class Collector : public URLLoadingClient {
 public:
  explicit Collector(std::string url) { result.response.url = std::move(url); }
  void didReceiveResponse(const URLResponse& response) override {
    if (finished) return;
    result.response = response;
    if (result.response.url.empty()) result.response.url = url();
  }
  void didLoadData(std::string_view data) override {
    if (!finished) result.body.append(data);
  }
  void didFinishLoading() override { finished = true; }
  void didFailWithError(const WebError& error) override {
    if (finished) return;
    finished = true;
    result.error = error;
    if (result.error->failingURL.empty()) result.error->failingURL = url();
  }
  const std::string& url() const { return result.response.url; }
  URLLoadResult result;
  bool finished = false;
};

}  // namespace

URLSchemeRegistry& URLSchemeRegistry::instance() {
  static URLSchemeRegistry* registry = new URLSchemeRegistry();  // lives for the whole process
  return *registry;
}

URLSchemeRegistry::URLSchemeRegistry() : queue_(DispatchQueue::makeSerial("pf.url-loading")) {}

void URLSchemeRegistry::registerHandler(std::shared_ptr<URLSchemeHandler> handler) {
  if (!handler) return;
  std::lock_guard lock(mutex_);
  handlers_.push_back(std::move(handler));
}

void URLSchemeRegistry::unregisterHandler(const URLSchemeHandler* handler) {
  std::lock_guard lock(mutex_);
  std::erase_if(handlers_, [&](auto& h) { return h.get() == handler; });
}

void URLSchemeRegistry::removeAll() {
  std::lock_guard lock(mutex_);
  handlers_.clear();
}

std::shared_ptr<URLSchemeHandler> URLSchemeRegistry::handlerFor(const HttpRequest& request) const {
  // canHandle runs under this lock and the mutex is not recursive, so a handler's canHandle must
  // not call back into the registry. The same holds for a handler's schemes() in the method below.
  std::lock_guard lock(mutex_);
  for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
    if ((*it)->canHandle(request)) return *it;
  }
  return nullptr;
}

std::vector<std::string> URLSchemeRegistry::schemes() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (auto& handler : handlers_) {
    for (std::string scheme : handler->schemes()) {
      std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (!scheme.empty() && std::find(out.begin(), out.end(), scheme) == out.end()) out.push_back(scheme);
    }
  }
  return out;
}

URLLoadResult URLSchemeRegistry::run(const std::shared_ptr<URLSchemeHandler>& handler, const HttpRequest& request) {
  if (!handler) {
    URLLoadResult failed;
    failed.response.url = request.url;
    failed.error = WebError{"NSURLErrorDomain", WebError::kUnsupportedURL, "unsupported URL", request.url};
    return failed;
  }
  HttpRequest canonical = handler->canonicalRequest(request);
  // Who asked is not the handler's to rewrite.
  canonical.requestingDocumentURL = request.requestingDocumentURL;
  Collector client(canonical.url);
  try {
    handler->startLoading(canonical, client);
  } catch (const std::exception& e) {
    // A handler's exception must not end the loading thread.
    log(format("ui: URL handler failed for %s: %s", canonical.url.c_str(), e.what()));
    // If the handler had already finished before it threw, the collector ignores this error and
    // the load keeps its result.
    client.didFailWithError({"NSURLErrorDomain", WebError::kCannotFindHost, e.what(), canonical.url});
  }
  // Body pieces that arrived before the handler gave up stay in the result beside the error.
  if (!client.finished) {
    client.didFailWithError(
        {"NSURLErrorDomain", WebError::kZeroByteResource, "the handler gave no answer", canonical.url});
  }
  handler->stopLoading(canonical);
  return std::move(client.result);
}

URLLoadResult URLSchemeRegistry::loadSynchronously(const HttpRequest& request) {
  return run(handlerFor(request), request);
}

void URLSchemeRegistry::load(const HttpRequest& request, std::function<void(const URLLoadResult&)> completion) {
  loadThen(request, [completion = std::move(completion)](const URLLoadResult& done) {
    // The referenced result belongs to the loading thread's task and is gone once that task ends,
    // so the task posted to the main loop needs a copy of its own.
    auto result = std::make_shared<URLLoadResult>(done);
    if (completion) RunLoop::main().post([result, completion] { completion(*result); });
  });
}

void URLSchemeRegistry::loadThen(const HttpRequest& request, std::function<void(const URLLoadResult&)> completion) {
  // The handler is chosen now, on the calling thread, so later changes to the table do not affect
  // this load. A null handler is queued too: run turns it into an error, so the completion still
  // gets its call.
  auto handler = handlerFor(request);
  queue_->async([this, handler, request, completion = std::move(completion)] {
    URLLoadResult result = run(handler, request);
    if (completion) completion(result);
  });
}

}  // namespace pf
