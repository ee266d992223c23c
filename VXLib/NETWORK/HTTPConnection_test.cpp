/*
 * Runs HTTPConnection against a loopback server and checks its queue, its limit and the events its
 * delegate receives. Requests to /hello complete, while requests to the silent listener are
 * counted on to stay running, which lets a test hold places occupied for as long as it needs.
 * Starting, queueing and cancelling show at once in the connection's state, so they are checked
 * directly. Delegate events need the main run loop, so tests call waitFor before they look at
 * those.
 */
#include "VXLib/NETWORK/HTTPConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VXLib/NETWORK/NetTestSupport.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/LoopbackServer.h"
#include "platform/ui/Application.h"

namespace http_connection_test {

using Json = nlohmann::json;

// Records what the connection reports so that a test can check it afterwards. Events are told
// apart by the "name" text in the task's parameters, so requests made with this delegate need that
// key. Data pieces are joined but not listed as events, which keeps the event list the same
// however many pieces a body arrives in.
class ConnectionRecordingDelegate : public HTTPConnectionDelegate {
 public:
  std::vector<std::string> events;  // "kind:type" of each call, in order
  // Grows over all requests of a test, whereas body is replaced by each finish event.
  std::string data;
  std::optional<std::string> body;
  int32_t status = 0;
  Json headers;
  // Called inside the finish event, before it returns.
  std::function<void(HTTPConnection&)> onFinish;

  void httpConnectError(HTTPConnection&, const pf::HttpError&, const Json& param) override {
    events.push_back("error:" + param["name"].get<std::string>());
  }
  void httpConnectReceiveResponseWithStatusCode(HTTPConnection&, int32_t statusCode, const Json& fields,
                                                const Json& param) override {
    status = statusCode;
    headers = fields;
    events.push_back("response:" + param["name"].get<std::string>());
  }
  void httpConnectReceivePartData(HTTPConnection&, const std::string& bytes, const Json&) override { data += bytes; }
  void httpConnectFinish(HTTPConnection& connection, const std::optional<std::string>& collected,
                         const Json& param) override {
    body = collected;
    events.push_back("finish:" + param["name"].get<std::string>());
    if (onFinish) onFinish(connection);
  }
  bool saw(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
};

// The double braces make a JSON object with one key: named("b") dumps as {"name":"b"}, the text
// the duplicate test looks for in the log.
Json named(const std::string& name) { return {{"name", name}}; }

class HTTPConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::setLogSink([this](std::string_view line) { logs.emplace_back(line); });
    connection->setDelegate(delegate);
    server.on("/hello", pf::testing::LoopbackReply::text("hello"));
  }
  // The sink captures the fixture, so it is taken out before the fixture's members are destroyed.
  void TearDown() override { pf::setLogSink({}); }
  static bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 10); }
  std::string silentUrl() const { return "http://127.0.0.1:" + std::to_string(silent.port()) + "/"; }

  std::vector<std::string> logs;
  pf::testing::LoopbackServer server;
  nettest::SilentListener silent{false};
  // The connection holds its delegate weakly; this member is what keeps it alive. The connection
  // is declared last and so is destroyed first, cancelling its tasks while the servers still
  // exist.
  std::shared_ptr<ConnectionRecordingDelegate> delegate = std::make_shared<ConnectionRecordingDelegate>();
  std::shared_ptr<HTTPConnection> connection = std::make_shared<HTTPConnection>();
};

TEST_F(HTTPConnectionTest, ReportsResponseDataAndCollectedBody) {
  ASSERT_TRUE(connection->requestWebDataWithURL(server.url("/hello"), named("a"), true, false));
  // The request starts its task before it returns, so the indicator is on without the run loop
  // having turned.
  EXPECT_TRUE(pf::Application::shared().isNetworkActivityIndicatorVisible());
  ASSERT_TRUE(waitFor([&] { return delegate->saw("finish:a"); }));
  EXPECT_FALSE(pf::Application::shared().isNetworkActivityIndicatorVisible());
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"response:a", "finish:a"}));
  EXPECT_EQ(delegate->status, 200);
  EXPECT_EQ(delegate->headers.value("Content-Type", ""), "text/plain");
  EXPECT_EQ(delegate->data, "hello");
  EXPECT_EQ(delegate->body, "hello");
  EXPECT_EQ(connection->taskCount(), 0u);
  EXPECT_EQ(connection->numberOfURLConnection(), 0u);

  // Without the collect flag the finish event has no body.
  ASSERT_TRUE(connection->requestWebDataWithURL(server.url("/hello"), named("b"), false, false));
  ASSERT_TRUE(waitFor([&] { return delegate->saw("finish:b"); }));
  EXPECT_EQ(delegate->body, std::nullopt);
}

