/*
 * Plays the server side of a video call for tests and the demo: customers connect over TCP, log in
 * and enter a room, where a scripted agent answers them. The accept thread starts one reading
 * thread per connection, which decodes packets and passes them to handle; the tick thread runs the
 * script steps that are due and sends video. Direct agent calls go through the same runStep as the
 * script. Clients, rooms, scripts and records are shared under mutex_, and changed_ wakes both the
 * tick thread and those waiting for a recorded line.
 */
#include "tools/video_room/VideoRoomServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/videocall/RoomProtocol.h"

namespace demo {

using Json = nlohmann::json;
namespace room = pf::room;

// Owned jointly by clients_ and the connection's thread. The fd turns -1 once that thread has
// closed it, and senders skip the client from then on.
struct VideoRoomServer::Client {
  int32_t id = 0;
  int fd = -1;
  std::string user;  // the name it logged in with
  bool loggedIn = false;
  std::string room;  // the room it is in, "" when none
  bool agentCamera = false;
};

// Made at the first enter under its name and kept afterwards; a later enter restarts the script
// but lets the frame count run on.
struct VideoRoomServer::Room {
  std::string name;
  int32_t id = 0;
  // An id rather than a pointer, so a client that is gone is simply not found by customer().
  int32_t customer = 0;  // the client in the room, 0 when none
  bool agentIn = false;
  Clock::time_point enteredAt;
  size_t nextStep = 0;
  // A copy taken on entering: setScript does not change a visit already under way.
  AgentScript script;
  Clock::time_point lastFrame;
  int frames = 0;
};

// then returns a reference to the temporary, which is copied into the result before the temporary
// ends.
AgentScript AgentScript::joinsAtOnce() { return AgentScript{}.then(0, AgentStep::Kind::Enter); }
AgentScript AgentScript::joinsAfter(double seconds) { return AgentScript{}.then(seconds, AgentStep::Kind::Enter); }
AgentScript AgentScript::never() { return AgentScript{}; }

AgentScript& AgentScript::then(double at, AgentStep::Kind kind, std::string text) {
  steps.push_back(AgentStep{at, kind, std::move(text)});
  // Keeps the steps in time order whatever order they are added in, as tickLoop stops at the first
  // one not yet due. Being stable, it leaves steps of equal time in the order added.
  std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
  return *this;
}

AgentScript AgentScript::demo() {
  // Times count from the customer's entry, not from the previous step: the second text comes 5 s
  // after the first.
  return joinsAfter(2)
      .then(4, AgentStep::Kind::Text, "USR:0:您好，请将身份证正面对准摄像头")
      .then(9, AgentStep::Kind::Text, "USR:0:请确认您是本人自愿开户")
      .then(14, AgentStep::Kind::Code, "SYS:10000");
}

VideoRoomServer::VideoRoomServer() = default;

VideoRoomServer::~VideoRoomServer() { stop(); }

bool VideoRoomServer::start(const std::string& address, int port) {
  if (running_) return false;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<uint16_t>(port));
  if (::inet_pton(AF_INET, address.c_str(), &at.sin_addr) != 1 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return false;
  }
  // With port 0 the system picks the port at bind, so the real one is read back here.
  socklen_t length = sizeof at;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
  port_ = ntohs(at.sin_port);
  listener_ = fd;
  running_ = true;
  // Cleared before the threads start; left over from an earlier stop, it would end them at once.
  stopping_ = false;
  acceptThread_ = std::thread([this] { acceptLoop(); });
  tickThread_ = std::thread([this] { tickLoop(); });
  return true;
}

void VideoRoomServer::stop() {
  if (!running_) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Shutdown only wakes the blocked recv; each client thread then closes its own descriptor and
    // tidies up.
    for (auto& c : clients_) ::shutdown(c->fd, SHUT_RDWR);
  }
  changed_.notify_all();
  ::shutdown(listener_, SHUT_RDWR);
  // Joined before the client threads are collected, so that no new one can be added after the
  // swap.
  acceptThread_.join();
  tickThread_.join();
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    // Moved out so the joins happen without the lock, which every client thread needs to finish.
    threads.swap(clientThreads_);
  }
  for (auto& t : threads) t.join();
  ::close(listener_);
  listener_ = -1;
  running_ = false;
}

