#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pf {

class ImageView;
class VideoCaptureDevice;

// The name of the notification that carries the kit's events. It is posted
// on the main run loop; its user information is one event (see
// VideoCallKit::event), which AnyChatPlatform::OnRecvAnyChatNotify turns
// into delegate calls.
inline constexpr const char* kAnyChatNotify = "ANYCHATNOTIFY";

// What receives the local camera once SetVideoPos(-1, ...) names it.
class LocalVideoTarget {
 public:
  virtual ~LocalVideoTarget() = default;
  virtual void OnLocalVideoInit(const std::shared_ptr<VideoCaptureDevice>& capture) = 0;
  virtual void OnLocalVideoRelease(const std::shared_ptr<VideoCaptureDevice>& capture) = 0;
};

// The video-call kit: join a room on a kit server, publish and receive
// audio and video, send bytes and text to a user, list the room's users and
// the cameras. A seam: the application talks to it through AnyChatPlatform,
// and any kit offering these operations can take the place of ours
// (setFactory). No operation answers at once beyond its plain return
// value; progress comes as events on the main run loop. Main thread only.
class VideoCallKit {
 public:
  virtual ~VideoCallKit() = default;

  virtual void initSDK(int32_t flags) = 0;
  virtual void connect(const std::string& address, int32_t port) = 0;
  virtual void login(const std::string& user, const std::string& password) = 0;
  virtual void enterRoomEx(const std::string& room, const std::string& password) = 0;
  // The other users in the room, in the order they came.
  virtual std::vector<int32_t> getOnlineUser() const = 0;
  virtual std::string getUserName(int32_t userId) const = 0;
  virtual std::vector<std::string> enumVideoCapture() const = 0;
  virtual void selectVideoCapture(const std::string& name) = 0;
  virtual void setSDKOptionInt(int32_t option, int32_t value) = 0;
  // -1 names the local user.
  virtual void userSpeakControl(int32_t userId, bool on) = 0;
  virtual void userCameraControl(int32_t userId, bool on) = 0;
  virtual void setLocalVideoTarget(std::weak_ptr<LocalVideoTarget> target) = 0;
  virtual void setRemoteVideoTarget(int32_t userId, std::weak_ptr<ImageView> target) = 0;
  virtual void transBuffer(int32_t userId, const std::string& bytes) = 0;
  virtual void sendTextMessage(int32_t userId, bool secret, const std::string& text) = 0;
  virtual void leaveRoom(int32_t roomId) = 0;
  virtual void logout() = 0;
  // After this, no event of the kit reaches anyone.
  virtual void release() = 0;

  // A serial number that tells this kit's events from another's.
  virtual uint64_t serial() const = 0;

  // A new kit: ours (RoomVideoCallKit) unless a factory was set.
  static std::shared_ptr<VideoCallKit> make();
  using Factory = std::function<std::shared_ptr<VideoCallKit>()>;
  // An empty factory restores ours.
  static void setFactory(Factory factory);

  // Builds an event: {"kit": serial, "type": type, ...fields}.
  static nlohmann::json event(uint64_t serial, const std::string& type,
                              nlohmann::json fields = nlohmann::json::object());
};

}  // namespace pf
