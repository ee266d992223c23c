#pragma once

#include <string>

#include "platform/ui/Window.h"
#include "widgets/UIViewGlowpane.h"

// Tells the user that a change of the favourites they asked for was not
// stored (storage read-only or full): a text notice over the key window
// for kSeconds, whichever screen or cell asked.
struct PriceFavouriteNotice {
  static constexpr float kSeconds = 2.5f;

  static void show(const std::string& text) {
    auto window = pf::Window::keyWindow();
    if (!window) return;
    // A notice, not a lock: touches go on to the screen under it.
    if (auto hud = UIViewGlowpane::showTextNoActivity(window, text, kSeconds)) hud->setUserInteractionEnabled(false);
  }
};