void VideoRoomServer::acceptLoop() {
  for (;;) {
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // A signal or a connection given up before it was accepted is no reason to stop; other
      // errors, such as the one after stop shuts the listener down, end the loop.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    // Sends small packets at once instead of holding them back to be merged.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard lock(mutex_);
    // A connection accepted just after stop went through clients_ was not shut down there; its
    // thread would block in recv and stop would never finish joining.
    if (stopping_) {
      ::close(fd);
      return;
    }
    auto client = std::make_shared<Client>();
    client->id = nextClientId_++;
    client->fd = fd;
    clients_.push_back(client);
    clientThreads_.emplace_back([this, client] { clientLoop(client); });
  }
}

void VideoRoomServer::clientLoop(std::shared_ptr<Client> client) {
  // Lives as long as the connection, since TCP may split a packet over several reads.
  room::Decoder decoder;
  std::vector<pf::RoomPacket> packets;
  std::string buffer(16 * 1024, '\0');
  for (;;) {
    ssize_t n = ::recv(client->fd, buffer.data(), buffer.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    packets.clear();
    bool sound = decoder.feed(std::string_view(buffer.data(), static_cast<size_t>(n)), packets);
    // Packets decoded before the stream went bad are still handled; only then does the connection
    // end.
    for (const auto& p : packets) handle(*client, std::string(1, p.kind), p.body);
    if (!sound) break;
  }
  std::lock_guard lock(mutex_);
  recordLine(client->user, "closed");
  // The room is vacated only if this client still holds it; someone who entered the same room
  // later stays.
  if (auto it = rooms_.find(client->room); it != rooms_.end() && it->second->customer == client->id) {
    it->second->customer = 0;
    it->second->agentIn = false;
  }
  ::close(client->fd);
  // Closing, resetting the fd and leaving clients_ happen under one lock, so stop and cutLink
  // cannot shut down a descriptor number that has since been reused.
  client->fd = -1;
  std::erase(clients_, client);
}

// Holds mutex_ for the whole packet, so its record line, state change and answer are one step to
// other threads.
void VideoRoomServer::handle(Client& client, const std::string& kind, const std::string& body) {
  std::lock_guard lock(mutex_);
  pf::RoomPacket packet{kind[0], body};
  if (auto bytes = room::parseBytes(packet)) {
    recordLine(client.user, "trans " + std::to_string(bytes->first) + " " + bytes->second);
    return;
  }
  auto message = room::parseJson(packet);
  if (!message) return;
  const Json& m = *message;
  const std::string op = m["op"];
  auto text = [&](const char* key) { return m.contains(key) && m[key].is_string() ? m[key].get<std::string>() : ""; };
  // Gives the number as text for the record, or "?" when it is missing or not an integer. A JSON
  // true also gives "?", so switches have to be sent as 0 or 1.
  auto number = [&](const char* key) {
    return m.contains(key) && m[key].is_number_integer() ? std::to_string(m[key].get<int64_t>()) : std::string("?");
  };
  if (op == "login") {
    // Set before recording, so a refused log-in is also found under the name that was tried.
    client.user = text("user");
    recordLine(client.user, "login " + client.user + " " + text("password"));
    auto script = scripts_.count(client.user) ? scripts_[client.user] : defaultScript_;
    client.loggedIn = !script.refuseLogin && !client.user.empty();
    sendTo(client, room::encode(room::json({{"op", "login"},
                                            {"code", client.loggedIn ? 0 : kLoginRefused},
                                            {"user", client.loggedIn ? client.id : -1}})));
  } else if (op == "enter") {
    const std::string name = text("room");
    recordLine(client.user, "enter " + name + " " + text("password"));
    if (!client.loggedIn || name.empty()) {
      sendTo(client, room::encode(room::json({{"op", "enter"}, {"code", 4}, {"room", name}, {"roomId", 0}})));
      return;
    }
    auto& slot = rooms_[name];
    if (!slot) {
      slot = std::make_unique<Room>();
      slot->name = name;
      // "vx4711" is room 4711.
      std::string digits;
      for (char c : name) {
        if (c >= '0' && c <= '9') digits += c;
      }
      // Up to nine digits fit an int32_t, while ten could make stoi throw; names without digits or
      // with too many get a hash from 0 to 99999.
      slot->id = digits.empty() || digits.size() > 9 ? static_cast<int32_t>(std::hash<std::string>{}(name) % 100000)
                                                     : std::stoi(digits);
    }
    Room& r = *slot;
    r.customer = client.id;
    r.agentIn = false;
    // Chosen by the user's log-in name, not by the room's name.
    r.script = scripts_.count(client.user) ? scripts_[client.user] : defaultScript_;
    r.nextStep = 0;
    r.enteredAt = Clock::now();
    client.room = name;
    // An agent already there is in the answer, not announced afterwards.
    while (r.nextStep < r.script.steps.size() && r.script.steps[r.nextStep].at <= 0 &&
           r.script.steps[r.nextStep].kind == AgentStep::Kind::Enter) {
      // Taking the step here keeps tickLoop from announcing the agent again. The loop ends at the
      // first step of another kind, so a text at 0 is sent by tickLoop, after the answer.
      r.agentIn = true;
      ++r.nextStep;
    }
    Json users = Json::array();
    if (r.agentIn) users.push_back({{"id", kAgentId}, {"name", kAgentName}});
    sendTo(client, room::encode(
                       room::json({{"op", "enter"}, {"code", 0}, {"room", name}, {"roomId", r.id}, {"users", users}})));
  } else if (op == "option") {
    recordLine(client.user, "option " + number("option") + " " + number("value"));
  } else if (op == "speak" || op == "camera") {
    recordLine(client.user, op + " " + number("user") + " " + number("on"));
    // Only the agent's camera controls the generated video: "camera 9001 1" starts it, while
    // "camera -1 1" is merely recorded.
    if (op == "camera" && number("user") == std::to_string(kAgentId)) client.agentCamera = number("on") == "1";
  } else if (op == "text") {
    recordLine(client.user, "text " + number("to") + " " + number("secret") + " " + text("text"));
  } else if (op == "leave") {
    recordLine(client.user, "leave " + number("room"));
    // The room left is the one remembered for this client; the number in the message is only
    // recorded.
    if (auto it = rooms_.find(client.room); it != rooms_.end() && it->second->customer == client.id) {
      it->second->customer = 0;
      it->second->agentIn = false;
    }
    client.room.clear();
    client.agentCamera = false;
  } else if (op == "logout") {
    recordLine(client.user, "logout");
    client.loggedIn = false;
  } else {
    recordLine(client.user, "unknown " + op);
  }
}

void VideoRoomServer::tickLoop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // Gives up the lock while waiting. No predicate is needed: recordLine may wake it early, which
    // only means one more pass over the rooms.
    changed_.wait_for(lock, std::chrono::milliseconds(20));
    if (stopping_) break;
    const auto now = Clock::now();
    for (auto& [name, r] : rooms_) {
      if (!r->customer) continue;
      const double elapsed = std::chrono::duration<double>(now - r->enteredAt).count();
      // Runs all steps that have fallen due, in order, so a late pass catches up: at 9.01 s a demo
      // script still at its start would run the steps at 2, 4 and 9.
      while (r->customer && r->nextStep < r->script.steps.size() && r->script.steps[r->nextStep].at <= elapsed) {
        runStep(*r, r->script.steps[r->nextStep++]);
      }
      // At most about five frames a second.
      if (r->customer && r->agentIn && now - r->lastFrame >= std::chrono::milliseconds(200)) sendFrame(*r);
    }
  }
}

