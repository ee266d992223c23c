/*
 * Pushes generated stock quotes over TCP to the clients that subscribed to them. start() opens the
 * listener and a thread in run(), whose poll() loop accepts, reads, writes and closes the
 * connections. Clients and markets belong to that thread; other threads reach it only through
 * commands_ and the wake descriptor, and read stats_, with mutex_ guarding both lists and figures.
 * A client is sent a session key, logs in with an answer derived from it, then subscribes and gets
 * a snapshot. Each pushAll() moves the subscribed markets one step and sends them out.
 */
#include "tools/push_server/PushServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <random>
#include <set>

#include "VXLib/NETWORK/UniqueFd.h"

namespace {

// "QZ", then the packet type at byte 2 and the payload length at byte 6, four bytes each.
constexpr size_t kHeaderSize = 10;
// The largest payload a client may announce; a subscription of this size has room for (4096 - 8) /
// 8 = 511 keys.
constexpr int32_t kMaxPayload = 4096;

// Lowest byte first on every host: 258 becomes 02 01 00 00.
void putI32(std::string& out, int32_t value) {
  auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}
void putU16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}
void putFloat(std::string& out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  putI32(out, static_cast<int32_t>(bits));
}
// Takes exactly 8 bytes: a longer key is cut, a shorter one is filled with zeros.
void putKey(std::string& out, const std::string& key) {
  for (size_t i = 0; i < 8; ++i) out.push_back(i < key.size() ? key[i] : '\0');
}
// The caller makes sure that four bytes are there. The step through unsigned char keeps a byte
// above 0x7F from spreading its sign over the higher ones.
int32_t readI32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return static_cast<int32_t>(value);
}
// A zero-padded text field.
std::string field(const std::string& bytes, size_t at, size_t width) {
  std::string text = bytes.substr(at, width);
  // A field that fills its width has no zero byte; find() then gives npos and the text stays
  // whole.
  return text.substr(0, text.find('\0'));
}

std::string md5Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 0xF]);
  }
  return out;
}

// The next trading minute as HHMM: 9:30-11:30, then 13:00-15:00, then
// round again.
uint16_t nextMinute(uint16_t minute) {
  // 1059 becomes 1100, 1130 becomes 1300 and 1500 becomes 930.
  int h = minute / 100, m = minute % 100 + 1;
  if (m == 60) {
    m = 0;
    ++h;
  }
  int hhmm = h * 100 + m;
  if (hhmm > 1130 && hhmm < 1300) return 1300;
  if (hhmm > 1500) return 930;
  return static_cast<uint16_t>(hhmm);
}

float cents(double price) { return static_cast<float>(std::round(price * 100) / 100); }

}  // namespace

// Generated trading of one stock key.
struct PushServer::Market {
  double preClose = 10;
  double now = 10;
  double high = 10;
  double low = 10;
  double volume = 0;  // shares
  double amount = 0;  // yuan
  int32_t deals = 0;
  // Shares sold at the bid; `outside` has those bought at the ask. Together they make up `volume`.
  double inside = 0;
  double outside = 0;
  uint16_t minute = 930;
  int32_t lastVolume = 0;
  uint16_t lastFlag = 1;  // 1 bought at the ask, 2 sold at the bid
};

struct PushServer::Client {
  // Not reused while the server exists, so run() can tell whether a client it polled is still
  // there.
  uint64_t id = 0;
  UniqueFd fd;
  std::string sessionKey;
  // Bytes not yet handled, possibly ending in part of a packet.
  std::string received;
  std::string pending;  // written when the connection takes it
  bool broken = false;  // closed at the end of the round
  bool loggedIn = false;
  std::vector<std::string> keys;
};

PushServer::PushServer() : PushServer(Options{}) {}

PushServer::PushServer(Options options) : options_(std::move(options)), random_(options_.seed | 1) {}

// A std::thread destroyed while still joinable ends the program, so the thread is joined first.
PushServer::~PushServer() { stop(); }

bool PushServer::start(const std::string& address, int port) {
  if (thread_.joinable()) return false;
  UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  int one = 1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // With port 0 the system picks one, and getsockname() below writes it back into `addr` for
  // port_.
  addr.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t len = sizeof addr;
  if (!listener.valid() || ::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
      ::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1 ||
      ::bind(listener.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener.get(), 16) != 0 ||
      ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    return false;
  }
  UniqueFd wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (!wake.valid()) return false;
  port_ = ntohs(addr.sin_port);
  listener_ = std::make_unique<UniqueFd>(std::move(listener));
  wake_ = std::make_unique<UniqueFd>(std::move(wake));
  // This and the descriptors are set before the thread starts, because run() uses them at once.
  stopping_ = false;
  thread_ = std::thread([this] {
    run();
    clients_.clear();
  });
  return true;
}

