// The local quote push server for the demo: listens on 127.0.0.1 (port
// 10000 unless --port says otherwise) and pushes a round of quotes to
// every subscribed key every --interval seconds (3 by default).
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tools/push_server/PushServer.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }
}  // namespace

int main(int argc, char** argv) {
  int port = 10000;
  double interval = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--port") == 0) {
      port = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--interval") == 0) {
      interval = std::atof(argv[i + 1]);
    } else {
      std::fprintf(stderr, "usage: %s [--port N] [--interval SECONDS]\n", argv[0]);
      return 2;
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
  std::fflush(stdout);
  auto step = std::chrono::duration<double>(interval > 0 ? interval : 3);
  while (!gStop) {
    std::this_thread::sleep_for(step);
    server.pushAll();
  }
  server.stop();
  return 0;
}
