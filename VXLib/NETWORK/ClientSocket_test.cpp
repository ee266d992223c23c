/*
 * Runs ClientSocket against loopback peers and checks which delegate calls and log lines result,
 * and in what order. A recording delegate turns each callback into a string, and the fixture
 * captures the log. Socket events arrive only while the main run loop runs, so tests wait on a
 * condition with waitFor, whereas a posted packet reaches the client before postPacket returns and
 * can be checked at once.
 */
#include "VXLib/NETWORK/ClientSocket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VXLib/NETWORK/NetTestSupport.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"

namespace client_socket_test {

// Writes down every call it gets.
class ClientRecordingDelegate : public IClientSocketDelegate {
 public:
  std::vector<std::string> events;
  std::string data;
  bool allowSend = true;

  void didConnectSuccess() override { events.push_back("connected"); }
  bool willSendDataIfYES(const std::string& bytes) override {
    // The entry is made before the answer, so a refused packet is recorded too.
    events.push_back("willSend:" + bytes);
    return allowSend;
  }
  void handleReturnData(const std::string& bytes) override {
    events.push_back("data");
    // Chunks are joined because TCP does not keep the sender's boundaries; tests compare the
    // joined bytes and not the number of "data" events.
    data += bytes;
  }
  void handleDidDisConnect() override { events.push_back("disconnected"); }
  void handleConnectTimeOut() override { events.push_back("connectTimeOut"); }
  void handleReadTimeOut() override { events.push_back("readTimeOut"); }
  void handleReadMaxOut() override { events.push_back("readMaxOut"); }
  void handleWriteTimeOut() override { events.push_back("writeTimeOut"); }
  void handleConnectDownOrNil() override { events.push_back("connectDownOrNil"); }

  bool saw(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
};

class ClientSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::setLogSink([this](std::string_view line) { logs.emplace_back(line); });
  }
  // The sink captures the fixture, so it has to be replaced before the fixture is destroyed.
  void TearDown() override { pf::setLogSink({}); }

  static void postPacket(const std::string& bytes) {
    pf::NotificationCenter::defaultCenter().post(ClientSocket::kSendNotification, nullptr,
                                                 {{ClientSocket::kSendKey, pf::plist::makeData(bytes)}});
  }
  static bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 10); }
  bool logged(const std::string& line) const { return std::find(logs.begin(), logs.end(), line) != logs.end(); }

  std::vector<std::string> logs;
  std::shared_ptr<ClientRecordingDelegate> delegate = std::make_shared<ClientRecordingDelegate>();
  std::shared_ptr<ClientSocket> client = std::make_shared<ClientSocket>();
};

TEST_F(ClientSocketTest, SendsPostedPacketsAndDeliversReceivedChunksInOrder) {
  nettest::TcpPeer peer;
  client->startListener("127.0.0.1", peer.port(), delegate);
  ASSERT_TRUE(waitFor([&] { return delegate->saw("connected"); }));

  // The explicit length keeps the two zero bytes; built from the bare literal, the string would
  // end after "QZ".
  postPacket(std::string("QZ\0\0", 4));
  ASSERT_TRUE(waitFor([&] { return peer.received().size() == 4; }));
  EXPECT_EQ(peer.received(), std::string("QZ\0\0", 4));
  // 13 is the 9 characters of "willSend:" plus the 4 bytes of the packet.
  EXPECT_TRUE(delegate->saw(std::string("willSend:QZ\0\0", 13)));

  // A packet the delegate refuses stays home.
  delegate->allowSend = false;
  // The delegate answers during this post, so allowSend can be switched back on the next line
  // without letting the packet through.
  postPacket("no");
  delegate->allowSend = true;
  postPacket("yes");
  // 4 bytes of the first packet and 3 of "yes" make 7; had "no" been sent as well, the tail would
  // begin with it.
  ASSERT_TRUE(waitFor([&] { return peer.received().size() == 7; }));
  EXPECT_EQ(peer.received().substr(4), "yes");

  peer.send("first");
  // Waiting for the first 5 bytes before the peer sends 6 more makes the client handle at least
  // two separate arrivals.
  ASSERT_TRUE(waitFor([&] { return delegate->data.size() == 5; }));
  peer.send("second");
  ASSERT_TRUE(waitFor([&] { return delegate->data.size() == 11; }));
  EXPECT_EQ(delegate->data, "firstsecond");
  EXPECT_FALSE(delegate->saw("disconnected"));
}

TEST_F(ClientSocketTest, PacketPostedBeforeTheConnectionIsUpIsDroppedAndReported) {
  postPacket("early");  // nobody listens yet
  nettest::TcpPeer peer;
  client->startListener("127.0.0.1", peer.port(), delegate);
  // The run loop has not run since startListener, so the client cannot have heard of a connection
  // yet, however fast the peer accepts.
  postPacket("early");
  // Exactly one entry: the post made before startListener left no trace, and this one was dropped
  // without asking willSendDataIfYES.
  EXPECT_EQ(delegate->events, std::vector<std::string>{"connectDownOrNil"});
  ASSERT_TRUE(waitFor([&] { return delegate->saw("connected"); }));
  postPacket("late");
  ASSERT_TRUE(waitFor([&] { return peer.received().size() == 4; }));
  EXPECT_EQ(peer.received(), "late");
}

