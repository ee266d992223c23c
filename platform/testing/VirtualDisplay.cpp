#include "platform/testing/VirtualDisplay.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace pf::testing {

namespace {

// Ends the private X server when the test process leaves normally.
struct XServer {
  pid_t pid = -1;
  ~XServer() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
};

XServer server;
std::mutex mutex;

constexpr int kStartSeconds = 120;

}  // namespace

bool ensureDisplay(std::string& why) {
  std::lock_guard lock(mutex);
  if (const char* display = std::getenv("DISPLAY"); display && *display) return true;
  int fds[2];
  if (pipe(fds) != 0) {
    why = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) {
    why = std::string("fork: ") + std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    // The server must not outlive a test that crashes or is killed on a
    // time-out.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    // -noreset: a server that resets once its last client leaves drops a
    // client connecting meanwhile, as a session's next launch of juyue does.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0", "1280x1024x24",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // Xvfb writes its display number, then a line feed, once it listens: on
  // a machine busy on every core that may take a while (it compiles its
  // keyboard map first), so the bound is a generous give-up.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, kStartSeconds * 1000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  close(fds[0]);
  if (number.empty()) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    why = WIFEXITED(status) && WEXITSTATUS(status) == 127
              ? "Xvfb is not installed (scripts/deps installs it)"
              : "Xvfb did not start within " + std::to_string(kStartSeconds) + " s";
    return false;
  }
  server.pid = pid;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

}  // namespace pf::testing
