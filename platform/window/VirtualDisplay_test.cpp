// The private X display the window's tests (and juyue's window sessions)
// run on. Last in this folder's unity file: Xlib's macros would reach the
// files after it.
#include "platform/testing/VirtualDisplay.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include "platform/window/testing/XTestInput.h"

namespace pf {
namespace virtual_display_test {

// A session launches juyue again right after the launch before it ended:
// its connection comes just as the display's last client leaves. A server
// that resets then drops the newcomer ("cannot open the display").
TEST(VirtualDisplay, AClientComingAsTheLastOneLeavesIsServed) {
  std::string why;
  ASSERT_TRUE(testing::ensurePrivateDisplay(why)) << why;
  int refused = 0;
  for (int i = 0; i < 400; ++i) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
      ++refused;
      continue;
    }
    XSync(display, False);
    XCloseDisplay(display);
  }
  EXPECT_EQ(refused, 0) << "of 400 connections, each opened as the one before closed";
}

}  // namespace virtual_display_test
}  // namespace pf