TEST_F(ClientSocketTest, SecondStartIsRefusedAndKeepsTheFirstConnection) {
  nettest::TcpPeer peer;
  nettest::TcpPeer other;
  client->startListener("127.0.0.1", peer.port(), delegate);
  auto second = std::make_shared<ClientRecordingDelegate>();
  client->startListener("127.0.0.1", other.port(), second);
  EXPECT_TRUE(logged("此socket已经打开监听，禁止重复打开同一个socket！"));
  ASSERT_TRUE(waitFor([&] { return delegate->saw("connected"); }));
  // A packet that arrives at the first peer shows that the refused start left the first socket in
  // use.
  postPacket("one");
  ASSERT_TRUE(waitFor([&] { return peer.received() == "one"; }));
  EXPECT_FALSE(other.connected());
  EXPECT_TRUE(second->events.empty());
  EXPECT_EQ(client->curDelegate(), delegate);
}

TEST_F(ClientSocketTest, ConnectTimesOutOnTheRunLoopClock) {
  // The clock is installed before the client starts, so the connect timer runs on it and the test
  // does not wait in real time.
  auto clock = pf::installManualClock(1000);
  nettest::SilentListener silent(/*holdConnects=*/true);
  client->startListener("127.0.0.1", silent.port(), delegate);  // the 5 s form
  clock->advance(4.9);
  EXPECT_TRUE(delegate->events.empty());
  // 4.9 s and 0.2 s make 5.1 s, just past the default time-out of 5 s.
  clock->advance(0.2);
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"connectTimeOut", "disconnected"}));
  EXPECT_TRUE(logged("请求连接超时"));
}

TEST_F(ClientSocketTest, ServerDroppingTheConnectionReportsDisconnectWithoutAnErrorCallback) {
  nettest::TcpPeer peer;
  client->startListener("127.0.0.1", peer.port(), 15, delegate);
  ASSERT_TRUE(waitFor([&] { return delegate->saw("connected"); }));
  // A connect can complete on the client's side before the peer's program has accepted it, so both
  // ends are awaited before the drop.
  ASSERT_TRUE(waitFor([&] { return peer.connected(); }));
  peer.drop();
  ASSERT_TRUE(waitFor([&] { return delegate->saw("disconnected"); }));
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"connected", "disconnected"}));
  // The client keeps its delegate and its observer after the peer is gone, so a packet posted now
  // is reported as having no connection.
  postPacket("after");
  EXPECT_EQ(delegate->events.back(), "connectDownOrNil");
}

TEST_F(ClientSocketTest, RefusedConnectReportsDisconnect) {
  client->startListener("127.0.0.1", nettest::closedPort(), delegate);
  ASSERT_TRUE(waitFor([&] { return delegate->saw("disconnected"); }));
  // A refusal is a kSocketError, for which the client makes no error call, so the disconnect is
  // the only event.
  EXPECT_EQ(delegate->events, std::vector<std::string>{"disconnected"});
}

TEST_F(ClientSocketTest, CloseListenerSilencesTheDelegate) {
  nettest::TcpPeer peer;
  client->startListener("127.0.0.1", peer.port(), delegate);
  ASSERT_TRUE(waitFor([&] { return delegate->saw("connected"); }));
  ASSERT_TRUE(waitFor([&] { return peer.connected(); }));
  client->closeListener();
  ASSERT_TRUE(waitFor([&] { return peer.sawEnd(); }));
  // The peer has seen the end by now; draining lets a disconnect event still queued on the run
  // loop arrive, where it must find no delegate.
  pf::RunLoop::main().drain();
  postPacket("ignored");
  EXPECT_EQ(delegate->events, std::vector<std::string>{"connected"});
  EXPECT_EQ(client->curDelegate(), nullptr);
  EXPECT_NE(client->clientsc(), nullptr);
}

TEST_F(ClientSocketTest, EachSocketErrorCodeReachesItsOneCallback) {
  struct Case {
    int32_t code;
    std::vector<std::string> events;
    std::string log;
  };
  // An empty log string means that no line is expected. The last two rows cover the default
  // branch, with the general system error and with a code that has no constant.
  const Case cases[] = {
      {AsyncSocketError::kCanceled, {}, "连接请求被取消"},
      {AsyncSocketError::kConnectTimeout, {"connectTimeOut"}, "请求连接超时"},
      {AsyncSocketError::kReadMaxedOut, {"readMaxOut"}, "数据读取溢出！"},
      {AsyncSocketError::kReadTimeout, {"readTimeOut"}, "读取数据超时"},
      {AsyncSocketError::kWriteTimeout, {"writeTimeOut"}, "往服务端写数据超时"},
      {AsyncSocketError::kSocketError, {}, ""},
      {42, {}, ""},
  };
  nettest::TcpPeer peer;
  client->startListener("127.0.0.1", peer.port(), delegate);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    delegate->events.clear();
    logs.clear();
    // The handler is called directly, so no connection has to fail in each way. The run loop is
    // not run in this test, which keeps the real connection's events out of the lists.
    client->onSocketWillDisconnectWithError(*client->clientsc(), {c.code, "test"});
    EXPECT_EQ(delegate->events, c.events);
    EXPECT_EQ(logs, c.log.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.log});
  }
  // Without a delegate nothing happens, not even the log line.
  client->closeListener();
  logs.clear();
  client->onSocketWillDisconnectWithError(*client->clientsc(), {AsyncSocketError::kConnectTimeout, "test"});
  EXPECT_TRUE(logs.empty());
}

}  // namespace client_socket_test
