/*
 * Runs a video call over one TCP link, with a thread of its own that connects and reads. run()
 * decodes the stream, and handle() turns packets into tasks that post() puts on the main loop;
 * there the lists of users, cameras and targets change and the events go out as kAnyChatNotify.
 * Both threads use state_, fd_ and pending_, so these are guarded by mutex_, while the lists are
 * left to the main thread. The kit must be held by a shared_ptr, since posted tasks find it
 * through weak_from_this(). release() ends everything for good, whereas after logout() the kit can
 * connect again.
 */
#include "platform/videocall/RoomVideoCallKit.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/videocall/VideoCaptureDevice.h"

namespace pf {
namespace {

using Json = nlohmann::json;

std::atomic<uint64_t> nextSerial{1};

// Loops because send() may take only part of the data. MSG_NOSIGNAL turns a broken link into an
// error instead of a SIGPIPE that would end the process. Callers hold mutex_, so packets from two
// threads cannot mix.
void sendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the reading side sees the broken link
    sent += static_cast<size_t>(n);
  }
}

// Connects within 10 s, giving up early once the kit is released.
int connectTo(const std::string& address, int32_t port, const std::atomic<bool>& alive) {
  if (port <= 0 || port > 65535) return -1;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) return -1;
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, &freeaddrinfo);
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  bool ok = ::connect(fd, found->ai_addr, found->ai_addrlen) == 0;
  if (!ok && errno == EINPROGRESS) {
    // 100 slices of 100 ms make up the 10 s; alive is looked at between them, so a released kit
    // ends this wait within about one slice.
    for (int slice = 0; slice < 100 && alive.load(); ++slice) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 100) > 0) {
        // Writable only means that the attempt is over; SO_ERROR tells whether it succeeded or
        // was, say, refused.
        int error = 0;
        socklen_t length = sizeof error;
        ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        break;
      }
    }
  }
  if (!ok) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The socket is blocking again from here on, as recv() in run() and sendAll() need. TCP_NODELAY
  // sends small packets at once instead of holding them back to join later ones.
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

ImagePtr imageOf(const RoomFrame& frame) {
  std::vector<uint32_t> pixels(static_cast<size_t>(frame.width) * frame.height);
  const auto* rgb = reinterpret_cast<const unsigned char*>(frame.rgb.data());
  for (size_t i = 0; i < pixels.size(); ++i) {
    // The bytes 01 02 03 become 0xFF010203, an opaque pixel. parseFrame() has matched the byte
    // count to the sizes, so the index stays inside.
    pixels[i] = 0xFF000000u | uint32_t{rgb[i * 3]} << 16 | uint32_t{rgb[i * 3 + 1]} << 8 | rgb[i * 3 + 2];
  }
  return Image::fromPixels(frame.width, frame.height, std::move(pixels));
}

int32_t intOf(const Json& message, const char* key, int32_t fallback = 0) {
  auto it = message.find(key);
  return it != message.end() && it->is_number_integer() ? it->get<int32_t>() : fallback;
}

