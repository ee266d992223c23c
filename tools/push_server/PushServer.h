#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class UniqueFd;

// The local stand-in for the firm's quote push server: plain TCP, the
// channel's own packets ("QZ", type and length as 32-bit little-endian,
// then the payload). Each connection gets a session key (packet 1); a
// client that answers it (packet 2) is told the log-in result (3); a
// logged-in client may subscribe to stock keys (100 → 101, a snapshot of
// each key follows), cancel (102 → 103) and check the network (98 → 99).
// Every push sends a quote (10000), a trade detail (10001) and a time-line
// point (10003) for each subscribed key, from generated, moving prices.
//
// One thread serves every connection, never waiting on one: what a client
// does not read yet waits in its own buffer, and a client that lets more
// than Options::maxPendingBytes pile up is disconnected. The other
// operations are thread-safe.
class PushServer {
 public:
  // The log-in word the clients share with the server.
  static constexpr const char* kLoginWord = "JYHQPUSH";

  struct Options {
    // The session key sent to each connection; empty: a new random one.
    std::string sessionKey;
    // Seed of the generated prices (the same seed gives the same prices).
    uint32_t seed = 20160104;
    // Bytes a client may leave unread before it is disconnected.
    size_t maxPendingBytes = 1 << 20;
  };

  struct Stats {
    int connections = 0;
    int logins = 0;
    int failedLogins = 0;
    int keepAlives = 0;
    int checkNets = 0;
    int subscriptions = 0;
    int cancellations = 0;
    int pushedPackets = 0;
    // Clients disconnected for leaving too much unread.
    int slowClientsDropped = 0;
    // The keys of the latest subscription.
    std::vector<std::string> subscribedKeys;
  };

  PushServer();
  explicit PushServer(Options options);
  ~PushServer();
  PushServer(const PushServer&) = delete;
  PushServer& operator=(const PushServer&) = delete;

  // Listens on the address and port (0: any free port). False when the
  // address cannot be bound or the server runs already.
  bool start(const std::string& address = "127.0.0.1", int port = 0);
  void stop();
  int port() const { return port_; }

  // One round of pushed data for every subscribed key of every logged-in
  // client.
  void pushAll();
  // Closes every client connection, as a server that goes away.
  void dropClients();
  Stats stats() const;

  // The answer a client must give to a session key: the first 8
  // hexadecimal digits of MD5(key + MD5(word)), lower case.
  static std::string loginAnswer(const std::string& sessionKey);

 private:
  struct Client;
  struct Market;
  enum class Command { Push, Drop };

  void run();
  void accept();
  // False when the connection is to be closed.
  bool readFrom(Client& client);
  bool handlePacket(Client& client, int32_t type, const std::string& payload);
  // Queues the packet and writes what the connection takes now.
  void send(Client& client, int32_t type, const std::string& payload);
  void flush(Client& client);
  void pushKey(Client& client, const std::string& key);
  void signal(Command command);
  std::string newSessionKey();

  Options options_;
  std::unique_ptr<UniqueFd> listener_;
  std::unique_ptr<UniqueFd> wake_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;  // guards stats_ and commands_
  Stats stats_;
  std::vector<Command> commands_;
  // Owned by the server thread.
  std::vector<std::unique_ptr<Client>> clients_;
  uint64_t nextClientId_ = 1;
  std::map<std::string, Market> markets_;
  uint64_t random_ = 0;
};
