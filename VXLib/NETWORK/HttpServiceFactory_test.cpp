/*
 * Drives the request queue end to end over real HTTP on 127.0.0.1. The fixture gives a test an
 * empty reply cache, a queue of its own, three loopback servers and a log sink that collects
 * lines. A test adds requests through add(), turns the main run loop with waitFor() until its
 * recorder holds enough callbacks, then compares those calls with what the servers received and
 * what was logged. Gate keeps chosen replies back on the server side, so a test decides which
 * requests still occupy a slot. Callbacks arrive while the main loop runs, so counts read straight
 * after an add are not yet touched by replies.
 */
#include "VXLib/NETWORK/HttpServiceFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

#include "VXLib/NETWORK/HttpCache.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/LoopbackServer.h"

namespace http_service_factory_test {

using Json = nlohmann::json;
using pf::testing::LoopbackReply;
using pf::testing::LoopbackServer;
using pf::testing::RecordedRequest;

// The fixture server's stop() is lost when it comes before the accept loop
// has started; one answered request proves the loop runs.
void waitUntilListening(LoopbackServer& server) {
  // The result is ignored: whatever the server answers for this path shows that its accept loop
  // has taken a connection.
  pf::HttpClient::shared().sendBlocking(pf::HttpRequest::get(server.url("/ready")));
}

// Copies the arguments of its callbacks in the order they come. It has no lock because the queue
// calls back on the main thread, the same thread that runs the test body and its waits.
class Recorder : public HttpServiceDataBackDelegate {
 public:
  struct Call {
    Json data;
    std::string name;
    Json userInfo;
  };
  void httpServiceDataDidBack(const Json& data, const std::string& name, const Json& userInfo) override {
    calls.push_back({data, name, userInfo});
  }
  std::vector<Call> calls;
};

// Holds each reply of "/hold?i=ID" until the test lets that ID (or all) go,
// so requests stay running for as long as a test needs.
class Gate {
 public:
  // Runs on a server thread and blocks there, so the client sees a request that has been sent but
  // not answered.
  LoopbackReply pass(const RecordedRequest& request) {
    std::string id = request.param("i");
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so an ID released before its request arrives passes
    // at once and the wake-up cannot be missed.
    changed_.wait(lock, [&] { return open_ || released_.count(id) > 0; });
    return LoopbackReply::text("held " + id);
  }
  void release(const std::string& id) {
    std::lock_guard lock(mutex_);
    // A released ID stays in the set: a later request with the same ID is not held again.
    released_.insert(id);
    // Wakes all waiters, because they wait for different IDs and waking a single one could pick a
    // request that is still to be held.
    changed_.notify_all();
  }
  // Lasting: requests that arrive after this call pass straight through as well.
  void openAll() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::string> released_;
  bool open_ = false;
};

class HttpServiceFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cache is shared by the whole process, so replies stored by an earlier test would show in
    // count() and could answer a request here.
    HttpCache::resetInstance();
    // The sink captures the fixture and may be called from threads other than the test's, hence
    // the lock. The former sink is kept so that TearDown can put it back before the fixture is
    // gone.
    previous_ = pf::setLogSink([this](std::string_view line) {
      std::lock_guard lock(logMutex_);
      lines_.emplace_back(line);
    });
    // Held requests are spread over two servers: a server answers a handful
    // of requests at once, and a held one keeps its thread.
    for (auto* server : {&holdA_, &holdB_}) {
      server->on("/hold", [this](const RecordedRequest& r) { return gate_.pass(r); });
      waitUntilListening(*server);
    }
    server_.on("/json", LoopbackReply::text(R"({"errorNo":0,"results":[[1,2]]})", "application/json"));
    server_.on("/echo", [](const RecordedRequest& r) { return LoopbackReply::text(r.method + ":" + r.body); });
    // Has to be owned by a shared_ptr: the queue hands weak_from_this() to its reply handler, and
    // without an owner that pointer would be empty and replies would be dropped.
    factory_ = std::make_shared<HttpServiceFactory>();
    waitUntilListening(server_);
    // Forgets the probe request just sent, so tests that count server_.requests() see their own
    // requests alone.
    server_.clearRequests();
  }
  void TearDown() override {
    // Comes first, so that handlers still blocked in the gate can return and free their server
    // threads. Resetting the queue next cancels whatever is still pending, without callbacks.
    gate_.openAll();
    factory_.reset();
    HttpCache::resetInstance();
    pf::setLogSink(previous_);
  }

  // Replies are delivered by the main run loop, which makes progress only while something runs it;
  // merely sleeping here would wait for callbacks that cannot come.
  bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 10.0); }
  // Lets tasks already posted to the main loop run (replies that might come).
  void settle() { pf::RunLoop::main().drain(); }

  std::vector<std::string> logLines() {
    std::lock_guard lock(logMutex_);
    return lines_;
  }
  // Counts over the copy that logLines() takes under the lock, so lines logged meanwhile are
  // neither blocked nor counted.
  size_t countLines(std::string_view prefix) {
    size_t n = 0;
    for (const auto& line : logLines()) n += line.starts_with(prefix) ? 1 : 0;
    return n;
  }
  // Sums over all three servers and compares the path without its query: "/json?i=1" and
  // "/json?i=2" are two hits of "/json".
  size_t serverHits(std::string_view path) {
    size_t n = 0;
    for (auto* server : {&server_, &holdA_, &holdB_}) {
      for (const auto& r : server->requests()) n += r.path == path ? 1 : 0;
    }
    return n;
  }
  // Takes the two servers in turn, so ten held requests put five on each. Calling it twice with
  // one ID therefore gives two different URLs; a test that needs the same URL again has to keep
  // the returned string.
  std::string hold(const std::string& id) {
    LoopbackServer& server = (holdCount_++ % 2 == 0) ? holdA_ : holdB_;
    return server.url("/hold?i=" + id);
  }
  // The argument order differs from the queue's own method: reply and cache type come before form
  // and info. With the defaults a request is an uncached GET for text, with null info.
  void add(const std::shared_ptr<Recorder>& delegate, const std::string& url, const std::string& name,
           int32_t backType = 0, int32_t cacheType = 0, const Json& form = nullptr, const Json& info = nullptr) {
    factory_->addCommonRequestByPOSTUrl(url, form, delegate, name, info, backType, cacheType);
  }

  // Declared ahead of the servers because members are destroyed in reverse order: the servers,
  // whose handlers refer to the gate, go first.
  Gate gate_;
  LoopbackServer server_;
  LoopbackServer holdA_;
  LoopbackServer holdB_;
  int holdCount_ = 0;
  std::shared_ptr<HttpServiceFactory> factory_;
  std::mutex logMutex_;
  std::vector<std::string> lines_;
  pf::LogSink previous_;
};

