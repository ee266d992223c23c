/*
 * Turns a load of the command scheme into a flush of the asking page's queue. The load carries no
 * command itself: it only wakes the shells, which then fetch the commands from the page by script.
 */
#include "web/shell/WebShellURLProtocol.h"

#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/URLComponents.h"
#include "platform/ui/URLSchemeRegistry.h"
#include "web/shell/BundleDocument.h"
#include "web/shell/WebShellViewController.h"

std::vector<std::string> WebShellURLProtocol::schemes() const { return {WebShellViewController::kCommandScheme}; }

bool WebShellURLProtocol::canHandle(const pf::HttpRequest& request) const {
  return pf::URLComponents::schemeOf(request.url) == WebShellViewController::kCommandScheme;
}

void WebShellURLProtocol::startLoading(const pf::HttpRequest& request, pf::URLLoadingClient& client) {
  const std::string document = request.requestingDocumentURL;
  if (BundleDocument::contains(document)) {
    // Posted rather than called, so the commands do not run inside the load that announced them.
    // The lambda holds its own copy of the URL, since the request may be gone by then.
    pf::RunLoop::main().post([document] { WebShellViewController::flushShellsShowing(document); });
  } else {
    pf::log(pf::format("shell command refused for a page outside the bundle: %s",
                       document.empty() ? "(none)" : document.c_str()));
  }
  // A refused page gets the same empty answer, so its load finishes too.
  pf::URLResponse response;
  response.url = request.url;
  response.mimeType = "text/plain";
  response.expectedContentLength = 0;
  response.cacheAllowed = false;
  client.didReceiveResponse(response);
  client.didFinishLoading();
}

void WebShellURLProtocol::ensureRegistered() {
  static std::mutex m;
  // The lock makes the check and the registration one step, so two callers cannot both register a
  // handler.
  std::lock_guard lock(m);
  auto& registry = pf::URLSchemeRegistry::instance();
  auto probe = pf::HttpRequest::get(std::string(WebShellViewController::kCommandScheme) + "://flush");
  if (std::dynamic_pointer_cast<WebShellURLProtocol>(registry.handlerFor(probe))) return;
  registry.registerHandler(std::make_shared<WebShellURLProtocol>());
}
