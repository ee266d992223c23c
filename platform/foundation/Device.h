#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the application may ask about the device it runs on. The values the
// phone platform fixed (system version, screen) are settings with the
// phone's defaults; the network interfaces are the host's.
namespace pf::Device {

// The system version text; "7.0" unless set.
std::string systemVersion();
void setSystemVersion(std::string_view version);

// The device model name; the host's system and machine ("Linux x86_64")
// unless set.
std::string model();
void setModel(std::string_view model);

struct ScreenSize {
  double width = 320;  // points
  double height = 480;
  bool operator==(const ScreenSize&) const = default;
};
// The main screen's size in points (320 x 480 unless set) and its scale
// (pixels per point, 2 unless set).
ScreenSize screenSize();
double screenScale();
void setScreen(ScreenSize size, double scale);

// The kind of device the interface is laid out for: 0 phone (unless set),
// 1 tablet.
int interfaceIdiom();
void setInterfaceIdiom(int idiom);

// The identifier the system gives this application's maker on this device:
// an upper-case UUID text, made once per home folder and kept in it.
std::string vendorIdentifier();

struct NetworkInterface {
  std::string name;
  bool loopback = false;
  bool up = false;
  std::optional<std::array<uint8_t, 6>> mac;  // link-level address, when it has one
  std::vector<std::string> ipv4;              // dotted-decimal addresses, in the system's order
};

// The host's interfaces in the system's order (getifaddrs). Empty when the
// list cannot be read.
std::vector<NetworkInterface> interfaces();

// The interface of that name. The phone's primary interface "en0" does not
// exist on Linux: unless an interface is really called "en0", it stands for
// the first non-loopback interface that is up and has an IPv4 address, else
// the first non-loopback interface that is up and has a link-level address,
// else the first non-loopback interface with a link-level address.
std::optional<NetworkInterface> interfaceNamed(std::string_view name);

// Tests replace the host's interface list; an empty function restores it.
void setInterfaceSource(std::function<std::vector<NetworkInterface>()> source);

// Restores every setting and the interface source to their defaults.
void reset();

}  // namespace pf::Device