TEST_F(HttpServiceFactoryTest, EmptyFormSendsGetAndFieldsSendPost) {
  auto d = std::make_shared<Recorder>();
  add(d, server_.url("/echo?a=1"), "get", 0, 0, Json::object());
  // The number in the form is turned into text before it is sent, which gives the body "k=1".
  add(d, server_.url("/echo"), "post", 0, 0, {{"k", 1}});
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 2; }));
  auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 2u);
  // Both requests run at once and may reach the server in either order, so they are told apart by
  // method and not by position.
  for (const auto& r : requests) {
    if (r.method == "GET") {
      EXPECT_EQ(r.query, "a=1");
      EXPECT_EQ(r.body, "");
    } else {
      EXPECT_EQ(r.method, "POST");
      EXPECT_EQ(r.body, "k=1");
      EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    }
  }
}

TEST_F(HttpServiceFactoryTest, EveryRequestOpensAConnectionOfItsOwn) {
  // A server that would keep a connection open for the next request.
  LoopbackServer keeping{LoopbackServer::KeepConnections{}};
  keeping.on("/q", LoopbackReply::text("ok"));
  auto d = std::make_shared<Recorder>();
  for (size_t i = 1; i <= 3; ++i) {
    add(d, keeping.url("/q?n=" + std::to_string(i)), "q", 0, 0);
    // Waits for the reply before adding the next request. Requests running side by side would need
    // separate connections anyway; one after another, a kept connection would be free for reuse,
    // and an unchanged client port would give that away.
    ASSERT_TRUE(waitFor([&] { return d->calls.size() == i; }));
  }
  auto requests = keeping.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[1].remotePort, requests[0].remotePort);
  EXPECT_NE(requests[2].remotePort, requests[1].remotePort);
}

TEST_F(HttpServiceFactoryTest, RepliesComeBackByTypeWithNameAndInfo) {
  auto d = std::make_shared<Recorder>();
  Json info = {{"kResponseEncodeKey", "UTF8"}, {"page", 2}};
  add(d, server_.url("/json"), "text", 0, 0, nullptr, info);
  add(d, server_.url("/json"), "bytes", 1);
  add(d, server_.url("/json"), "parsed", 2);
  add(d, server_.url("/json"), "unknown type", 5);
  // The request with type 5 cannot be waited for through a callback, so the server's hit count
  // stands in for it. The four share a URL but differ in name, so none is dropped as a duplicate.
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 3 && serverHits("/json") == 4; }));
  // Gives a fourth callback the chance to arrive, so that the count of three below means
  // something.
  settle();
  ASSERT_EQ(d->calls.size(), 3u) << "a reply type nobody knows gives no callback";
  std::map<std::string, Recorder::Call> byName;
  for (const auto& c : d->calls) byName[c.name] = c;
  std::string body = R"({"errorNo":0,"results":[[1,2]]})";
  EXPECT_EQ(byName["text"].data, body);
  EXPECT_EQ(byName["text"].userInfo, info);
  EXPECT_EQ(byName["bytes"].data, Json::binary(std::vector<uint8_t>(body.begin(), body.end())));
  // A null info leaves the request's own default, an empty object, in place. A reply served from
  // the cache behaves differently and hands the info on untouched.
  EXPECT_EQ(byName["bytes"].userInfo, Json::object()) << "no info given: an empty dictionary";
  EXPECT_EQ(byName["parsed"].data, Json::parse(body));
}

