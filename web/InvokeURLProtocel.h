#pragma once

#include <string>

#include "platform/ui/URLSchemeHandler.h"

// Serves "js-invoke" loads (the scheme in exactly that case):
//   js-invoke://<object>:<operation>@<JSON array of arguments>
// each part percent-decoded. The call runs on the URL-loading thread and
// its answer is the load's "text/plain" body, never cached.
//
// Only pages of the application's bundle may call: a load asked for by any
// other document (a remote page, a page made from an HTML text or bytes
// whatever its base URL, a file outside the bundle) gets the error body
// and nothing runs.
class InvokeURLProtocel : public pf::URLSchemeHandler {
 public:
  static constexpr const char* kScheme = "js-invoke";

  std::vector<std::string> schemes() const override { return {kScheme}; }
  bool canHandle(const pf::HttpRequest& request) const override;
  void startLoading(const pf::HttpRequest& request, pf::URLLoadingClient& client) override;
};
