// juyue_demo_server: every local stand-in for the firm's servers on its own
// loopback port. Prints the JUYUE_HOSTS value that points the application's
// server constants at them, and serves until interrupted.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tools/demo_server/DemoClock.h"
#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoModules.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) { stopRequested = 1; }

void usage() {
  std::fprintf(stderr,
               "usage: juyue_demo_server [--seed N] [--time \"YYYY-MM-DD HH:MM[:SS]\" | --wall-clock]\n"
               "                         [--port-base PORT] [--hosts-file PATH]\n"
               "  --seed N          seed of the generated prices (default 1)\n"
               "  --time T          the fixed China time the market stands at (default %s)\n"
               "  --wall-clock      follow the real time instead\n"
               "  --port-base PORT  listen on PORT, PORT+1, ... (default: free ports)\n"
               "  --hosts-file PATH also write the JUYUE_HOSTS value to PATH\n",
               demo::DemoClock::kDefaultTime);
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = 1;
  std::string time = demo::DemoClock::kDefaultTime;
  bool wall = false;
  int portBase = 0;
  std::string hostsFile;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--seed") {
      seed = std::strtoull(value().c_str(), nullptr, 10);
    } else if (arg == "--time") {
      time = value();
    } else if (arg == "--wall-clock") {
      wall = true;
    } else if (arg == "--port-base") {
      portBase = std::atoi(value().c_str());
    } else if (arg == "--hosts-file") {
      hostsFile = value();
    } else {
      usage();
      return arg == "--help" || arg == "-h" ? 0 : 2;
    }
  }

  std::shared_ptr<demo::DemoClock> clock;
  if (wall) {
    clock = demo::DemoClock::wall();
  } else if (auto start = demo::DemoClock::parseChinaTime(time)) {
    clock = demo::DemoClock::fixed(*start);
  } else {
    std::fprintf(stderr, "juyue_demo_server: cannot read the time \"%s\"\n", time.c_str());
    return 2;
  }

  demo::DemoEnvironment environment(seed, clock, portBase);
  try {
    demo::startDemoModules(environment);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "juyue_demo_server: %s\n", e.what());
    return 1;
  }

  std::printf("juyue demo servers (seed %llu, %s)\n", static_cast<unsigned long long>(seed),
              wall ? "wall clock" : ("market time " + time + " China time").c_str());
  for (const auto& host : environment.hosts()) {
    std::printf("  %-28s http://%s\n", host.c_str(), environment.findServer(host)->address().c_str());
  }
  std::string hosts = environment.hostsValue();
  std::printf("JUYUE_HOSTS=%s\n", hosts.c_str());
  std::fflush(stdout);
  if (!hostsFile.empty()) {
    // Written whole under another name, then moved: a reader never sees half.
    std::string partial = hostsFile + ".part";
    std::ofstream(partial) << hosts << "\n";
    if (std::rename(partial.c_str(), hostsFile.c_str()) != 0) {
      std::fprintf(stderr, "juyue_demo_server: cannot write %s: %s\n", hostsFile.c_str(), std::strerror(errno));
      return 1;
    }
  }

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  while (!stopRequested) pause();
  std::printf("juyue demo servers stopped\n");
  return 0;
}
