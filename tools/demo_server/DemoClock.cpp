/*
 * Gives the demo its time from a stored instant that can be moved, or from a wall clock read anew
 * on each call; which of the two is settled at creation. Text times become the same Unix seconds
 * through the calendar's conversions.
 */
#include "tools/demo_server/DemoClock.h"

#include <chrono>
#include <cstdio>

#include "tools/demo_server/DemoCalendar.h"

namespace demo {

std::shared_ptr<DemoClock> DemoClock::fixed(double unixSeconds) {
  return std::shared_ptr<DemoClock>(new DemoClock(false, unixSeconds));
}

std::shared_ptr<DemoClock> DemoClock::wall(std::function<double()> source) {
  return std::shared_ptr<DemoClock>(new DemoClock(true, 0, std::move(source)));
}

double DemoClock::now() const {
  if (!wall_) return now_.load();
  if (source_) return source_();
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void DemoClock::set(double unixSeconds) { now_.store(unixSeconds); }

void DemoClock::advance(double seconds) { now_.store(now_.load() + seconds); }

std::optional<double> DemoClock::parseChinaTime(std::string_view text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  std::string owned(text);
  // Six values are a full time and five one without seconds; a seventh means that text follows the
  // seconds, and the whole is refused.
  int n = std::sscanf(owned.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
  if (n == 5) {
    s = 0;
    // "HH:MM" must end there.
    if (std::sscanf(owned.c_str(), "%*4d-%*2d-%*2d %*2d:%*2d%c", &tail) == 1) return std::nullopt;
  } else if (n != 6) {
    return std::nullopt;
  }
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0) {
    return std::nullopt;
  }
  int date = y * 10000 + mo * 100 + d;
  // The conversion rolls an impossible day over, here to 20260302, so the date does not come back
  // as it went in.
  if (dateOfEpochDay(epochDayOfDate(date)) != date) return std::nullopt;  // 2026-02-30
  return unixSecondsOf(date, h * 60 + mi) + s;
}

}  // namespace demo
