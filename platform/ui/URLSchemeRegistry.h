#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/URLSchemeHandler.h"

namespace pf {

// The process-wide table of URL scheme handlers. The handler registered
// last is asked first. Loads run one after another on the URL-loading
// thread (a serial queue of the platform) and their results come back on
// the main run loop. Thread-safe.
class URLSchemeRegistry {
 public:
  static URLSchemeRegistry& instance();

  void registerHandler(std::shared_ptr<URLSchemeHandler> handler);
  void unregisterHandler(const URLSchemeHandler* handler);
  // The handler that takes the request, or null.
  std::shared_ptr<URLSchemeHandler> handlerFor(const HttpRequest& request) const;
  bool canHandle(const HttpRequest& request) const { return handlerFor(request) != nullptr; }
  // Every scheme the registered handlers name (URLSchemeHandler::schemes),
  // in lower case, without repeats.
  std::vector<std::string> schemes() const;

  // Loads through the handler that takes the request on the URL-loading
  // thread; `completion` runs on the main run loop. A request no handler
  // takes fails with an unsupported-URL error.
  void load(const HttpRequest& request, std::function<void(const URLLoadResult&)> completion);
  // The same with `completion` run on the URL-loading thread as soon as the
  // load ends, for a caller that takes the answer to the main thread its
  // own way (a browser engine's main loop, which may run while the run
  // loop's tasks wait).
  void loadThen(const HttpRequest& request, std::function<void(const URLLoadResult&)> completion);
  // The same on the calling thread (not the main thread's way: it waits).
  URLLoadResult loadSynchronously(const HttpRequest& request);

  // Drops every handler (tests).
  void removeAll();

 private:
  URLSchemeRegistry();
  URLLoadResult run(const std::shared_ptr<URLSchemeHandler>& handler, const HttpRequest& request);

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<URLSchemeHandler>> handlers_;
  std::shared_ptr<DispatchQueue> queue_;
};

}  // namespace pf
