/*
 * Checks the demo HTTP server end to end: requests go out through the shared HTTP client over
 * loopback, and the assertions look at both the reply and the server's own record of the request.
 * Most tests share a fixture whose routes are set up first; a test then adds handlers or a fault,
 * sends a request and compares the body. The blocking helper serves the simple cases, while the
 * held and delayed replies are sent asynchronously and their callbacks collected by running the
 * main run loop. The last part covers the environment that creates servers by host name and turns
 * them into a host table text.
 */
#include "tools/demo_server/DemoHttpServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "tools/demo_server/DemoEnvironment.h"

namespace demo_http_server_test {

using demo::DemoFault;
using demo::DemoHttpServer;
using demo::DemoReply;
using demo::DemoRequest;

// Blocks until the request has an outcome. A broken connection also comes back as a result, with
// finished() false and `error` set, so callers check that before they trust the response.
pf::HttpResult get(const DemoHttpServer& server, const std::string& pathAndQuery) {
  return pf::HttpClient::shared().sendBlocking(pf::HttpRequest::get(server.baseUrl() + pathAndQuery));
}

// GoogleTest builds a new fixture for each test, so routes, faults and request counts never carry
// over and the exact counts below hold.
class DemoHttpServerTest : public ::testing::Test {
 protected:
  // The dispatch comes before the function handlers because function() on an undispatched path
  // would pick "funcNo" as the parameter, and the lower-case "funcno" used here would not match.
  void SetUp() override {
    server.dispatch("/market/json", "funcno", [](const DemoRequest& r) {
      // Echoing the number shows which value the fallback saw; a request without the parameter
      // yields "unknown " with nothing after it.
      DemoReply reply = DemoReply::text("unknown " + r.param("funcno"));
      reply.status = 404;
      return reply;
    });
    server.function("/market/json", "20000", [](const DemoRequest& r) {
      return DemoReply::json({{"function", "20000"}, {"list", r.param("stock_list")}});
    });
    server.function("/market/json", "29999", [](const DemoRequest&) {
      return DemoReply::json({{"function", "29999"}});
    });
    server.route("/ping", [](const DemoRequest& r) { return DemoReply::text(r.method + " " + r.body); });
  }

  // With no port given the server takes an ephemeral one, so requests must be built from
  // baseUrl(); the name is not used as an address.
  DemoHttpServer server{"hq.test"};
};

TEST_F(DemoHttpServerTest, RecordsEachRequestExactlyAsItCame) {
  // The query mixes the awkward forms: a bare "3" without '=', an escaped '|' (%7C) and a "q" with
  // an empty value.
  auto result = get(server, "/market/json?funcno=20000&version=1&3&stock_list=SH:600000%7CSZ:000001&q=");
  ASSERT_TRUE(result.finished());
  EXPECT_EQ(result.response.body, R"({"function":"20000","list":"SH:600000|SZ:000001"})");
  DemoRequest r = server.lastRequest();
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.path, "/market/json");
  // The raw query keeps %7C, while the params below hold the decoded '|'.
  EXPECT_EQ(r.query, "funcno=20000&version=1&3&stock_list=SH:600000%7CSZ:000001&q=");
  std::vector<std::pair<std::string, std::string>> params = {
      {"funcno", "20000"}, {"version", "1"}, {"3", ""}, {"stock_list", "SH:600000|SZ:000001"}, {"q", ""}};
  EXPECT_EQ(r.params, params);
  EXPECT_TRUE(r.has("3"));
  EXPECT_EQ(r.intParam("version", 0), 1);
  // "q" is present but empty, which is no whole number, so the fallback -5 comes back just as for
  // an absent parameter.
  EXPECT_EQ(r.intParam("q", -5), -5);

