#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HostTable.h"
#include "platform/testing/LoopbackServer.h"
#include "platform/testing/TestHome.h"

namespace pf {
namespace http_client_test {

using testing::LoopbackReply;
using testing::LoopbackServer;

// Long enough for a loaded sanitizer build; replies come far sooner.
constexpr double kWait = 20;

class HttpClientTest : public ::testing::Test {
 protected:
  void TearDown() override { HostTable::shared().clear(); }

  // Sends the request and turns the main run loop until its completion ran.
  HttpResult fetch(HttpRequest request) {
    std::optional<HttpResult> result;
    auto task = client.send(std::move(request), [&](const HttpResult& r) { result = r; });
    EXPECT_FALSE(result) << "a completion never runs inside send()";
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return result.has_value(); }, kWait));
    if (!result) result.emplace().error = HttpError{HttpError::Kind::Transport, "no completion"};
    return *result;
  }

  HttpClient& client = HttpClient::shared();
  LoopbackServer server;
};

TEST_F(HttpClientTest, GetSendsNoBodyAndFormPostSendsEncodedFields) {
  server.on("/servlet/json", LoopbackReply::text("ok"));

  HttpResult get = fetch(HttpRequest::get(server.url("/servlet/json?funcNo=901931&phone=138")));
  ASSERT_TRUE(get.finished()) << get.error->message;
  EXPECT_EQ(get.response.status, 200);
  EXPECT_EQ(get.response.body, "ok");
  auto seen = server.lastRequest();
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.path, "/servlet/json");
  EXPECT_EQ(seen.query, "funcNo=901931&phone=138");
  EXPECT_EQ(seen.body, "");

  // No fields: the form request is a plain GET.
  ASSERT_TRUE(fetch(HttpRequest::formRequest(server.url("/servlet/json?funcNo=1"), {})).finished());
  EXPECT_EQ(server.lastRequest().method, "GET");
  EXPECT_EQ(server.lastRequest().header("Content-Type"), "");

  ASSERT_TRUE(fetch(HttpRequest::formRequest(server.url("/servlet/json"),
                                             {{"name", "张 三"}, {"jsonContent", "{\"a\":1}"}, {"count", "1"}}))
                  .finished());
  seen = server.lastRequest();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.query, "");
  EXPECT_EQ(seen.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
  EXPECT_EQ(seen.body, "name=%E5%BC%A0%20%E4%B8%89&jsonContent=%7B%22a%22%3A1%7D&count=1");
  EXPECT_EQ(seen.param("name"), "张 三");
  EXPECT_EQ(seen.param("jsonContent"), "{\"a\":1}");
}

TEST_F(HttpClientTest, ConnectionsAreKeptForReuseUnlessARequestAsksForItsOwn) {
  LoopbackServer keeping{LoopbackServer::KeepConnections{}};
  keeping.on("/q", LoopbackReply::text("ok"));
  auto portOf = [&](bool persistent) {
    HttpRequest request = HttpRequest::get(keeping.url("/q"));
    request.persistentConnection = persistent;
    EXPECT_TRUE(fetch(std::move(request)).finished());
    return keeping.lastRequest().remotePort;
  };
  int first = portOf(true);
  EXPECT_EQ(portOf(true), first);  // the kept connection again
  int own = portOf(false);
  EXPECT_NE(own, first);
  EXPECT_NE(portOf(false), own);  // and that one was closed after its reply
}

