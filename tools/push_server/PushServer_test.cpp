/*
 * Drives a real PushServer over loopback TCP with hand-built packets, to check that one client
 * that never reads cannot delay another. The test client turns the byte stream back into packets:
 * fill appends whatever has arrived to a buffer, and next cuts one whole packet off its front.
 * Log-in has to come first on a connection, since the server opens with the session key, and
 * subscribing comes after it. Nothing is read in the background, so a client that is not asked for
 * packets is a stalled one.
 */
#include "tools/push_server/PushServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "VXLib/NETWORK/UniqueFd.h"

namespace push_server_test {

// Long enough for a loaded sanitizer build; answers come far sooner.
constexpr int kWaitMs = 20'000;

void putI32(std::string& out, int32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF));
}

int32_t readI32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  // Going through unsigned char keeps a byte such as 0xFF from being sign-extended over the higher
  // bytes. The caller makes sure that four bytes exist from `at` on.
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return static_cast<int32_t>(value);
}

// A client of the push channel on a plain socket, reading only when told.
class RawClient {
 public:
  explicit RawClient(int port, int receiveBuffer = 0) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // Set before connect, because TCP settles its window scaling during the handshake.
    if (receiveBuffer > 0) ::setsockopt(fd_.get(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    connected_ = ::connect(fd_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }

  bool connected() const { return connected_; }

  void send(int32_t type, const std::string& payload) {
    std::string packet = "QZ";
    putI32(packet, type);
    putI32(packet, static_cast<int32_t>(payload.size()));
    packet += payload;
    // A failed ASSERT leaves only this function, and it needs a void return type; the caller goes
    // on.
    ASSERT_EQ(::send(fd_.get(), packet.data(), packet.size(), MSG_NOSIGNAL), static_cast<ssize_t>(packet.size()));
  }

  // The next packet's type and payload; type -1 when the server closed the
  // connection or nothing came in time.
  std::pair<int32_t, std::string> next() {
    while (true) {
      // The header takes 10 bytes: "QZ", type at 2, length at 6. An 8-byte payload is thus
      // complete at 18 bytes, and what follows stays buffered for the next call.
      if (buffer_.size() >= 10) {
        size_t length = static_cast<size_t>(readI32(buffer_, 6));
        if (buffer_.size() >= 10 + length) {
          std::pair<int32_t, std::string> packet{readI32(buffer_, 2), buffer_.substr(10, length)};
          buffer_.erase(0, 10 + length);
          return packet;
        }
      }
      if (!fill()) return {-1, {}};
    }
  }

  // Reads everything until the server closes the connection; false when
  // it stays open.
  bool closedByServer() {
    while (fill()) buffer_.clear();
    // Set when recv reports an end or an error, but not when poll times out, so silence does not
    // count as closed.
    return ended_;
  }

  void logIn() {
    auto key = next();
    ASSERT_EQ(key.first, 1);
    std::string answer(PushServer::kLoginWord);
    // The word fills a 20-byte field padded with zeros; with the 8 digits the payload is 28 bytes.
    answer.resize(20, '\0');
    answer += PushServer::loginAnswer(key.second);
    send(2, answer);
    auto result = next();
    ASSERT_EQ(result.first, 3);
    ASSERT_EQ(readI32(result.second, 0), 0);
  }

  void subscribe(const std::vector<std::string>& keys) {
    std::string payload;
    putI32(payload, 0);
    putI32(payload, static_cast<int32_t>(keys.size()));
    for (std::string key : keys) {
      // Each key takes exactly 8 bytes, so one key makes a 16-byte payload: two integers, then the
      // key.
      key.resize(8, '\0');
      payload += key;
    }
    send(100, payload);
    std::pair<int32_t, std::string> answer;
    // Packets that arrive ahead of the answer are dropped; the snapshot after it is left for next.
    do {
      answer = next();
    } while (answer.first != 101 && answer.first != -1);
    ASSERT_EQ(answer.first, 101);
  }

 private:
  bool fill() {
    pollfd p{fd_.get(), POLLIN, 0};
    if (::poll(&p, 1, kWaitMs) <= 0) return false;
    char chunk[65536];
    ssize_t n = ::recv(fd_.get(), chunk, sizeof chunk, 0);
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
  }

  UniqueFd fd_;
  bool connected_ = false;
  bool ended_ = false;
  std::string buffer_;
};

TEST(PushServerTest, AClientThatDoesNotReadHoldsUpNoOtherAndIsDisconnected) {
  PushServer::Options options;
  options.maxPendingBytes = 64 * 1024;
  PushServer server(options);
  ASSERT_TRUE(server.start());
  RawClient stalled(server.port(), 4096);
  ASSERT_TRUE(stalled.connected());
  stalled.logIn();
  // Eight keys at three packets each make 24 packets a round, while the reader below gets three.
  stalled.subscribe({"SH600000", "SH600036", "SH600519", "SZ000001", "SZ000002", "SZ000858", "SZ300059", "SZ300750"});
  RawClient reader(server.port());
  ASSERT_TRUE(reader.connected());
  reader.logIn();
  reader.subscribe({"SH600000"});

  // Far more than the stalled client's socket buffers and its allowance.
  for (int round = 0; round < 3000; ++round) server.pushAll();
  // The answer to this check marks the end of the pushed packets, so the count needs no timeout.
  reader.send(98, "");
  std::pair<int32_t, std::string> packet;
  size_t pushed = 0;
  while ((packet = reader.next()).first != 99 && packet.first != -1) ++pushed;
  ASSERT_EQ(packet.first, 99) << "the server stopped serving after " << pushed << " packets";
  EXPECT_EQ(pushed, 3u + 3u * 3000) << "the snapshot, then three packets a round";

  EXPECT_TRUE(stalled.closedByServer());
  EXPECT_EQ(server.stats().slowClientsDropped, 1);
}

}  // namespace push_server_test
