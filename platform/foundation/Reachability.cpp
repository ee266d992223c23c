#include "platform/foundation/Reachability.h"

#include <mutex>

#include "platform/foundation/Device.h"

namespace pf {

namespace {
struct Override {
  std::mutex mutex;
  bool set = false;
  std::optional<uint32_t> flags;
  Reachability::CellularGeneration generation = Reachability::CellularGeneration::Unknown;
};
Override& state() {
  static Override o;
  return o;
}
}  // namespace

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(std::string hostName) {
  return std::make_shared<Reachability>(std::move(hostName));
}

std::optional<uint32_t> Reachability::flags() const {
  {
    std::lock_guard lock(state().mutex);
    if (state().set) return state().flags;
  }
  for (const auto& itf : Device::interfaces()) {
    if (!itf.loopback && itf.up && !itf.ipv4.empty()) return kReachable | kIsDirect;
  }
  return 0u;
}

void Reachability::setFlags(std::optional<uint32_t> flags) {
  std::lock_guard lock(state().mutex);
  state().set = true;
  state().flags = flags;
}

Reachability::CellularGeneration Reachability::cellularGeneration() {
  std::lock_guard lock(state().mutex);
  return state().generation;
}

void Reachability::setCellularGeneration(CellularGeneration generation) {
  std::lock_guard lock(state().mutex);
  state().generation = generation;
}

void Reachability::reset() {
  std::lock_guard lock(state().mutex);
  state().set = false;
  state().flags.reset();
  state().generation = CellularGeneration::Unknown;
}

}  // namespace pf
