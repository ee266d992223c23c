#include "platform/foundation/Clock.h"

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

ManualClock::ManualClock(double start) : uptime_(start) {}

void ManualClock::advance(double seconds) { RunLoop::main().advanceManualClock(*this, uptime() + seconds); }

double now() { return RunLoop::main().clock().now(); }

double uptime() { return RunLoop::main().clock().uptime(); }

std::shared_ptr<ManualClock> installManualClock(double start) {
  auto clock = std::make_shared<ManualClock>(start);
  RunLoop::main().setClock(clock);
  return clock;
}

}  // namespace pf