TEST_F(HttpServiceFactoryTest, ElevenRequestsTenRunAndTheEleventhWaits) {
  auto d = std::make_shared<Recorder>();
  for (int i = 0; i < 11; ++i) add(d, hold(std::to_string(i)), pf::format("req%d", i));
  // Adding starts requests inside the call, and none can end before the main loop runs, so both
  // counts are exact here: ten running plus one waiting.
  EXPECT_EQ(factory_->runningCount(), 10u);
  EXPECT_EQ(factory_->operationCount(), 11u);

  gate_.release("0");
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 1; }));
  EXPECT_EQ(d->calls[0].name, "req0");
  // The queue refills the slot before it calls the delegate. By the time the first callback is
  // seen, req0 has left and req10 has moved up: ten running, none waiting.
  EXPECT_EQ(factory_->runningCount(), 10u) << "the eleventh started when one ended";
  EXPECT_EQ(factory_->operationCount(), 10u);

  gate_.openAll();
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 11; }));
  EXPECT_EQ(factory_->operationCount(), 0u);
  std::set<std::string> names;
  for (const auto& c : d->calls) names.insert(c.name);
  EXPECT_EQ(names.size(), 11u);
}

TEST_F(HttpServiceFactoryTest, WaitingRequestsStartInTheOrderOfAdding) {
  auto d = std::make_shared<Recorder>();
  // The shared name does no harm, since the URLs differ and a duplicate must match in URL too.
  for (int i = 0; i < 10; ++i) add(d, hold(std::to_string(i)), "busy");
  for (int i = 0; i < 3; ++i) add(d, server_.url(pf::format("/echo?n=%d", i)), pf::format("queued%d", i));
  // One slot frees: the queued requests then run one after another.
  gate_.release("0");
  // Four calls are the released request and the three queued ones. The other nine slots stay held,
  // so the queued requests must pass through the single free slot and the order at the server is
  // the order of starting.
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 4; }));
  std::vector<std::string> echoOrder;
  for (const auto& r : server_.requests()) {
    if (r.path == "/echo") echoOrder.push_back(r.query);
  }
  EXPECT_EQ(echoOrder, (std::vector<std::string>{"n=0", "n=1", "n=2"}));
  // 13 were added and 4 have ended, which leaves the 9 held ones.
  EXPECT_EQ(factory_->operationCount(), 9u);
}

TEST_F(HttpServiceFactoryTest, DuplicateOnlyForSameNameDelegateAndUrlWhileRunning) {
  auto a = std::make_shared<Recorder>();
  auto b = std::make_shared<Recorder>();
  std::string stockA = hold("A");
  std::string stockB = hold("B");
  // Stays held, so it is the running request that the cases are compared with.
  add(a, stockA, "HQMODEL.TIME_DATA");
  struct Case {
    const char* what;
    std::shared_ptr<Recorder> delegate;
    std::string url;
    std::string name;
    bool dropped;
  };
  const std::vector<Case> cases = {
      {"same name, delegate and URL", a, stockA, "HQMODEL.TIME_DATA", true},
      {"another stock", a, stockB, "HQMODEL.TIME_DATA", false},
      {"another delegate", b, stockA, "HQMODEL.TIME_DATA", false},
      {"another name", a, stockA, "HQMODEL.FIVE_DATA", false},
  };
  // Accepted requests stay held too, so the count grows from case to case: 1 after the dropped
  // twin, then 2, 3 and 4.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    size_t before = factory_->operationCount();
    size_t logged = countLines("重复请求");
    add(c.delegate, c.url, c.name);
    EXPECT_EQ(factory_->operationCount(), before + (c.dropped ? 0 : 1));
    EXPECT_EQ(countLines("重复请求"), logged + (c.dropped ? 1 : 0));
  }
  // The logged number is the queue's count at the moment of dropping. It is 1 because the twin is
  // the first case; put behind the others it would be higher.
  EXPECT_EQ(logLines().front(), "重复请求【HQMODEL.TIME_DATA】，不予处理。剩余http个数：1");
  gate_.openAll();
  ASSERT_TRUE(waitFor([&] { return a->calls.size() == 3 && b->calls.size() == 1; }));
  // A multiset, because the replies may come in any order and "held A" is due twice: from the
  // first request and from the one under another name.
  std::multiset<std::string> replies;
  for (const auto& c : a->calls) replies.insert(c.data.get<std::string>());
  EXPECT_EQ(replies, (std::multiset<std::string>{"held A", "held A", "held B"}));
}

// The duplicate check looks through the running requests alone and is not repeated when a waiting
// request starts. Both twins are therefore kept, 10 + 2 = 12, and both are answered.
TEST_F(HttpServiceFactoryTest, AWaitingTwinIsQueuedAgain) {
  auto d = std::make_shared<Recorder>();
  for (int i = 0; i < 10; ++i) add(d, hold(std::to_string(i)), pf::format("busy%d", i));
  add(d, server_.url("/echo"), "twin");
  add(d, server_.url("/echo"), "twin");
  EXPECT_EQ(factory_->operationCount(), 12u);
  EXPECT_EQ(countLines("重复请求"), 0u);
  gate_.openAll();
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 12; }));
}

