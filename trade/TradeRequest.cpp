#include "trade/TradeRequest.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "platform/foundation/Log.h"
#include "platform/net/UrlEncoding.h"

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool secretKey(std::string_view key) {
  std::string name = lower(key);
  return name.find("password") != std::string::npos || name == "jsessionid" || name == "sessionid";
}

// "k=v" with a secret value masked.
std::string maskedParameter(std::string_view parameter) {
  size_t equals = parameter.find('=');
  if (equals == std::string_view::npos || equals + 1 == parameter.size()) return std::string(parameter);
  if (!secretKey(parameter.substr(0, equals))) return std::string(parameter);
  return std::string(parameter.substr(0, equals + 1)) + "***";
}

// Each parameter of a text separated by `separator`, masked.
std::string maskedList(std::string_view text, char separator) {
  std::string out;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    out += maskedParameter(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    out += separator;
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string TradeRequest::fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(pattern.size() + 64);
  auto next = values.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == '@' || pattern[i + 1] == 'd')) {
      if (next != values.end()) out += *next++;
      ++i;
      continue;
    }
    out += pattern[i];
  }
  return out;
}

std::string TradeRequest::value(std::string_view text) { return pf::percentEncode(text); }

void TradeRequest::send(const std::string& url, const std::string& name,
                        const std::shared_ptr<HttpServiceDataBackDelegate>& service) {
  pf::log(pf::format("trade request %s: %s", name.c_str(), redacted(url).c_str()));
  HttpServiceFactory::shareInstance()->addCommonRequestByPOSTUrl(
      url, nlohmann::json::object(), service, name, nlohmann::json::object(), HttpServiceFactory::kReplyJson, 0);
}

std::string TradeRequest::redacted(std::string_view url) {
  size_t query = url.find('?');
  std::string_view head = url.substr(0, query);
  // Path parameters (";jsessionid=...") come after the last '/'.
  size_t lastSlash = head.rfind('/');
  size_t semicolon = head.find(';', lastSlash == std::string_view::npos ? 0 : lastSlash);
  std::string out;
  if (semicolon == std::string_view::npos) {
    out = std::string(head);
  } else {
    out = std::string(head.substr(0, semicolon + 1)) + maskedList(head.substr(semicolon + 1), ';');
  }
  if (query != std::string_view::npos) {
    out += '?';
    out += maskedList(url.substr(query + 1), '&');
  }
  return out;
}