  // The handler echoes the raw form body, and the same fields must also turn up as decoded params
  // in the record.
  result = pf::HttpClient::shared().sendBlocking(
      pf::HttpRequest::formRequest(server.baseUrl() + "/ping", {{"funcNo", "901931"}, {"phone", "138"}}));
  EXPECT_EQ(result.response.body, "POST funcNo=901931&phone=138");
  EXPECT_EQ(server.lastRequest().param("phone"), "138");
  EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(DemoHttpServerTest, DispatchesByFunctionNumberAndPath) {
  struct Case {
    const char* pathAndQuery;
    int status;
    const char* body;
  };
  // The two kinds of 404 differ in their body: a dispatched path answers through its fallback
  // ("unknown 12345"), a path nobody registered answers "no route for ...". /servlet/json is
  // registered only after this loop, so it still counts as unrouted here.
  const Case cases[] = {
      {"/market/json?funcno=29999&version=1", 200, R"({"function":"29999"})"},
      {"/market/json?version=1&funcno=20000", 200, R"({"function":"20000","list":""})"},
      {"/market/json?funcno=12345", 404, "unknown 12345"},
      {"/market/json", 404, "unknown "},
      {"/servlet/json?funcNo=1", 404, "no route for /servlet/json"},
      {"/ping?x=1", 200, "GET "},
      // Path parameters such as a session id do not hide the route.
      {"/market/json;jsessionid=ABC123?funcno=29999", 200, R"({"function":"29999"})"},
      {"/ping;jsessionid=ABC123", 200, "GET "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pathAndQuery);
    auto result = get(server, c.pathAndQuery);
    ASSERT_TRUE(result.finished());
    EXPECT_EQ(result.response.status, c.status);
    EXPECT_EQ(result.response.body, c.body);
  }
  // A servlet path dispatches by "funcNo" unless told otherwise.
  server.function("/servlet/json", "901910", [](const DemoRequest&) { return DemoReply::json({{"error_no", "0"}}); });
  EXPECT_EQ(get(server, "/servlet/json?funcNo=901910").response.body, R"({"error_no":"0"})");
  // Still 404, but now from the dispatch's default fallback, since the path is dispatched and only
  // the number is unknown.
  EXPECT_EQ(get(server, "/servlet/json?funcNo=1").response.status, 404);
}

TEST_F(DemoHttpServerTest, FaultsHitTheirFunctionOrTheirWholePath) {
  server.fault("/market/json", "20000", DemoFault::serverError());
  auto failed = get(server, "/market/json?funcno=20000");
  ASSERT_TRUE(failed.finished());
  EXPECT_EQ(failed.response.status, 500);
  // The fault is bound to number 20000, so its neighbour on the same path answers normally.
  EXPECT_EQ(get(server, "/market/json?funcno=29999").response.status, 200);

  // A new fault on the same function takes over from the unlimited one before it, without a
  // clearFaults() in between.
  server.fault("/market/json", "20000", DemoFault::notJson());
  auto html = get(server, "/market/json?funcno=20000");
  EXPECT_EQ(html.response.status, 200);
  // With exceptions turned off, parse() returns a discarded value for bad input instead of
  // throwing.
  EXPECT_TRUE(nlohmann::json::parse(html.response.body, nullptr, false).is_discarded());

  server.fault("/market/json", "20000", DemoFault::drop());
  auto dropped = get(server, "/market/json?funcno=20000");
  ASSERT_FALSE(dropped.finished());
  EXPECT_EQ(dropped.error->kind, pf::HttpError::Kind::Transport);

  // A fault of the whole path, once; the function's own fault comes first.
  server.fault("/market/json", DemoFault::serverError().once());
  // The unlimited drop fault of 20000 still applies and leaves the path's single-use fault
  // unspent. The next request, for 29999, uses it up and gets 500; the one after that gets 200.
  EXPECT_FALSE(get(server, "/market/json?funcno=20000").finished());
  EXPECT_EQ(get(server, "/market/json?funcno=29999").response.status, 500);
  EXPECT_EQ(get(server, "/market/json?funcno=29999").response.status, 200);

  server.clearFaults();
  EXPECT_EQ(get(server, "/market/json?funcno=20000").response.status, 200);
  EXPECT_EQ(server.requestCount(), 8u);  // faulty requests are recorded too
}

TEST_F(DemoHttpServerTest, ErrorCodedAndGarbledRepliesComeWithStatus200) {
  server.function("/market/json", "20004", [](const DemoRequest&) {
    return DemoReply::json(
        {{"errorNo", 0}, {"errorInfo", ""}, {"results", {{20260310, 1234, "浦发银行", 9.5, nullptr}}}});
  });
  server.fault("/market/json", "20004", DemoFault::errorCode().once());
  auto coded = get(server, "/market/json?funcno=20004");
  EXPECT_EQ(coded.response.status, 200);
  auto envelope = nlohmann::json::parse(coded.response.body);
  // The handler said 0 and sent one row; the fault replaces both while the HTTP status stays 200.
  EXPECT_EQ(envelope["errorNo"], -1);
  EXPECT_EQ(envelope["results"], nlohmann::json::array());

  server.fault("/market/json", "20004", DemoFault::garbage().once());
  auto garbled = get(server, "/market/json?funcno=20004");
  EXPECT_EQ(garbled.response.status, 200);
  EXPECT_EQ(nlohmann::json::parse(garbled.response.body),
            (nlohmann::json{{"errorNo", 0}, {"errorInfo", ""}, {"results", {{"--", "--", "--", "--", "--"}}}}))
      << "the rows' values only; the envelope's own stay";
  server.fault("/ping", DemoFault::garbage().once());
  EXPECT_EQ(get(server, "/ping").response.body, "GET ") << "a body that is no envelope stays";

  // Only the first rows, when asked.
  server.function("/market/json", "20005", [](const DemoRequest&) {
    // Two-entry rows stay arrays here because they begin with a number; nlohmann::json would read
    // a list of pairs that begin with strings as an object.
    return DemoReply::json({{"errorNo", 0}, {"errorInfo", ""}, {"results", {{20260310, 9.5}, {20260311, 9.6}}}});
  });
  DemoFault firstRow = DemoFault::garbage().once();
  firstRow.rows = 1;
  server.fault("/market/json", "20005", firstRow);
  // The explicit array() calls matter: a braced {{"--", "--"}} would become the object {"--":
  // "--"} and never equal the row.
  EXPECT_EQ(nlohmann::json::parse(get(server, "/market/json?funcno=20005").response.body)["results"],
            nlohmann::json::array({nlohmann::json::array({"--", "--"})}));

  // The single-use faults on 20004 are spent, so the handler's own number is back.
  EXPECT_EQ(nlohmann::json::parse(get(server, "/market/json?funcno=20004").response.body)["results"][0][0], 20260310);
}

TEST_F(DemoHttpServerTest, DashedBadByteAndOversizedRepliesChangeOnlyTheRows) {
  server.function("/market/json", "20001", [](const DemoRequest&) {
    return DemoReply::json(
        {{"errorNo", 0}, {"errorInfo", ""}, {"results", {{20260310, 571, "浦发银行", 9.5, nullptr}}}});
  });
  server.fault("/market/json", "20001", DemoFault::dashes().once());
  EXPECT_EQ(nlohmann::json::parse(get(server, "/market/json?funcno=20001").response.body)["results"],
            (nlohmann::json{{"--", "--", "浦发银行", "--", nullptr}}))
      << "numbers only; texts and nulls stay";
  server.fault("/market/json", "20001", DemoFault::blank().once());
  EXPECT_EQ(nlohmann::json::parse(get(server, "/market/json?funcno=20001").response.body)["results"],
            (nlohmann::json{{20260310, 571, "", 9.5, nullptr}}))
      << "texts only; numbers and nulls stay";

  server.fault("/market/json", "20001", DemoFault::badByte().once());
  const std::string body = get(server, "/market/json?funcno=20001").response.body;
  // Compared as raw bytes, because the body can no longer be parsed. The \xFF escape ends where
  // the Chinese text starts, as its bytes are not hex digits.
  EXPECT_NE(body.find("\"\xFF浦发银行\""), std::string::npos) << body;
  EXPECT_TRUE(nlohmann::json::parse(body, nullptr, false).is_discarded()) << "no UTF-8 any more";

  server.fault("/market/json", "20001", DemoFault::oversized().once());
  auto oversized = nlohmann::json::parse(get(server, "/market/json?funcno=20001").response.body);
  // The handler sends one row, so the row count equals the number of copies.
  EXPECT_EQ(oversized["results"].size(), static_cast<size_t>(DemoFault::kOversizedCopies));
  EXPECT_EQ(oversized["results"].back()[1], 571);
  EXPECT_EQ(oversized["errorNo"], 0);

  // Grown to the size asked for, with or without a length up front.
  for (bool chunked : {false, true}) {
    server.fault("/market/json", "20001", DemoFault::sized(200000, chunked).once());
    const pf::HttpResult sized = get(server, "/market/json?funcno=20001");
    EXPECT_EQ(sized.response.body.size(), 200000u);
    EXPECT_EQ(sized.response.headers.has("Content-Length"), !chunked);
    auto grown = nlohmann::json::parse(sized.response.body);
    // A row takes about 39 bytes with its comma, so roughly 5,100 fit into 200,000 bytes; 100 is a
    // loose lower bound. The padding spaces do not disturb the parse.
    EXPECT_GT(grown["results"].size(), 100u);
    EXPECT_EQ(grown["results"].back()[1], 571);
    EXPECT_EQ(grown["errorNo"], 0);
  }
}

TEST_F(DemoHttpServerTest, OddNumbersNewestFirstAndBadDateRepliesChangeOnlyTheRows) {
  // The dates are out of order and two of them repeat, and the letter marks each row's original
  // place, so a regrouping can be told from a plain reversal.
  server.function("/market/json", "20002", [](const DemoRequest&) {
    return DemoReply::json({{"errorNo", 0},
                            {"errorInfo", ""},
                            {"results",
                             {{20261209, 570, "a"},
                              {20261209, 571, "b"},
                              {20261211, 570, "c"},
                              {20261210, 570, "d"},
                              {20261211, 571, "e"}}}});
  });
  server.fault("/market/json", "20002", DemoFault::oddNumbers().once());
  const std::string odd = get(server, "/market/json?funcno=20002").response.body;
  // The four replacements run on across rows and skip texts: row a takes the first two, row b the
  // last two, and row c starts again at "NaN". The check uses the raw text because parsing would
  // turn the huge integer into a floating-point value.
  EXPECT_NE(odd.find(R"([["NaN","Infinity","a"],[1e300,123456789012345678901234567890,"b"],["NaN",)"),
            std::string::npos)
      << odd;
  EXPECT_NE(odd.find(R"("errorNo":0)"), std::string::npos) << "the envelope's own numbers stay";

  server.fault("/market/json", "20002", DemoFault::newestFirst().once());
  auto rows = nlohmann::json::parse(get(server, "/market/json?funcno=20002").response.body)["results"];
  std::string order;
  for (const auto& row : rows) order += row[2].get<std::string>();
  // 20261211 gives c and e, 20261210 gives d, 20261209 gives a and b.
  EXPECT_EQ(order, "cedab") << "days newest first, each day's rows in their order";

  server.fault("/market/json", "20002", DemoFault::badDate().once());
  rows = nlohmann::json::parse(get(server, "/market/json?funcno=20002").response.body)["results"];
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[4], nlohmann::json({20261211, 571, "e"}));
  EXPECT_EQ(rows[5], nlohmann::json({20261399, 571, "e"})) << "the last row again, dated with no day";
}

