/*
 * Picks one identifier text for the device: the vendor identifier, or a formatted interface
 * address that is stored once read, so that later calls skip the interface lookup.
 */
#include "web/DeviceHardwareID.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/foundation/Log.h"
#include "store/StorageUtil.h"

namespace DeviceHardwareID {

std::optional<std::string> current() {
  if (pf::leadingDouble(pf::Device::systemVersion()) >= 7.0) return pf::Device::vendorIdentifier();
  nlohmann::json cached = StorageUtil::getItemByKey(kCacheKey);
  // An empty or non-string item counts as no cache, and the address is read again.
  if (cached.is_string() && !cached.get_ref<const std::string&>().empty()) return cached.get<std::string>();
  auto en0 = pf::Device::interfaceNamed("en0");
  if (!en0) {
    pf::log("Error: if_nametoindex error/n");
    return std::nullopt;
  }
  if (!en0->mac) {
    pf::log("Error: sysctl, take 2");
    return std::nullopt;
  }
  const auto& m = *en0->mac;
  std::string address = pf::format("%02X-%02X-%02X-%02X-%02X-%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
  // Reached only after a successful read, so a failure is not cached and the next call tries
  // again.
  StorageUtil::setItemWithKey(kCacheKey, address);
  return address;
}

}  // namespace DeviceHardwareID
