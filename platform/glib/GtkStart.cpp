#include "platform/glib/GtkStart.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/RunLoop.h"
#include "platform/glib/GLibEventSource.h"

// Xlib's own, declared here alone: its header's macros (None, Status)
// would clash with other names in this library's one translation unit.
extern "C" int XInitThreads(void);

namespace pf {

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

GtkStart start(float scale) {
  if (!RunLoop::main().isMainThread()) return GtkStart::NotMainThread;
  if (displayName().empty()) return GtkStart::NoDisplay;
  const std::string pixels = std::to_string(std::max(1L, std::lround(scale)));
  g_setenv("GDK_SCALE", pixels.c_str(), FALSE);
  // GTK would switch the process to the user's locale, and with it how the
  // C library reads and writes numbers (a decimal comma); the application
  // keeps the C locale.
  gtk_disable_setlocale();
  // Xlib thread-safe before GDK opens the display: a window's close is
  // looked for on the X connection from a thread of its own.
  XInitThreads();
  if (!gtk_init_check(nullptr, nullptr)) return GtkStart::CannotOpenDisplay;
  installGLibEventSource();
  return GtkStart::Started;
}

}  // namespace

std::string displayName() {
  std::string display = variable("DISPLAY");
  return display.empty() ? variable("WAYLAND_DISPLAY") : display;
}

GtkStart startGtk(float scale) {
  static const GtkStart result = start(scale);
  return result;
}

}  // namespace pf
