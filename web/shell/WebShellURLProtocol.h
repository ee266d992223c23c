#pragma once

#include "platform/ui/URLSchemeHandler.h"

// Serves "juyue-shell" loads, the page's signal that it has queued shell
// commands: answers an empty "text/plain" body at once and has the shells
// showing the asking document run their queues on the main run loop.
// Documents outside the bundle are not heard.
class WebShellURLProtocol : public pf::URLSchemeHandler {
 public:
  std::vector<std::string> schemes() const override;
  bool canHandle(const pf::HttpRequest& request) const override;
  void startLoading(const pf::HttpRequest& request, pf::URLLoadingClient& client) override;

  // Registers the handler with the platform's URL loading unless one is.
  static void ensureRegistered();
};
