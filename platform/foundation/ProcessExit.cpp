#include "platform/foundation/ProcessExit.h"

#include <cstdlib>
#include <mutex>

#include "platform/foundation/Dispatch.h"

namespace pf::ProcessExit {

namespace {
std::mutex& mutex() {
  static std::mutex m;
  return m;
}
std::function<void(int)>& handler() {
  static std::function<void(int)> h;
  return h;
}
}  // namespace

void exit(int status) {
  std::function<void(int)> h;
  {
    std::lock_guard lock(mutex());
    h = handler();
  }
  if (h) {
    h(status);
    return;
  }
  // No background task may run on while the statics are destroyed.
  DispatchQueue::finishAll();
  std::exit(status);
}

std::function<void(int)> setHandler(std::function<void(int)> next) {
  std::lock_guard lock(mutex());
  auto previous = std::move(handler());
  handler() = std::move(next);
  return previous;
}

}  // namespace pf::ProcessExit
