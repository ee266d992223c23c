#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace pf {

// The video-call kit's process-wide entry. Its numbered options tune the
// kit (option 25, for one, says whether the application is in the
// foreground); every setting is kept and recorded in order, so callers
// can be checked. Thread-safe.
class AnyChatPlatform {
 public:
  static void SetSDKOptionInt(int32_t option, int32_t value);
  // The value last set for the option; nothing when it was never set.
  static std::optional<int32_t> sdkOptionInt(int32_t option);
  // Every (option, value) set so far, oldest first.
  static std::vector<std::pair<int32_t, int32_t>> recordedOptions();
  // Tests start from a kit with nothing set.
  static void resetForTests();
};

}  // namespace pf