TEST_F(HttpServiceFactoryTest, ShortLivedCacheServesFor59SecondsNot60) {
  // A clock moved by hand makes the age of a stored reply exact, without any waiting.
  auto clock = pf::installManualClock(1'400'000'000);
  auto d = std::make_shared<Recorder>();
  std::string url = server_.url("/json?funcno=20001&stock_code=600000");
  Json info = {{"kResponseEncodeKey", "UTF8"}};
  add(d, url, "HQMODEL.TIME_DATA", 2, 1, nullptr, info);
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 1; }));
  ASSERT_TRUE(d->calls[0].data.is_object());

  clock->advance(59);
  // Passes null info on purpose: a cache hit gives the delegate the caller's value itself, not the
  // empty object that a queued request would carry.
  add(d, url, "HQMODEL.TIME_DATA", 2, 1, nullptr, nullptr);
  ASSERT_EQ(d->calls.size(), 2u) << "answered inside the add call";
  EXPECT_EQ(d->calls[1].data, d->calls[0].data);
  EXPECT_TRUE(d->calls[1].userInfo.is_null()) << "the caller's info exactly as passed";
  // The cache keeps the reply's text, not the parsed value, so a reply stored by a request of type
  // 2 can answer one of type 0.
  add(d, url, "HQMODEL.TIME_DATA", 0, 1);
  ASSERT_EQ(d->calls.size(), 3u);
  EXPECT_EQ(d->calls[2].data, R"({"errorNo":0,"results":[[1,2]]})");
  EXPECT_EQ(serverHits("/json"), 1u);

  // Brings the age to exactly 60. The two hits at 59 did not renew the entry, as its life runs
  // from the time it was stored.
  clock->advance(1);
  add(d, url, "HQMODEL.TIME_DATA", 2, 1);
  // Still three calls straight after the add, so the answer did not come from the cache.
  EXPECT_EQ(d->calls.size(), 3u);
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 4; }));
  EXPECT_EQ(serverHits("/json"), 2u);
}

TEST_F(HttpServiceFactoryTest, LongLivedCacheServesFor86399SecondsNot86400) {
  auto clock = pf::installManualClock(1'400'000'000);
  auto d = std::make_shared<Recorder>();
  std::string url = server_.url("/json?funcno=20002");
  add(d, url, "HQMODEL.KLINE", 2, 3);
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 1; }));
  clock->advance(86399);
  add(d, url, "HQMODEL.KLINE", 2, 3);
  EXPECT_EQ(d->calls.size(), 2u);
  // Age 86400 counted from the store. The hit one second earlier does not extend it.
  clock->advance(1);
  add(d, url, "HQMODEL.KLINE", 2, 3);
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 3; }));
  EXPECT_EQ(serverHits("/json"), 2u);
}

TEST_F(HttpServiceFactoryTest, DayBarsCachedBeforeAWeekendAsleepAreAskedForAgain) {
  // Friday afternoon: the day bars come in, then an hour of use, then the
  // lid closes until Monday.
  auto clock = pf::installManualClock(1'400'000'000);
  auto d = std::make_shared<Recorder>();
  std::string url = server_.url("/json?funcno=20002&stock_code=600000");
  add(d, url, "HQMODEL.KLINE", 2, 3);
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 1; }));
  clock->advance(3600);
  add(d, url, "HQMODEL.KLINE", 2, 3);
  ASSERT_EQ(d->calls.size(), 2u) << "fresh within the day: answered inside the add";

  // Time asleep has to count towards the age: 3600 + 216000 = 219600 seconds, well past 86400. A
  // clock that stood still during sleep would put the age at 3600 and serve Friday's bars on
  // Monday.
  clock->suspend(2.5 * 86400);
  add(d, url, "HQMODEL.KLINE", 2, 3);
  EXPECT_EQ(d->calls.size(), 2u) << "stale after the weekend: no answer from the cache";
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 3; }));
  EXPECT_EQ(serverHits("/json"), 2u);
}

TEST_F(HttpServiceFactoryTest, TheThirtyFirstStoredReplyGrowsTheCacheAndLogsTheCleanUp) {
  auto clock = pf::installManualClock(1'400'000'000);
  auto d = std::make_shared<Recorder>();
  // The query makes 31 different URLs, so the requests are not duplicates and fill 31 entries. Ten
  // run at once and the others follow as slots come free.
  for (int i = 0; i < 31; ++i) add(d, server_.url(pf::format("/json?i=%d", i)), "HQMODEL.TIME_DATA", 2, 1);
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 31; }));
  EXPECT_EQ(HttpCache::share()->count(), 31u) << "nothing had expired, so the map grew";
  // Logged by the one store that found 30 entries present; the limit starts a clean-up but does
  // not refuse the new reply.
  EXPECT_EQ(countLines("缓存到达上限[30]键-值,清理HTTPCache...."), 1u);

  clock->advance(60);  // every stored reply has expired now
  add(d, server_.url("/json?i=31"), "HQMODEL.TIME_DATA", 2, 1);
  // The store of this reply finds 31 entries, over the limit, so the clean-up runs a second time.
  // Now all 31 are out of date and the new one is left alone.
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 32; }));
  EXPECT_EQ(HttpCache::share()->count(), 1u) << "the expired ones were dropped before the store";
  EXPECT_EQ(countLines("缓存到达上限[30]键-值,清理HTTPCache...."), 2u);
}

TEST_F(HttpServiceFactoryTest, BytesRequestsAlwaysGoOut) {
  auto d = std::make_shared<Recorder>();
  std::string url = server_.url("/json");
  add(d, url, "warm", 0, 1);
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 1; }));
  // The text stored by the request above would match this URL, but a request for bytes skips the
  // lookup. Its cache type has no effect either, since bytes are not stored.
  add(d, url, "bytes", 1, 1);
  EXPECT_EQ(d->calls.size(), 1u);
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 2; }));
  EXPECT_TRUE(d->calls[1].data.is_binary());
}

