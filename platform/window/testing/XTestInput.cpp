#include "platform/window/testing/XTestInput.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/testing/VirtualDisplay.h"

// Last: Xlib's macros (None, Status, Bool) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace pf::testing {

struct XTestInput::Impl {
  Display* x = nullptr;
  ::Window window = 0;
  float scale = 1;
  void flush() const { XFlush(x); }
  void clickButton(unsigned which) const {
    XTestFakeButtonEvent(x, which, True, CurrentTime);
    XTestFakeButtonEvent(x, which, False, CurrentTime);
  }
};

std::unique_ptr<XTestInput> XTestInput::open(unsigned long window, float scale, std::string& why) {
  auto impl = std::make_unique<Impl>();
  impl->x = XOpenDisplay(nullptr);
  if (!impl->x) {
    why = "cannot open the X display";
    return nullptr;
  }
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

XTestInput::~XTestInput() { XCloseDisplay(impl_->x); }

void XTestInput::moveTo(Point p) {
  int left = 0, top = 0;
  ::Window child;
  XTranslateCoordinates(impl_->x, impl_->window, DefaultRootWindow(impl_->x), 0, 0, &left, &top, &child);
  XTestFakeMotionEvent(impl_->x, -1, left + static_cast<int>(p.x * impl_->scale),
                       top + static_cast<int>(p.y * impl_->scale), CurrentTime);
  impl_->flush();
}

void XTestInput::button(bool down) {
  XTestFakeButtonEvent(impl_->x, 1, down, CurrentTime);
  impl_->flush();
}

void XTestInput::control(bool down) {
  XTestFakeKeyEvent(impl_->x, XKeysymToKeycode(impl_->x, XK_Control_L), down, CurrentTime);
  impl_->flush();
}

void XTestInput::wheel(int notches) {
  for (int i = 0; i < std::abs(notches); ++i) impl_->clickButton(notches > 0 ? 4 : 5);
  impl_->flush();
}

bool XTestInput::press(const std::string& keysym) {
  const KeySym sym = XStringToKeysym(keysym.c_str());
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
  event.xclient.type = ClientMessage;
  event.xclient.window = impl_->window;
  event.xclient.message_type = XInternAtom(impl_->x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(impl_->x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(impl_->x, impl_->window, False, NoEventMask, &event);
  impl_->flush();
}

ImagePtr XTestInput::grab() {
  XWindowAttributes a;
  if (!XGetWindowAttributes(impl_->x, impl_->window, &a)) return nullptr;
  XImage* image = XGetImage(impl_->x, impl_->window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) return nullptr;
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) pixels.push_back(0xff000000u | (XGetPixel(image, x, y) & 0xffffffu));
  }
  XDestroyImage(image);
  return Image::fromPixels(a.width, a.height, std::move(pixels), impl_->scale);
}

bool ensurePrivateDisplay(std::string& why) {
  static std::mutex mutex;
  static bool started = false;
  static std::string failure;
  std::lock_guard lock(mutex);
  if (!started && failure.empty()) {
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
  if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return 1;
  const auto& pa = a.pixels();
  const auto& pb = b.pixels();
  if (pa.empty()) return 0;
  size_t count = 0;
  for (size_t i = 0; i < pa.size(); ++i) {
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

}  // namespace pf::testing
