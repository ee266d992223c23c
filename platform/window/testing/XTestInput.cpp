/*
 * Plays a user on a window through a separate X connection: it fakes pointer and key events with
 * the XTEST extension, asks the window to close, covers it, and reads its pixels back into images
 * that the two share functions measure. Positions come in the window's own units and are
 * multiplied by the scale to give pixels. ensurePrivateDisplay changes the environment that open
 * connects by, so it has to run first. Faked keys go to whichever window has the focus, hence
 * focus before press.
 */
#include "platform/window/testing/XTestInput.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/testing/VirtualDisplay.h"

// Last: Xlib's macros (None, Status, Bool) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace pf::testing {

// The window belongs to the application under test and is never destroyed here; the cover is
// created and destroyed by this connection.
struct XTestInput::Impl {
  Display* x = nullptr;
  ::Window window = 0;
  ::Window cover = 0;  // another window over it, while there
  float scale = 1;
  void flush() const { XFlush(x); }
  // Only queues the press and release; the caller flushes.
  void clickButton(unsigned which) const {
    XTestFakeButtonEvent(x, which, True, CurrentTime);
    XTestFakeButtonEvent(x, which, False, CurrentTime);
  }
};

namespace {

// A request of ours for a window that has gone (the application ended)
// fails: the call it came from finds nothing, where Xlib's own handler
// would end the process. Errors on any other connection (GTK's, when the
// window under test is in this process) go to the handler they went to.
std::set<Display*>& ownDisplays() {
  static std::set<Display*> displays;
  return displays;
}
XErrorHandler otherErrors = nullptr;
// Xlib ignores the result; what counts is that the handler returns, since the default one exits.
int ignoreOwnErrors(Display* display, XErrorEvent* event) {
  if (ownDisplays().count(display) || !otherErrors) return 0;
  return otherErrors(display, event);
}

}  // namespace

std::unique_ptr<XTestInput> XTestInput::open(unsigned long window, float scale, std::string& why) {
  auto impl = std::make_unique<Impl>();
  impl->x = XOpenDisplay(nullptr);
  if (!impl->x) {
    why = "cannot open the X display";
    return nullptr;
  }
  ownDisplays().insert(impl->x);
  // The handler is one for the whole process, which is why it has to sort errors by connection.
  XErrorHandler previous = XSetErrorHandler(ignoreOwnErrors);
  // From the second open on, the previous handler is this one; storing it would make it call
  // itself without end.
  if (previous != ignoreOwnErrors) otherErrors = previous;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(impl->x, &event, &error, &major, &minor)) {
    XCloseDisplay(impl->x);
    why = "the X display has no test extension";
    return nullptr;
  }
  impl->window = window;
  impl->scale = scale;
  return std::unique_ptr<XTestInput>(new XTestInput(std::move(impl)));
}

XTestInput::XTestInput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

XTestInput::~XTestInput() {
  ownDisplays().erase(impl_->x);
  // The server destroys a cover still there along with the connection.
  XCloseDisplay(impl_->x);
}

void XTestInput::moveTo(Point p) {
  int left = 0, top = 0;
  ::Window child;
  // Asked on each move, so a window that has moved is still hit. With its corner at (100, 50) and
  // scale 2, the point (10, 20) becomes (120, 90) on the screen.
  XTranslateCoordinates(impl_->x, impl_->window, DefaultRootWindow(impl_->x), 0, 0, &left, &top, &child);
  XTestFakeMotionEvent(impl_->x, -1, left + static_cast<int>(p.x * impl_->scale),
                       top + static_cast<int>(p.y * impl_->scale), CurrentTime);
  impl_->flush();
}

void XTestInput::button(bool down) {
  // Acts where the pointer is, so moveTo comes first; the button stays held until a call with
  // false.
  XTestFakeButtonEvent(impl_->x, 1, down, CurrentTime);
  impl_->flush();
}

