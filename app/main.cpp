// juyue: the application. For now it lays out the application's folders,
// runs the main run loop and stops cleanly on SIGINT/SIGTERM or after
// --run-for SECONDS.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace {

void usage() {
  std::cerr << "usage: juyue [--home DIR] [--run-for SECONDS]\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string home;
  double runFor = -1;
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
    } else if (arg == "--help" || arg == "-h") {
      usage();
      return 0;
    } else {
      usage();
      return 2;
    }
  }

  // Signals are taken by one waiting thread, which asks the loop to stop.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals] {
    int sig = 0;
    if (sigwait(&signals, &sig) == 0) pf::RunLoop::main().stop();
  }).detach();

  auto& loop = pf::RunLoop::main();
  loop.attachToCurrentThread();
  pf::Folders::setHome(home.empty() ? pf::Folders::home() : home);
  std::cout << "juyue home: " << pf::Folders::home() << std::endl;

  pf::TimerRef stopTimer;
  if (runFor >= 0) stopTimer = loop.scheduleTimer(runFor, false, [&loop] { loop.stop(); });
  loop.run();
  pf::log("juyue: stopped");
  return 0;
}
