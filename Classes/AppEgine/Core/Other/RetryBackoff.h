#pragma once

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/foundation/RunLoop.h"

// Asks again after a failure, on the main run loop, waiting longer after
// each failure in a row: `first` seconds, then twice as long each time up
// to `longest`; a success starts over. The retry waits in a one-shot timer
// that holds its target weakly, so a screen that is gone is neither kept
// nor called. Main thread only.
class RetryBackoff {
 public:
  RetryBackoff(double first, double longest) : first_(first), longest_(std::max(first, longest)), next_(first) {}
  ~RetryBackoff() { cancel(); }
  RetryBackoff(const RetryBackoff&) = delete;
  RetryBackoff& operator=(const RetryBackoff&) = delete;

  // After a failure: `retry` runs on `target` after the next delay, in
  // place of a retry still waiting. Returns that delay.
  template <class T>
  double schedule(const std::shared_ptr<T>& target, std::function<void(T&)> retry) {
    cancel();
    const double delay = next_;
    next_ = std::min(next_ * 2, longest_);
    timer_ = pf::RunLoop::main().scheduleTimer<T>(delay, false, target, std::move(retry));
    return delay;
  }
  // Drops a waiting retry; the next delay stays as it is.
  void cancel() {
    if (timer_) timer_->invalidate();
    timer_.reset();
  }
  // After a success: drops a waiting retry and starts the delays over.
  void reset() {
    cancel();
    next_ = first_;
  }
  bool isScheduled() const { return timer_ && timer_->isValid(); }
  double nextDelay() const { return next_; }

 private:
  double first_;
  double longest_;
  double next_;
  pf::TimerRef timer_;
};
