#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/videocall/VideoCallKit.h"

namespace pf {

class ImageView;

// The kit's four delegate roles. Every operation has an empty default, so
// a receiver implements what it listens to.
class AnyChatNotifyMessageDelegate {
 public:
  virtual ~AnyChatNotifyMessageDelegate() = default;
  virtual void OnAnyChatConnect(bool /*success*/) {}
  virtual void OnAnyChatLogin(int32_t /*userId*/, int32_t /*errorCode*/) {}
  virtual void OnAnyChatEnterRoom(int32_t /*roomId*/, int32_t /*errorCode*/) {}
  virtual void OnAnyChatOnlineUser(int32_t /*userNum*/, int32_t /*roomId*/) {}
  virtual void OnAnyChatUserEnterRoom(int32_t /*userId*/) {}
  virtual void OnAnyChatUserLeaveRoom(int32_t /*userId*/) {}
  virtual void OnAnyChatLinkClose(int32_t /*errorCode*/) {}
};

class AnyChatStateChangeDelegate {
 public:
  virtual ~AnyChatStateChangeDelegate() = default;
  virtual void OnAnyChatMicStateChg(int32_t /*userId*/, bool /*open*/) {}
  virtual void OnAnyChatCameraStateChg(int32_t /*userId*/, int32_t /*state*/) {}
  virtual void OnAnyChatActiveStateChg(int32_t /*userId*/, int32_t /*state*/) {}
  virtual void OnAnyChatP2PConnectState(int32_t /*userId*/, int32_t /*state*/) {}
  virtual void OnAnyChatVideoSizeChg(int32_t /*userId*/, int32_t /*width*/, int32_t /*height*/) {}
};

class AnyChatTransDataDelegate {
 public:
  virtual ~AnyChatTransDataDelegate() = default;
  virtual void OnAnyChatTransBufferCallBack(int32_t /*userId*/, const std::string& /*bytes*/) {}
  virtual void OnAnyChatTransBufferExCallBack(int32_t /*userId*/, const std::string& /*bytes*/, int32_t /*wParam*/,
                                              int32_t /*lParam*/, int32_t /*taskId*/) {}
  virtual void OnAnyChatTransFileCallBack(int32_t /*userId*/, const std::string& /*fileName*/,
                                          const std::string& /*tempFilePath*/, int32_t /*fileLength*/,
                                          int32_t /*wParam*/, int32_t /*lParam*/, int32_t /*taskId*/) {}
  virtual void OnAnyChatSDKFilterDataCallBack(const std::string& /*bytes*/) {}
};

class AnyChatTextMsgDelegate {
 public:
  virtual ~AnyChatTextMsgDelegate() = default;
  virtual void OnAnyChatTextMsgCallBack(int32_t /*fromUserId*/, int32_t /*toUserId*/, bool /*secret*/,
                                        const std::string& /*message*/) {}
};

// The video-call kit as the application reaches it: one instance per call,
// owning a VideoCallKit, plus the kit's process-wide numbered options.
//
// The kit's events arrive as the notification "ANYCHATNOTIFY" on the main
// run loop; whoever owns the instance observes it and hands the user
// information to OnRecvAnyChatNotify, which calls the delegates. Events of
// another instance's kit are ignored. Instance operations: main thread.
class AnyChatPlatform {
 public:
  // The kit comes from VideoCallKit::make().
  AnyChatPlatform();
  explicit AnyChatPlatform(std::shared_ptr<VideoCallKit> kit);
  ~AnyChatPlatform();
  AnyChatPlatform(const AnyChatPlatform&) = delete;
  AnyChatPlatform& operator=(const AnyChatPlatform&) = delete;

  void setNotifyMsgDelegate(std::weak_ptr<AnyChatNotifyMessageDelegate> d) { notifyMsg_ = std::move(d); }
  void setStateChangeDelegate(std::weak_ptr<AnyChatStateChangeDelegate> d) { stateChange_ = std::move(d); }
  void setTransDataDelegate(std::weak_ptr<AnyChatTransDataDelegate> d) { transData_ = std::move(d); }
  void setTextMsgDelegate(std::weak_ptr<AnyChatTextMsgDelegate> d) { textMsg_ = std::move(d); }

  void OnRecvAnyChatNotify(const nlohmann::json& userInfo);

  void InitSDK(int32_t flags);
  void Connect(const std::string& address, int32_t port);
  void Login(const std::string& user, const std::string& password);
  void EnterRoomEx(const std::string& room, const std::string& password);
  std::vector<int32_t> GetOnlineUser() const;
  std::string GetUserName(int32_t userId) const;
  std::vector<std::string> EnumVideoCapture() const;
  void SelectVideoCapture(const std::string& name);
  void UserSpeakControl(int32_t userId, int32_t open);
  void UserCameraControl(int32_t userId, int32_t open);
  // -1: the local camera, whose capture the target receives; any other
  // user: the view that shows that user's video. The four numbers are the
  // kit's placement values, passed on as given.
  void SetVideoPos(int32_t userId, std::weak_ptr<LocalVideoTarget> target, int32_t, int32_t, int32_t, int32_t);
  void SetVideoPos(int32_t userId, std::weak_ptr<ImageView> target, int32_t, int32_t, int32_t, int32_t);
  void TransBuffer(int32_t userId, const std::string& bytes);
  void SendTextMessage(int32_t userId, int32_t secret, const std::string& message);
  void LeaveRoom(int32_t roomId);
  void Logout();
  // Frees the kit; no event reaches a delegate afterwards.
  void Release();

  const std::shared_ptr<VideoCallKit>& kit() const { return kit_; }

  // Process-wide numbered options. Every setting is kept and recorded in
  // order, and goes to the kit of every live instance. Thread-safe.
  static void SetSDKOptionInt(int32_t option, int32_t value);
  // The value last set for the option; nothing when it was never set.
  static std::optional<int32_t> sdkOptionInt(int32_t option);
  // Every (option, value) set so far, oldest first.
  static std::vector<std::pair<int32_t, int32_t>> recordedOptions();
  // Tests start from a kit with nothing set.
  static void resetForTests();

 private:
  std::shared_ptr<VideoCallKit> kit_;
  bool released_ = false;
  std::weak_ptr<AnyChatNotifyMessageDelegate> notifyMsg_;
  std::weak_ptr<AnyChatStateChangeDelegate> stateChange_;
  std::weak_ptr<AnyChatTransDataDelegate> transData_;
  std::weak_ptr<AnyChatTextMsgDelegate> textMsg_;
};

}  // namespace pf