std::string textOf(const Json& message, const char* key) {
  auto it = message.find(key);
  return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

RoomVideoCallKit::RoomVideoCallKit() : serial_(nextSerial++), alive_(std::make_shared<std::atomic<bool>>(true)) {}

// The thread works on a plain this, so it has to be joined before the members go.
RoomVideoCallKit::~RoomVideoCallKit() { release(); }

void RoomVideoCallKit::initSDK(int32_t) { inited_ = true; }

void RoomVideoCallKit::connect(const std::string& address, int32_t port) {
  if (!alive_->load()) return;
  {
    std::lock_guard lock(mutex_);
    if (state_ == LinkState::Connecting || state_ == LinkState::Connected) return;
  }
  // Joined outside the lock, since run() takes mutex_ on its way out and would otherwise never
  // finish.
  if (thread_.joinable()) thread_.join();  // an earlier link, closed already
  {
    std::lock_guard lock(mutex_);
    // Set before the thread starts, so that a login() right after connect() finds Connecting and
    // is kept in pending_ instead of being dropped.
    state_ = LinkState::Connecting;
    pending_.clear();
  }
  // Whoever holds the kit may outlive main (a page's plug-in the web engine
  // keeps): the thread must not, since what it posts to goes away then.
  if (!observingTermination_) {
    observingTermination_ = true;
    std::weak_ptr<RoomVideoCallKit> weak = weak_from_this();
    NotificationCenter::defaultCenter().addObserver(weak_from_this(), Application::kWillTerminateNotification, nullptr,
                                                    [weak](const Notification&) {
                                                      if (auto kit = weak.lock()) kit->release();
                                                    });
  }
  thread_ = std::thread([this, address, port] { run(address, port); });
}

void RoomVideoCallKit::run(std::string address, int32_t port) {
  int fd = connectTo(address, port, *alive_);
  bool connected = false;
  {
    std::lock_guard lock(mutex_);
    // A logout() during the attempt has set Closed already. The new socket is then closed again,
    // and the attempt is reported as a failed connect.
    if (fd >= 0 && state_ == LinkState::Connecting) {
      fd_ = fd;
      state_ = LinkState::Connected;
      // Sent under the lock that also makes the link Connected, so packets saved while connecting
      // go out ahead of later ones.
      sendAll(fd, pending_);
      connected = true;
    } else {
      if (fd >= 0) ::close(fd);
      if (state_ == LinkState::Connecting) state_ = LinkState::Closed;
    }
    pending_.clear();
  }
  post(VideoCallKit::event(serial_, "connect", {{"success", connected}}));
  if (!connected) return;

  room::Decoder decoder;
  std::vector<RoomPacket> packets;
  std::string buffer(64 * 1024, '\0');
  int32_t error = kLinkClosedByServer;
  for (;;) {
    ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n == 0 ? kLinkClosedByServer : errno;
      break;
    }
    packets.clear();
    bool sound = decoder.feed(std::string_view(buffer.data(), static_cast<size_t>(n)), packets);
    // Packets cut out before the corrupt length are still handled; only then does the bad stream
    // end the link.
    for (const auto& packet : packets) handle(packet);
    if (!sound) {
      error = EPROTO;
      break;
    }
  }
  bool ours = false;
  {
    // Closing the descriptor and clearing fd_ share one lock, so neither send() nor closeLink()
    // can use a number the system has since given to something else.
    std::lock_guard lock(mutex_);
    // closeLink() sets Closed before it shuts the socket down, so finding Closed here means this
    // side ended the link and no linkClose is due.
    ours = state_ == LinkState::Closed;
    state_ = LinkState::Closed;
    ::close(fd);
    fd_ = -1;
  }
  if (!ours) {
    post(VideoCallKit::event(serial_, "linkClose", {{"error", error}}), [](RoomVideoCallKit& kit) {
      kit.users_.clear();
      kit.openCameras_.clear();
    });
  }
}

