/*
 * Holds the process-wide, replaceable factory that decides which kit is built, and stamps events
 * with their kit's serial and type.
 */
#include "platform/videocall/VideoCallKit.h"

#include <mutex>

#include "platform/videocall/RoomVideoCallKit.h"

namespace pf {
namespace {

std::mutex factoryMutex;
VideoCallKit::Factory& factory() {
  static VideoCallKit::Factory f;
  return f;
}

}  // namespace

std::shared_ptr<VideoCallKit> VideoCallKit::make() {
  // Copied under the lock but called after it is released, so a factory may itself call setFactory
  // without deadlocking.
  Factory f;
  {
    std::lock_guard lock(factoryMutex);
    f = factory();
  }
  if (f) return f();
  return std::make_shared<RoomVideoCallKit>();
}

void VideoCallKit::setFactory(Factory f) {
  std::lock_guard lock(factoryMutex);
  factory() = std::move(f);
}

nlohmann::json VideoCallKit::event(uint64_t serial, const std::string& type, nlohmann::json fields) {
  if (!fields.is_object()) fields = nlohmann::json::object();
  // Set last, so these two replace any same-named keys the caller passed.
  fields["kit"] = serial;
  fields["type"] = type;
  return fields;
}

}  // namespace pf
