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
// BM_JuyueProcessToFirstSnapshot: the juyue executable itself, from its
// spawn (libraries mapped and relocated) to its exit after a script that
// snapshots the first screen, with the web engine off.
// BM_JuyueResidentOnFirstScreen/0 and /1: juyue on the first screen, 5 s
// after its spawn, with the web engine off and on (on needs a display);
// "rss_mb" is the sum of its mappings' resident pages. JUYUE_EXECUTABLE in
// the environment names another juyue to measure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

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

// A juyue process against the demo servers of this process, in a home that
// has had its first launch (so the first screen, not the guide, shows).
class JuyueProcess {
 public:
  JuyueProcess(const std::string& home, const std::vector<std::string>& args, bool display) {
    std::vector<std::string> env = {"JUYUE_HOSTS=" + servers().environment.hostsValue(), "TZ=Asia/Shanghai",
                                    std::string("JUYUE_BUNDLE=") + JUYUE_BUNDLE_DIR, "HOME=" + home};
    const char* shown = std::getenv("DISPLAY");
    if (display && shown) env.push_back(std::string("DISPLAY=") + shown);
    // JUYUE_EXECUTABLE in the environment measures another build beside.
    const char* other = std::getenv("JUYUE_EXECUTABLE");
    std::vector<std::string> argv = {other ? other : JUYUE_EXECUTABLE, "--home", home};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> a, e;
    for (auto& x : argv) a.push_back(x.data());
    a.push_back(nullptr);
    for (auto& x : env) e.push_back(x.data());
    e.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, a[0], &actions, nullptr, a.data(), e.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~JuyueProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      wait();
    }
  }
  bool started() const { return pid_ > 0; }
  // Runs this process's loop (the demo servers answer on it) until juyue ends.
  int wait() {
    int status = 0;
    while (pid_ > 0) {
      pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_ || done < 0) {
        pid_ = -1;
        break;
      }
      pf::RunLoop::main().runOnce(0.001);
    }
    return status;
  }
  double residentMb() const {
    std::ifstream smaps("/proc/" + std::to_string(pid_) + "/smaps");
    std::string key;
    long kb = 0, sum = 0;
    while (smaps >> key) {
      if (key == "Rss:" && smaps >> kb) sum += kb;
    }
    return static_cast<double>(sum) / 1024.0;
  }

 private:
  pid_t pid_ = -1;
};

// A home after its first launch, made once.
std::string launchedHome() {
  static std::string home = [] {
    std::string made = freshHome();
    JuyueProcess first(made, {"--web-engine", "off", "--run-for", "3"}, false);
    first.wait();
    return made;
  }();
  return home;
}

void BM_JuyueProcessToFirstSnapshot(benchmark::State& state) {
  servers();
  std::string home = launchedHome();
  std::string script = home + "/first-snapshot.txt";
  std::ofstream(script) << "snapshot bench-first-screen\n";
  for (auto _ : state) {
    JuyueProcess juyue(home, {"--web-engine", "off", "--script", script}, false);
    if (!juyue.started() || juyue.wait() != 0) state.SkipWithError("juyue did not run its script");
  }
}
BENCHMARK(BM_JuyueProcessToFirstSnapshot)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_JuyueResidentOnFirstScreen(benchmark::State& state) {
  servers();
  const bool engine = state.range(0) != 0;
  if (engine && !std::getenv("DISPLAY")) {
    state.SkipWithError("the engine needs a display (DISPLAY is unset)");
    return;
  }
  std::string home = launchedHome();
  for (auto _ : state) {
    JuyueProcess juyue(home, {"--web-engine", engine ? "on" : "off", "--run-for", "8"}, engine);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    pf::RunLoop::main().runUntil([&] { return std::chrono::steady_clock::now() >= until; }, 6);
    state.counters["rss_mb"] = juyue.residentMb();
  }
}
BENCHMARK(BM_JuyueResidentOnFirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