TEST_F(HttpServiceFactoryTest, CancelByNameDropsAWaitingAndARunningRequestSilently) {
  auto d = std::make_shared<Recorder>();
  // Nine held requests and the held one below fill the ten slots, which leaves the "/echo" request
  // waiting: one victim in each list.
  for (int i = 0; i < 9; ++i) add(d, hold(std::to_string(i)), "other");
  add(d, hold("running"), "HQMODEL.TIME_DATA");
  add(d, server_.url("/echo"), "HQMODEL.TIME_DATA");
  ASSERT_EQ(factory_->runningCount(), 10u);
  ASSERT_EQ(factory_->operationCount(), 11u);
  // A pending request holds one reference to its delegate, so cancelling two must lower the count
  // by two at once, not when their replies would have come.
  long uses = d.use_count();

  factory_->cancelRequestByName("HQMODEL.TIME_DATA");
  EXPECT_EQ(factory_->operationCount(), 9u);
  EXPECT_EQ(d.use_count(), uses - 2) << "the cancelled requests let their delegate go";
  gate_.openAll();
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 9; }));
  settle();
  EXPECT_EQ(d->calls.size(), 9u);
  for (const auto& c : d->calls) EXPECT_EQ(c.name, "other");
  // Cancelling clears both lists before it refills slots. If the running request's slot were
  // refilled first, the waiting one of the same name would start.
  EXPECT_EQ(serverHits("/echo"), 0u) << "the waiting one never went out";
}

TEST_F(HttpServiceFactoryTest, CancelByDelegateOrByNameAndDelegate) {
  auto a = std::make_shared<Recorder>();
  auto b = std::make_shared<Recorder>();
  struct Case {
    const char* what;
    std::function<void(HttpServiceFactory&)> cancel;
    size_t aCalls, bCalls;
  };
  const std::vector<Case> cases = {
      {"by delegate", [&](HttpServiceFactory& f) { f.cancelAllRequestForDataBackService(a.get()); }, 0, 2},
      {"by name and delegate", [&](HttpServiceFactory& f) { f.cancelRequestByNameForDataBackService("x", a.get()); }, 1,
       2},
      {"everything", [](HttpServiceFactory& f) { f.cancelAllRequest(); }, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    a->calls.clear();
    b->calls.clear();
    std::string round = std::to_string(&c - cases.data());
    // Released ahead of time, so the gate holds nothing back here and the cancel alone decides
    // which replies are heard.
    for (const char* id : {"ax", "ay", "bx", "by"}) gate_.release(id + round);
    add(a, hold("ax" + round), "x");
    add(a, hold("ay" + round), "y");
    add(b, hold("bx" + round), "x");
    add(b, hold("by" + round), "y");
    // The main loop has not run since the adds, so all four requests are still pending when the
    // cancel takes place.
    c.cancel(*factory_);
    ASSERT_TRUE(waitFor([&] { return a->calls.size() + b->calls.size() == c.aCalls + c.bCalls; }));
    // In the last case zero calls are expected and the wait above ends at once; this gives
    // unwanted replies a chance to show up.
    settle();
    EXPECT_EQ(a->calls.size(), c.aCalls);
    EXPECT_EQ(b->calls.size(), c.bCalls);
    EXPECT_EQ(factory_->operationCount(), 0u);
  }
}

TEST_F(HttpServiceFactoryTest, DestroyingTheQueueCancelsWithoutCallbacks) {
  auto d = std::make_shared<Recorder>();
  add(d, hold("1"), "a");
  // Together with the held request this makes 13: ten running and three waiting, so destruction
  // meets both kinds.
  for (int i = 0; i < 12; ++i) add(d, server_.url(pf::format("/echo?i=%d", i)), "b");
  factory_.reset();
  // Just the test's own pointer is left: the destructor has released the delegate of running and
  // waiting requests alike.
  EXPECT_EQ(d.use_count(), 1);
  gate_.openAll();
  settle();
  EXPECT_TRUE(d->calls.empty());
}

TEST_F(HttpServiceFactoryTest, TheRequestHoldsItsDelegateUntilItEnds) {
  auto d = std::make_shared<Recorder>();
  std::weak_ptr<Recorder> watch = d;
  add(d, hold("1"), "a");
  d.reset();
  EXPECT_FALSE(watch.expired());
  gate_.openAll();
  // The queue moves the delegate out of the finished request into a local variable, so it lives
  // through its callback and goes right after. With the recorder gone there are no calls to look
  // at, hence the wait on the weak pointer.
  ASSERT_TRUE(waitFor([&] { return watch.expired(); }));
}

TEST_F(HttpServiceFactoryTest, ReplyCharsetLatin1UnlessUtf8IsForced) {
  std::string body = "新闻 ü";
  server_.on("/plain", LoopbackReply::text(body, "text/plain"));
  server_.on("/gbk", LoopbackReply::text("\xD0\xC2", "text/plain; charset=GBK"));
  auto d = std::make_shared<Recorder>();
  add(d, server_.url("/plain"), "latin1", 0);
  add(d, server_.url("/plain"), "utf8", 0, 0, nullptr, {{"kResponseEncodeKey", "UTF8"}});
  add(d, server_.url("/gbk"), "gbk", 0);
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 3; }));
  std::map<std::string, Json> byName;
  for (const auto& c : d->calls) byName[c.name] = c.data;
  std::string latin1;
  for (unsigned char ch : body) {  // each byte read as the code point of its value
    if (ch < 0x80) {
      latin1 += static_cast<char>(ch);
    } else {
      // Writes a code point from 0x80 to 0xFF as two UTF-8 bytes. The "ü" of the body is C3 BC;
      // read as Latin-1, C3 becomes C3 83 and BC becomes C2 BC, four bytes in place of two.
      latin1 += static_cast<char>(0xC0 | (ch >> 6));
      latin1 += static_cast<char>(0x80 | (ch & 0x3F));
    }
  }
  EXPECT_EQ(byName["latin1"], latin1);
  EXPECT_EQ(byName["utf8"], body);
  EXPECT_EQ(byName["gbk"], "新");
}

