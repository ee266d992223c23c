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
#include <vector>

#include "tools/demo_server/DemoClock.h"
#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoModules.h"
#include "tools/demo_server/DemoOptions.h"

namespace {

// The type the language lets a signal handler write while the main program reads it.
volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) { stopRequested = 1; }

}  // namespace

// Exits with 0 after help or a normal stop, 2 when the options or the time cannot be read, and 1
// when the modules do not start or the hosts file cannot be put in place.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(demo::DemoOptions::usage().c_str(), stdout);
    return 0;
  }
  auto options = demo::DemoOptions::parse(args);
  if (!options) {
    std::fputs(demo::DemoOptions::usage().c_str(), stderr);
    return 2;
  }
  std::shared_ptr<demo::DemoClock> clock = options->clock();
  if (!clock) {
    std::fprintf(stderr, "juyue_demo_server: cannot read the time \"%s\"\n", options->time.c_str());
    return 2;
  }
  const uint64_t seed = options->seed;
  const std::string& hostsFile = options->hostsFile;

  demo::DemoEnvironment environment(seed, clock, options->portBase);
  try {
    // A module reports a failed start by throwing, as WitnessServlet::start does when its room
    // server cannot listen.
    demo::startDemoModules(environment);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "juyue_demo_server: %s\n", e.what());
    return 1;
  }

  std::printf("juyue demo servers (seed %llu, %s)\n", static_cast<unsigned long long>(seed),
              options->describe().c_str());
  for (const auto& host : environment.hosts()) {
    std::printf("  %-28s http://%s\n", host.c_str(), environment.findServer(host)->address().c_str());
  }
  std::string hosts = environment.hostsValue();
  std::printf("JUYUE_HOSTS=%s\n", hosts.c_str());
  // Output to a pipe or file is held in a buffer, and the process now waits for a signal; without
  // the flush a script reading JUYUE_HOSTS would see nothing until the end.
  std::fflush(stdout);
  if (!hostsFile.empty()) {
    // Written whole under another name, then moved: a reader never sees half.
    std::string partial = hostsFile + ".part";
    // The unnamed stream is closed at the end of this statement, so the text has left its buffer
    // before the rename.
    std::ofstream(partial) << hosts << "\n";
    if (std::rename(partial.c_str(), hostsFile.c_str()) != 0) {
      std::fprintf(stderr, "juyue_demo_server: cannot write %s: %s\n", hostsFile.c_str(), std::strerror(errno));
      return 1;
    }
  }

  // Until here an interrupt ends the process by the default action.
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  while (!stopRequested) pause();
  std::printf("juyue demo servers stopped\n");
  return 0;
}
