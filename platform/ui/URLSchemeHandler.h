#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpRequest.h"

namespace pf {

// The head of an answer to a load.
struct URLResponse {
  std::string url;
  std::string mimeType;
  int64_t expectedContentLength = -1;  // -1: unknown
  std::string textEncodingName;        // "" for none
  bool cacheAllowed = true;
  int statusCode = 200;
};

// Why a load failed, in the platform's terms ("NSURLErrorDomain" codes).
struct WebError {
  std::string domain = "NSURLErrorDomain";
  int code = 0;
  std::string description;
  std::string failingURL;

  static constexpr int kCancelled = -999;
  static constexpr int kUnsupportedURL = -1002;
  static constexpr int kCannotFindHost = -1003;
  static constexpr int kFileDoesNotExist = -1100;
  static constexpr int kZeroByteResource = -1014;
};

// A whole answer: the head, the body and, for a failure, the error.
struct URLLoadResult {
  URLResponse response;
  std::string body;
  std::optional<WebError> error;
  bool ok() const { return !error; }
};

// Receives a handler's answer, piece by piece.
class URLLoadingClient {
 public:
  virtual ~URLLoadingClient();
  virtual void didReceiveResponse(const URLResponse& response) = 0;
  virtual void didLoadData(std::string_view data) = 0;
  virtual void didFinishLoading() = 0;
  virtual void didFailWithError(const WebError& error) = 0;
};

// Serves the loads of a URL scheme inside the application (the platform's
// URL protocol). Handlers are registered with the URLSchemeRegistry; a
// load that one of them accepts (canHandle) never leaves the process.
//
// startLoading runs on the URL-loading thread, not on the main thread, and
// answers before it returns: the response, the body (in one or more
// pieces), then the end, or a failure. A handler that returns without
// finishing fails the load. Work for screens goes to the main run loop
// (RunLoop::main().post); waiting for the main thread from here is allowed
// (runOnMainAndWait), since the main thread never waits for a load.
// The request's requestingDocumentURL tells which document asked ("" for
// the application's own loads); a handler that serves only some pages
// checks it.
class URLSchemeHandler {
 public:
  virtual ~URLSchemeHandler();
  virtual bool canHandle(const HttpRequest& request) const = 0;
  // The URL schemes whose loads it may take ("js-invoke"), so that a
  // browser engine sends their loads here; a handler naming none is only
  // reached through the web view's own loads.
  virtual std::vector<std::string> schemes() const { return {}; }
  virtual HttpRequest canonicalRequest(const HttpRequest& request) const { return request; }
  virtual void startLoading(const HttpRequest& request, URLLoadingClient& client) = 0;
  virtual void stopLoading(const HttpRequest& /*request*/) {}
};

}  // namespace pf
