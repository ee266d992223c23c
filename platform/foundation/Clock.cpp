/*
 * Reads the system's clocks as seconds in a double, and lets the free functions ask whichever
 * clock the main run loop holds. Installing a manual clock there therefore changes the time for
 * all callers of those functions.
 */
#include "platform/foundation/Clock.h"

#include <time.h>

#include <chrono>

#include "platform/foundation/RunLoop.h"

namespace pf {

double SystemClock::now() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::uptime() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SystemClock::boottime() const {
  timespec t{};
  clock_gettime(CLOCK_BOOTTIME, &t);
  // The nanoseconds become the fraction: 5 s and 250000000 ns read as 5.25.
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

ManualClock::ManualClock(double start) : uptime_(start) {}

void ManualClock::suspend(double seconds) {
  // uptime_ stays as it is: from a fresh clock at 100, suspend(50) leaves uptime() at 100 while
  // now() and boottime() read 150.
  asleep_.store(asleep_.load() + seconds);
  deviceOffset_.store(deviceOffset_.load() + seconds);
}

void ManualClock::advance(double seconds) { RunLoop::main().advanceManualClock(*this, uptime() + seconds); }

double now() { return RunLoop::main().clock().now(); }

double uptime() { return RunLoop::main().clock().uptime(); }

double boottime() { return RunLoop::main().clock().boottime(); }

std::shared_ptr<ManualClock> installManualClock(double start) {
  auto clock = std::make_shared<ManualClock>(start);
  RunLoop::main().setClock(clock);
  return clock;
}

}  // namespace pf
