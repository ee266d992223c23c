#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace demo {

// What the agent of a witness room does, in seconds after the customer
// entered the room. A step at 0 happens before the room answers the
// customer: an agent that enters at 0 is already in the room.
struct AgentStep {
  enum class Kind {
    Enter,  // the agent enters the room (and sends video while its camera is opened)
    Leave,  // the agent leaves the room
    Code,   // transparent bytes from the agent, e.g. "SYS:10000"
    Text,   // a text message from the agent, e.g. "USR:0:请出示身份证"
    Cut,    // the server closes the customer's connection
  };
  double at = 0;
  Kind kind = Kind::Enter;
  std::string text;
};

struct AgentScript {
  // The login of the room's user name is refused with kLoginRefused.
  bool refuseLogin = false;
  std::vector<AgentStep> steps;

  static AgentScript joinsAtOnce();
  static AgentScript joinsAfter(double seconds);
  static AgentScript never();
  AgentScript& then(double at, AgentStep::Kind kind, std::string text = {});
  // The demo's agent: enters after 2 s, asks for the identity card, then
  // passes the witness.
  static AgentScript demo();
};

// The local stand-in for the video-call kit's server: the kit's room
// protocol (platform/videocall/RoomProtocol.h) over TCP, one room per room
// name, each with a scripted agent (user kAgentId) who enters, leaves,
// sends codes and texts and sends generated video frames (every 200 ms
// while the customer has the agent's camera open). Everything a client
// sends is recorded as lines under the user name it logged in with (the
// room id in the witness), e.g. "login vx4711 908172", "enter vx4711 ",
// "option 1 0", "speak -1 1", "camera 9001 1", "trans 100 SYS:10010|...",
// "text 100 0 SYS:10002", "leave -1", "logout", and "closed" when the
// connection ends.
//
// A thread per connection reads; one more runs the scripts and the video.
// Every public operation is thread-safe; tests can also drive the agent
// directly.
class VideoRoomServer {
 public:
  static constexpr int32_t kAgentId = 9001;
  static constexpr const char* kAgentName = "见证坐席01";
  static constexpr int32_t kLoginRefused = 205;
  static constexpr int32_t kFirstClientId = 100;

  VideoRoomServer();
  ~VideoRoomServer();
  VideoRoomServer(const VideoRoomServer&) = delete;
  VideoRoomServer& operator=(const VideoRoomServer&) = delete;

  // Listens (port 0: any free port). False when it cannot bind or runs already.
  bool start(const std::string& address = "127.0.0.1", int port = 0);
  void stop();
  int port() const { return port_; }

  // The script of one user name / room, and of every other one.
  void setScript(const std::string& room, AgentScript script);
  void setDefaultScript(AgentScript script);

  // The agent of a room acts now; false when no customer is in that room
  // (Cut: connected under that user name).
  bool agentEnter(const std::string& room);
  bool agentLeave(const std::string& room);
  bool sendCode(const std::string& room, const std::string& bytes);
  bool sendText(const std::string& room, const std::string& text);
  bool cutLink(const std::string& room);

  // The lines recorded for a user name, oldest first.
  std::vector<std::string> record(const std::string& user) const;
  // Waits up to `timeoutSeconds` of real time until a recorded line of the
  // user satisfies the test.
  bool waitForRecord(const std::string& user, const std::function<bool(const std::string&)>& test,
                     double timeoutSeconds) const;
  bool waitForLine(const std::string& user, const std::string& line, double timeoutSeconds) const;
  // Video frames sent to the customer of a room so far.
  int framesSent(const std::string& room) const;

 private:
  struct Client;
  struct Room;
  using Clock = std::chrono::steady_clock;

  void acceptLoop();
  void clientLoop(std::shared_ptr<Client> client);
  void handle(Client& client, const std::string& kind, const std::string& body);
  void tickLoop();
  // The rest run with mutex_ held.
  void recordLine(const std::string& user, std::string line);
  void runStep(Room& room, const AgentStep& step);
  void sendTo(Client& client, const std::string& packet);
  void sendFrame(Room& room);
  Room* customerRoom(const std::string& room);
  Client* customer(Room& room);

  int listener_ = -1;
  int port_ = 0;
  bool running_ = false;
  std::thread acceptThread_;
  std::thread tickThread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  int32_t nextClientId_ = kFirstClientId;
  std::vector<std::shared_ptr<Client>> clients_;
  std::vector<std::thread> clientThreads_;
  std::map<std::string, std::unique_ptr<Room>> rooms_;
  std::map<std::string, AgentScript> scripts_;
  AgentScript defaultScript_;
  std::map<std::string, std::vector<std::string>> records_;
};

}  // namespace demo
