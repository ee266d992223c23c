#include "platform/glib/GLibEventSource.h"

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace pf {

GLibWaitBound::GLibWaitBound(double seconds) {
  const double ms = std::clamp(seconds * 1000.0, 0.0, 3600.0 * 1000.0);
  source_ = g_timeout_source_new(static_cast<guint>(ms));
  g_source_set_callback(
      source_, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
  g_source_attach(source_, nullptr);
}

GLibWaitBound::~GLibWaitBound() {
  g_source_destroy(source_);
  g_source_unref(source_);
}

namespace {
int nestedWaits = 0;  // main thread only
// Set from any thread: a window's close is seen on a thread of its own.
std::atomic<bool> waitsCutShort{false};
// Held by a start of the engine's processes under way, and by the cut: the
// two never overlap. Recursive: a start may start more.
std::recursive_mutex& startGate() {
  static std::recursive_mutex gate;
  return gate;
}
}  // namespace

GLibNestedWait::GLibNestedWait() { ++nestedWaits; }
GLibNestedWait::~GLibNestedWait() { --nestedWaits; }
bool GLibNestedWait::underWay() { return nestedWaits > 0; }

void GLibNestedWait::setCutShort(bool cutShort) {
  std::lock_guard lock(startGate());
  waitsCutShort = cutShort;
}

bool GLibNestedWait::cutShort() { return waitsCutShort; }

bool GLibNestedWait::startUnlessCutShort(const std::function<void()>& start) {
  std::lock_guard lock(startGate());
  if (waitsCutShort) return false;
  start();
  return true;
}

void GLibEventSource::dispatchReady() {
  // Bounded, so a source that is always ready cannot starve the loop; and
  // over once a stop is asked for (by an event it dispatched, or from
  // another thread), so that nothing more runs before the stop.
  const uint64_t stops = stops_;
  for (int i = 0; i < 64 && stops_ == stops && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

void GLibEventSource::wait(double seconds) {
  if (seconds <= 0) return;
  GLibWaitBound bound(seconds);
  g_main_context_iteration(nullptr, TRUE);
}

void GLibEventSource::wake() { g_main_context_wakeup(nullptr); }

void GLibEventSource::stopAsked() { ++stops_; }

void installGLibEventSource() { setMainRunLoopEventSource(std::make_shared<GLibEventSource>()); }

}  // namespace pf
