/*
 * Keeps the device facts the application asks for in one process-wide settings object behind one
 * mutex, and reads the network interfaces from the host. Simple getters and setters lock, copy and
 * leave. vendorIdentifier() adds a file in the library folder and caches its text with the home it
 * belongs to. interfaceNamed() works on the list from interfaces(), which comes from a replaceable
 * source or else from getifaddrs(). The mutex is not recursive, so code that runs under it must
 * not call back into these functions.
 */
#include "platform/foundation/Device.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <random>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"

namespace pf::Device {
namespace {

std::string hostModel() {
  struct utsname u;
  if (::uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.machine;
}

struct DeviceSettings {
  std::string systemVersion = "7.0";
  std::string model = hostModel();
  ScreenSize screen;
  double scale = 2;
  std::function<std::vector<NetworkInterface>()> interfaceSource;
  std::string vendorHome;
  std::string vendorId;
  int idiom = 0;
};

std::mutex& deviceMutex() {
  static std::mutex m;
  return m;
}

// Built at the first call. It is handed out by reference, so callers must hold deviceMutex() for
// as long as they use it.
DeviceSettings& deviceSettings() {
  static DeviceSettings s;
  return s;
}

struct IfAddrsDeleter {
  void operator()(ifaddrs* p) const { ::freeifaddrs(p); }
};

std::vector<NetworkInterface> hostInterfaces() {
  ifaddrs* raw = nullptr;
  if (::getifaddrs(&raw) != 0) return {};
  std::unique_ptr<ifaddrs, IfAddrsDeleter> list(raw);
  std::vector<NetworkInterface> result;
  // getifaddrs() gives one entry per address, so a name can come up several times; entries are
  // merged by name, in order of first appearance. The reference lasts only until the next
  // push_back(), which is why each pass fetches it anew.
  auto entry = [&](const char* name) -> NetworkInterface& {
    auto it = std::find_if(result.begin(), result.end(), [&](const NetworkInterface& i) { return i.name == name; });
    if (it != result.end()) return *it;
    NetworkInterface added;
    added.name = name;
    result.push_back(std::move(added));
    return result.back();
  };
  for (ifaddrs* a = list.get(); a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    NetworkInterface& i = entry(a->ifa_name);
    i.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
    i.up = (a->ifa_flags & IFF_UP) != 0;
    if (!a->ifa_addr) continue;
    if (a->ifa_addr->sa_family == AF_PACKET) {
      const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
      if (ll->sll_halen == 6) {
        std::array<uint8_t, 6> mac;
        std::copy(ll->sll_addr, ll->sll_addr + 6, mac.begin());
        i.mac = mac;
      }
    } else if (a->ifa_addr->sa_family == AF_INET) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
      char text[INET_ADDRSTRLEN] = {};
      if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) i.ipv4.emplace_back(text);
    }
  }
  return result;
}

std::string newUuid() {
  std::random_device rd;
  std::array<uint8_t, 16> b;
  for (auto& x : b) x = static_cast<uint8_t>(rd());
  // Only the top bits change: 0xAB becomes 0x4B here, and 0xFF becomes 0xBF in the next line, so
  // the fourth group starts with 8, 9, A or B.
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return pf::format("%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2], b[3],
                    b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

bool looksLikeUuid(const std::string& s) {
  // 32 hex digits and 4 dashes. The length is exact, so a text with a trailing newline is refused;
  // lower-case digits pass.
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

}  // namespace

std::string systemVersion() {
  std::lock_guard lock(deviceMutex());
  return deviceSettings().systemVersion;
}

void setSystemVersion(std::string_view version) {
  std::lock_guard lock(deviceMutex());
  deviceSettings().systemVersion = version;
}

std::string model() {
  std::lock_guard lock(deviceMutex());
  return deviceSettings().model;
}

void setModel(std::string_view model) {
  std::lock_guard lock(deviceMutex());
  deviceSettings().model = model;
}

ScreenSize screenSize() {
  std::lock_guard lock(deviceMutex());
  return deviceSettings().screen;
}

double screenScale() {
  std::lock_guard lock(deviceMutex());
  return deviceSettings().scale;
}

void setScreen(ScreenSize size, double scale) {
  std::lock_guard lock(deviceMutex());
  deviceSettings().screen = size;
  deviceSettings().scale = scale;
}

int interfaceIdiom() {
  std::lock_guard lock(deviceMutex());
  return deviceSettings().idiom;
}

void setInterfaceIdiom(int idiom) {
  std::lock_guard lock(deviceMutex());
  deviceSettings().idiom = idiom;
}

std::string vendorIdentifier() {
  std::string home = Folders::home();
  std::lock_guard lock(deviceMutex());
  DeviceSettings& s = deviceSettings();
  // The cached text counts only for the home it was stored with; after a change of home the file
  // there decides.
  if (s.vendorHome == home && !s.vendorId.empty()) return s.vendorId;
  std::string path = files::join(Folders::library(), "vendor-identifier");
  std::string id;
  if (auto stored = files::read(path); stored && looksLikeUuid(*stored)) {
    id = *stored;
  } else {
    if (stored) pf::log(pf::format("%s does not hold an identifier; making a new one", path.c_str()));
    id = newUuid();
    // After a failed write the identifier is still returned and cached, but it lasts only as long
    // as the cache.
    if (!files::atomicWrite(path, id)) pf::log(pf::format("%s could not be written", path.c_str()));
  }
  s.vendorHome = home;
  s.vendorId = id;
  return id;
}

std::vector<NetworkInterface> interfaces() {
  std::function<std::vector<NetworkInterface>()> source;
  {
    // Copied under the lock and called outside it, so a source may itself use the functions of
    // this namespace without deadlock.
    std::lock_guard lock(deviceMutex());
    source = deviceSettings().interfaceSource;
  }
  return source ? source() : hostInterfaces();
}

std::optional<NetworkInterface> interfaceNamed(std::string_view name) {
  std::vector<NetworkInterface> all = interfaces();
  for (const auto& i : all) {
    if (i.name == name) return i;
  }
  if (name != "en0") return std::nullopt;
  const std::function<bool(const NetworkInterface&)> choices[] = {
      [](const NetworkInterface& i) { return i.up && !i.ipv4.empty(); },
      [](const NetworkInterface& i) { return i.up && i.mac.has_value(); },
      [](const NetworkInterface& i) { return i.mac.has_value(); },
  };
  // The rule is the outer loop, so list order only decides within a rule: docker0, up with just a
  // link-level address, loses to an eth0 that is up with an IPv4 address, even when docker0 is
  // listed first.
  for (const auto& choose : choices) {
    for (const auto& i : all) {
      if (!i.loopback && choose(i)) return i;
    }
  }
  return std::nullopt;
}

void setInterfaceSource(std::function<std::vector<NetworkInterface>()> source) {
  std::lock_guard lock(deviceMutex());
  deviceSettings().interfaceSource = std::move(source);
}

void reset() {
  std::lock_guard lock(deviceMutex());
  // Also forgets the cached vendor identifier, so the next request reads its file again, and asks
  // the host for its model anew.
  deviceSettings() = DeviceSettings{};
}

}  // namespace pf::Device
