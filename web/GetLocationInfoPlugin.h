#pragma once

#include "web/shell/WebShellPlugin.h"

// Gives a page the user's province, city and coordinates: the command ends
// at once with an empty result, and when the location helper names the
// city the page's getLocationInfo gets {"province", "city", "latitude",
// "lontitude"} (the coordinates written with six decimals) as one string
// literal. A later page's request replaces an earlier one's.
class GetLocationInfoPlugin : public WebShellPlugin {
 public:
  GetLocationInfoPlugin();
};
