#pragma once

#include <atomic>
#include <memory>

namespace pf {

// The source of "now" for the whole process: timers, delayed performs,
// cache expiry and calendar logic all read it, so tests can replace it with
// a ManualClock and step through time without sleeping.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1970-01-01 00:00:00 UTC.
  virtual double now() const = 0;
  // True when time only moves by advance(); the run loop then never waits
  // in real time for a timer.
  virtual bool isManual() const { return false; }
};

class SystemClock final : public Clock {
 public:
  double now() const override;
};

// Time that moves only when a test says so. advance() fires the main run
// loop's due timers in fire-date order, each at its own instant.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double start);
  double now() const override { return now_.load(); }
  bool isManual() const override { return true; }
  void set(double t) { now_.store(t); }
  // Moves time forward by `seconds`, running posted tasks and every timer
  // that falls due on the way. The clock must be installed in the main loop.
  void advance(double seconds);

 private:
  std::atomic<double> now_;
};

// The main run loop's clock.
double now();

// Installs a manual clock on the main run loop and returns it.
std::shared_ptr<ManualClock> installManualClock(double start);

}  // namespace pf