void XTestInput::control(bool down) {
  // Held until a call with false, so wheel and press in between act with Control down.
  XTestFakeKeyEvent(impl_->x, XKeysymToKeycode(impl_->x, XK_Control_L), down, CurrentTime);
  impl_->flush();
}

void XTestInput::wheel(int notches) {
  // X reports wheel notches as clicks of button 4 (up) and 5 (down): -3 clicks button 5 three
  // times.
  for (int i = 0; i < std::abs(notches); ++i) impl_->clickButton(notches > 0 ? 4 : 5);
  impl_->flush();
}

bool XTestInput::press(const std::string& keysym) {
  const KeySym sym = XStringToKeysym(keysym.c_str());
  // X key codes start at 8, so 0 can stand for "no such key"; nothing is sent then. Only the key
  // itself is pressed, without Shift.
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(impl_->x, sym);
  if (!code) return false;
  XTestFakeKeyEvent(impl_->x, code, True, CurrentTime);
  XTestFakeKeyEvent(impl_->x, code, False, CurrentTime);
  impl_->flush();
  return true;
}

void XTestInput::focus() {
  XSetInputFocus(impl_->x, impl_->window, RevertToParent, CurrentTime);
  XSync(impl_->x, False);
}

void XTestInput::close() {
  XEvent event{};
  // The message a window manager sends for its close button: the application is asked to close and
  // does so itself.
  event.xclient.type = ClientMessage;
  event.xclient.window = impl_->window;
  event.xclient.message_type = XInternAtom(impl_->x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(impl_->x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window.
  XSendEvent(impl_->x, impl_->window, False, NoEventMask, &event);
  // Synced: the close is on its way to the window's owner when this
  // returns, so whoever times the close times it from there.
  XSync(impl_->x, False);
}

void XTestInput::cover(bool covered) {
  // Repeated calls with the same value change nothing, so there is at most one cover.
  if (covered && !impl_->cover) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(impl_->x, impl_->window, &a)) return;
    int left = 0, top = 0;
    ::Window child;
    XTranslateCoordinates(impl_->x, impl_->window, DefaultRootWindow(impl_->x), 0, 0, &left, &top, &child);
    const int screen = DefaultScreen(impl_->x);
    impl_->cover = XCreateSimpleWindow(impl_->x, DefaultRootWindow(impl_->x), left, top, static_cast<unsigned>(a.width),
                                       static_cast<unsigned>(a.height), 0, BlackPixel(impl_->x, screen), 0x808080);
    // Placed as asked, with no window manager's say.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    // Has to come before the mapping, as the flag is looked at when a window is mapped.
    XChangeWindowAttributes(impl_->x, impl_->cover, CWOverrideRedirect, &attributes);
    XMapRaised(impl_->x, impl_->cover);
  } else if (!covered && impl_->cover) {
    XDestroyWindow(impl_->x, impl_->cover);
    impl_->cover = 0;
  }
  XSync(impl_->x, False);
}

ImagePtr XTestInput::grab() {
  XWindowAttributes a;
  if (!XGetWindowAttributes(impl_->x, impl_->window, &a)) return nullptr;
  // In the window's units, because the other grab multiplies by the scale again: 800 pixels at
  // scale 2 go in as 400.
  return grab({0, 0, static_cast<float>(a.width) / impl_->scale, static_cast<float>(a.height) / impl_->scale});
}

