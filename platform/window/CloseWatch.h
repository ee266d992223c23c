#pragma once

#include <atomic>
#include <functional>
#include <thread>

typedef struct _XDisplay Display;

namespace pf {

// Watches a window's X connection from a thread of its own for the window
// manager's close (WM_DELETE_WINDOW), as a stop signal is caught: the
// close is seen as soon as the X server sends it, whatever the main thread
// is doing (a long piece of work, input queued before the close, a wait
// for the engine). The events read stay where they are, in order, for
// GDK, whose main-thread loop is woken to take them. `closed` runs once,
// on the watching thread; the watch then ends. Xlib must be made
// thread-safe before the display was opened (XInitThreads).
class CloseWatch {
 public:
  CloseWatch(Display* display, unsigned long window, std::function<void()> closed);
  // Stops the watching thread and waits for it.
  ~CloseWatch();
  CloseWatch(const CloseWatch&) = delete;
  CloseWatch& operator=(const CloseWatch&) = delete;

 private:
  void watch();

  Display* display_;
  unsigned long window_;
  unsigned long protocols_ = 0, deleteWindow_ = 0;
  std::function<void()> closed_;
  int stop_[2] = {-1, -1};  // a pipe: a byte ends the watch
  std::thread thread_;
};

}  // namespace pf