TEST_F(DemoHttpServerTest, HeldRepliesWaitForTheRelease) {
  server.fault("/ping", DemoFault::hold());
  // The callbacks write to these locals by reference, so both replies must have arrived before the
  // test returns.
  std::optional<pf::HttpResult> first, second;
  auto a = pf::HttpClient::shared().send(pf::HttpRequest::get(server.baseUrl() + "/ping"),
                                         [&](const pf::HttpResult& r) { first = r; });
  auto b = pf::HttpClient::shared().send(pf::HttpRequest::get(server.baseUrl() + "/ping"),
                                         [&](const pf::HttpResult& r) { second = r; });
  ASSERT_TRUE(server.waitForHeld(2, 10));
  EXPECT_EQ(server.heldCount(), 2u);
  // Runs whatever is already queued on the main loop, so a reply that slipped past the hold would
  // show up in the next check.
  pf::RunLoop::main().drain();
  EXPECT_FALSE(first || second);
  server.releaseHeld();
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return first && second; }, 10));
  EXPECT_EQ(server.heldCount(), 0u);
  // A zero timeout asks about the present moment only: nothing is held, so the answer is false
  // without waiting.
  EXPECT_FALSE(server.waitForHeld(1, 0));
  EXPECT_EQ(first->response.body, "GET ");
  EXPECT_EQ(second->response.status, 200);
}

