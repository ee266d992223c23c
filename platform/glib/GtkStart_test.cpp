#include "platform/glib/GtkStart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/foundation/RunLoop.h"

namespace pf {
namespace gtk_start_test {

// GTK starts once per process, so each case runs in a child of its own;
// the child exits 0 when every check held and names the first that failed.
struct StartCase {
  const char* name;
  const char* display;   // DISPLAY, null: unset (WAYLAND_DISPLAY is unset)
  const char* gdkScale;  // GDK_SCALE set before the start, null: unset
  bool fromAnotherThread;
  GtkStart want;
  const char* wantScale;  // GDK_SCALE after the start, null: unset
};

void startAndCheck(const StartCase& c) {
  unsetenv("WAYLAND_DISPLAY");
  // Only the X backend, so a Wayland compositor of the machine's own
  // cannot take the place of the display that is not there.
  setenv("GDK_BACKEND", "x11", 1);
  c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
  c.gdkScale ? setenv("GDK_SCALE", c.gdkScale, 1) : unsetenv("GDK_SCALE");
  GtkStart got{};
  if (c.fromAnotherThread) {
    std::thread([&] { got = startGtk(2); }).join();
  } else {
    got = startGtk(2);
  }
  const auto fail = [](const char* what) {
    std::fprintf(stderr, "failed: %s\n", what);
    std::_Exit(1);
  };
  if (got != c.want) fail("the answer");
  const char* scale = std::getenv("GDK_SCALE");
  if (c.wantScale ? !scale || std::strcmp(scale, c.wantScale) != 0 : scale != nullptr) fail("GDK_SCALE");
  // Later calls answer as the first did, whatever changed meanwhile.
  setenv("DISPLAY", ":0", 1);
  if (startGtk(1) != got) fail("the second answer");
  std::_Exit(0);
}

TEST(GtkStartDeathTest, OnceOnTheMainThreadAtTheScreensScaleOrWithTheReason) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // No X server listens on display 59997.
  const StartCase cases[] = {
      {"no display", nullptr, nullptr, false, GtkStart::NoDisplay, nullptr},
      {"an empty display", "", nullptr, false, GtkStart::NoDisplay, nullptr},
      {"another thread", ":59997", nullptr, true, GtkStart::NotMainThread, nullptr},
      {"a display that cannot be opened", ":59997", nullptr, false, GtkStart::CannotOpenDisplay, "2"},
      {"the environment's own scale", ":59997", "1", false, GtkStart::CannotOpenDisplay, "1"},
  };
  for (const StartCase& c : cases) {
    EXPECT_EXIT(startAndCheck(c), ::testing::ExitedWithCode(0), "") << c.name;
  }
}

}  // namespace gtk_start_test
}  // namespace pf