void RoomVideoCallKit::handle(const RoomPacket& packet) {
  if (auto frame = room::parseFrame(packet)) {
    auto image = imageOf(*frame);
    const int32_t user = frame->userId;
    const int width = frame->width, height = frame->height;
    post(nullptr, [user, image, width, height](RoomVideoCallKit& kit) {
      // Also drops frames that were still queued when the user's camera was turned off.
      if (!kit.openCameras_.count(user)) return;
      // insert() reports true only for a user's first frame, so videoSize goes out once and before
      // the picture. Leaving or turning the camera off erases the entry, and the next frame
      // reports the size anew.
      if (kit.sizedUsers_.insert(user).second) {
        NotificationCenter::defaultCenter().post(
            kAnyChatNotify, &kit,
            VideoCallKit::event(kit.serial_, "videoSize", {{"userId", user}, {"width", width}, {"height", height}}));
      }
      auto it = kit.remoteTargets_.find(user);
      if (it == kit.remoteTargets_.end()) return;
      if (auto view = it->second.lock()) view->setImage(image);
    });
    return;
  }
  if (auto bytes = room::parseBytes(packet)) {
    Json data = Json::binary({bytes->second.begin(), bytes->second.end()});
    post(VideoCallKit::event(serial_, "transBuffer", {{"userId", bytes->first}, {"data", std::move(data)}}));
    return;
  }
  auto message = room::parseJson(packet);
  if (!message) return;
  const std::string op = (*message)["op"];
  if (op == "login") {
    post(VideoCallKit::event(serial_, "login",
                             {{"userId", intOf(*message, "user", -1)}, {"error", intOf(*message, "code", -1)}}));
  } else if (op == "enter") {
    std::vector<int32_t> ids;
    std::map<int32_t, std::string> names;
    if (auto users = message->find("users"); users != message->end() && users->is_array()) {
      for (const auto& u : *users) {
        if (!u.is_object()) continue;
        int32_t id = intOf(u, "id", -1);
        if (id < 0) continue;
        ids.push_back(id);
        names[id] = textOf(u, "name");
      }
    }
    const int32_t roomId = intOf(*message, "roomId");
    // An answer without a code counts as -1, a refusal, and never as success.
    const int32_t code = intOf(*message, "code", -1);
    post(VideoCallKit::event(serial_, "enterRoom", {{"roomId", roomId}, {"error", code}}),
         [ids, names, code](RoomVideoCallKit& kit) {
           if (code != 0) return;
           kit.users_ = ids;
           kit.names_ = names;
         });
    if (code == 0) {
      post(VideoCallKit::event(serial_, "onlineUser", {{"count", ids.size()}, {"roomId", roomId}}));
    }
  } else if (op == "userEnter") {
    const int32_t id = intOf(*message, "user", -1);
    const std::string name = textOf(*message, "name");
    post(VideoCallKit::event(serial_, "userEnter", {{"userId", id}}), [id, name](RoomVideoCallKit& kit) {
      if (std::find(kit.users_.begin(), kit.users_.end(), id) == kit.users_.end()) kit.users_.push_back(id);
      kit.names_[id] = name;
    });
  } else if (op == "userLeave") {
    const int32_t id = intOf(*message, "user", -1);
    post(VideoCallKit::event(serial_, "userLeave", {{"userId", id}}), [id](RoomVideoCallKit& kit) {
      // The request for the user's camera stands until the room is left.
      std::erase(kit.users_, id);
      kit.sizedUsers_.erase(id);
    });
  } else if (op == "text") {
    post(VideoCallKit::event(serial_, "textMsg",
                             {{"from", intOf(*message, "from")},
                              {"to", intOf(*message, "to")},
                              {"secret", intOf(*message, "secret") != 0},
                              {"text", textOf(*message, "text")}}));
  }
}

// Hands work from either thread to the main loop. There apply runs before the event goes out, so a
// listener that asks for the online users on userEnter finds the new one listed.
void RoomVideoCallKit::post(Json event, std::function<void(RoomVideoCallKit&)> apply) {
  std::weak_ptr<RoomVideoCallKit> weak = weak_from_this();
  auto alive = alive_;
  RunLoop::main().post([weak, alive, event = std::move(event), apply = std::move(apply)] {
    // Looked at when the task runs, not when it is posted: tasks still queued at release() are
    // dropped.
    if (!alive->load()) return;
    auto self = weak.lock();
    if (!self) return;
    if (apply) apply(*self);
    if (!event.is_null()) NotificationCenter::defaultCenter().post(kAnyChatNotify, self.get(), event);
  });
}

// Depending on the link, a packet is saved, sent or silently dropped. Saved packets are whole and
// already encoded, so run() can send them as one string.
void RoomVideoCallKit::send(const RoomPacket& packet) {
  if (!alive_->load()) return;
  std::lock_guard lock(mutex_);
  if (state_ == LinkState::Connecting) {
    pending_ += room::encode(packet);
  } else if (state_ == LinkState::Connected) {
    sendAll(fd_, room::encode(packet));
  }
}

void RoomVideoCallKit::login(const std::string& user, const std::string& password) {
  send(room::json({{"op", "login"}, {"user", user}, {"password", password}}));
}

void RoomVideoCallKit::enterRoomEx(const std::string& room, const std::string& password) {
  send(room::json({{"op", "enter"}, {"room", room}, {"password", password}}));
}

std::string RoomVideoCallKit::getUserName(int32_t userId) const {
  auto it = names_.find(userId);
  return it == names_.end() ? std::string() : it->second;
}

std::vector<std::string> RoomVideoCallKit::enumVideoCapture() const { return {"Front Camera", "Back Camera"}; }

void RoomVideoCallKit::selectVideoCapture(const std::string& name) {
  auto cameras = enumVideoCapture();
  if (std::find(cameras.begin(), cameras.end(), name) != cameras.end()) selectedCamera_ = name;
}

void RoomVideoCallKit::setSDKOptionInt(int32_t option, int32_t value) {
  send(room::json({{"op", "option"}, {"option", option}, {"value", value}}));
}