// One byte that is not UTF-8 (a stock name cut mid-character, a body in
// GBK) costs that byte, not the whole reply: the rest is read and handed
// on, the byte as a replacement character.
TEST_F(HttpServiceFactoryTest, BytesThatAreNotUtf8AreReadAsReplacementsAndTheRestIsKept) {
  const std::string name = "\xFF\xE6\xBE\x84\xE5\xB7\x9D";  // a stray byte, then 澄川
  server_.on("/bad",
             LoopbackReply::text(R"({"errorNo":0,"results":[[")" + name + R"(","600008",8.22]]})", "application/json"));
  server_.on("/gbk", LoopbackReply::text("\xB3\xCE\xB4\xA8", "text/plain"));  // 澄川 in GBK
  auto d = std::make_shared<Recorder>();
  Json info = {{"kResponseEncodeKey", "UTF8"}};
  // The one request here with a cache type, which is why a single entry is expected at the end.
  add(d, server_.url("/bad"), "text", 0, 1, nullptr, info);
  add(d, server_.url("/bad"), "json", 2, 0, nullptr, info);
  add(d, server_.url("/gbk"), "gbk", 0, 0, nullptr, info);
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 3; }));
  std::map<std::string, Json> byName;
  for (const auto& c : d->calls) byName[c.name] = c.data;
  const std::string repaired = "\xEF\xBF\xBD澄川";
  EXPECT_EQ(byName["text"], R"({"errorNo":0,"results":[[")" + repaired + R"(","600008",8.22]]})");
  EXPECT_EQ(byName["json"], Json({{"errorNo", 0}, {"results", {{repaired, "600008", 8.22}}}}));
  // Read as UTF-8 byte by byte: CE B4 happens to be a character (δ).
  EXPECT_EQ(byName["gbk"], "\xEF\xBF\xBD\xCE\xB4\xEF\xBF\xBD");
  EXPECT_EQ(HttpCache::share()->count(), 1u) << "a reply read this way is a reply";
}

// Asks the queue, inside its callback, for the status the reply came with.
class StatusRecorder : public Recorder {
 public:
  // While a request is pending, the queue holds this recorder and the recorder holds the queue.
  // The end of the request breaks that ring, so tests wait for their replies.
  explicit StatusRecorder(std::shared_ptr<HttpServiceFactory> factory) : factory_(std::move(factory)) {}
  void httpServiceDataDidBack(const Json& data, const std::string& name, const Json& userInfo) override {
    Recorder::httpServiceDataDidBack(data, name, userInfo);
    // Has to be read inside the callback: the queue drops the entry that carries the status as
    // soon as the callback returns.
    statuses.push_back(factory_->deliveredStatus());
  }
  std::vector<int> statuses;

 private:
  std::shared_ptr<HttpServiceFactory> factory_;
};

TEST_F(HttpServiceFactoryTest, ADelegateLearnsTheStatusItsReplyCameWith) {
  server_.on("/error", LoopbackReply::withStatus(500, "<html>Internal Server Error</html>", "text/html"));
  int deadPort = 0;
  {
    LoopbackServer gone;
    // The port outlives its server: once the block ends nothing listens there, and a request to it
    // fails without any HTTP status.
    deadPort = gone.port();
    waitUntilListening(gone);
  }
  auto d = std::make_shared<StatusRecorder>(factory_);
  add(d, server_.url("/json"), "ok", 0, 1);
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 1; }));
  add(d, server_.url("/error"), "error", 0);
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 2; }));
  add(d, pf::format("http://127.0.0.1:%d/x", deadPort), "dead", 0);
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 3; }));
  add(d, server_.url("/json"), "cached", 0, 1);  // answered inside the add
  ASSERT_EQ(d->calls.size(), 4u);
  // The statuses can be compared in order because each reply was awaited before the next add. The
  // last 200 is the fixed status of a cache hit.
  EXPECT_EQ(d->statuses, (std::vector<int>{200, 500, 0, 200}));
  EXPECT_EQ(factory_->deliveredStatus(), 0) << "outside a callback";
}

