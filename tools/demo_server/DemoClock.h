#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

// The time every demo module answers for, shared by all of them: a fixed
// instant that moves only when told (tests assert exact replies, the demo
// shows the same market every run), or the wall clock.
class DemoClock {
 public:
  // Monday 2026-03-16 14:05:00 China time: both sessions of a trading day
  // have data.
  static constexpr const char* kDefaultTime = "2026-03-16 14:05:00";

  static std::shared_ptr<DemoClock> fixed(double unixSeconds);
  static std::shared_ptr<DemoClock> wall();

  // Seconds since 1970-01-01 00:00:00 UTC.
  double now() const;
  bool isWall() const { return wall_; }
  // Fixed clocks only; a wall clock ignores them.
  void set(double unixSeconds);
  void advance(double seconds);

  // "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS", read as China time.
  static std::optional<double> parseChinaTime(std::string_view text);

 private:
  DemoClock(bool wall, double start) : wall_(wall), now_(start) {}
  bool wall_;
  std::atomic<double> now_;
};

}  // namespace demo
