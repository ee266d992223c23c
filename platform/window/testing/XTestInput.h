#pragma once

#include <memory>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace pf::testing {

// A person at an X window, for tests and benchmarks of the desktop window:
// the pointer, the left button, the wheel and keys sent through the X
// test extension (so they arrive as real X events), the close button as a
// window manager sends it, and the window's pixels read back. Positions are
// window points at `scale` pixels a point. Each call returns once the X
// server has the request; nothing waits for the application to react.
// Requests for a window that has gone do nothing (grab answers null).
class XTestInput {
 public:
  // Null (with the reason) when the display cannot be opened or has no
  // test extension.
  static std::unique_ptr<XTestInput> open(unsigned long window, float scale, std::string& why);
  ~XTestInput();
  XTestInput(const XTestInput&) = delete;
  XTestInput& operator=(const XTestInput&) = delete;

  void moveTo(Point p);
  void button(bool down);
  // Ctrl held (or released), for a wheel that pinches.
  void control(bool down);
  // Wheel notches: positive up (away from the person), negative down.
  void wheel(int notches);
  // A key by its X key symbol name ("F5", "Escape", "6"), pressed and
  // released; false when the keyboard has no such key.
  bool press(const std::string& keysym);
  // Gives the window the keyboard (there is no window manager to do it).
  void focus();
  // WM_DELETE_WINDOW, as a window manager's close button sends it.
  void close();
  // Another application's window over the whole of this one (a plain grey
  // one), or gone again: the window is then uncovered. Synced, as close().
  void cover(bool covered);
  // The window's pixels as the X server holds them (opaque), at `scale`;
  // or those of a part of it (window points), which is quicker to read.
  // Null while the window is not on the screen.
  ImagePtr grab();
  ImagePtr grab(const Rect& area);

 private:
  struct Impl;
  explicit XTestInput(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// A private Xvfb for this process, whatever DISPLAY said before: tests
// that move the pointer must not share it with each other (CTest runs them
// in parallel) nor with a person's desktop. Later calls reuse it.
bool ensurePrivateDisplay(std::string& why);

// The share of pixels whose colour differs by more than `tolerance` steps
// in a channel (1 when the sizes differ).
double differingShare(const Image& a, const Image& b, int tolerance = 4);

// The share of a picture's pixels near a colour (each channel within
// `tolerance` steps), in its first `rows` rows (all when negative).
double shareNear(const Image& picture, int r, int g, int b, int tolerance, int rows = -1);

}  // namespace pf::testing
