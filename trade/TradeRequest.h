#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "VXLib/NETWORK/HttpServiceDataBackDelegate.h"

// The sending step of the trade request services: request addresses built
// from their patterns, and each request handed to the shared queue as a GET
// (empty form) for parsed JSON, never cached.
class TradeRequest {
 public:
  // The pattern with each "%@" and "%d" replaced, in order, by the next
  // text; a placeholder without a text becomes "".
  static std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);
  // A value for a query or path parameter: percent-encoded, so "&", "=",
  // "#", "+" or ";" in a search text or a name cannot change the address.
  static std::string value(std::string_view text);
  // A ";jsessionid=" value: escaped only where it cannot stand in a path
  // parameter, since servlet containers compare it as raw text.
  static std::string pathValue(std::string_view text);

  // Logs the request's name and function number (nothing else of the
  // address: it carries accounts, phone numbers, codes and passwords) and
  // queues it under `name` with `service` as the back delegate.
  static void send(const std::string& url, const std::string& name,
                   const std::shared_ptr<HttpServiceDataBackDelegate>& service);

  // The value of the address's "funcNo" parameter; "" without one.
  static std::string functionNumber(std::string_view url);
};
