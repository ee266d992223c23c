/*
 * Answers device questions by reading pf::Device afresh on each call and reshaping the result: a
 * version text becomes one comparable number, and the network interfaces yield a hardware or an
 * IPv4 address. Absent data comes back as nullopt, or as 0 for the version.
 */
#include "Classes/AppEgine/Core/Other/UIDeviceCustom.h"

#include <algorithm>
#include <string_view>

#include "platform/foundation/Device.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/foundation/Log.h"

namespace {

// The leading number of a version part, clamped so that an absurd part
// cannot wrap into a small version.
uint32_t versionPart(std::string_view part) {
  // The cap keeps the sum in systemVersionID within 32 bits (100000 x 10000 is 10^9), and the
  // lower bound keeps a negative value from becoming huge in the cast.
  return static_cast<uint32_t>(std::clamp<int64_t>(pf::leadingInteger(part), 0, 100000));
}

}  // namespace

uint32_t UIDeviceCustom::systemVersionID() {
  const std::string version = pf::Device::systemVersion();
  uint32_t parts[3] = {0, 0, 0};
  std::string_view rest = version;
  for (int i = 0; i < 3; ++i) {
    const size_t dot = rest.find('.');
    // Without a further dot, `dot` is npos and substr takes the whole remainder, so "7" gives the
    // parts {7, 0, 0} and 70000.
    parts[i] = versionPart(rest.substr(0, dot));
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