TEST_F(HttpClientTest, MultipartPostDeliversTextPartsAndTheFile) {
  server.on("/upload", LoopbackReply::text("{\"error_no\":\"0\"}", "application/json"));
  std::string photo = files::join(Folders::documents(), "u1_3.jpg");
  std::string bytes("\xFF\xD8\xFF\xE0\0\x10JFIF\0binary\r\n--tail", 24);
  ASSERT_TRUE(files::atomicWrite(photo, bytes));

  HttpRequest request = HttpRequest::multipart(
      server.url("/upload"), {MultipartPart::text("funcNo", "501526"), MultipartPart::text("user_id", "用户1"),
                              MultipartPart::file("img_data", photo)});
  request.timeoutSeconds = 20;
  HttpResult result = fetch(request);
  ASSERT_TRUE(result.finished()) << result.error->message;
  EXPECT_EQ(result.response.text(), "{\"error_no\":\"0\"}");

  auto seen = server.lastRequest();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_TRUE(seen.header("Content-Type").starts_with("multipart/form-data; boundary="));
  ASSERT_EQ(seen.parts.size(), 3u);
  ASSERT_TRUE(seen.part("funcNo"));
  EXPECT_EQ(seen.part("funcNo")->content, "501526");
  EXPECT_EQ(seen.part("user_id")->content, "用户1");
  const auto* image = seen.part("img_data");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->fileName, "u1_3.jpg");
  EXPECT_EQ(image->contentType, "image/jpeg");
  EXPECT_EQ(image->content, bytes);

  // A file part that cannot be read refuses the request.
  HttpResult missing = fetch(HttpRequest::multipart(
      server.url("/upload"), {MultipartPart::file("img_data", files::join(Folders::documents(), "gone.jpg"))}));
  ASSERT_FALSE(missing.finished());
  EXPECT_EQ(missing.error->kind, HttpError::Kind::InvalidRequest);
  EXPECT_NE(missing.error->message.find("gone.jpg"), std::string::npos);
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(HttpClientTest, AnyStatusIsAFinishedReply) {
  server.on("/error", LoopbackReply::withStatus(500, "<html>Internal Error</html>", "text/html"));
  server.on("/old", LoopbackReply::withStatus(302).header("Location", "/new"));
  server.on("/new", LoopbackReply::text("moved here"));

  HttpResult error = fetch(HttpRequest::get(server.url("/error")));
  ASSERT_TRUE(error.finished());
  EXPECT_EQ(error.response.status, 500);
  EXPECT_EQ(error.response.body, "<html>Internal Error</html>");
  EXPECT_EQ(error.response.contentType(), "text/html");

  HttpResult missing = fetch(HttpRequest::get(server.url("/nowhere")));
  ASSERT_TRUE(missing.finished());
  EXPECT_EQ(missing.response.status, 404);

  HttpResult moved = fetch(HttpRequest::get(server.url("/old")));
  ASSERT_TRUE(moved.finished());
  EXPECT_EQ(moved.response.status, 200);
  EXPECT_EQ(moved.response.body, "moved here");
  EXPECT_EQ(moved.response.url, server.url("/new"));
}

TEST_F(HttpClientTest, ReplyTextIsDecodedByForcedUtf8ContentTypeOrLatin1) {
  server.on("/latin", LoopbackReply::text("caf\xE9"));
  server.on("/utf8", LoopbackReply::text("{\"name\":\"中文\"}", "application/json"));
  server.on("/gbk", LoopbackReply::text("\xD6\xD0\xCE\xC4", "text/html; charset=GBK"));
  struct Case {
    const char* path;
    bool forceUtf8;
    std::optional<std::string> text;
  } cases[] = {
      {"/latin", false, "café"},
      {"/utf8", false,
       "{\"name\":\"ä¸\xC2\xAD"
       "æ\xC2\x96\xC2\x87\"}"},
      {"/utf8", true, "{\"name\":\"中文\"}"},
      {"/gbk", false, "中文"},
  };
  for (const auto& c : cases) {
    HttpResult result = fetch(HttpRequest::get(server.url(c.path)));
    ASSERT_TRUE(result.finished()) << c.path;
    EXPECT_EQ(result.response.text(c.forceUtf8), c.text) << c.path << (c.forceUtf8 ? " forced" : "");
  }
}

TEST_F(HttpClientTest, SilenceBeyondTheTimeOutIsAFailure) {
  server.on("/slow", LoopbackReply::text("late").delayed(30));
  HttpRequest request = HttpRequest::get(server.url("/slow"));
  request.timeoutSeconds = 0.2;
  HttpResult result = fetch(request);
  ASSERT_FALSE(result.finished());
  EXPECT_EQ(result.error->kind, HttpError::Kind::Timeout);
  EXPECT_NE(result.error->message.find("timed out"), std::string::npos) << result.error->message;
  EXPECT_EQ(server.requestCount(), 1u);
}

