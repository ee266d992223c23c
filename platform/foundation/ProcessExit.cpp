/*
 * Ends the process in a fixed order: background queues, then registered steps, then std::exit. One
 * mutex guards the handler and the step list, and each is copied or swapped out under it and
 * called only after it is released, so a handler or step may call back into these functions
 * without deadlock.
 */
#include "platform/foundation/ProcessExit.h"

#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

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
// Never destroyed: finish() may run while statics go.
std::vector<std::pair<std::string, std::function<void()>>>& steps() {
  static auto* s = new std::vector<std::pair<std::string, std::function<void()>>>;
  return *s;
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
  finish();
  std::exit(status);
}

std::function<void(int)> setHandler(std::function<void(int)> next) {
  std::lock_guard lock(mutex());
  auto previous = std::move(handler());
  handler() = std::move(next);
  return previous;
}

void finish() {
  DispatchQueue::finishAll();
  std::vector<std::pair<std::string, std::function<void()>>> now;
  {
    std::lock_guard lock(mutex());
    // Leaves the shared list empty, so a second finish() finds no step to repeat.
    now.swap(steps());
  }
  for (auto& [name, step] : now) step();
}

void atEnd(const std::string& name, std::function<void()> step) {
  std::lock_guard lock(mutex());
  for (auto& [known, registered] : steps()) {
    if (known == name) {
      registered = std::move(step);
      return;
    }
  }
  steps().emplace_back(name, std::move(step));
}

}  // namespace pf::ProcessExit
