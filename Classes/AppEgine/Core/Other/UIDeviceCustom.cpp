#include "Classes/AppEgine/Core/Other/UIDeviceCustom.h"

#include <string_view>

#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"

namespace {

// The leading digits of a version part; 0 when it does not begin with one.
// Clamped so that an absurd part cannot wrap into a small version.
uint32_t leadingNumber(std::string_view part) {
  uint32_t value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') break;
    value = value > 100000 ? value : value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value;
}

}  // namespace

uint32_t UIDeviceCustom::systemVersionID() {
  const std::string version = pf::Device::systemVersion();
  uint32_t parts[3] = {0, 0, 0};
  std::string_view rest = version;
  for (int i = 0; i < 3; ++i) {
    const size_t dot = rest.find('.');
    parts[i] = leadingNumber(rest.substr(0, dot));
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  return parts[0] * 10000 + parts[1] * 100 + parts[2];
}

std::optional<std::string> UIDeviceCustom::macAddress() {
  auto interface = pf::Device::interfaceNamed("en0");
  if (!interface || !interface->mac) return std::nullopt;
  const auto& m = *interface->mac;
  return pf::format("%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
}

std::optional<std::string> UIDeviceCustom::localIPAddress() {
  for (const auto& interface : pf::Device::interfaces()) {
    if (interface.loopback || interface.ipv4.empty()) continue;
    return interface.ipv4.front();
  }
  return std::nullopt;
}