void VideoRoomServer::runStep(Room& r, const AgentStep& step) {
  Client* c = customer(r);
  if (!c) return;
  switch (step.kind) {
    case AgentStep::Kind::Enter:
      // An agent already present is not announced twice, as when agentEnter comes before the
      // scripted entry.
      if (r.agentIn) return;
      r.agentIn = true;
      sendTo(*c, room::encode(room::json({{"op", "userEnter"}, {"user", kAgentId}, {"name", kAgentName}})));
      sendFrame(r);
      break;
    case AgentStep::Kind::Leave:
      if (!r.agentIn) return;
      r.agentIn = false;
      sendTo(*c, room::encode(room::json({{"op", "userLeave"}, {"user", kAgentId}})));
      break;
    // Codes and texts do not depend on agentIn, so a test can send them without letting the agent
    // enter.
    case AgentStep::Kind::Code:
      sendTo(*c, room::encode(room::bytes(kAgentId, step.text)));
      break;
    case AgentStep::Kind::Text:
      sendTo(*c, room::encode(room::json(
                     {{"op", "text"}, {"from", kAgentId}, {"to", c->id}, {"secret", 0}, {"text", step.text}})));
      break;
    // The customer's own thread sees the end of the stream, records "closed" and frees the room.
    case AgentStep::Kind::Cut:
      ::shutdown(c->fd, SHUT_RDWR);
      break;
  }
}