// A reply that keeps trickling in must not hold a request past its
// time-out, and one without end must not grow until memory runs out; a
// download is bounded by neither as long as it moves.
TEST_F(HttpClientTest, TimeOutBoundsTheWholeReplyAndRepliesHaveASizeCap) {
  // Thirty bytes 0.1 s apart: gaps far inside the time-out even on a busy
  // machine, the whole reply three times as long.
  const std::string trickled = "012345678901234567890123456789";
  server.on("/trickle", LoopbackReply::text(trickled).trickled(0.1));
  server.on("/endless", LoopbackReply::text(std::string(64 * 1024, 'e')).repeatedEndlessly());

  HttpRequest trickle = HttpRequest::get(server.url("/trickle"));
  trickle.timeoutSeconds = 1;
  HttpResult late = fetch(trickle);
  ASSERT_FALSE(late.finished()) << "the whole reply took 3 s";
  EXPECT_EQ(late.error->kind, HttpError::Kind::Timeout);

  trickle.download = true;
  HttpResult downloaded = fetch(trickle);
  ASSERT_TRUE(downloaded.finished()) << downloaded.error->message;
  EXPECT_EQ(downloaded.response.body, trickled);

  HttpRequest endless = HttpRequest::get(server.url("/endless"));
  endless.maxReplyBytes = 1 << 20;
  HttpResult capped = fetch(endless);
  ASSERT_FALSE(capped.finished());
  EXPECT_EQ(capped.error->kind, HttpError::Kind::TooLarge);
  EXPECT_NE(capped.error->message.find("larger than 1048576 bytes"), std::string::npos) << capped.error->message;

  // The default cap holds for requests that set none, streamed ones too;
  // a busy machine may take long to move 64 MB, so the time-out is wide.
  std::optional<HttpError> streamFailure;
  size_t streamed = 0;
  HttpStreamHandlers handlers;
  handlers.onData = [&](const std::string& chunk) { streamed += chunk.size(); };
  handlers.onFinish = [&] { streamFailure = HttpError{HttpError::Kind::Transport, "finished"}; };
  handlers.onFailure = [&](const HttpError& e) { streamFailure = e; };
  HttpRequest endlessStream = HttpRequest::get(server.url("/endless"));
  endlessStream.timeoutSeconds = 300;
  client.stream(endlessStream, handlers);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return streamFailure.has_value(); }, 300));
  EXPECT_EQ(streamFailure->kind, HttpError::Kind::TooLarge) << streamFailure->message;
  EXPECT_LE(streamed, HttpRequest::kDefaultMaxReplyBytes);
}

// A cap is held as soon as the reply shows it is passed: by the length its
// header announces, before any of the body comes, or without a length by
// the bytes come so far; a reply of the cap's size exactly is taken.
TEST_F(HttpClientTest, RepliesPastTheirCapAreRefusedOnceTheyShowIt) {
  constexpr size_t kCap = 256 * 1024;
  // Announces its length, then the connection closes before the body.
  server.on("/announced", LoopbackReply::text(std::string(kCap + 1, 'a')).droppedAfter(0));
  // Chunked, no length, without end.
  server.on("/chunked", LoopbackReply::text(std::string(16 * 1024, 'c')).repeatedEndlessly());
  server.on("/exact", LoopbackReply::text(std::string(kCap, 'x')));
  struct Case {
    const char* path;
    bool streamed;
    bool refused;
  };
  for (const Case& c : {Case{"/announced", false, true}, Case{"/announced", true, true}, Case{"/chunked", false, true},
                        Case{"/chunked", true, true}, Case{"/exact", false, false}, Case{"/exact", true, false}}) {
    SCOPED_TRACE(std::string(c.path) + (c.streamed ? " streamed" : " buffered"));
    HttpRequest request = HttpRequest::get(server.url(c.path));
    request.maxReplyBytes = kCap;
    std::optional<HttpError> error;
    size_t received = 0;
    if (c.streamed) {
      bool ended = false;
      HttpStreamHandlers handlers;
      handlers.onData = [&](const std::string& chunk) { received += chunk.size(); };
      handlers.onFinish = [&] { ended = true; };
      handlers.onFailure = [&](const HttpError& e) {
        error = e;
        ended = true;
      };
      client.stream(request, handlers);
      ASSERT_TRUE(RunLoop::main().runUntil([&] { return ended; }, kWait));
    } else {
      HttpResult result = fetch(request);
      error = result.error;
      received = result.response.body.size();
    }
    if (!c.refused) {
      EXPECT_FALSE(error) << error->message;
      EXPECT_EQ(received, kCap);
      continue;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, HttpError::Kind::TooLarge) << error->message;
    EXPECT_LE(received, kCap);
  }
}