TEST_F(DemoHttpServerTest, StoppingCutsDelaysShort) {
  // Owned by pointer rather than taken from the fixture, so that the test can destroy it while a
  // request is pending.
  auto slow = std::make_unique<DemoHttpServer>("slow");
  slow->route("/x", [](const DemoRequest&) { return DemoReply::text("late"); });
  slow->fault("/x", DemoFault::delay(600));
  std::optional<pf::HttpResult> result;
  auto task = pf::HttpClient::shared().send(pf::HttpRequest::get(slow->baseUrl() + "/x"),
                                            [&](const pf::HttpResult& r) { result = r; });
  // Requests are recorded before their fault applies, so this proves the request has reached the
  // server; without it the server might be gone before the client connected.
  ASSERT_TRUE(slow->waitForRequests(1, 10));
  slow.reset();  // returns at once instead of after ten minutes
  // Only the arrival of an outcome is required, not whether it is a reply or an error.
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return result.has_value(); }, 10));
}

TEST(DemoEnvironmentTest, OneServerPerHostAndTheHostTableText) {
  demo::DemoEnvironment environment(1, demo::DemoClock::fixed(0));
  DemoHttpServer& quote = environment.server("hq.juyue-sec.example");
  DemoHttpServer& servlet = environment.server("hqdata.juyue-sec.example");
  // Asking again for the same host returns the same object, not a second server.
  EXPECT_EQ(&environment.server("hq.juyue-sec.example"), &quote);
  EXPECT_NE(quote.port(), servlet.port());
  // findServer() only looks up; unlike server() it does not create the host.
  EXPECT_EQ(environment.findServer("trade.juyue-sec.example"), nullptr);
  EXPECT_EQ(environment.hosts(), (std::vector<std::string>{"hq.juyue-sec.example", "hqdata.juyue-sec.example"}));
  EXPECT_EQ(environment.hostsValue(),
            "hq.juyue-sec.example=" + quote.address() + ",hqdata.juyue-sec.example=" + servlet.address());
}

