#pragma once

#include <memory>
#include <vector>

namespace pf {

class View;

// Runs the pending layout and draw passes now (what the end of every
// run-loop turn does).
void runViewUpdates();

// Whether a view animation of `root` or a view under it is under way: what
// is shown then changes from moment to moment on the run loop's clock,
// without a turn of its own, so whoever shows it must keep looking.
bool animationsPlaying(const View& root);

namespace detail {

// Internal: the views waiting for the layout and draw passes, run from a
// turn observer of the main run loop.
class DisplayCycle {
 public:
  static DisplayCycle& instance();
  void scheduleLayout(const std::shared_ptr<View>& view);
  void scheduleDisplay(const std::shared_ptr<View>& view);
  void flush();

 private:
  void ensureObserver();
  std::weak_ptr<int> observerToken_;  // expires when the run loop drops the observer (reset)
  std::vector<std::weak_ptr<View>> layout_;
  std::vector<std::weak_ptr<View>> display_;
  bool flushing_ = false;
};

}  // namespace detail
}  // namespace pf