void PushServer::stop() {
  if (!thread_.joinable()) return;
  // The flag goes before the wake-up so that the woken loop sees it, and the descriptors are
  // released only after the join, since the loop still polls them. The thread itself must not call
  // this: it would wait for its own end.
  stopping_ = true;
  uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(wake_->get(), &one, sizeof one);
  thread_.join();
  listener_.reset();
  wake_.reset();
}

void PushServer::pushAll() { signal(Command::Push); }

void PushServer::dropClients() { signal(Command::Drop); }

void PushServer::signal(Command command) {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    // The command is queued before the wake-up. Several wake-ups can merge into one, which is why
    // run() takes the whole list. Without a running thread the command is ignored.
    commands_.push_back(command);
  }
  uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(wake_->get(), &one, sizeof one);
}

PushServer::Stats PushServer::stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

std::string PushServer::loginAnswer(const std::string& sessionKey) {
  // The first 8 of 32 hex digits, the width of the answer field in the login packet.
  return md5Hex(sessionKey + md5Hex(kLoginWord)).substr(0, 8);
}

std::string PushServer::newSessionKey() {
  if (!options_.sessionKey.empty()) return options_.sessionKey;
  // Drawn apart from options_.seed, so runs with the same seed still have different session keys.
  std::random_device device;
  static const char* hex = "0123456789abcdef";
  std::string key;
  for (int i = 0; i < 16; ++i) key.push_back(hex[device() % 16]);
  return key;
}

void PushServer::run() {
  while (!stopping_) {
    std::vector<pollfd> fds;
    std::vector<uint64_t> polled;  // the client behind each descriptor after the first two
    fds.push_back({wake_->get(), POLLIN, 0});
    fds.push_back({listener_->get(), POLLIN, 0});
    for (const auto& client : clients_) {
      short events = POLLIN;
      // Asked for only while something waits to be written; an idle socket is nearly always
      // writable and would keep poll() from sleeping.
      if (!client->pending.empty()) events |= POLLOUT;
      fds.push_back({client->fd.get(), events, 0});
      polled.push_back(client->id);
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents) {
      uint64_t count;
      // Reading sets the counter back to zero; otherwise poll() would return at once for ever.
      [[maybe_unused]] ssize_t n = ::read(wake_->get(), &count, sizeof count);
      std::vector<Command> commands;
      {
        std::lock_guard lock(mutex_);
        // The commands run after the lock is released, because pushKey() and send() take the same
        // mutex.
        commands.swap(commands_);
      }
      for (Command command : commands) {
        if (command == Command::Drop) {
          clients_.clear();
          continue;
        }
        // Each subscribed key moves once per round, whoever watches it.
        std::set<std::string> keys;
        for (const auto& client : clients_) {
          if (client->loggedIn) keys.insert(client->keys.begin(), client->keys.end());
        }
        // The set is sorted, so keys draw their random numbers in a fixed order: the same seed and
        // subscriptions give the same price moves.
        for (const auto& key : keys) {
          // The snapshot sent on subscribing has already created the market with its own price
          // level, so this finds an existing one.
          auto [it, added] = markets_.try_emplace(key);
          Market& m = it->second;
          std::uniform_real_distribution<double> step(-0.004, 0.004);
          std::mt19937 gen(static_cast<uint32_t>(random_ = random_ * 6364136223846793005ULL + 1442695040888963407ULL));
          // A step is at most 0.4 percent, and the price stays within 10 percent of the previous
          // close: for 10 yuan, between 9 and 11.
          double next = std::clamp(m.now * (1 + step(gen)), m.preClose * 0.9, m.preClose * 1.1);
          // Must come before m.now is replaced, as it compares the new price with the old one.
          m.lastFlag = next >= m.now ? 1 : 2;
          m.now = cents(next);
          m.high = std::max(m.high, m.now);
          m.low = std::min(m.low, m.now);
          // From 100 to 8000 shares, in hundreds.
          m.lastVolume = 100 * static_cast<int32_t>(1 + gen() % 80);
          m.volume += m.lastVolume;
          m.amount += m.lastVolume * m.now;
          m.deals += 1;
          (m.lastFlag == 1 ? m.outside : m.inside) += m.lastVolume;
          m.minute = nextMinute(m.minute);
        }
        if (keys.empty()) continue;
        for (const auto& client : clients_) {
          if (!client->loggedIn) continue;
          for (const auto& key : client->keys) pushKey(*client, key);
        }
      }
    }
    if (fds[1].revents) accept();
    // Commands may have dropped clients and accept() added one: find each
    // polled client again by its id.
    for (size_t i = 0; i < polled.size(); ++i) {
      short revents = fds[i + 2].revents;
      if (!revents) continue;
      // A client just accepted is not in `polled`; its turn comes in the next round.
      auto it = std::find_if(clients_.begin(), clients_.end(), [&](const auto& c) { return c->id == polled[i]; });
      if (it == clients_.end()) continue;
      Client& client = **it;
      if (revents & POLLOUT) flush(client);
      // A hang-up or error is also left to recv(), which first hands over what has arrived and
      // then reports the end.
      if ((revents & (POLLIN | POLLHUP | POLLERR)) && !client.broken && !readFrom(client)) client.broken = true;
    }
    // Clients marked broken stay in the list until here, so references and loops over clients_
    // hold during the round.
    std::erase_if(clients_, [](const auto& c) { return c->broken; });
  }
}

