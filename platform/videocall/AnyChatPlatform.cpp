/*
 * Passes each call on an instance to the VideoCallKit it owns, and turns the kit's JSON events
 * back into typed delegate calls. Calls go out through the thin forwarding methods; events come in
 * through OnRecvAnyChatNotify, which picks the delegate by the event's type. Numbered options are
 * kept apart from the instances, in one table for the process guarded by a mutex. Each constructor
 * registers its kit there, so that a later setting can reach it. Release ends event delivery and
 * may be called more than once.
 */
#include "platform/videocall/AnyChatPlatform.h"

#include <algorithm>
#include <map>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"

namespace pf {
namespace {

// The mutex guards all the other members. `values` keeps the latest value of an option and
// `record` every setting: option 5 set to 1 and then 2 leaves one value, 2, but two records. The
// kits are held weakly, so being listed here doesn't keep one alive.
struct Options {
  std::mutex mutex;
  std::map<int32_t, int32_t> values;
  std::vector<std::pair<int32_t, int32_t>> record;
  std::vector<std::weak_ptr<VideoCallKit>> liveKits;
};

Options& options() {
  // Built on first use, which the language makes thread-safe, so it is ready even for a call made
  // while other statics are being set up.
  static Options o;
  return o;
}

// A key that is missing or holds something other than an integer reads as 0, so a delegate cannot
// tell an absent field from a real zero.
int32_t platformIntOf(const nlohmann::json& info, const char* key) {
  auto it = info.find(key);
  return it != info.end() && it->is_number_integer() ? it->get<int32_t>() : 0;
}

}  // namespace

AnyChatPlatform::AnyChatPlatform() : AnyChatPlatform(VideoCallKit::make()) {}

AnyChatPlatform::AnyChatPlatform(std::shared_ptr<VideoCallKit> kit) : kit_(std::move(kit)) {
  auto& o = options();
  std::lock_guard lock(o.mutex);
  // Dead entries are swept out whenever an instance is made, which keeps the list from growing
  // with every call.
  std::erase_if(o.liveKits, [](const auto& k) { return k.expired(); });
  // Uses the member, because the parameter was emptied by the move. The kit must not be null,
  // since the other methods use it unchecked.
  o.liveKits.push_back(kit_);
}

AnyChatPlatform::~AnyChatPlatform() { Release(); }

void AnyChatPlatform::OnRecvAnyChatNotify(const nlohmann::json& info) {
  if (released_ || !info.is_object()) return;
  auto kit = info.find("kit");
  // The serial must be stored in the JSON as an unsigned number; one put in from a signed integer
  // is not matched and the event is dropped.
  if (kit == info.end() || !kit->is_number_unsigned() || kit->get<uint64_t>() != kit_->serial()) return;
  const std::string type = info.value("type", "");
  if (type == "connect" || type == "login" || type == "enterRoom" || type == "onlineUser" || type == "userEnter" ||
      type == "userLeave" || type == "linkClose") {
    // The locked pointer is held for the whole branch, so the delegate stays alive through its
    // callback even if that callback drops the last other owner.
    auto d = notifyMsg_.lock();
    if (!d) return;
    if (type == "connect") d->OnAnyChatConnect(info.value("success", false));
    if (type == "login") d->OnAnyChatLogin(platformIntOf(info, "userId"), platformIntOf(info, "error"));
    // An event with roomId 7 and no error field, for example, arrives as OnAnyChatEnterRoom(7, 0).
    if (type == "enterRoom") d->OnAnyChatEnterRoom(platformIntOf(info, "roomId"), platformIntOf(info, "error"));
    if (type == "onlineUser") d->OnAnyChatOnlineUser(platformIntOf(info, "count"), platformIntOf(info, "roomId"));
    if (type == "userEnter") d->OnAnyChatUserEnterRoom(platformIntOf(info, "userId"));
    if (type == "userLeave") d->OnAnyChatUserLeaveRoom(platformIntOf(info, "userId"));
    if (type == "linkClose") d->OnAnyChatLinkClose(platformIntOf(info, "error"));
  } else if (type == "videoSize" || type == "micState" || type == "cameraState") {
    auto d = stateChange_.lock();
    if (!d) return;
    if (type == "videoSize")
      d->OnAnyChatVideoSizeChg(platformIntOf(info, "userId"), platformIntOf(info, "width"),
                               platformIntOf(info, "height"));
    // The microphone state is reduced to open or not, while the camera state is handed over as the
    // number it is.
    if (type == "micState") d->OnAnyChatMicStateChg(platformIntOf(info, "userId"), platformIntOf(info, "state") != 0);
    if (type == "cameraState") d->OnAnyChatCameraStateChg(platformIntOf(info, "userId"), platformIntOf(info, "state"));
  } else if (type == "transBuffer") {
    auto d = transData_.lock();
    if (!d) return;
    std::string bytes;
    // Only a JSON binary value supplies bytes. Anything else leaves them empty, and the delegate
    // is still called.
    if (auto data = info.find("data"); data != info.end() && data->is_binary()) {
      bytes.assign(data->get_binary().begin(), data->get_binary().end());
    }
    d->OnAnyChatTransBufferCallBack(platformIntOf(info, "userId"), bytes);
  } else if (type == "textMsg") {
    if (auto d = textMsg_.lock()) {
      d->OnAnyChatTextMsgCallBack(platformIntOf(info, "from"), platformIntOf(info, "to"), info.value("secret", false),
                                  info.value("text", ""));
    }
  }
}

void AnyChatPlatform::InitSDK(int32_t flags) { kit_->initSDK(flags); }
void AnyChatPlatform::Connect(const std::string& address, int32_t port) { kit_->connect(address, port); }
void AnyChatPlatform::Login(const std::string& user, const std::string& password) { kit_->login(user, password); }
void AnyChatPlatform::EnterRoomEx(const std::string& room, const std::string& password) {
  kit_->enterRoomEx(room, password);
}
std::vector<int32_t> AnyChatPlatform::GetOnlineUser() const { return kit_->getOnlineUser(); }
std::string AnyChatPlatform::GetUserName(int32_t userId) const { return kit_->getUserName(userId); }
std::vector<std::string> AnyChatPlatform::EnumVideoCapture() const { return kit_->enumVideoCapture(); }
void AnyChatPlatform::SelectVideoCapture(const std::string& name) { kit_->selectVideoCapture(name); }
// Any non-zero number means open, here and for the camera.
void AnyChatPlatform::UserSpeakControl(int32_t userId, int32_t open) { kit_->userSpeakControl(userId, open != 0); }
void AnyChatPlatform::UserCameraControl(int32_t userId, int32_t open) { kit_->userCameraControl(userId, open != 0); }

void AnyChatPlatform::SetVideoPos(int32_t userId, std::weak_ptr<LocalVideoTarget> target, int32_t, int32_t, int32_t,
                                  int32_t) {
  // The type of the target picks the overload and the user id must agree with it: this one acts
  // for -1 alone, the ImageView one for every other id. A mismatched pair does nothing.
  if (userId == -1) kit_->setLocalVideoTarget(std::move(target));
}

void AnyChatPlatform::SetVideoPos(int32_t userId, std::weak_ptr<ImageView> target, int32_t, int32_t, int32_t, int32_t) {
  if (userId != -1) kit_->setRemoteVideoTarget(userId, std::move(target));
}

void AnyChatPlatform::TransBuffer(int32_t userId, const std::string& bytes) { kit_->transBuffer(userId, bytes); }
void AnyChatPlatform::SendTextMessage(int32_t userId, int32_t secret, const std::string& message) {
  kit_->sendTextMessage(userId, secret != 0, message);
}
void AnyChatPlatform::LeaveRoom(int32_t roomId) { kit_->leaveRoom(roomId); }
void AnyChatPlatform::Logout() { kit_->logout(); }

void AnyChatPlatform::Release() {
  if (released_) return;
  // Set before the kit is released, so an event or a second Release arriving from inside that call
  // is turned away. The pointer itself is kept, so kit() still returns the object.
  released_ = true;
  kit_->release();
}

void AnyChatPlatform::SetSDKOptionInt(int32_t option, int32_t value) {
  // Strong pointers are gathered under the lock and used after it is let go. The mutex is not
  // recursive, so a kit that read an option back while being set would otherwise block on it.
  std::vector<std::shared_ptr<VideoCallKit>> kits;
  {
    auto& o = options();
    std::lock_guard lock(o.mutex);
    o.values[option] = value;
    o.record.emplace_back(option, value);
    for (const auto& k : o.liveKits) {
      if (auto kit = k.lock()) kits.push_back(std::move(kit));
    }
  }
  if (kits.empty()) return;
  // Kits live on the main thread; a setting from elsewhere reaches them there.
  auto apply = [kits, option, value] {
    for (const auto& kit : kits) kit->setSDKOptionInt(option, value);
  };
  if (RunLoop::main().isMainThread()) {
    apply();
  } else {
    RunLoop::main().post(apply);
  }
}

std::optional<int32_t> AnyChatPlatform::sdkOptionInt(int32_t option) {
  auto& o = options();
  std::lock_guard lock(o.mutex);
  auto it = o.values.find(option);
  // An option that was never set gives nothing, which keeps it distinct from one set to 0.
  if (it == o.values.end()) return std::nullopt;
  return it->second;
}

std::vector<std::pair<int32_t, int32_t>> AnyChatPlatform::recordedOptions() {
  auto& o = options();
  std::lock_guard lock(o.mutex);
  // The copy is made before the lock is released, so the caller's list is unaffected by later
  // settings.
  return o.record;
}

void AnyChatPlatform::resetForTests() {
  auto& o = options();
  std::lock_guard lock(o.mutex);
  // The list of kits is left alone, so instances that are still alive go on receiving new
  // settings.
  o.values.clear();
  o.record.clear();
}

}  // namespace pf
