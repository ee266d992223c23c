// A cold launch of the application: the application delegate's start-up in
// a fresh home (the seed databases copied, every module built, the first
// screen shown) until the window's first frame of 640 x 960 pixels is
// drawn, with the demo servers on loopback answering the start-up checks
// and the stock pool. The fresh home says the running version was seen
// before, so the first screen (not the guide) comes first.
//
// BM_ColdStartToFirstScreen: the launch and the first frame.
// BM_ResidentMemoryAfterStartUp (run first, in a process that has launched
// nothing yet): one launch; "rss_mb" is the process's resident memory once
// the start-up's replies are handled, "app_mb" the part the launch added.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/MessageEngine.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HostTable.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "quotes/data/_HQStockPool_.h"
#include "shell/AppDelegate.h"
#include "store/StorageUtil.h"
#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoModules.h"
#include "web/ExternalJSBridge.h"

namespace {

struct Servers {
  Servers() {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    pf::RunLoop::main().attachToCurrentThread();
    demo::startDemoModules(environment);
    pf::HostTable::shared().load(environment.hostsValue());
  }
  demo::DemoEnvironment environment{
      1, demo::DemoClock::fixed(*demo::DemoClock::parseChinaTime(demo::DemoClock::kDefaultTime))};
};

Servers& servers() {
  static Servers s;
  return s;
}

std::string freshHome() {
  char pattern[] = "/tmp/juyue-startup-bench-XXXXXX";
  const char* made = mkdtemp(pattern);
  return made ? made : "/tmp";
}

// Back to a process that has launched nothing.
void quit(const std::string& home) {
  HttpServiceFactory::shareInstance()->cancelAllRequest();
  pf::AlertView::dismissAllSilently();
  pf::Application::shared().terminate();
  pf::Application::shared().setDelegate(nullptr);
  pf::Application::shared().reset();
  pf::RunLoop::main().reset();
  pf::RunLoop::main().attachToCurrentThread();
  AppContextImpl::resetInstance();
  MessageEngine::resetInstance();
  ExternalJSBridge::resetInstance();
  _HQStockPool_::resetShared();
  pf::files::remove(home);
}

// Launches in a fresh home and draws the first frame.
std::shared_ptr<AppDelegate> launch(const std::string& home) {
  pf::Folders::setHome(home);
  StorageUtil::setItemWithKey("oldVersion", StringHelper::version());
  auto delegate = std::make_shared<AppDelegate>();
  pf::Application::shared().launch(delegate);
  benchmark::DoNotOptimize(delegate->window()->snapshotWindow());
  return delegate;
}

long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

void BM_ResidentMemoryAfterStartUp(benchmark::State& state) {
  servers();
  pf::setLogSink([](std::string_view) {});
  // The demo servers share the process: what is resident before the launch
  // is theirs and the libraries'; "app_mb" is what the launch adds.
  pf::RunLoop::main().runOnce(0);
  double before = static_cast<double>(residentBytes()) / (1024.0 * 1024.0);
  for (auto _ : state) {
    std::string home = freshHome();
    auto delegate = launch(home);
    // The checks' and the stock pool's replies arrive and are handled.
    pf::RunLoop::main().runUntil([] { return HttpServiceFactory::shareInstance()->operationCount() == 0; }, 20);
    pf::RunLoop::main().runOnce(0.1);
    double after = static_cast<double>(residentBytes()) / (1024.0 * 1024.0);
    state.counters["rss_mb"] = after;
    state.counters["app_mb"] = after - before;
    delegate.reset();
    quit(home);
  }
  pf::setLogSink({});
}
BENCHMARK(BM_ResidentMemoryAfterStartUp)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ColdStartToFirstScreen(benchmark::State& state) {
  servers();
  pf::setLogSink([](std::string_view) {});
  for (auto _ : state) {
    state.PauseTiming();
    std::string home = freshHome();
    state.ResumeTiming();
    auto delegate = launch(home);
    state.PauseTiming();
    pf::RunLoop::main().runUntil([] { return HttpServiceFactory::shareInstance()->operationCount() == 0; }, 20);
    delegate.reset();
    quit(home);
    state.ResumeTiming();
  }
  pf::setLogSink({});
}
BENCHMARK(BM_ColdStartToFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
