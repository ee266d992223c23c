#pragma once

#include <atomic>
#include <cstdint>

#include "platform/foundation/RunLoop.h"

// The trade side's settings: a time-out (180 at first), a run-loop timer
// the owner may keep here (none at first) and one process-wide flag that
// says whether screen touches are being watched (false at start).
class TradeConfig {
 public:
  int32_t timeOut() const { return timeOut_; }
  void setTimeOut(int32_t timeOut) { timeOut_ = timeOut; }
  const pf::TimerRef& timer() const { return timer_; }
  void setTimer(pf::TimerRef timer) { timer_ = std::move(timer); }

  static bool getIsGetScreenTouch() { return screenTouch().load(); }
  static void setIsGetScreenTouch(bool value) { screenTouch().store(value); }

 private:
  static std::atomic<bool>& screenTouch() {
    static std::atomic<bool> flag{false};
    return flag;
  }

  int32_t timeOut_ = 180;
  pf::TimerRef timer_;
};
