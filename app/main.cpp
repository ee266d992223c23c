// juyue: the application. It lays out the application's folders, launches
// the application object with the application delegate (the start-up and
// the first screen), runs the main run loop, and stops cleanly on SIGINT/SIGTERM, after
// --run-for SECONDS, or when a --script session has been played (its
// snapshots go to --snapshots DIR, by default "snapshots" in the home).
// --window shows the screen in a desktop window at --scale 1 or 2 and
// takes the mouse and keyboard (F5 snapshots into the same folder);
// closing it ends the application.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScriptedSession.h"
#include "platform/window/DesktopWindow.h"
#include "shell/AppDelegate.h"

namespace {

void usage() {
  std::cerr << "usage: juyue [--home DIR] [--run-for SECONDS] [--script FILE] [--snapshots DIR]"
               " [--window [--scale 1|2]]\n";
}

std::atomic<bool> signalled{false};

}  // namespace

int main(int argc, char** argv) {
  std::string home;
  std::string script;
  std::string snapshots;
  double runFor = -1;
  bool window = false;
  float scale = 0;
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

  // Signals are taken by one waiting thread, which asks the loop (and a
  // running script) to stop.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals] {
    int sig = 0;
    if (sigwait(&signals, &sig) == 0) {
      signalled = true;
      pf::RunLoop::main().stop();
    }
  }).detach();

  auto& loop = pf::RunLoop::main();
  loop.attachToCurrentThread();
  pf::Folders::setHome(home.empty() ? pf::Folders::home() : home);
  if (snapshots.empty()) snapshots = pf::files::join(pf::Folders::home(), "snapshots");

  pf::Application& app = pf::Application::shared();
  std::unique_ptr<pf::DesktopWindow> desktop;
  if (window) {
    if (scale > 0) pf::Screen::configure(pf::Screen::bounds().size, scale);
    pf::DesktopWindow::Options options;
    options.snapshotFolder = snapshots;
    std::string why;
    desktop = pf::DesktopWindow::open(options, why);
    if (!desktop) {
      std::cerr << "juyue: --window: " << why << std::endl;
      return 1;
    }
    std::cout << "juyue window: " << desktop->nativeId() << " " << desktop->pixelWidth() << "x"
              << desktop->pixelHeight() << std::endl;
  }
  std::cout << "juyue home: " << pf::Folders::home() << std::endl;
  app.launch(std::make_shared<AppDelegate>());

  int status = 0;
  if (!script.empty()) {
    pf::ScriptedSession session(snapshots);
    session.setShouldStop([&app] { return signalled.load() || app.isTerminated(); });
    auto result = session.runFile(script);
    for (auto& line : result.log) std::cout << line << std::endl;
    if (!result.ok) {
      std::cerr << "juyue: " << script << ":" << result.line << ": " << result.error << std::endl;
      status = signalled || app.isTerminated() ? 0 : 1;
    }
  }

  if (!signalled && !app.isTerminated() && (script.empty() || runFor >= 0)) {
    pf::TimerRef stopTimer;
    if (runFor >= 0) stopTimer = loop.scheduleTimer(runFor, false, [&loop] { loop.stop(); });
    loop.run();
  }
  // What the run asked the system to open outside (an update's download).
  for (auto& url : app.openedURLs()) std::cout << "juyue: opened " << url << std::endl;
  app.terminate();
  app.setDelegate(nullptr);  // the windows and screens go while the process still runs
  desktop.reset();
  pf::log("juyue: stopped");
  return status;
}
