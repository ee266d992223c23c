#pragma once

#include <string>

#include "platform/ui/WebView.h"

// The way back of the modules' pages: their title bar's first item. It
// leads to the first screen ("‹ 首页"), but on the user centre's login
// form, whose own leads back to the user centre. Their web views take it
// natively while a page does not show yet, so a person never waits for a
// page to leave it.
namespace ModuleWayBack {

inline constexpr const char* kTitle = "‹ 首页";

// Gives `web` that way back (WebView::setWayBack): where the own way back
// of the document it is on leads; `title` labels it while the page does
// not show.
void offer(pf::WebView& web, const std::string& title = kTitle);

}  // namespace ModuleWayBack
