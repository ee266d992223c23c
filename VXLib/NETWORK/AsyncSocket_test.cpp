#include "VXLib/NETWORK/AsyncSocket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <string>
#include <thread>
#include <vector>

#include "VXLib/NETWORK/NetTestSupport.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

namespace async_socket_test {

// Writes down each event; an error as "error:<code>".
class RecordingDelegate : public AsyncSocketDelegate {
 public:
  std::vector<std::string> events;
  std::string lastMessage;

  void onSocketDidConnect(AsyncSocket& sock, const std::string&, uint16_t) override {
    events.push_back("connected");
    sock.readData(0);
  }
  void onSocketWillDisconnectWithError(AsyncSocket&, const AsyncSocketError& error) override {
    events.push_back("error:" + std::to_string(error.code));
    lastMessage = error.message;
  }
  void onSocketDidDisconnect(AsyncSocket&) override { events.push_back("disconnected"); }
  void onSocketDidReadData(AsyncSocket& sock, const std::string&, long) override {
    events.push_back("data");
    sock.readData(0);
  }
  bool saw(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};

// Accepts one connection and, once a byte has come, answers it with a
// reset (SO_LINGER of 0, then close), as a server process that dies does.
class ResettingListener {
 public:
  ResettingListener() {
    fd_ = nettest::listenOnLoopback(4, port_);
    thread_ = std::thread([this] {
      UniqueFd client(::accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (!client.valid()) return;
      timeval limit{10, 0};  // a failed test must not hang here
      ::setsockopt(client.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      char byte;
      if (::recv(client.get(), &byte, 1, 0) != 1) return;
      linger hard{1, 0};
      ::setsockopt(client.get(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    });
  }
  ~ResettingListener() {
    ::shutdown(fd_.get(), SHUT_RDWR);
    thread_.join();
  }
  int port() const { return port_; }

 private:
  UniqueFd fd_;
  int port_ = 0;
  std::thread thread_;
};

bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 10); }

TEST(AsyncSocketTest, EachWayAConnectionEndsCarriesItsErrorCode) {
  auto delegate = std::make_shared<RecordingDelegate>();
  auto socket = std::make_shared<AsyncSocket>(delegate);
  auto reconnect = [&](int port, double timeout) {
    delegate->events.clear();
    socket = std::make_shared<AsyncSocket>(delegate);
    ASSERT_TRUE(socket->connectToHost("127.0.0.1", static_cast<uint16_t>(port), timeout, nullptr));
  };

  // The peer closes: no error, only the disconnect.
  {
    nettest::TcpPeer peer;
    reconnect(peer.port(), 15);
    ASSERT_TRUE(waitFor([&] { return delegate->saw("connected") && peer.connected(); }));
    peer.drop();
    ASSERT_TRUE(waitFor([&] { return delegate->saw("disconnected"); }));
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"connected", "disconnected"}));
  }
  // The peer resets: a system error, then the disconnect.
  {
    ResettingListener resetting;
    reconnect(resetting.port(), 15);
    ASSERT_TRUE(waitFor([&] { return delegate->saw("connected"); }));
    socket->writeData("x", 0);
    ASSERT_TRUE(waitFor([&] { return delegate->saw("disconnected"); }));
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"connected", "error:-1", "disconnected"}));
    EXPECT_NE(delegate->lastMessage.find("reset"), std::string::npos) << delegate->lastMessage;
  }
  // Nothing listens: a system error without a connect.
  reconnect(nettest::closedPort(), 15);
  ASSERT_TRUE(waitFor([&] { return delegate->saw("disconnected"); }));
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"error:-1", "disconnected"}));
  EXPECT_NE(delegate->lastMessage.find("refused"), std::string::npos) << delegate->lastMessage;

  // The connect never completes: code 2 when the run loop's clock says so.
  {
    auto clock = pf::installManualClock(1000);
    nettest::SilentListener silent(/*holdConnects=*/true);
    reconnect(silent.port(), 3);
    clock->advance(2.9);
    EXPECT_TRUE(delegate->events.empty());
    clock->advance(0.1);
    pf::RunLoop::main().drain();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"error:2", "disconnected"}));
  }

  // The owner disconnects: no error, and the socket can connect again.
  nettest::TcpPeer peer;
  reconnect(peer.port(), 15);
  ASSERT_TRUE(waitFor([&] { return delegate->saw("connected"); }));
  std::string why;
  EXPECT_FALSE(socket->connectToHost("127.0.0.1", static_cast<uint16_t>(peer.port()), 15, &why));
  EXPECT_FALSE(why.empty());
  socket->disconnect();
  EXPECT_FALSE(socket->isOpen());
  pf::RunLoop::main().drain();
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"connected", "disconnected"}));
}

}  // namespace async_socket_test
