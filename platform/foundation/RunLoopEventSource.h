#pragma once

#include <memory>

namespace pf {

// Another event loop that must run on the main thread (a browser engine's).
// Installed in the main run loop, it dispatches its ready events at the
// start of every turn, and a loop with nothing to do waits in it instead of
// sleeping; post(), stop() and new timers wake it. So the events of either
// side wake the thread.
class RunLoopEventSource {
 public:
  virtual ~RunLoopEventSource();
  // Main thread; runs what is ready without waiting.
  virtual void dispatchReady() = 0;
  // Main thread; returns when its own events are ready, wake() was called,
  // or `seconds` of real time passed.
  virtual void wait(double seconds) = 0;
  // Any thread: ends a wait() under way, or the next one.
  virtual void wake() = 0;
  // Any thread: the run loop was asked to stop. A dispatchReady() under
  // way ends with the event it is dispatching: nothing more runs before
  // the stop.
  virtual void stopAsked() {}
};

// Installs the source in the main run loop (null removes it). It stays
// across RunLoop::reset(), like the thread it runs on.
void setMainRunLoopEventSource(std::shared_ptr<RunLoopEventSource> source);

}  // namespace pf
