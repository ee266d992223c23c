/*
 * Turns address patterns and argument texts into request addresses and puts them on the shared
 * HTTP queue. Callers escape argument texts with value or pathValue, splice them into a pattern
 * with fill, and pass the address to send, which logs only the function number that functionNumber
 * reads back out of it. Nothing is kept between calls.
 */
#include "trade/TradeRequest.h"

#include <strings.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "platform/foundation/Log.h"
#include "platform/net/UrlEncoding.h"

std::string TradeRequest::fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(pattern.size() + 64);
  auto next = values.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == '@' || pattern[i + 1] == 'd')) {
      // Inserted text is not scanned again, so a "%d" inside a value stays as it is. Texts beyond
      // the last placeholder are ignored.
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
  pf::log(pf::format("trade request %s: funcNo=%s", name.c_str(), functionNumber(url).c_str()));
  HttpServiceFactory::shareInstance()->addCommonRequestByPOSTUrl(
      url, nlohmann::json::object(), service, name, nlohmann::json::object(), HttpServiceFactory::kReplyJson, 0);
}

std::string TradeRequest::pathValue(std::string_view text) { return pf::pathParameterEncode(text); }

std::string TradeRequest::functionNumber(std::string_view url) {
  size_t query = url.find('?');
  if (query == std::string_view::npos) return "";
  std::string_view rest = url.substr(query + 1);
  rest = rest.substr(0, rest.find('#'));
  while (!rest.empty()) {
    std::string_view parameter = rest.substr(0, rest.find('&'));
    // Takes the "&" along with the parameter; min covers the last one, which has none.
    rest.remove_prefix(std::min(rest.size(), parameter.size() + 1));
    // The quote servlet spells it "funcno".
    if (parameter.size() >= 7 && strncasecmp(parameter.data(), "funcNo=", 7) == 0)
      return std::string(parameter.substr(7));
  }
  return "";
}
