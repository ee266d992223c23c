/*
 * Sends a dictionary to a server and waits for the JSON reply, blocking the calling thread. Both
 * requests build their address from host, port and path, send through the shared HTTP client and
 * parse the reply text. A transport error and a reply that does not parse both come back as null,
 * so callers cannot tell them apart from the result.
 */
#include "Classes/AppEgine/Core/ClientJson.h"

#include "VXLib/NETWORK/Host.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlEncoding.h"

namespace {

// A parse failure arrives as a discarded value; it becomes null so that it does not leak to
// callers.
nlohmann::json parsed(const std::string& text) {
  auto value = pf::parseJson(text);
  return value.is_discarded() ? nlohmann::json() : value;
}

// Text that is not UTF-8 goes out with replacement characters instead of
// ending the process.
std::string jsonText(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string ClientJson::getUrl(const Host& host, const std::string& path, const nlohmann::json& dictionary) {
  std::string url = pf::format("http://%s:%d%s?1=1", host.url().c_str(), host.port(), path.c_str());
  // Null or an array adds no pairs.
  if (!dictionary.is_object()) return url;
  for (auto& [key, value] : dictionary.items()) {
    // Escaped, so a value with "&", "=" or "#" cannot add or cut parameters.
    std::string text = value.is_string() ? value.get<std::string>() : jsonText(value);
    url.append("&").append(pf::percentEncode(key)).append("=").append(pf::percentEncode(text));
  }
  return url;
}

nlohmann::json ClientJson::dictionaryFromServerByGET(const Host& host, const std::string& path,
                                                     const nlohmann::json& dictionary) {
  std::string url = getUrl(host, path, dictionary);
  pf::log("url:" + url);
  auto result = pf::HttpClient::shared().sendBlocking(pf::HttpRequest::get(url));
  if (result.error) {
    // weak_from_this needs a client owned by a shared_ptr; otherwise the alert gets an empty
    // delegate.
    pf::AlertView::make(kAlertTitle, kAlertMessage, weak_from_this(), std::string(kAlertCancel))->show();
    return nullptr;
  }
  return parsed(result.response.text(true).value_or(""));
}

nlohmann::json ClientJson::dictionaryFromServerByPOST(const Host& host, const std::string& path,
                                                      const nlohmann::json& dictionary) {
  std::string url = pf::format("%s:%d%s", host.url().c_str(), host.port(), path.c_str());
  auto result =
      pf::HttpClient::shared().sendBlocking(pf::HttpRequest::formRequest(url, {{"jsonContent", jsonText(dictionary)}}));
  if (result.error) return nullptr;
  return parsed(result.response.text(true).value_or(""));
}
