// The browser engine behind the web view (WebKitGTK under an X display).
//
// BM_ColdStart (run first, once): the engine started in a process that has
// not started it yet (GTK, the web context) and its first bundle page loaded
// to did-finish, which spawns the engine's web process; "engine_ms" is the
// engine's start alone.
// BM_BundlePageLoad: a bundle page (a file URL) loaded to did-finish.
// BM_ScriptRoundTrip: a script evaluated in the page and its answer read.
// BM_SchemeRoundTrip: a bundle page's synchronous request of an application
// URL scheme (the bridge's road), served on the URL-loading thread and
// read back by script; "first_ms" is the first such request of the page.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/TestHome.h"
#include "platform/testing/VirtualDisplay.h"
#include "platform/ui/URLSchemeRegistry.h"
#include "platform/ui/WebView.h"
#include "platform/webengine/EngineWebPage.h"
#include "platform/webengine/WebEngine.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class Ends : public pf::WebViewDelegate {
 public:
  void webViewDidFinishLoad(pf::WebView&) override { ++ends; }
  void didFailLoadWithError(pf::WebView&, const pf::WebError&) override { ++ends; }
  int ends = 0;
};

class Echo : public pf::URLSchemeHandler {
 public:
  bool canHandle(const pf::HttpRequest& r) const override { return r.url.rfind("bench-echo:", 0) == 0; }
  std::vector<std::string> schemes() const override { return {"bench-echo"}; }
  void startLoading(const pf::HttpRequest& r, pf::URLLoadingClient& client) override {
    pf::URLResponse response;
    response.mimeType = "text/plain";
    client.didReceiveResponse(response);
    client.didLoadData("{\"result\":\"" + std::to_string(r.url.size()) + "\"}");
    client.didFinishLoading();
  }
};

struct Fixture {
  std::shared_ptr<pf::WebView> view;
  std::shared_ptr<Ends> ends = std::make_shared<Ends>();
  std::string page;
  double engineMs = 0;
  double coldMs = 0;

  bool load() {
    const int before = ends->ends;
    view->loadRequest(pf::HttpRequest::get(page));
    return pf::RunLoop::main().runUntil([&] { return ends->ends > before; }, 30);
  }
};

Fixture* fixture = nullptr;

Fixture& setUp() {
  if (fixture) return *fixture;
  fixture = new Fixture();
  const std::string home = pf::testing::makeTempHome();
  fixture->page = "file://" + home + "/index.html";
  pf::files::atomicWrite(home + "/index.html", "<p>bundle page</p><script>var n = 0;</script>");
  pf::URLSchemeRegistry::instance().registerHandler(std::make_shared<Echo>());
  const auto start = Clock::now();
  auto page = pf::EngineWebPage::create();
  if (!page) return *fixture;
  fixture->engineMs = pf::WebEngine::shared()->startSeconds() * 1000;
  fixture->view = std::make_shared<pf::WebView>(pf::Rect{0, 0, 320, 480});
  fixture->view->setPage(page);
  fixture->view->setDelegate(fixture->ends);
  fixture->load();
  fixture->coldMs = msSince(start);
  return *fixture;
}

const char* kRequest =
    "(function(){var x=new XMLHttpRequest();x.open('GET','bench-echo://external:callFunction@x',false);x.send();"
    "return x.responseText;})()";

void BM_ColdStart(benchmark::State& state) {
  for (auto _ : state) {
    Fixture& f = setUp();
    if (!f.view) {
      state.SkipWithError("no web engine (no display)");
      return;
    }
    state.SetIterationTime(f.coldMs / 1000);
  }
  state.counters["engine_ms"] = fixture->engineMs;
}
BENCHMARK(BM_ColdStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BundlePageLoad(benchmark::State& state) {
  Fixture& f = setUp();
  if (!f.view) return state.SkipWithError("no web engine (no display)");
  for (auto _ : state) {
    if (!f.load()) state.SkipWithError("no did-finish within 30 s");
  }
}
BENCHMARK(BM_BundlePageLoad)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ScriptRoundTrip(benchmark::State& state) {
  Fixture& f = setUp();
  if (!f.view) return state.SkipWithError("no web engine (no display)");
  for (auto _ : state) benchmark::DoNotOptimize(f.view->stringByEvaluatingJavaScriptFromString("n += 1"));
}
BENCHMARK(BM_ScriptRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SchemeRoundTrip(benchmark::State& state) {
  Fixture& f = setUp();
  if (!f.view || !f.load()) return state.SkipWithError("no web engine (no display)");
  const auto start = Clock::now();
  const std::string first = f.view->stringByEvaluatingJavaScriptFromString(kRequest);
  const double firstMs = msSince(start);
  if (first.empty()) return state.SkipWithError("the scheme request gave no answer");
  for (auto _ : state) benchmark::DoNotOptimize(f.view->stringByEvaluatingJavaScriptFromString(kRequest));
  state.counters["first_ms"] = firstMs;
}
BENCHMARK(BM_SchemeRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  pf::RunLoop::main().attachToCurrentThread();
  pf::setLogSink([](std::string_view) {});
  std::string why;
  if (!pf::testing::ensureDisplay(why)) std::fprintf(stderr, "webengine_bench: %s\n", why.c_str());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
