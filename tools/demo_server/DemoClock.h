#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace demo {

// The time every demo module answers for, shared by all of them: the wall
// clock (the market stands on the device's trading day, as the
// application's own dates do), or a fixed instant that moves only when told
// (tests that assert exact replies pin one).
class DemoClock {
 public:
  // The instant tests pin: Monday 2026-03-16 14:05:00 China time, when both
  // sessions of a trading day have data.
  static constexpr const char* kDefaultTime = "2026-03-16 14:05:00";

  static std::shared_ptr<DemoClock> fixed(double unixSeconds);
  // `source` stands for the device's clock in tests (the system clock when
  // empty).
  static std::shared_ptr<DemoClock> wall(std::function<double()> source = {});

  // Seconds since 1970-01-01 00:00:00 UTC.
  double now() const;
  bool isWall() const { return wall_; }
  // Fixed clocks only; a wall clock ignores them.
  void set(double unixSeconds);
  void advance(double seconds);

  // "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS", read as China time.
  static std::optional<double> parseChinaTime(std::string_view text);

 private:
  DemoClock(bool wall, double start, std::function<double()> source = {})
      : wall_(wall), now_(start), source_(std::move(source)) {}
  bool wall_;
  std::atomic<double> now_;
  std::function<double()> source_;
};

}  // namespace demo
