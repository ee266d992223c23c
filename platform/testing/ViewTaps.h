#pragma once

// Taps for screen tests, the way a person taps: at the middle of what they
// see. Header-only, so test support that has no screens of its own does not
// link the user interface; the tests that include it do.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ScriptedSession.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace pf::testing {

// The middle of a view, in window points.
inline Point centreInWindow(const View& view) {
  return view.convertPoint({view.bounds().width() / 2, view.bounds().height() / 2}, nullptr);
}

// Lays the window out (a tap hits what is on screen now), then taps the
// middle of the view.
inline void tapCentre(const std::shared_ptr<Window>& window, const View& view) {
  if (window) window->layoutIfNeeded();
  TouchInjector(window).tap(centreInWindow(view));
}

// Taps the front-most shown view that carries the accessibility
// identifier; false when there is none.
inline bool tapIdentifier(const std::shared_ptr<Window>& window, const std::string& identifier) {
  if (!window) return false;
  window->layoutIfNeeded();
  auto target = ScriptedSession::findIdentifier(window, identifier);
  if (!target) return false;
  TouchInjector(window).tap(centreInWindow(*target));
  return true;
}

// A person's slower tap, in two halves: puts a finger down on the middle
// of the front-most shown view that carries the identifier and leaves it
// there, so something can happen before the finger is lifted with
// TouchInjector::up at the point returned; nothing when there is no view.
inline std::optional<Point> pressIdentifier(const std::shared_ptr<Window>& window, const std::string& identifier,
                                            int finger = 1) {
  if (!window) return std::nullopt;
  window->layoutIfNeeded();
  auto target = ScriptedSession::findIdentifier(window, identifier);
  if (!target) return std::nullopt;
  const Point p = centreInWindow(*target);
  TouchInjector(window).down(finger, p);
  return p;
}

}  // namespace pf::testing