TEST_F(HttpClientTest, CompressedRepliesAreAskedForAndDecoded) {
  // {"errorNo":0,"results":["gzipped"]} gzipped.
  const std::string gzipped(
      "\x1F\x8B\x08\x00\x00\x00\x00\x00\x02\x03\xAB\x56\x4A\x2D\x2A\xCA\x2F\xF2\xCB\x57\xB2\x32\xD0\x51\x2A\x4A\x2D"
      "\x2E\xCD\x29\x29\x56\xB2\x8A\x56\x4A\xAF\xCA\x2C\x28\x48\x4D\x51\x8A\xAD\x05\x00\x94\xC6\x69\x68\x23\x00\x00"
      "\x00",
      55);
  server.on("/gz", LoopbackReply::text(gzipped, "application/json").header("Content-Encoding", "gzip"));
  HttpResult result = fetch(HttpRequest::get(server.url("/gz")));
  ASSERT_TRUE(result.finished()) << result.error->message;
  EXPECT_EQ(result.response.body, "{\"errorNo\":0,\"results\":[\"gzipped\"]}");
  EXPECT_NE(server.lastRequest().header("Accept-Encoding").find("gzip"), std::string::npos);
}

TEST_F(HttpClientTest, TransportErrorsAreFailuresWithAText) {
  server.on("/cut", LoopbackReply::text(std::string(1000, 'a')).droppedAfter(10));
  HttpResult cut = fetch(HttpRequest::get(server.url("/cut")));
  ASSERT_FALSE(cut.finished());
  EXPECT_EQ(cut.error->kind, HttpError::Kind::Transport);
  EXPECT_FALSE(cut.error->message.empty());

  int closedPort;
  {
    LoopbackServer gone;
    closedPort = gone.port();
  }
  HttpResult refused = fetch(HttpRequest::get("http://127.0.0.1:" + std::to_string(closedPort) + "/"));
  ASSERT_FALSE(refused.finished());
  EXPECT_EQ(refused.error->kind, HttpError::Kind::Transport);
  EXPECT_NE(refused.error->message.find("connect"), std::string::npos) << refused.error->message;
}