TEST_F(HttpServiceFactoryTest, OnlyGoodRepliesAreCached) {
  server_.on("/error", LoopbackReply::withStatus(500, "<html><body>Internal Server Error</body></html>", "text/html"));
  server_.on("/envelope", LoopbackReply::withStatus(503, R"({"errorNo":-1,"errorInfo":"busy"})", "application/json"));
  server_.on("/notjson", LoopbackReply::text("<html>maintenance</html>", "text/html"));
  // Parses as JSON, but nests far too deep to be handled safely.
  server_.on("/deep", LoopbackReply::text(std::string(200'000, '[') + std::string(200'000, ']'), "application/json"));
  struct Case {
    const char* path;
    int32_t backType;
    Json expected;
  };
  // A reply has to pass two tests to be stored. The "/error" and "/envelope" replies fail on their
  // status, even where the body parses or is wanted as text; "/notjson" and "/deep" come with a
  // good status but give no usable object or list.
  const std::vector<Case> cases = {
      {"/error", 2, nullptr},
      {"/error", 0, "<html><body>Internal Server Error</body></html>"},
      {"/envelope", 2, {{"errorNo", -1}, {"errorInfo", "busy"}}},
      {"/notjson", 2, nullptr},
      {"/deep", 2, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " type " + std::to_string(c.backType));
    auto d = std::make_shared<Recorder>();
    // "/error" is used by two cases on the same server, so hits are compared with the count before
    // the case and not with zero.
    size_t hits = serverHits(c.path);
    add(d, server_.url(c.path), "r", c.backType, 1);
    ASSERT_TRUE(waitFor([&] { return d->calls.size() == 1; }));
    EXPECT_EQ(d->calls[0].data, c.expected);
    EXPECT_EQ(HttpCache::share()->count(), 0u);
    add(d, server_.url(c.path), "r", c.backType, 1);
    ASSERT_TRUE(waitFor([&] { return d->calls.size() == 2; }));
    EXPECT_EQ(serverHits(c.path), hits + 2) << "asked again at the server";
  }
}

// Rejects, from inside its callback, every reply whose envelope has a
// non-zero "errorNo", as the request services do.
class EnvelopeJudge : public Recorder {
 public:
  explicit EnvelopeJudge(std::shared_ptr<HttpServiceFactory> factory) : factory_(std::move(factory)) {}
  void httpServiceDataDidBack(const Json& data, const std::string& name, const Json& userInfo) override {
    Recorder::httpServiceDataDidBack(data, name, userInfo);
    // A reply of type 0 arrives as text and is parsed here. With exceptions switched off,
    // unparsable text gives a discarded value, which is not an object and so is rejected.
    const Json envelope = data.is_string() ? Json::parse(data.get<std::string>(), nullptr, false) : data;
    // Null data, as after a failure, is rejected as well; an object without "errorNo" counts as 0
    // and is accepted.
    if (!envelope.is_object() || envelope.value("errorNo", 0) != 0 || rejectAll) factory_->rejectDeliveredReply();
  }
  // Makes the judge turn down good replies too, so that a cached copy can be refused after it was
  // accepted once.
  bool rejectAll = false;

 private:
  std::shared_ptr<HttpServiceFactory> factory_;
};

TEST_F(HttpServiceFactoryTest, ARejectedReplyIsNotCachedAndARejectedCachedOneIsDropped) {
  auto clock = pf::installManualClock(1'400'000'000);
  // Atomic because the handler counts on a server thread while the test reads and resets it.
  std::atomic<int> served = 0;
  server_.on("/kline", [&served](const RecordedRequest&) {
    // The first reply is an error envelope with status 200, then good ones.
    return LoopbackReply::text(
        served++ == 0 ? R"({"errorNo":-1,"errorInfo":"busy"})" : R"({"errorNo":0,"results":[[20260310,1,2,3,4]]})",
        "application/json");
  });
  auto d = std::make_shared<EnvelopeJudge>(factory_);
  const std::string url = server_.url("/kline?funcno=20004");
  // Both types are tried because the queue takes the text to store from different places: for type
  // 2 from a text kept beside the parsed value, for type 0 from the result itself.
  for (int32_t backType : {2, 0}) {
    SCOPED_TRACE(backType);
    // The round before ends with a good reply in the cache, which would answer this round's first
    // add in place of the error envelope.
    HttpCache::resetInstance();
    served = 0;
    d->calls.clear();
    add(d, url, "HQMODEL.K_DATA_DAY", backType, 3);
    ASSERT_TRUE(waitFor([&] { return d->calls.size() == 1; }));
    EXPECT_EQ(HttpCache::share()->count(), 0u) << "the error envelope is not kept for a day";

    add(d, url, "HQMODEL.K_DATA_DAY", backType, 3);
    ASSERT_TRUE(waitFor([&] { return d->calls.size() == 2; }));
    EXPECT_EQ(served, 2) << "asked at the server again";
    EXPECT_EQ(HttpCache::share()->count(), 1u) << "the good reply is kept";
    add(d, url, "HQMODEL.K_DATA_DAY", backType, 3);
    EXPECT_EQ(d->calls.size(), 3u) << "served from the cache inside the add";

    d->rejectAll = true;  // the cached reply turns out no good
    add(d, url, "HQMODEL.K_DATA_DAY", backType, 3);
    EXPECT_EQ(d->calls.size(), 4u);
    EXPECT_EQ(HttpCache::share()->count(), 0u) << "dropped when rejected on a cache hit";
    d->rejectAll = false;
    add(d, url, "HQMODEL.K_DATA_DAY", backType, 3);
    ASSERT_TRUE(waitFor([&] { return d->calls.size() == 5; }));
    // Five callbacks but three trips to the server: the third and fourth came from the cache.
    EXPECT_EQ(served, 3);
  }
  factory_->rejectDeliveredReply();  // outside a callback: nothing to reject, no harm
}

TEST_F(HttpServiceFactoryTest, TransportFailureCallsBackWithNothing) {
  int deadPort = 0;
  {
    LoopbackServer gone;
    deadPort = gone.port();
    waitUntilListening(gone);
  }
  auto d = std::make_shared<Recorder>();
  Json info = {{"k", "v"}};
  // Asks for caching, yet nothing may be stored below, since a failed request has no text to keep.
  add(d, pf::format("http://127.0.0.1:%d", deadPort) + "/x", "dead", 2, 1, nullptr, info);
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 1; }));
  EXPECT_TRUE(d->calls[0].data.is_null());
  EXPECT_EQ(d->calls[0].name, "dead");
  EXPECT_EQ(d->calls[0].userInfo, info);
  EXPECT_EQ(countLines("async request fail : "), 1u);
  EXPECT_EQ(HttpCache::share()->count(), 0u);
}

