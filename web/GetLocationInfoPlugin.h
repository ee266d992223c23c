#pragma once

#include <string>

#include "platform/foundation/LocationService.h"
#include "web/shell/WebShellPlugin.h"

// Gives a page the user's province, city and coordinates: the command ends
// at once with an empty result, and when the location helper names the
// city the page's getLocationInfo gets {"province", "city", "latitude",
// "lontitude"} (the coordinates written with six decimals) as one string
// literal. A later page's request replaces an earlier one's. When locating
// fails, the command's callback, which the empty result left waiting,
// answers ERROR with why (failureText).
class GetLocationInfoPlugin : public WebShellPlugin {
 public:
  static constexpr const char* kUnknownText = "暂时无法确定您的位置";
  static constexpr const char* kNoSourceText = "本机没有位置来源";
  static constexpr const char* kNoFixText = "没有收到定位信号";

  GetLocationInfoPlugin();
  // Why locating failed, in words: for an unknown location, whether the
  // device has a location source at all.
  static std::string failureText(const pf::LocationError& error);
};
