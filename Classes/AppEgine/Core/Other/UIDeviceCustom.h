#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Device facts beyond the platform's own (the device category Custom).
class UIDeviceCustom {
 public:
  // The system version "a.b.c" as a x 10000 + b x 100 + c: "7.1" gives
  // 70100, "6.1.3" 60103, "" 0. A part that does not begin with digits reads
  // 0; parts after the third are ignored.
  static uint32_t systemVersionID();
  // The link-level address of the primary interface "en0" as six upper-case
  // hexadecimal pairs joined by ":"; nothing when there is none.
  static std::optional<std::string> macAddress();
  // The first IPv4 address, in the system's interface order, of an interface
  // that is not a loopback; nothing when there is none.
  static std::optional<std::string> localIPAddress();
};