// Trade requests carry passwords and session ids in the query and the path
// parameters; failures are logged with their error text.
TEST_F(HttpClientTest, ErrorTextsCarryNoQueryPathParametersOrUserPart) {
  const std::string secrets = ";jsessionid=J1S1?password=Pw1Secret&sessionid=Sid1Secret#Frag1Secret";
  server.on("/slow;jsessionid=J1S1", LoopbackReply::text("late").delayed(30));
  server.on("/cut;jsessionid=J1S1", LoopbackReply::text(std::string(1000, 'a')).droppedAfter(10));
  int closedPort;
  {
    LoopbackServer gone;
    closedPort = gone.port();
  }
  const std::string base = "127.0.0.1:" + std::to_string(server.port());
  struct Case {
    std::string url;
    HttpError::Kind kind;
    std::string shown;  // what the text names of the URL; "" for nothing
  };
  const std::vector<Case> cases = {
      {"http://User1Secret:Pw2Secret@" + base + "/slow" + secrets, HttpError::Kind::Timeout,
       "(http://" + base + "/slow)"},
      {"http://" + base + "/cut" + secrets, HttpError::Kind::Transport, ""},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/x" + secrets, HttpError::Kind::Transport, ""},
      {"ftp://User1Secret:Pw2Secret@127.0.0.1/file" + secrets, HttpError::Kind::InvalidRequest, "ftp://127.0.0.1/file"},
      {"no url" + secrets, HttpError::Kind::InvalidRequest, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    HttpRequest request = HttpRequest::get(c.url);
    request.timeoutSeconds = c.kind == HttpError::Kind::Timeout ? 0.2 : kWait;
    HttpResult result = fetch(request);
    ASSERT_FALSE(result.finished());
    EXPECT_EQ(result.error->kind, c.kind) << result.error->message;
    EXPECT_EQ(result.error->message.find("Secret"), std::string::npos) << result.error->message;
    EXPECT_EQ(result.error->message.find("J1S1"), std::string::npos) << result.error->message;
    if (!c.shown.empty()) {
      EXPECT_NE(result.error->message.find(c.shown), std::string::npos) << result.error->message;
    }
  }
}

TEST_F(HttpClientTest, ServerCertificatesAreVerified) {
  std::string dir = testing::sourceDir() + "/platform/net/testdata/";
  LoopbackServer tls(LoopbackServer::Tls{dir + "selfsigned-cert.pem", dir + "selfsigned-key.pem"});
  tls.on("/", LoopbackReply::text("secret"));
  HttpResult result = fetch(HttpRequest::get(tls.url("/")));
  ASSERT_FALSE(result.finished()) << "a self-signed certificate was accepted";
  EXPECT_EQ(result.error->kind, HttpError::Kind::Transport);
  EXPECT_NE(result.error->message.find("certificate"), std::string::npos) << result.error->message;
}

TEST_F(HttpClientTest, UnsafeOrUnsendableRequestsAreRefused) {
  HttpRequest injected = HttpRequest::get(server.url("/"));
  injected.headers = {{"X-Note", "a\r\nX-Evil: 1"}};
  HttpRequest cookie = HttpRequest::get(server.url("/"));
  cookie.cookies = {{"clientinfo", "a; admin=1"}};
  HttpRequest getWithForm = HttpRequest::get(server.url("/"));
  getWithForm.form = {{"a", "1"}};
  for (const HttpRequest& request :
       {injected, cookie, getWithForm, HttpRequest::get("ftp://127.0.0.1/file"), HttpRequest::get("no url")}) {
    HttpResult result = fetch(request);
    ASSERT_FALSE(result.finished()) << request.url;
    EXPECT_EQ(result.error->kind, HttpError::Kind::InvalidRequest) << request.url;
  }
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpClientTest, CancelledRequestsNeverCallBack) {
  server.on("/held", LoopbackReply::text("held").delayed(0.2));
  server.on("/fast", LoopbackReply::text("fast"));
  server.on("/slower", LoopbackReply::text("slower").delayed(0.6));
  int calls = 0;

  // Cancelled while the server holds the reply.
  auto held = client.send(HttpRequest::get(server.url("/held")), [&](const HttpResult&) { ++calls; });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() == 1; }, kWait));
  held->cancel();
  EXPECT_TRUE(held->isCancelled());

  // Cancelled after the reply came, while its completion waits on the run
  // loop: the blocking request keeps the loop still for longer than the
  // fast reply needs.
  auto fast = client.send(HttpRequest::get(server.url("/fast")), [&](const HttpResult&) { ++calls; });
  HttpResult slower = client.sendBlocking(HttpRequest::get(server.url("/slower")));
  ASSERT_TRUE(slower.finished());
  fast->cancel();

  // Everything at once, streams too.
  client.send(HttpRequest::get(server.url("/held")), [&](const HttpResult&) { ++calls; });
  HttpStreamHandlers counting;
  counting.onResponse = [&](const HttpResponse&) { ++calls; };
  counting.onData = [&](const std::string&) { ++calls; };
  counting.onFinish = [&] { ++calls; };
  counting.onFailure = [&](const HttpError&) { ++calls; };
  client.stream(HttpRequest::get(server.url("/fast")), counting);
  client.cancelAll();

  // A later request's completion comes after everything the cancelled
  // ones would have delivered.
  EXPECT_TRUE(fetch(HttpRequest::get(server.url("/slower"))).finished());
  RunLoop::main().drain();
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, HandlersRunOnTheMainThread) {
  server.on("/data", LoopbackReply::text(std::string(100000, 'd')));
  auto mainThread = std::this_thread::get_id();
  std::vector<std::thread::id> threads;
  bool done = false;
  client.send(HttpRequest::get(server.url("/data")),
              [&](const HttpResult&) { threads.push_back(std::this_thread::get_id()); });
  HttpStreamHandlers handlers;
  handlers.onResponse = [&](const HttpResponse&) { threads.push_back(std::this_thread::get_id()); };
  handlers.onData = [&](const std::string&) { threads.push_back(std::this_thread::get_id()); };
  handlers.onFinish = [&] {
    done = true;
    threads.push_back(std::this_thread::get_id());
  };
  handlers.onFailure = [&](const HttpError&) { done = true; };
  client.stream(HttpRequest::get(server.url("/data")), handlers);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return done && threads.size() >= 4; }, kWait));
  for (auto id : threads) EXPECT_EQ(id, mainThread);

  // A request sent from another thread still completes on the main one.
  std::optional<std::thread::id> completedOn;
  std::thread([&] {
    client.send(HttpRequest::get(server.url("/data")),
                [&](const HttpResult&) { completedOn = std::this_thread::get_id(); });
  }).join();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return completedOn.has_value(); }, kWait));
  EXPECT_EQ(*completedOn, mainThread);
}