void PushServer::accept() {
  // The connection must not block: one slow client would otherwise stop the loop for all.
  UniqueFd fd(::accept4(listener_->get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  if (!fd.valid()) return;
  int one = 1;
  ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  auto client = std::make_unique<Client>();
  client->id = nextClientId_++;
  client->fd = std::move(fd);
  client->sessionKey = newSessionKey();
  {
    std::lock_guard lock(mutex_);
    ++stats_.connections;
  }
  send(*client, 1, client->sessionKey);
  clients_.push_back(std::move(client));
}

// Returns false when the connection is to be closed. It reads at most one buffer a round; poll()
// reports again if more is waiting.
bool PushServer::readFrom(Client& client) {
  char buf[4096];
  ssize_t n = ::recv(client.fd.get(), buf, sizeof buf, 0);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
  if (n <= 0) return false;
  client.received.append(buf, static_cast<size_t>(n));
  while (client.received.size() >= kHeaderSize) {
    if (client.received.compare(0, 2, "QZ") != 0) return false;  // not a client of this channel
    int32_t type = readI32(client.received, 2);
    int32_t length = readI32(client.received, 6);
    // Checked before the conversion to size_t, where a negative length would turn into a huge one.
    if (length < 0 || length > kMaxPayload) return false;
    // Waits for the rest: a login packet, for example, is handled once all 10 + 28 bytes are in.
    if (client.received.size() < kHeaderSize + static_cast<size_t>(length)) break;
    std::string payload = client.received.substr(kHeaderSize, static_cast<size_t>(length));
    client.received.erase(0, kHeaderSize + static_cast<size_t>(length));
    if (!handlePacket(client, type, payload)) return false;
  }
  return true;
}

// Returns true for every type, so a failed login or an unknown packet leaves the connection open.
bool PushServer::handlePacket(Client& client, int32_t type, const std::string& payload) {
  std::string result;
  switch (type) {
    case 0: {
      std::lock_guard lock(mutex_);
      ++stats_.keepAlives;
      return true;
    }
    case 2: {
      // A 20-byte word and an 8-byte answer. A later failed login also takes the logged-in state
      // away again.
      bool ok = payload.size() == 28 && field(payload, 0, 20) == kLoginWord &&
                field(payload, 20, 8) == loginAnswer(client.sessionKey);
      client.loggedIn = ok;
      {
        std::lock_guard lock(mutex_);
        ++(ok ? stats_.logins : stats_.failedLogins);
      }
      putI32(result, ok ? 0 : 1);
      send(client, 3, result);
      return true;
    }
    case 98: {
      std::lock_guard lock(mutex_);
      ++stats_.checkNets;
    }
      // Sent outside the block above because send() may lock mutex_ itself, and a std::mutex
      // cannot be locked twice by one thread.
      send(client, 99, "ok");
      return true;
    case 100: {
      if (!client.loggedIn || payload.size() < 8) {
        putI32(result, -1);
        send(client, 101, result);
        return true;
      }
      int32_t count = readI32(payload, 4);
      size_t available = (payload.size() - 8) / 8;
      // The announced count is held to the keys really present: a 24-byte payload has two, even if
      // it claims five.
      size_t n = count < 0 ? 0 : std::min(static_cast<size_t>(count), available);
      // A new subscription replaces the old one.
      client.keys.clear();
      for (size_t i = 0; i < n; ++i) client.keys.push_back(field(payload, 8 + 8 * i, 8));
      {
        std::lock_guard lock(mutex_);
        ++stats_.subscriptions;
        stats_.subscribedKeys = client.keys;
      }
      putI32(result, 0);
      send(client, 101, result);
      for (const auto& key : client.keys) pushKey(client, key);  // a snapshot to start from
      return true;
    }
    case 102:
      client.keys.clear();
      {
        std::lock_guard lock(mutex_);
        ++stats_.cancellations;
      }
      putI32(result, 0);
      send(client, 103, result);
      return true;
    default:
      return true;
  }
}

void PushServer::pushKey(Client& client, const std::string& key) {
  auto [it, added] = markets_.try_emplace(key);
  Market& m = it->second;
  if (added) {
    // A price level of its own for each key, from 5 to 60 yuan.
    uint32_t h = 2166136261u;
    // An FNV-1a hash of the key, so a key starts at the same price in every run. The remainder
    // gives 0.00 to 54.99 on top of 5.
    for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    m.preClose = m.now = m.high = m.low = 5 + (h % 5500) / 100.0;
  }
  std::string quote;
  putKey(quote, key);
  // The order is the packet's layout: 31 floats after the 8-byte key, 132 bytes in all.
  std::vector<float> values = {cents(m.high), cents(m.low), cents(m.now), cents(m.now - 0.01), cents(m.now)};
  // At 12.00 the bids run from 11.99 down to 11.95, and the asks from 12.00 up to 12.04.
  for (int i = 0; i < 5; ++i) values.push_back(cents(m.now - 0.01 * (i + 1)));           // bid prices
  for (int i = 0; i < 5; ++i) values.push_back(static_cast<float>(100 * (20 + 7 * i)));  // bid volumes
  for (int i = 0; i < 5; ++i) values.push_back(cents(m.now + 0.01 * i));                 // ask prices
  for (int i = 0; i < 5; ++i) values.push_back(static_cast<float>(100 * (18 + 5 * i)));  // ask volumes
  values.push_back(static_cast<float>(m.volume));
  values.push_back(static_cast<float>(m.amount));
  values.push_back(static_cast<float>(m.deals));
  values.push_back(static_cast<float>(m.inside));
  values.push_back(static_cast<float>(m.outside));
  values.push_back(cents(m.now - m.preClose));
  for (float v : values) putFloat(quote, v);
  send(client, 10000, quote);

  std::string detail;
  putKey(detail, key);
  putU16(detail, m.minute);
  putFloat(detail, cents(m.now));
  putI32(detail, m.lastVolume);
  putU16(detail, m.lastFlag);
  send(client, 10001, detail);

  std::string point;
  putKey(point, key);
  putU16(point, m.minute);
  putFloat(point, cents(m.now));
  putI32(point, m.lastVolume);
  // The average price so far; before the first deal there is no volume to divide by, so the price
  // stands in.
  putFloat(point, m.volume > 0 ? static_cast<float>(m.amount / m.volume) : cents(m.now));
  putFloat(point, cents((m.now + m.preClose) / 2));
  send(client, 10003, point);
  std::lock_guard lock(mutex_);
  stats_.pushedPackets += 3;
}

void PushServer::send(Client& client, int32_t type, const std::string& payload) {
  if (client.broken) return;
  client.pending += "QZ";
  putI32(client.pending, type);
  putI32(client.pending, static_cast<int32_t>(payload.size()));
  client.pending += payload;
  flush(client);
  // Measured after the flush, so only what the connection would not take counts against the limit.
  if (client.pending.size() > options_.maxPendingBytes) {
    // A client that does not read must not hold up the others, nor grow
    // the server without end.
    client.broken = true;
    client.pending.clear();
    std::lock_guard lock(mutex_);
    ++stats_.slowClientsDropped;
  }
}

void PushServer::flush(Client& client) {
  size_t sent = 0;
  while (sent < client.pending.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE, which
    // would end the process.
    ssize_t n = ::send(client.fd.get(), client.pending.data() + sent, client.pending.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) client.broken = true;  // the connection is gone
      break;
    }
  }
  // What was not taken stays at the front, in order, until POLLOUT brings the next flush.
  client.pending.erase(0, sent);
}
