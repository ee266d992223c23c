// juyue: the application. It lays out the application's folders, launches
// the application object with the application delegate (the start-up and
// the first screen), runs the main run loop, and stops cleanly on SIGINT/SIGTERM, after
// --run-for SECONDS, or when a --script session has been played (its
// snapshots go to --snapshots DIR, by default "snapshots" in the home).
// --window shows the screen in a desktop window at --scale 1 or 2 and
// takes the mouse and keyboard (F5 snapshots into the same folder);
// closing it ends the application as SIGTERM does.
// Web views show their pages through the browser engine (--web-engine on,
// the default when a display is there) or the platform's recording page
// (--web-engine off, the default without one).
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "platform/desktop/DesktopModule.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessExit.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScriptedSession.h"
#include "shell/AppDelegate.h"

namespace {

void usage() {
  std::cerr << "usage: juyue [--home DIR] [--run-for SECONDS] [--script FILE] [--snapshots DIR]"
               " [--window [--scale 1|2]] [--web-engine on|off]\n";
}

std::atomic<bool> signalled{false};
int stopPipe[2] = {-1, -1};

void onStopSignal(int) {
  signalled = true;
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] ssize_t n = write(stopPipe[1], &byte, 1);
  errno = saved;
}

// SIGINT and SIGTERM stop the loop (and a running script). They are caught
// by a handler rather than blocked and waited for: the engine's libraries
// start threads of their own before main runs, and a signal reaching one of
// those with the default action would end the process at once. The
// handler only writes a byte; a thread of ours asks the loop to stop.
void catchStopSignals() {
  if (pipe2(stopPipe, O_CLOEXEC) != 0) return;
  std::thread([] {
    char byte;
    while (read(stopPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    pf::RunLoop::main().stop();
  }).detach();
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  std::string home;
  std::string script;
  std::string snapshots;
  double runFor = -1;
  bool window = false;
  float scale = 0;
  bool webEngine = pf::DesktopModule::displayAvailable();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--home" && i + 1 < argc) {
      home = argv[++i];
    } else if (arg == "--run-for" && i + 1 < argc) {
      char* end = nullptr;
      runFor = std::strtod(argv[++i], &end);
      if (!end || *end || runFor < 0) {
        usage();
        return 2;
      }
    } else if (arg == "--script" && i + 1 < argc) {
      script = argv[++i];
    } else if (arg == "--snapshots" && i + 1 < argc) {
      snapshots = argv[++i];
    } else if (arg == "--window") {
      window = true;
    } else if (arg == "--scale" && i + 1 < argc) {
      std::string value = argv[++i];
      if (value != "1" && value != "2") {
        usage();
        return 2;
      }
      scale = std::stof(value);
    } else if (arg == "--web-engine" && i + 1 < argc &&
               (std::strcmp(argv[i + 1], "on") == 0 || std::strcmp(argv[i + 1], "off") == 0)) {
      webEngine = std::strcmp(argv[++i], "on") == 0;
    } else if (arg == "--help" || arg == "-h") {
      usage();
      return 0;
    } else {
      usage();
      return 2;
    }
  }
  if (scale > 0 && !window) {
    usage();
    return 2;
  }

  // Reply bodies and the texts read from them are blocks of up to some
  // megabytes that come and go. Left to itself, the allocator raises the
  // size it maps blocks from to that of the first such block freed, and
  // from then on keeps blocks that large in its heaps, whose pages stay
  // resident long after the reply is gone (three K-line replies of 4 MB
  // held some 30 MB that way). A fixed threshold keeps each large block
  // mapped on its own and given back when freed.
  constexpr int kMappedBlockBytes = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
  catchStopSignals();

  auto& loop = pf::RunLoop::main();
  loop.attachToCurrentThread();
  pf::Folders::setHome(home.empty() ? pf::Folders::home() : home);
  // The window's scale is the screen's, which the engine's pages are drawn
  // at too.
  if (window && scale > 0) pf::Screen::configure(pf::Screen::bounds().size, scale);
  // The engine and the window are a module of their own, loaded only when
  // one of them is asked for; without it the web views keep the recording
  // page.
  pf::DesktopModule* desktopModule = nullptr;
  if (webEngine || window) {
    std::string why;
    desktopModule = pf::DesktopModule::load(why);
    if (!desktopModule) {
      std::cerr << "juyue: no web engine and no window: " << why << std::endl;
      if (window) return 1;
      webEngine = false;
    }
  }
  // Without a window the engine starts before the home is told, so a
  // signal sent after that line finds its threads running. In a window it
  // starts once the first screen shows and has settled (starting it holds
  // the main thread a while): the web views' pages wait for it and load
  // then.
  if (webEngine && window) {
    desktopModule->deferEngine();
  } else if (webEngine) {
    std::string why;
    if (!desktopModule->startEngine(why)) std::cerr << "juyue: web pages without the engine: " << why << std::endl;
  }
  if (snapshots.empty()) snapshots = pf::files::join(pf::Folders::home(), "snapshots");

  pf::Application& app = pf::Application::shared();
  std::unique_ptr<pf::DesktopWindowHandle> desktop;
  if (window) {
    std::string why;
    desktop = desktopModule->openWindow(snapshots, why);
    if (!desktop) {
      std::cerr << "juyue: --window: " << why << std::endl;
      return 1;
    }
    std::cout << "juyue window: " << desktop->nativeId() << " " << desktop->pixelWidth() << "x"
              << desktop->pixelHeight() << std::endl;
  }
  std::cout << "juyue home: " << pf::Folders::home() << std::endl;
  app.launch(std::make_shared<AppDelegate>());
  // The end asked for: a stop signal, a page's request to quit, or the
  // window closed.
  const auto ending = [&] { return signalled || app.isTerminated() || (desktop && desktop->closed()); };
  if (desktop && webEngine) {
    desktop->whenSettled([desktopModule, &ending] {
      if (ending()) return;  // closed before it settled
      const auto start = std::chrono::steady_clock::now();
      std::string why;
      if (desktopModule->startDeferredEngine(why)) {
        pf::log(
            pf::format("juyue: the web engine started in %.0f ms",
                       std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()));
      }
    });
  }

  int status = 0;
  if (!script.empty()) {
    pf::ScriptedSession session(snapshots);
    session.setShouldStop(ending);
    auto result = session.runFile(script);
    for (auto& line : result.log) std::cout << line << std::endl;
    if (!result.ok) {
      std::cerr << "juyue: " << script << ":" << result.line << ": " << result.error << std::endl;
      status = ending() ? 0 : 1;
    }
  }

  if (!ending() && (script.empty() || runFor >= 0)) {
    pf::TimerRef stopTimer;
    if (runFor >= 0) stopTimer = loop.scheduleTimer(runFor, false, [&loop] { loop.stop(); });
    loop.run();
  }
  // What the run asked the system to open outside (an update's download).
  for (auto& url : app.openedURLs()) std::cout << "juyue: opened " << url << std::endl;
  app.terminate();
  app.setDelegate(nullptr);  // the windows and screens go while the process still runs
  desktop.reset();
  // Background work still storing (the quote table, the price cache) ends
  // before the statics it writes through are destroyed; then what must
  // follow it (the quote database closed, its log folded back).
  pf::ProcessExit::finish();
  // The shared HTTP client is never destroyed: its thread, which posts
  // replies to the main loop, ends here rather than running past main.
  pf::HttpClient::shared().shutDown();
  pf::log("juyue: stopped");
  return status;
}
