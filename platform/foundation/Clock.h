#pragma once

#include <atomic>
#include <memory>

namespace pf {

// The source of time for the whole process, with three readings. now() is
// the device's clock: dates, times shown, stamps and calendar rules read
// it, and its owner may set it back or forward at any moment. uptime()
// only moves forward with time itself, and stands while the machine
// sleeps: timers, delayed performs, animations and gestures measure their
// intervals on it, so a clock set back does not stop them and one set
// forward does not fire them early. boottime() never steps either, but
// counts the time asleep too: the age of what the world changes meanwhile
// (a cached reply's freshness) counts on it, so a reply kept over a night
// asleep is stale in the morning. Tests replace it with a ManualClock and
// step through time without sleeping.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1970-01-01 00:00:00 UTC, as the device's clock says.
  virtual double now() const = 0;
  // Seconds from an arbitrary origin, never stepping back.
  virtual double uptime() const = 0;
  // Seconds from an arbitrary origin, never stepping back, counting the
  // time the machine spends asleep.
  virtual double boottime() const = 0;
  // True when time only moves by advance(); the run loop then never waits
  // in real time for a timer.
  virtual bool isManual() const { return false; }
};

class SystemClock final : public Clock {
 public:
  double now() const override;
  double uptime() const override;
  double boottime() const override;
};

// Time that moves only when a test says so. The readings start at `start`
// and move together as time passes; setDeviceTime() moves the device's
// clock alone, as a person or the network does when it corrects it, and
// suspend() lets the machine sleep. advance() fires the main run loop's
// due timers in fire-date order, each at its own instant.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double start);
  double now() const override { return uptime_.load() + deviceOffset_.load(); }
  double uptime() const override { return uptime_.load(); }
  double boottime() const override { return uptime_.load() + asleep_.load(); }
  bool isManual() const override { return true; }
  // Time passes (or, in a test, goes back) until the device's clock reads
  // `t`: every reading moves by the same amount, and no timer fires.
  void set(double t) { uptime_.store(uptime_.load() + (t - now())); }
  // The device's clock is set to `t`; time itself does not move.
  void setDeviceTime(double t) { deviceOffset_.store(t - uptime_.load()); }
  // The machine sleeps for `seconds`: the device's clock and boottime()
  // move on, uptime() stands, and no timer fires (timers count time awake).
  void suspend(double seconds);
  // Moves time forward by `seconds`, running posted tasks and every timer
  // that falls due on the way. The clock must be installed in the main loop.
  void advance(double seconds);

 private:
  friend class RunLoop;
  void setUptime(double t) { uptime_.store(t); }

  std::atomic<double> uptime_;
  std::atomic<double> deviceOffset_{0};
  std::atomic<double> asleep_{0};
};

// The main run loop's clock: the device's time (dates and stamps).
double now();
// The main run loop's clock: the time intervals are measured on.
double uptime();
// The main run loop's clock: the time ages in the world are measured on,
// the machine's sleep included.
double boottime();

// Installs a manual clock on the main run loop and returns it.
std::shared_ptr<ManualClock> installManualClock(double start);

}  // namespace pf
