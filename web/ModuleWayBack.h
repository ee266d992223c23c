#pragma once

#include "platform/ui/WebView.h"

// The way back of the modules' pages: their title bar's "‹ 首页", which
// leads to the first screen. Their web views take it natively while a page
// does not show yet, so a person never waits for a page to leave it.
namespace ModuleWayBack {

inline constexpr const char* kTitle = "‹ 首页";

// Gives `web` that way back (WebView::setWayBack).
void offerHome(pf::WebView& web);

}  // namespace ModuleWayBack