TEST_F(HttpServiceFactoryTest, JsonBodyFormOnAHost) {
  auto d = std::make_shared<Recorder>();
  Host host("http://127.0.0.1", server_.port());
  factory_->addRequestByPOST(host, "/echo", {{"user", "张三"}}, d, "json", nullptr, 0);
  // A null dictionary is sent as "{}". The form still has its one field, so this is a POST and not
  // the GET that an empty form would make.
  factory_->addRequestByPOST(host, "/echo", nullptr, d, "empty", nullptr, 0);
  ASSERT_TRUE(waitFor([&] { return d->calls.size() == 2; }));
  std::map<std::string, std::string> bodies;
  // Keyed by the decoded form field, so the order in which the two requests arrive does not
  // matter.
  for (const auto& r : server_.requests()) bodies[r.param("jsonContent")] = r.method;
  EXPECT_EQ(bodies[R"({"user":"张三"})"], "POST");
  EXPECT_EQ(bodies["{}"], "POST");
}

TEST_F(HttpServiceFactoryTest, AnAddThatThrowsIsLoggedAndSendsNothing) {
  auto d = std::make_shared<Recorder>();
  Host host("http://127.0.0.1", server_.port());
  // C3 opens a two-byte UTF-8 character that does not go on, so writing the dictionary as JSON
  // text throws. The queue catches this before a request exists, so the delegate is not called
  // either.
  factory_->addRequestByPOST(host, "/echo", {{"bad", "\xC3"}}, d, "bad", nullptr, 0);
  EXPECT_EQ(countLines("HttpServiceFactory addRequest ERROR!"), 1u);
  EXPECT_EQ(factory_->operationCount(), 0u);
  settle();
  EXPECT_TRUE(d->calls.empty());
}

TEST_F(HttpServiceFactoryTest, ARequestAddedInACallbackQueuesBehindTheWaiting) {
  class Chained : public HttpServiceDataBackDelegate {
   public:
    Chained(HttpServiceFactory& f, std::string url) : factory(f), url(std::move(url)) {}
    void httpServiceDataDidBack(const Json&, const std::string& name, const Json&) override {
      names.push_back(name);
      // Restricted to the first reply; otherwise the callback of "again" would add yet another
      // request.
      if (name == "first")
        factory.addCommonRequestByPOSTUrl(url + "?n=again", nullptr, self.lock(), "again", nullptr, 0);
    }
    HttpServiceFactory& factory;
    std::string url;
    // Weak, because a shared pointer to itself would keep the object alive for good.
    std::weak_ptr<Chained> self;
    std::vector<std::string> names;
  };
  auto chained = std::make_shared<Chained>(*factory_, server_.url("/echo"));
  chained->self = chained;
  factory_->addCommonRequestByPOSTUrl(hold("first"), nullptr, chained, "first", nullptr, 0);
  auto d = std::make_shared<Recorder>();
  // Nine busy requests and "first" fill the ten slots, so "queued" has to wait.
  for (int i = 0; i < 9; ++i) add(d, hold(std::to_string(i)), "busy");
  add(d, server_.url("/echo?n=queued"), "queued");
  // Ending "first" starts "queued" before the callback runs. The callback's own request then finds
  // ten running again and waits until "queued" has ended.
  gate_.release("first");
  ASSERT_TRUE(waitFor([&] { return chained->names.size() == 2 && d->calls.size() == 1; }));
  std::vector<std::string> echoOrder;
  for (const auto& r : server_.requests()) {
    if (r.path == "/echo") echoOrder.push_back(r.query);
  }
  EXPECT_EQ(echoOrder, (std::vector<std::string>{"n=queued", "n=again"}));
}

TEST(HttpServiceFactorySingletonTest, OneQueueUntilKilled) {
  auto first = HttpServiceFactory::shareInstance();
  EXPECT_EQ(HttpServiceFactory::shareInstance(), first);
  HttpServiceFactory::killInstance();
  // The old queue is still held by `first`, so a new one cannot happen to get the same address and
  // the comparison is sound.
  EXPECT_NE(HttpServiceFactory::shareInstance(), first);
  // Leaves no shared queue behind for tests that run later in this process.
  HttpServiceFactory::killInstance();
}

}  // namespace http_service_factory_test
