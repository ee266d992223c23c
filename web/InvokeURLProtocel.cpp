/*
 * Turns a "js-invoke" load into a call on a native object and returns the answer as the load's
 * body. The URL's user, password and host parts carry the object, the operation and the arguments.
 */
#include "web/InvokeURLProtocel.h"

#include "platform/foundation/Log.h"
#include "platform/net/UrlEncoding.h"
#include "platform/ui/URLComponents.h"
#include "web/XIdeaWebInterface.h"
#include "web/shell/BundleDocument.h"

bool InvokeURLProtocel::canHandle(const pf::HttpRequest& request) const {
  return pf::URLComponents::schemeOf(request.url) == kScheme;
}

void InvokeURLProtocel::startLoading(const pf::HttpRequest& request, pf::URLLoadingClient& client) {
  // A URL that can't be parsed leaves all three texts empty.
  auto parts = pf::URLComponents::parse(request.url);
  const std::string object = parts ? pf::percentDecode(parts->user.value_or("")) : "";
  const std::string method = parts ? pf::percentDecode(parts->password.value_or("")) : "";
  const std::string arguments = parts ? pf::percentDecode(parts->host) : "";
  std::string body;
  // Checked before invoke, so a refused page triggers no native work; it still gets a complete
  // load, with the error body.
  if (!BundleDocument::contains(request.requestingDocumentURL)) {
    pf::log(pf::format("js-invoke refused for a page outside the bundle: %s",
                       request.requestingDocumentURL.empty() ? "(none)" : request.requestingDocumentURL.c_str()));
    body = XIdeaWebInterface::errorBody(object, method);
  } else {
    body = XIdeaWebInterface::instance()->invoke(object, method, arguments);
  }
  pf::URLResponse response;
  response.url = request.url;
  response.mimeType = "text/plain";
  // The length counts bytes, not characters, and is taken once the body is final.
  response.expectedContentLength = static_cast<int64_t>(body.size());
  response.cacheAllowed = false;
  client.didReceiveResponse(response);
  client.didLoadData(body);
  client.didFinishLoading();
}