TEST_F(HTTPConnectionTest, TransportFailureReachesTheDelegateWithItsParameters) {
  ASSERT_TRUE(connection->requestWebDataWithURL("http://127.0.0.1:" + std::to_string(nettest::closedPort()) + "/",
                                                named("down"), true, false));
  ASSERT_TRUE(waitFor([&] { return delegate->saw("error:down"); }));
  // A failure frees its place just as a finish does, and the parameters can be used again.
  EXPECT_EQ(connection->numberOfURLConnection(), 0u);
  EXPECT_FALSE(connection->requestIsExist(named("down")));
}

TEST_F(HTTPConnectionTest, RefusesMissingParametersAndDuplicates) {
  EXPECT_FALSE(connection->requestWebDataWithURL(server.url("/hello"), nullptr, false, false));
  connection->setMaxNumberOfURLConnection(0);  // nothing starts: every task waits
  for (const char* name : {"a", "b", "c"}) {
    ASSERT_TRUE(connection->requestWebDataWithURL(silentUrl(), named(name), false, false));
  }
  // Only the parameters identify a task: b is refused although its URL differs from the queued
  // one.
  EXPECT_FALSE(connection->requestWebDataWithURL(server.url("/other"), named("b"), false, false));
  EXPECT_TRUE(std::find(logs.begin(), logs.end(), "任务重复:{\"name\":\"b\"}") != logs.end());
  EXPECT_EQ(connection->taskCount(), 3u);

  // A duplicate with priority moves the waiting task to the front: it is
  // the one that starts when a place frees.
  EXPECT_FALSE(connection->requestWebDataWithURL(silentUrl(), named("c"), false, true));
  // Changing the limit starts nothing by itself. Adding d does: the list is then c, a, b, d, and
  // the one free place goes to c.
  connection->setMaxNumberOfURLConnection(1);
  ASSERT_TRUE(connection->requestWebDataWithURL(silentUrl(), named("d"), false, false));
  EXPECT_EQ(connection->statusOfRequest(named("c")), "Run");
  EXPECT_EQ(connection->statusOfRequest(named("a")), "Wait");

  EXPECT_TRUE(connection->cancelRequest(named("a")));
  EXPECT_FALSE(connection->cancelRequest(named("a")));
  // Four tasks were listed and a, which was still waiting, is gone; c keeps its place.
  EXPECT_EQ(connection->taskCount(), 3u);
  connection->clearRequest();
  EXPECT_EQ(connection->taskCount(), 0u);
  EXPECT_EQ(connection->numberOfURLConnection(), 0u);
}

TEST_F(HTTPConnectionTest, TenRunAndTheNextStartsBeforeTheFinishCallback) {
  ASSERT_TRUE(connection->requestWebDataWithURL(server.url("/hello"), named("fast"), false, false));
  // The fast task and slow0 to slow8 fill the default ten places, which leaves slow9 and slow10
  // waiting.
  for (int i = 0; i < 11; ++i) {
    ASSERT_TRUE(connection->requestWebDataWithURL(silentUrl(), named("slow" + std::to_string(i)), false, false));
  }
  EXPECT_EQ(connection->numberOfURLConnection(), 10u);
  EXPECT_EQ(connection->statusOfRequest(named("slow9")), "Wait");
  EXPECT_EQ(connection->statusOfRequest(named("slow10")), "Wait");

  uint32_t runningAtFinish = 0;
  std::string firstWaiting;
  // Reads the connection from inside the callback. By then fast has been retired, taking the count
  // to 9, and slow9 has been started, taking it back to 10.
  delegate->onFinish = [&](HTTPConnection& c) {
    runningAtFinish = c.numberOfURLConnection();
    firstWaiting = c.statusOfRequest(named("slow9"));
  };
  ASSERT_TRUE(waitFor([&] { return delegate->saw("finish:fast"); }));
  EXPECT_EQ(runningAtFinish, 10u);
  EXPECT_EQ(firstWaiting, "Run");
  EXPECT_EQ(connection->statusOfRequest(named("slow10")), "Wait");
}

TEST_F(HTTPConnectionTest, CancellingARunningTaskStartsTheNextWaitingOne) {
  connection->setMaxNumberOfURLConnection(1);
  ASSERT_TRUE(connection->requestWebDataWithURL(silentUrl(), named("stuck"), true, false));
  ASSERT_TRUE(connection->requestWebDataWithURL(server.url("/hello"), named("next"), true, false));
  EXPECT_EQ(connection->statusOfRequest(named("next")), "Wait");

  EXPECT_TRUE(connection->cancelRequest(named("stuck")));
  // The waiting task starts within the cancel call itself, before the run loop turns again.
  EXPECT_EQ(connection->statusOfRequest(named("next")), "Run");
  ASSERT_TRUE(waitFor([&] { return delegate->saw("finish:next"); }));
  EXPECT_EQ(delegate->body, "hello");
  // Checked only after the loop has run for the other task, so a late event of the cancelled one
  // would have had time to show up.
  EXPECT_FALSE(delegate->saw("error:stuck"));
  EXPECT_FALSE(delegate->saw("finish:stuck"));
}

}  // namespace http_connection_test
