#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pf {

// Whether a host can be reached and how, as the phone platform's flags.
// The host name is not resolved: without flags set by a test the answer
// comes from the device's interfaces (reachable, directly, when an
// interface other than the loopback is up with an IPv4 address; no flags
// otherwise). Thread-safe.
class Reachability {
 public:
  enum Flag : uint32_t {
    kTransientConnection = 1u << 0,
    kReachable = 1u << 1,
    kConnectionRequired = 1u << 2,
    kConnectionOnTraffic = 1u << 3,
    kInterventionRequired = 1u << 4,
    kConnectionOnDemand = 1u << 5,
    kIsLocalAddress = 1u << 16,
    kIsDirect = 1u << 17,
    kIsWWAN = 1u << 18,  // over the cellular interface
  };

  // The generation of the cellular network the device is on, as the
  // phone's telephony names it. The stand-in has no modem: Unknown unless
  // a test or a demo sets one.
  enum class CellularGeneration { Unknown, G2, G3, G4 };

  static std::shared_ptr<Reachability> reachabilityWithHostName(std::string hostName);
  explicit Reachability(std::string hostName) : hostName_(std::move(hostName)) {}

  const std::string& hostName() const { return hostName_; }
  // The current flags; nothing when they cannot be read.
  std::optional<uint32_t> flags() const;

  static CellularGeneration cellularGeneration();

  // Tests: the flags every host answers (nothing: unreadable), until
  // reset() returns to the interfaces; the cellular generation (reset()
  // makes it Unknown again).
  static void setFlags(std::optional<uint32_t> flags);
  static void setCellularGeneration(CellularGeneration generation);
  static void reset();

 private:
  std::string hostName_;
};

}  // namespace pf