void VideoRoomServer::sendFrame(Room& r) {
  Client* c = customer(r);
  // Noted even when nothing is sent, so after the camera is opened the first frame can take some
  // 200 ms to come.
  r.lastFrame = Clock::now();
  if (!c || !c->agentCamera) return;
  // The agent at a desk: a warm wall, a figure with a headset, a light
  // that sweeps so successive frames differ.
  pf::RoomFrame f;
  f.userId = kAgentId;
  f.width = 176;
  f.height = 144;
  // Three bytes a pixel: 176 × 144 × 3 = 76032.
  f.rgb.resize(static_cast<size_t>(f.width) * f.height * 3);
  // Moves 7 pixels a frame and wraps at the right edge: frame 25 is at 175, frame 26 at 182 % 176
  // = 6.
  const int sweep = (r.frames * 7) % f.width;
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < f.width; ++x) {
      int red = 196 - y / 3, green = 176 - y / 3, blue = 150 - y / 4;
      const double dx = x - f.width / 2.0, dy = y - f.height * 0.40;
      // An ellipse around (88, 57.6), about 20 pixels to each side and 24 up and down.
      const bool head = dx * dx / 420.0 + dy * dy / 600.0 < 1;
      // Shoulders that widen downwards: the half-width is 56 at y = 96 and 67 at y = 129.
      const bool body = y > f.height * 0.66 && std::abs(dx) < 52 - (f.height - y) / 3.0 + 20;
      // Later layers paint over earlier ones, so the desk hides the lower body and the light falls
      // on everything.
      if (head) red = 230, green = 190, blue = 160;
      if (body) red = 32, green = 52, blue = 96;
      if (y > f.height * 0.9) red = 90, green = 70, blue = 50;  // the desk
      // A band five pixels wide; the cap matters on the face, where 230 + 30 would not fit a byte.
      if (std::abs(x - sweep) < 3) red = std::min(255, red + 30), green = std::min(255, green + 30);
      // Rows from the top, pixels from the left: x = 1, y = 2 starts at (2 × 176 + 1) × 3 = 1059.
      const size_t at = (static_cast<size_t>(y) * f.width + x) * 3;
      f.rgb[at] = static_cast<char>(red);
      f.rgb[at + 1] = static_cast<char>(green);
      f.rgb[at + 2] = static_cast<char>(blue);
    }
  }
  sendTo(*c, room::encode(room::frame(f)));
  ++r.frames;
}

