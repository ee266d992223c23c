#pragma once

#include <optional>
#include <string>

#include "trade/TradeLoginBeans.h"

// The stored items the trade services read from the key-value store.
class TradeStoredItems {
 public:
  static constexpr const char* kUserInfo = "userInfo";      // archived TradeLoginResults: the login session
  static constexpr const char* kUDID = "UDID";              // device id of the station text
  static constexpr const char* kJsessionid = "jsessionid";  // servlet session of the platform login
  static constexpr const char* kKeyModulus = "trade_key_modulus";
  static constexpr const char* kKeyPublicExponent = "trade_key_public_exponent";

  // The stored login session; nothing when none is stored or the item is
  // not a session archive.
  static std::optional<TradeLoginResults> session();
  // Archives the session under "userInfo".
  static void saveSession(const TradeLoginResults& session);
  // "2| |" followed by the stored "UDID", or by one blank without it.
  static std::string stationText();
  // The stored "jsessionid", "" without it.
  static std::string jsessionid();
};
