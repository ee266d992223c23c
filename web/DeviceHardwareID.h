#pragma once

#include <optional>
#include <string>

// The device's hardware id as the firm's servers know it: from system
// version 7.0 on the vendor identifier; before it the link-level address of
// "en0" ("%02x-..." in upper case), cached in the user defaults under
// "DEVICE_MAC_ADDR". Nothing when no address can be read (logged).
namespace DeviceHardwareID {

inline constexpr const char* kCacheKey = "DEVICE_MAC_ADDR";

std::optional<std::string> current();

}  // namespace DeviceHardwareID
