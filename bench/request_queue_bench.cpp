// 1,000 requests through the shared request queue against a loopback
// server, and the same 1,000 sent straight through the HTTP client with the
// same limit of ten at once; the difference per request is the queue's own
// cost (duplicate guard, bookkeeping, charset decoding and JSON parsing).
#include <benchmark/benchmark.h>

#include <deque>
#include <string>

#include "VXLib/NETWORK/HttpCache.h"
#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/LoopbackServer.h"

namespace {

constexpr int kRequests = 1000;
const char* const kReply = R"({"errorNo":0,"errorInfo":"","results":[["600000","浦发银行",10.5,10.62,10.4]]})";

struct Setup {
  Setup() {
    pf::RunLoop::main().attachToCurrentThread();
    server.on("/market/json", pf::testing::LoopbackReply::text(kReply, "application/json"));
    // One answered request: the accept loop runs from here on.
    pf::HttpClient::shared().sendBlocking(pf::HttpRequest::get(server.url("/ready")));
  }
  std::string url(int i) const { return server.url("/market/json?funcno=20001&stock_code=" + std::to_string(i)); }
  pf::testing::LoopbackServer server;
};

Setup& setup() {
  static Setup s;
  return s;
}

class Counter : public HttpServiceDataBackDelegate {
 public:
  void httpServiceDataDidBack(const nlohmann::json& data, const std::string&, const nlohmann::json&) override {
    ++answered;
    failed += data.is_null() ? 1 : 0;
  }
  int answered = 0;
  int failed = 0;
};

void BM_RequestQueue1000(benchmark::State& state) {
  Setup& s = setup();
  auto factory = std::make_shared<HttpServiceFactory>();
  nlohmann::json info = {{"kResponseEncodeKey", "UTF8"}};
  for (auto _ : state) {
    HttpCache::resetInstance();
    auto counter = std::make_shared<Counter>();
    for (int i = 0; i < kRequests; ++i) {
      factory->addCommonRequestByPOSTUrl(s.url(i), nullptr, counter, "HQMODEL.TIME_DATA", info,
                                         HttpServiceFactory::kReplyJson, 0);
    }
    pf::RunLoop::main().runUntil([&] { return counter->answered == kRequests; }, 120);
    if (counter->answered != kRequests || counter->failed != 0) state.SkipWithError("requests failed");
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
}

// The same traffic without the queue: ten at a time, the next one sent from
// each completion, the reply only decoded as text.
void BM_PlainClient1000(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    int next = 0;
    int answered = 0;
    std::function<void()> sendNext = [&] {
      int i = next++;
      pf::HttpClient::shared().send(pf::HttpRequest::get(s.url(i)), [&](const pf::HttpResult& result) {
        ++answered;
        benchmark::DoNotOptimize(result.response.body.size());
        if (next < kRequests) sendNext();
      });
    };
    for (int i = 0; i < 10; ++i) sendNext();
    pf::RunLoop::main().runUntil([&] { return answered == kRequests; }, 120);
    if (answered != kRequests) state.SkipWithError("requests failed");
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
}

BENCHMARK(BM_RequestQueue1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_PlainClient1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
