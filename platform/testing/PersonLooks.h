#pragma once

// A person looking at a window for screen tests. Header-only, as ViewTaps.h:
// the tests that include it link the user interface.

#include <functional>

#include "platform/ui/Window.h"

namespace pf::testing {

// A person looking a while: the window laid out and drawn again and again,
// `between` run before each drawing (a page's script, after which a web
// page asks for its picture again).
inline void lookAWhile(Window& window, const std::function<void()>& between, int looks = 5) {
  for (int look = 0; look < looks; ++look) {
    if (between) between();
    window.layoutIfNeeded();
    window.snapshotWindow();
  }
}

}  // namespace pf::testing