TEST(DemoEnvironmentTest, ATakenPortIsAnErrorNotAnAbort) {
  DemoHttpServer taken("taken");
  // The third argument makes the environment start from a port that `taken` already listens on, so
  // creating its first server must fail.
  demo::DemoEnvironment environment(1, demo::DemoClock::fixed(0), taken.port());
  try {
    environment.server("hq.juyue-sec.example");
    FAIL() << "port " << taken.port() << " is taken";
  } catch (const std::runtime_error& e) {
    // The message has to name the port, so that a user can see which one is in use.
    EXPECT_NE(std::string(e.what()).find(std::to_string(taken.port())), std::string::npos) << e.what();
  }
  // The failed attempt must leave no half-made entry behind.
  EXPECT_EQ(environment.findServer("hq.juyue-sec.example"), nullptr);
  EXPECT_THROW(DemoHttpServer("again", taken.port()), std::runtime_error);
}

TEST_F(DemoHttpServerTest, RequestRecordKeepsTheLatestRequestsOnly) {
  // 256 + 20 = 276 requests, numbered 0 to 275. The oldest 20 fall out of the record, so it runs
  // from n=20 to n=275.
  const size_t total = DemoHttpServer::kKeptRequests + 20;
  for (size_t i = 0; i < total; ++i) ASSERT_TRUE(get(server, "/ping?n=" + std::to_string(i)).finished());
  EXPECT_EQ(server.requestCount(), total);
  auto kept = server.requests();
  ASSERT_EQ(kept.size(), DemoHttpServer::kKeptRequests);
  EXPECT_EQ(kept.front().param("n"), "20");
  EXPECT_EQ(kept.back().param("n"), std::to_string(total - 1));
  // The wait compares with the full count of 276, not with the 256 records kept; otherwise it
  // could never succeed here.
  EXPECT_TRUE(server.waitForRequests(total, 0));
  server.clearRequests();
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace demo_http_server_test