TEST_F(HttpClientTest, RangedGetStreamsHeadersChunksThenFinish) {
  std::string file;
  for (int i = 0; i < 300000; ++i) file += static_cast<char>('a' + i % 26);
  server.on("/file.zip", LoopbackReply::text(file, "application/zip"));

  // The size query.
  HttpResult head = fetch(HttpRequest::head(server.url("/file.zip")));
  ASSERT_TRUE(head.finished());
  EXPECT_EQ(server.lastRequest().method, "HEAD");
  EXPECT_EQ(head.response.headers.value("content-length"), "300000");
  EXPECT_EQ(head.response.body, "");

  HttpRequest request = HttpRequest::get(server.url("/file.zip"));
  request.headers = {{"RANGE", "bytes=1000-"}};
  std::vector<std::string> events;
  std::string received;
  int chunks = 0;
  bool ended = false;
  HttpStreamHandlers handlers;
  handlers.onResponse = [&](const HttpResponse& r) {
    events.push_back("response " + std::to_string(r.status) + " " + r.headers.value("Content-Range"));
    EXPECT_TRUE(r.body.empty());
  };
  handlers.onData = [&](const std::string& chunk) {
    if (chunks++ == 0) events.push_back("data");
    received += chunk;
  };
  handlers.onFinish = [&] {
    events.push_back("finish");
    ended = true;
  };
  handlers.onFailure = [&](const HttpError& e) {
    events.push_back("failure " + e.message);
    ended = true;
  };
  client.stream(request, handlers);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return ended; }, kWait));
  EXPECT_EQ(events, (std::vector<std::string>{"response 206 bytes 1000-299999/300000", "data", "finish"}));
  EXPECT_EQ(server.lastRequest().header("Range"), "bytes=1000-");
  EXPECT_EQ(received.size(), file.size() - 1000);
  EXPECT_TRUE(received == file.substr(1000));
  EXPECT_GT(chunks, 1);
}

TEST_F(HttpClientTest, StreamReportsADroppedConnectionAsFailure) {
  server.on("/cut", LoopbackReply::text(std::string(5000, 'z')).droppedAfter(100));
  std::string received;
  std::optional<HttpError> failure;
  bool finished = false;
  HttpStreamHandlers handlers;
  handlers.onData = [&](const std::string& c) { received += c; };
  handlers.onFinish = [&] { finished = true; };
  handlers.onFailure = [&](const HttpError& e) { failure = e; };
  client.stream(HttpRequest::get(server.url("/cut")), handlers);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return finished || failure; }, kWait));
  EXPECT_FALSE(finished);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind, HttpError::Kind::Transport);
  EXPECT_LE(received.size(), 100u);
}

TEST_F(HttpClientTest, HostTableRedirectsConstantServerAddresses) {
  server.on("/market/json", LoopbackReply::text("{\"errorNo\":0}"));
  HostTable::shared().set("quote.example.com", "127.0.0.1:" + std::to_string(server.port()));

  std::optional<HttpResult> result;
  auto task = client.send(HttpRequest::get("https://quote.example.com:8443/market/json?funcno=20001&stock_code=600570"),
                          [&](const HttpResult& r) { result = r; });
  EXPECT_EQ(task->url(), server.url("/market/json?funcno=20001&stock_code=600570"));
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return result.has_value(); }, kWait));
  ASSERT_TRUE(result->finished()) << result->error->message;
  EXPECT_EQ(result->response.body, "{\"errorNo\":0}");
  EXPECT_EQ(server.lastRequest().path, "/market/json");
  EXPECT_EQ(server.lastRequest().query, "funcno=20001&stock_code=600570");
}

