/*
 * Fetches the public address over HTTP, waiting for it or with a callback. Both ways share request
 * and addressOf, so they give the same text for the same result, and a failure arrives as
 * kUnknown, not as an error.
 */
#include "web/PublicIPLookup.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpClient.h"

namespace PublicIPLookup {

namespace {

pf::HttpRequest request(double timeoutSeconds) {
  pf::HttpRequest r = pf::HttpRequest::get(kURL);
  r.timeoutSeconds = timeoutSeconds;
  return r;
}

std::string addressOf(const pf::HttpResult& result) {
  if (!result.finished()) {
    pf::log(pf::format("Failed to get WAN IP Address!\n%s", result.error->message.c_str()));
    return kUnknown;
  }
  // A body that gives no text becomes "", which has no brace and so ends in kUnknown.
  return addressFromBody(result.response.text(true).value_or(""));
}

}  // namespace

std::string addressFromBody(std::string_view body) {
  const size_t open = body.find('{');
  if (open == std::string_view::npos) return kUnknown;
  const size_t close = body.find('}', open);
  if (close == std::string_view::npos) return kUnknown;
  // The + 1 keeps the closing brace. For x={"a":1}; open is 2 and close is 8, so 7 characters are
  // parsed.
  nlohmann::json object = pf::parseJson(body.substr(open, close - open + 1));
  if (object.is_discarded() || !object.is_object()) return kUnknown;
  auto cip = object.find("cip");
  if (cip == object.end() || !cip->is_string() || cip->get_ref<const std::string&>().empty()) return kUnknown;
  return cip->get<std::string>();
}

std::string fetchBlocking(double timeoutSeconds) {
  return addressOf(pf::HttpClient::shared().sendBlocking(request(timeoutSeconds)));
}

void fetch(std::function<void(const std::string&)> done, double timeoutSeconds) {
  pf::HttpClient::shared().send(request(timeoutSeconds), [done = std::move(done)](const pf::HttpResult& result) {
    if (done) done(addressOf(result));
  });
}

}  // namespace PublicIPLookup
