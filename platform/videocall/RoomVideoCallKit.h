#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/videocall/RoomProtocol.h"
#include "platform/videocall/VideoCallKit.h"

namespace pf {

class Image;

// Our video-call kit: the room protocol (RoomProtocol.h) over one TCP
// connection to a kit server. A thread of the kit connects and reads; what
// it hears becomes events posted to the main run loop as the notification
// "ANYCHATNOTIFY" (sender: this kit). The room's user list and the
// agent's video follow the events on the main thread, so what
// getOnlineUser says always matches the events delivered so far.
//
// Operations sent before the connection is up wait for it; those sent with
// no connection asked for, or after it closed, are dropped, as a kit does
// that is not connected. Cameras are generated (VideoCaptureDevice).
//
// When the application terminates, a kit that has connected releases
// itself: its link closes and its thread is joined before terminate()
// returns, whoever still holds the kit.
class RoomVideoCallKit : public VideoCallKit, public std::enable_shared_from_this<RoomVideoCallKit> {
 public:
  // Error code of a link the server closed; other codes are errno values.
  static constexpr int32_t kLinkClosedByServer = 100;

  RoomVideoCallKit();
  ~RoomVideoCallKit() override;

  void initSDK(int32_t flags) override;
  void connect(const std::string& address, int32_t port) override;
  void login(const std::string& user, const std::string& password) override;
  void enterRoomEx(const std::string& room, const std::string& password) override;
  std::vector<int32_t> getOnlineUser() const override { return users_; }
  std::string getUserName(int32_t userId) const override;
  std::vector<std::string> enumVideoCapture() const override;
  void selectVideoCapture(const std::string& name) override;
  void setSDKOptionInt(int32_t option, int32_t value) override;
  void userSpeakControl(int32_t userId, bool on) override;
  void userCameraControl(int32_t userId, bool on) override;
  void setLocalVideoTarget(std::weak_ptr<LocalVideoTarget> target) override;
  void setRemoteVideoTarget(int32_t userId, std::weak_ptr<ImageView> target) override;
  void transBuffer(int32_t userId, const std::string& bytes) override;
  void sendTextMessage(int32_t userId, bool secret, const std::string& text) override;
  void leaveRoom(int32_t roomId) override;
  void logout() override;
  void release() override;
  uint64_t serial() const override { return serial_; }

  // The selected camera ("" before one is selected) and its capture.
  const std::string& selectedCamera() const { return selectedCamera_; }

 private:
  enum class LinkState { Idle, Connecting, Connected, Closed };

  void send(const RoomPacket& packet);
  void run(std::string address, int32_t port);
  void handle(const RoomPacket& packet);
  // Posts an event; `apply` updates the kit's state on the main thread just
  // before the notification goes out.
  void post(nlohmann::json event, std::function<void(RoomVideoCallKit&)> apply = {});
  void closeLink();
  void startLocalVideo();
  void stopLocalVideo();

  const uint64_t serial_;
  std::shared_ptr<std::atomic<bool>> alive_;

  // Main thread.
  bool inited_ = false;
  bool observingTermination_ = false;
  std::vector<int32_t> users_;
  std::map<int32_t, std::string> names_;
  std::string selectedCamera_;
  bool localCameraOn_ = false;
  std::weak_ptr<LocalVideoTarget> localTarget_;
  std::shared_ptr<VideoCaptureDevice> capture_;  // while the local video runs
  std::map<int32_t, std::weak_ptr<ImageView>> remoteTargets_;
  std::set<int32_t> openCameras_;
  std::set<int32_t> sizedUsers_;

  // Shared with the kit's thread.
  mutable std::mutex mutex_;
  LinkState state_ = LinkState::Idle;
  int fd_ = -1;
  std::string pending_;
  std::thread thread_;
};

}  // namespace pf
