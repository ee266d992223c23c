#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/foundation/RunLoopEventSource.h"

typedef struct _GSource GSource;

namespace pf {

// GLib's default main context as the main run loop's event source: what is
// ready there runs at the start of each turn, and an idle loop waits in
// GLib, so an X event (a click, an engine's reply) wakes it. GTK and the
// browser engine both run on that context; whichever starts first installs
// the source (installGLibEventSource) and it serves both.
class GLibEventSource : public RunLoopEventSource {
 public:
  void dispatchReady() override;
  void wait(double seconds) override;
  void wake() override;
  void stopAsked() override;

 private:
  std::atomic<uint64_t> stops_{0};
};

// Installs a GLibEventSource in the main run loop (main thread).
void installGLibEventSource();

// A one-shot timeout on GLib's default context for as long as it lives, so
// a blocking iteration of that context returns by then at the latest.
class GLibWaitBound {
 public:
  explicit GLibWaitBound(double seconds);
  ~GLibWaitBound();
  GLibWaitBound(const GLibWaitBound&) = delete;
  GLibWaitBound& operator=(const GLibWaitBound&) = delete;

 private:
  GSource* source_;
};

// Marks the main thread as iterating GLib's default context from inside
// other work (a nested wait for the browser engine) for as long as it
// lives. Handlers of the context's events that must not run in the middle
// of that work (a person's input) keep what they got and act on it, in
// order, once no nested wait is under way. Main thread only.
//
// What ends the application (the window's close, seen on a thread of its
// own) also cuts the waits short: while set, a nested wait gives up at
// once, as at its bound, so the end comes without waiting for what no
// longer matters (a page's slow script). setCutShort and cutShort are
// thread-safe.
//
// Nothing of the engine starts once the end is under way: work that
// starts one of its processes (a web context's network process, a page's
// first load its web process), which nothing can cut short once it has
// begun, runs through startUnlessCutShort. A cut asked for meanwhile
// waits for it to return, so the end comes either before it (and it does
// not run) or after it, never in its middle.
class GLibNestedWait {
 public:
  GLibNestedWait();
  ~GLibNestedWait();
  GLibNestedWait(const GLibNestedWait&) = delete;
  GLibNestedWait& operator=(const GLibNestedWait&) = delete;
  // Whether one lives now.
  static bool underWay();
  static void setCutShort(bool cutShort);
  static bool cutShort();
  // Runs `start` unless the waits are cut short; whether it ran.
  static bool startUnlessCutShort(const std::function<void()>& start);
};

}  // namespace pf
