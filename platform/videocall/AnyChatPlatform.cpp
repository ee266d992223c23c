#include "platform/videocall/AnyChatPlatform.h"

#include <map>

namespace pf {
namespace {

struct Options {
  std::mutex mutex;
  std::map<int32_t, int32_t> values;
  std::vector<std::pair<int32_t, int32_t>> record;
};

Options& options() {
  static Options o;
  return o;
}

}  // namespace

void AnyChatPlatform::SetSDKOptionInt(int32_t option, int32_t value) {
  auto& o = options();
  std::lock_guard lock(o.mutex);
  o.values[option] = value;
  o.record.emplace_back(option, value);
}

std::optional<int32_t> AnyChatPlatform::sdkOptionInt(int32_t option) {
  auto& o = options();
  std::lock_guard lock(o.mutex);
  auto it = o.values.find(option);
  if (it == o.values.end()) return std::nullopt;
  return it->second;
}

std::vector<std::pair<int32_t, int32_t>> AnyChatPlatform::recordedOptions() {
  auto& o = options();
  std::lock_guard lock(o.mutex);
  return o.record;
}

void AnyChatPlatform::resetForTests() {
  auto& o = options();
  std::lock_guard lock(o.mutex);
  o.values.clear();
  o.record.clear();
}

}  // namespace pf