TEST_F(HttpClientTest, CookiesFromRepliesAndRequestsGoBackToTheServer) {
  client.clearCookies();
  server.on("/login", LoopbackReply::text("ok").header("Set-Cookie", "JSESSIONID=abc123; Path=/"));
  server.on("/upload", LoopbackReply::text("ok"));

  ASSERT_TRUE(fetch(HttpRequest::get(server.url("/login"))).finished());
  EXPECT_EQ(client.cookiesFor(server.url("/upload")),
            (std::vector<std::pair<std::string, std::string>>{{"JSESSIONID", "abc123"}}));
  EXPECT_TRUE(client.cookiesFor("http://elsewhere.example.com/").empty());

  HttpRequest upload = HttpRequest::get(server.url("/upload"));
  upload.cookies = {{"clientinfo", "c1"}};
  ASSERT_TRUE(fetch(upload).finished());
  std::string sent = server.lastRequest().header("Cookie");
  EXPECT_NE(sent.find("JSESSIONID=abc123"), std::string::npos) << sent;
  EXPECT_NE(sent.find("clientinfo=c1"), std::string::npos) << sent;

  EXPECT_TRUE(client.setCookie(server.url("/"), "theme", "dark"));
  EXPECT_FALSE(client.setCookie(server.url("/"), "bad", "a;b"));
  ASSERT_TRUE(fetch(HttpRequest::get(server.url("/upload"))).finished());
  EXPECT_NE(server.lastRequest().header("Cookie").find("theme=dark"), std::string::npos);

  client.clearCookies();
  EXPECT_TRUE(client.cookiesFor(server.url("/upload")).empty());
  ASSERT_TRUE(fetch(HttpRequest::get(server.url("/upload"))).finished());
  EXPECT_EQ(server.lastRequest().header("Cookie"), "");
}

TEST_F(HttpClientTest, BlockingSendWorksFromAnyThread) {
  server.on("/ip", LoopbackReply::text("var returnCitySN = {\"cip\": \"1.2.3.4\"};"));
  HttpResult onMain = client.sendBlocking(HttpRequest::get(server.url("/ip")));
  ASSERT_TRUE(onMain.finished());
  EXPECT_EQ(onMain.response.status, 200);

  HttpResult onWorker;
  std::thread([&] { onWorker = client.sendBlocking(HttpRequest::get(server.url("/ip"))); }).join();
  ASSERT_TRUE(onWorker.finished());
  EXPECT_EQ(onWorker.response.body, onMain.response.body);
}

TEST_F(HttpClientTest, DestroyingAClientDropsItsRequestsWithoutCallbacks) {
  server.on("/held", LoopbackReply::text("held").delayed(0.1));
  server.on("/later", LoopbackReply::text("later").delayed(0.4));
  int calls = 0;
  {
    HttpClient own;
    own.send(HttpRequest::get(server.url("/held")), [&](const HttpResult&) { ++calls; });
    own.send(HttpRequest::get(server.url("/held")), [&](const HttpResult&) { ++calls; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() == 2; }, kWait));
  }
  EXPECT_TRUE(fetch(HttpRequest::get(server.url("/later"))).finished());
  RunLoop::main().drain();
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, AShutDownClientHasStoppedItsThreadAndRefusesLaterRequests) {
  server.on("/held", LoopbackReply::text("held").delayed(0.2));
  int calls = 0;
  HttpClient own;
  own.send(HttpRequest::get(server.url("/held")), [&](const HttpResult&) { ++calls; });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() == 1; }, kWait));
  own.shutDown();
  own.shutDown();  // twice is once

  std::optional<HttpResult> late;
  own.send(HttpRequest::get(server.url("/held")), [&](const HttpResult& r) { late = r; });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return late.has_value(); }, kWait));
  ASSERT_TRUE(late->error);
  EXPECT_EQ(late->error->kind, HttpError::Kind::Shutdown);
  HttpResult blocking = own.sendBlocking(HttpRequest::get(server.url("/held")));
  ASSERT_TRUE(blocking.error);
  EXPECT_EQ(blocking.error->kind, HttpError::Kind::Shutdown);
  // The held reply comes to nobody, and nothing more was sent.
  EXPECT_TRUE(fetch(HttpRequest::get(server.url("/held"))).finished());
  RunLoop::main().drain();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(server.requestCount(), 2);
}

}  // namespace http_client_test
}  // namespace pf
