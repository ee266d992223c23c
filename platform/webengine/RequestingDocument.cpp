/*
 * Decides from a request's headers alone whether a load came from a document outside the page's
 * own files. One case-blind prefix test on the Referer serves both the choice of the URL to judge
 * a request by and the check on navigations.
 */
#include "platform/webengine/RequestingDocument.h"

#include <webkit2/webkit2.h>

#include <string_view>

namespace pf::requesting_document {

namespace {

// Only the text is folded to lower case, so a prefix holding a capital letter would never match.
bool startsWith(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool isForeign(const std::string& referer) {
  if (referer.empty()) return false;
  // A file document's own frames and workers: srcdoc and blank documents
  // (the engine names them so), and blobs it made.
  return !startsWith(referer, "file:") && !startsWith(referer, "about:") && !startsWith(referer, "blob:file:");
}

std::string asking(const std::optional<std::string>& origin, const std::optional<std::string>& referer,
                   const std::string& topDocumentURL) {
  const bool foreignReferer = referer && isForeign(*referer);
  if (origin && *origin != "file://") return foreignReferer ? *referer : *origin;
  if (foreignReferer) return *referer;
  return topDocumentURL;
}

bool startedByForeignFrame(WebKitNavigationAction* action) {
  if (webkit_navigation_action_is_user_gesture(action)) return false;
  SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(webkit_navigation_action_get_request(action));
  const char* referer = headers ? soup_message_headers_get_one(headers, "Referer") : nullptr;
  return referer && isForeign(referer);
}

}  // namespace pf::requesting_document