ImagePtr XTestInput::grab(const Rect& area) {
  XWindowAttributes a;
  // A window not on the screen has no pixels to read.
  if (!XGetWindowAttributes(impl_->x, impl_->window, &a) || a.map_state != IsViewable) return nullptr;
  // XGetImage fails for an area reaching outside the window, so it is cut to fit: in a window 800
  // pixels wide at scale 2, x 390 and width 20 give left 780 and a width cut from 40 to 20.
  const int left = std::clamp(static_cast<int>(std::lround(area.x() * impl_->scale)), 0, a.width);
  const int top = std::clamp(static_cast<int>(std::lround(area.y() * impl_->scale)), 0, a.height);
  const int width = std::clamp(static_cast<int>(std::lround(area.width() * impl_->scale)), 0, a.width - left);
  const int height = std::clamp(static_cast<int>(std::lround(area.height() * impl_->scale)), 0, a.height - top);
  if (width <= 0 || height <= 0) return nullptr;
  XImage* image = XGetImage(impl_->x, impl_->window, left, top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return nullptr;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Rows can be copied whole only if byte order, pixel size and colour masks all match; otherwise
  // XGetPixel sorts out the layout pixel by pixel.
  const bool plain = std::endian::native == std::endian::little && image->bits_per_pixel == 32 &&
                     image->byte_order == LSBFirst && image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
                     image->blue_mask == 0xff;
  for (int y = 0; y < height; ++y) {
    uint32_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    if (plain) {
      // The usual 24-bit visual: rows of little-endian 0x00RRGGBB words.
      std::memcpy(row, image->data + static_cast<size_t>(y) * static_cast<size_t>(image->bytes_per_line),
                  static_cast<size_t>(width) * 4);
      // The top byte is unused in the X image; filling it makes the pixel opaque, 0x00123456
      // becoming 0xff123456.
      for (int x = 0; x < width; ++x) row[x] |= 0xff000000u;
    } else {
      for (int x = 0; x < width; ++x) row[x] = 0xff000000u | (XGetPixel(image, x, y) & 0xffffffu);
    }
  }
  // Frees the pixel data too, so it waits until the rows are copied.
  XDestroyImage(image);
  return Image::fromPixels(width, height, std::move(pixels), impl_->scale);
}

bool ensurePrivateDisplay(std::string& why) {
  static std::mutex mutex;
  static bool started = false;
  static std::string failure;
  std::lock_guard lock(mutex);
  // One attempt per process: later calls get the first outcome and its reason again.
  if (!started && failure.empty()) {
    // Removed so that the desktop's own display is not picked up from the environment.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // The private display has no accessibility bus to talk to (and GTK's
    // bridge to it leaves allocations the leak checker reports).
    setenv("NO_AT_BRIDGE", "1", 1);
    started = ensureDisplay(failure);
  }
  why = failure;
  return started;
}

double differingShare(const Image& a, const Image& b, int tolerance) {
  // Pictures of different sizes count as wholly different.
  if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return 1;
  const auto& pa = a.pixels();
  const auto& pb = b.pixels();
  if (pa.empty()) return 0;
  size_t count = 0;
  for (size_t i = 0; i < pa.size(); ++i) {
    // Blue, green and red; alpha is left out. A pixel counts once, however many channels differ:
    // at tolerance 8, blue 0x30 against 0x39 is 9 apart and counts.
    for (int shift : {0, 8, 16}) {
      const int ca = static_cast<int>((pa[i] >> shift) & 0xffu);
      const int cb = static_cast<int>((pb[i] >> shift) & 0xffu);
      if (std::abs(ca - cb) > tolerance) {
        ++count;
        break;
      }
    }
  }
  return static_cast<double>(count) / static_cast<double>(pa.size());
}

double shareNear(const Image& picture, int r, int g, int b, int tolerance, int rows) {
  const auto& pixels = picture.pixels();
  // Negative `rows` takes the whole picture, otherwise the top rows: 10 rows of a picture 300 wide
  // are 3000 pixels, capped at what it has.
  const size_t count =
      rows < 0 ? pixels.size() : std::min(pixels.size(), static_cast<size_t>(rows) * picture.pixelWidth());
  size_t near = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = pixels[i];
    // Adds 1 only when all three channels are within the tolerance, its bounds included.
    near += std::abs(static_cast<int>((p >> 16) & 0xffu) - r) <= tolerance &&
            std::abs(static_cast<int>((p >> 8) & 0xffu) - g) <= tolerance &&
            std::abs(static_cast<int>(p & 0xffu) - b) <= tolerance;
  }
  return count == 0 ? 0 : static_cast<double>(near) / static_cast<double>(count);
}

}  // namespace pf::testing