void VideoRoomServer::sendTo(Client& client, const std::string& packet) {
  if (client.fd < 0) return;
  size_t sent = 0;
  while (sent < packet.size()) {
    // One call may take only part of a packet, so the rest is sent in further rounds. MSG_NOSIGNAL
    // turns a broken connection into an error instead of a signal that ends the process.
    ssize_t n = ::send(client.fd, packet.data() + sent, packet.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

VideoRoomServer::Room* VideoRoomServer::customerRoom(const std::string& name) {
  // Uses find, as indexing would create an empty entry for an unknown name.
  auto it = rooms_.find(name);
  if (it == rooms_.end() || !it->second->customer || !customer(*it->second)) return nullptr;
  return it->second.get();
}

VideoRoomServer::Client* VideoRoomServer::customer(Room& r) {
  for (auto& c : clients_) {
    if (c->id == r.customer && c->fd >= 0) return c.get();
  }
  return nullptr;
}

void VideoRoomServer::setScript(const std::string& room, AgentScript script) {
  std::lock_guard lock(mutex_);
  // Takes effect at the user's next log-in or enter.
  scripts_[room] = std::move(script);
}

void VideoRoomServer::setDefaultScript(AgentScript script) {
  std::lock_guard lock(mutex_);
  defaultScript_ = std::move(script);
}

bool VideoRoomServer::agentEnter(const std::string& name) {
  std::lock_guard lock(mutex_);
  Room* r = customerRoom(name);
  if (!r) return false;
  // The step's time is not looked at by runStep. The result is true even if the agent was there
  // already.
  runStep(*r, {0, AgentStep::Kind::Enter, {}});
  return true;
}

bool VideoRoomServer::agentLeave(const std::string& name) {
  std::lock_guard lock(mutex_);
  Room* r = customerRoom(name);
  if (!r) return false;
  runStep(*r, {0, AgentStep::Kind::Leave, {}});
  return true;
}

bool VideoRoomServer::sendCode(const std::string& name, const std::string& bytes) {
  std::lock_guard lock(mutex_);
  Room* r = customerRoom(name);
  if (!r) return false;
  runStep(*r, {0, AgentStep::Kind::Code, bytes});
  return true;
}

bool VideoRoomServer::sendText(const std::string& name, const std::string& text) {
  std::lock_guard lock(mutex_);
  Room* r = customerRoom(name);
  if (!r) return false;
  runStep(*r, {0, AgentStep::Kind::Text, text});
  return true;
}

bool VideoRoomServer::cutLink(const std::string& user) {
  std::lock_guard lock(mutex_);
  bool cut = false;
  for (auto& c : clients_) {
    // Cuts every connection logged in under the name; "closed" is recorded shortly afterwards by
    // each one's thread.
    if (c->user == user && c->fd >= 0) {
      ::shutdown(c->fd, SHUT_RDWR);
      cut = true;
    }
  }
  return cut;
}

void VideoRoomServer::recordLine(const std::string& user, std::string line) {
  records_[user].push_back(std::move(line));
  // Wakes the waitForRecord callers to test the new line.
  changed_.notify_all();
}

std::vector<std::string> VideoRoomServer::record(const std::string& user) const {
  std::lock_guard lock(mutex_);
  auto it = records_.find(user);
  // Returns a copy, since the list may grow once the lock is released.
  return it == records_.end() ? std::vector<std::string>{} : it->second;
}

bool VideoRoomServer::waitForRecord(const std::string& user, const std::function<bool(const std::string&)>& test,
                                    double timeoutSeconds) const {
  std::unique_lock lock(mutex_);
  // The condition is tested before the first wait, so a line recorded earlier counts too. The test
  // runs with mutex_ held and must not call the server's locking operations, or it would deadlock.
  return changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] {
    auto it = records_.find(user);
    return it != records_.end() && std::any_of(it->second.begin(), it->second.end(), test);
  });
}

bool VideoRoomServer::waitForLine(const std::string& user, const std::string& line, double timeoutSeconds) const {
  return waitForRecord(
      user, [&](const std::string& l) { return l == line; }, timeoutSeconds);
}

int VideoRoomServer::framesSent(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(name);
  // The count covers all visits to the room, and is 0 for a room nobody has entered.
  return it == rooms_.end() ? 0 : it->second->frames;
}

}  // namespace demo
