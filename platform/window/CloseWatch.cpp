#include "platform/window/CloseWatch.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <glib.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace pf {

namespace {

// Whether a close (WM_DELETE_WINDOW for `window`) is among the events the
// X server has sent on the connection: they are read and left where they
// are, in order.
bool closeWaiting(Display* display, unsigned long window, unsigned long protocols, unsigned long deleteWindow) {
  struct Sought {
    ::Window window;
    Atom protocols, deleteWindow;
    bool found;
  } sought{window, protocols, deleteWindow, false};
  const auto spot = [](Display*, XEvent* event, XPointer data) -> Bool {
    auto* sought = reinterpret_cast<Sought*>(data);
    const XClientMessageEvent& message = event->xclient;
    if (event->type == ClientMessage && message.window == sought->window && message.message_type == sought->protocols &&
        message.format == 32 && static_cast<Atom>(message.data.l[0]) == sought->deleteWindow) {
      sought->found = true;
    }
    return False;  // taken by none
  };
  XEvent unused;
  XCheckIfEvent(display, &unused, spot, reinterpret_cast<XPointer>(&sought));
  return sought.found;
}

}  // namespace

CloseWatch::CloseWatch(Display* display, unsigned long window, std::function<void()> closed)
    : display_(display), window_(window), closed_(std::move(closed)) {
  protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
  deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  if (pipe2(stop_, O_CLOEXEC) != 0) return;
  thread_ = std::thread([this] { watch(); });
}

CloseWatch::~CloseWatch() {
  if (thread_.joinable()) {
    const char byte = 0;
    while (write(stop_[1], &byte, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  for (int fd : stop_) {
    if (fd >= 0) close(fd);
  }
}

void CloseWatch::watch() {
  const int x = ConnectionNumber(display_);
  for (;;) {
    pollfd ready[2] = {{x, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(ready, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (ready[1].revents) return;
    if (!(ready[0].revents & POLLIN)) {
      if (ready[0].revents) return;  // the connection is gone: GDK tells
      continue;
    }
    const bool found = closeWaiting(display_, window_, protocols_, deleteWindow_);
    // What was read waits in Xlib's queue, where the main thread's poll of
    // the connection does not see it: GDK looks there once woken.
    g_main_context_wakeup(nullptr);
    if (found) {
      closed_();
      return;
    }
  }
}

}  // namespace pf
