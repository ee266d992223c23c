#pragma once

#include <string>

namespace pf {

// How GTK's start went.
enum class GtkStart { Started, NotMainThread, NoDisplay, CannotOpenDisplay };

// Starts GTK once per process, for the desktop window and the browser
// engine alike, whichever asks first; every later call answers as the
// first did. On the main thread only, on the display the environment names
// (DISPLAY or WAYLAND_DISPLAY), at `scale` pixels a point (GDK_SCALE, unless
// the environment sets it already), in the C locale, and with GLib's main
// context driven by the main run loop (installGLibEventSource).
GtkStart startGtk(float scale);

// The display the environment names (DISPLAY, else WAYLAND_DISPLAY); ""
// for none.
std::string displayName();

}  // namespace pf
