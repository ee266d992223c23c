/*
 * Answers from one process-wide override when it is set, and from the device's interface list
 * otherwise. The override is shared, so what a setter stores holds for all objects, whatever their
 * host name. The cellular generation has no source but the override.
 */
#include "platform/foundation/Reachability.h"

#include <mutex>

#include "platform/foundation/Device.h"

namespace pf {

namespace {
struct Override {
  std::mutex mutex;
  // Kept apart from flags because an empty flags is itself an answer: after
  // setFlags(std::nullopt), flags() returns nothing, while set == false sends it on to the
  // interfaces.
  bool set = false;
  std::optional<uint32_t> flags;
  Reachability::CellularGeneration generation = Reachability::CellularGeneration::Unknown;
};
Override& reachabilityOverride() {
  static Override o;
  return o;
}
}  // namespace

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(std::string hostName) {
  return std::make_shared<Reachability>(std::move(hostName));
}

std::optional<uint32_t> Reachability::flags() const {
  {
    // The lock covers only the override and is released before the interfaces are listed.
    std::lock_guard lock(reachabilityOverride().mutex);
    if (reachabilityOverride().set) return reachabilityOverride().flags;
  }
  for (const auto& itf : Device::interfaces()) {
    if (!itf.loopback && itf.up && !itf.ipv4.empty()) return kReachable | kIsDirect;
  }
  return 0u;
}

void Reachability::setFlags(std::optional<uint32_t> flags) {
  std::lock_guard lock(reachabilityOverride().mutex);
  reachabilityOverride().set = true;
  reachabilityOverride().flags = flags;
}

Reachability::CellularGeneration Reachability::cellularGeneration() {
  std::lock_guard lock(reachabilityOverride().mutex);
  return reachabilityOverride().generation;
}

void Reachability::setCellularGeneration(CellularGeneration generation) {
  std::lock_guard lock(reachabilityOverride().mutex);
  reachabilityOverride().generation = generation;
}

void Reachability::reset() {
  std::lock_guard lock(reachabilityOverride().mutex);
  reachabilityOverride().set = false;
  reachabilityOverride().flags.reset();
  reachabilityOverride().generation = CellularGeneration::Unknown;
}

}  // namespace pf
