// The local quote push server for the demo: listens on 127.0.0.1 (port
// 10000 unless --port says otherwise), pushes a round of quotes to every
// subscribed key every --interval seconds (3 by default), and prints the
// JUYUE_HOSTS entry that points the push controller at it.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "quotes/data/IMController.h"
#include "tools/push_server/PushServer.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }

int usage(const char* program, int status) {
  std::fprintf(stderr, "usage: %s [--port N] [--interval SECONDS]\n", program);
  return status;
}
}  // namespace

int main(int argc, char** argv) {
  int port = 10000;
  double interval = 3;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return usage(argv[0], 0);
    if (i + 1 >= argc) return usage(argv[0], 2);
    if (arg == "--port") {
      port = std::atoi(argv[++i]);
    } else if (arg == "--interval") {
      interval = std::atof(argv[++i]);
    } else {
      return usage(argv[0], 2);
    }
  }
  PushServer server;
  if (!server.start("127.0.0.1", port)) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::printf("push server on 127.0.0.1:%d, a round of quotes every %g s\n", server.port(), interval);
  std::printf("JUYUE_HOSTS=%s=127.0.0.1:%d\n", IMController::kPushServerHost, server.port());
  std::fflush(stdout);
  auto step = std::chrono::duration<double>(interval > 0 ? interval : 3);
  while (!gStop) {
    std::this_thread::sleep_for(step);
    server.pushAll();
  }
  server.stop();
  return 0;
}