void RoomVideoCallKit::userSpeakControl(int32_t userId, bool on) {
  send(room::json({{"op", "speak"}, {"user", userId}, {"on", on ? 1 : 0}}));
}

void RoomVideoCallKit::userCameraControl(int32_t userId, bool on) {
  if (!alive_->load()) return;
  send(room::json({{"op", "camera"}, {"user", userId}, {"on", on ? 1 : 0}}));
  if (userId == -1) {
    // Remembered even when there is no target yet, so that setLocalVideoTarget() can start the
    // preview later.
    localCameraOn_ = on;
    on ? startLocalVideo() : stopLocalVideo();
  } else if (on) {
    openCameras_.insert(userId);
  } else {
    openCameras_.erase(userId);
    sizedUsers_.erase(userId);
  }
}

void RoomVideoCallKit::setLocalVideoTarget(std::weak_ptr<LocalVideoTarget> target) {
  if (!alive_->load()) return;
  // Before the exchange, because stopLocalVideo() tells whoever is in localTarget_; the old target
  // must hear the release.
  stopLocalVideo();
  localTarget_ = std::move(target);
  if (localCameraOn_) startLocalVideo();
}

void RoomVideoCallKit::setRemoteVideoTarget(int32_t userId, std::weak_ptr<ImageView> target) {
  if (!alive_->load()) return;
  remoteTargets_[userId] = std::move(target);
}

void RoomVideoCallKit::startLocalVideo() {
  if (capture_ || localTarget_.expired()) return;
  auto cameras = enumVideoCapture();
  capture_ = std::make_shared<VideoCaptureDevice>(selectedCamera_.empty() ? cameras.front() : selectedCamera_);
  // The camera opens on the kit's side: the target hears of it in a later
  // turn, as from the kit's own thread.
  auto capture = capture_;
  post(nullptr, [capture](RoomVideoCallKit& kit) {
    // The camera may have been turned off or replaced before this turn; its preview is then no
    // longer handed over.
    if (kit.capture_ != capture) return;
    if (auto target = kit.localTarget_.lock()) target->OnLocalVideoInit(capture);
  });
}

void RoomVideoCallKit::stopLocalVideo() {
  if (!capture_) return;
  // capture_ is empty before the target is called, so a call back into the kit finds nothing left
  // to stop.
  auto capture = std::move(capture_);
  capture_.reset();
  if (auto target = localTarget_.lock()) target->OnLocalVideoRelease(capture);
}

void RoomVideoCallKit::transBuffer(int32_t userId, const std::string& bytes) { send(room::bytes(userId, bytes)); }

void RoomVideoCallKit::sendTextMessage(int32_t userId, bool secret, const std::string& text) {
  send(room::json({{"op", "text"}, {"to", userId}, {"secret", secret ? 1 : 0}, {"text", text}}));
}

// Only the room is left: the link stays open and remoteTargets_ keeps its views.
void RoomVideoCallKit::leaveRoom(int32_t roomId) {
  send(room::json({{"op", "leave"}, {"room", roomId}}));
  if (!alive_->load()) return;
  stopLocalVideo();
  localCameraOn_ = false;
  users_.clear();
  openCameras_.clear();
  sizedUsers_.clear();
}

void RoomVideoCallKit::logout() {
  send(room::json({{"op", "logout"}}));
  // Comes after the send, so a connected link still carries the logout. While connecting, the
  // logout is cleared with the rest of pending_.
  closeLink();
}

void RoomVideoCallKit::closeLink() {
  std::lock_guard lock(mutex_);
  if (state_ == LinkState::Connecting || state_ == LinkState::Connected) state_ = LinkState::Closed;
  pending_.clear();
  // shutdown() wakes the thread from recv(); the descriptor itself is left for run() to close.
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

// May run more than once, as at the application's end and again in the destructor. The order
// matters: alive_ goes false first to end a connection attempt and drop queued tasks, closeLink()
// then ends a blocked recv(), and only after both can join() be sure to return.
void RoomVideoCallKit::release() {
  if (alive_->exchange(false)) {
    // The target hears nothing more, not even the camera closing.
    localTarget_.reset();
    capture_.reset();
  }
  closeLink();
  if (thread_.joinable()) thread_.join();
  remoteTargets_.clear();
  users_.clear();
  openCameras_.clear();
}

}  // namespace pf
