/*
 * Starts, watches and ends the child processes of a test, and prepares a home with servers for
 * them. The timed waits are built on one polling loop, within. A child's status can be read just
 * once, so who reaps matters: waitFor and windowAnnounced take it, while markOrEnd only looks.
 * Output goes to files, which other functions here read back.
 */
#include "platform/window/testing/ChildProcess.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "platform/foundation/Files.h"

namespace pf::testing {

bool within(double seconds, const std::function<bool()>& done) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  // The condition is tested before the clock, so it runs at least once even when `seconds` is 0.
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

bool markOrEnd(pid_t pid, const std::string& path, double seconds) {
  within(seconds, [&] {
    if (files::exists(path)) return true;
    siginfo_t info{};
    // waitid also returns 0 while the child still runs; only si_pid, zeroed above, tells the two
    // apart. WNOWAIT keeps the status for waitFor.
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
  });
  // Looked at again, since a process may write the file and end between the two checks above.
  return files::exists(path);
}

pid_t spawn(const std::vector<std::string>& args, const std::string& output) {
  // Emptied before the child runs: a caller that reads the output at once
  // must not find what an earlier run left there.
  const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_t pid = fork();
  if (pid < 0) {
    std::cerr << "fork failed" << std::endl;
    std::exit(1);
  }
  if (pid == 0) {
    // Descriptors 1 and 2 made by dup2 lack the close-on-exec flag, so they outlive execv while
    // `fd` itself closes. Without a file the child keeps the caller's output.
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // _exit skips the exit handlers and unflushed streams copied from the parent; waitFor then
    // reports 127.
    _exit(127);
  }
  if (fd >= 0) close(fd);
  return pid;
}

int waitFor(pid_t pid, double seconds) {
  int status = 0;
  // Reaps the child, so one successful call per process: a later one finds no child, polls its
  // time out and returns -1.
  if (!within(seconds, [&] { return waitpid(pid, &status, WNOHANG) == pid; })) return -1;
  // An exit with 3 gives 3; an end by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

void stop(pid_t pid) {
  // kill takes 0 and negative ids as groups of processes, so prepareHome's -1 must not reach it.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitFor(pid, 30);
}

std::string tail(const std::string& path, int lines) {
  const std::string text = files::read(path).value_or("");
  size_t from = text.size();
  if (from > 0 && text[from - 1] == '\n') --from;  // the last line's own end
  // Walks back to just after the newline before the wanted lines: for "a\nb\nc\n" and 2 lines it
  // stops at index 2 and gives "b\nc\n". A shorter file is returned whole.
  for (int counted = 0; from > 0; --from) {
    if (text[from - 1] == '\n' && ++counted == lines) break;
  }
  return text.substr(from);
}

std::vector<pid_t> startBusyLoops() {
  std::vector<pid_t> busy;
  // One per core this process may run on: a run pinned to two cores
  // (taskset) is loaded as a machine with two cores is.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const long cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? std::max(1, CPU_COUNT(&allowed))
                                                                         : std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
  for (long i = 0; i < cores; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      // The empty asm counts as a side effect, so the compiler must keep the loop. The child never
      // leaves it, and so never forks children of its own.
      for (;;) asm volatile("" ::: "memory");
    }
    if (pid > 0) busy.push_back(pid);
  }
  return busy;
}

void stopBusyLoops(std::vector<pid_t>& busy) {
  // All are killed before the first wait, so they end side by side; SIGKILL cannot be ignored, so
  // the waits need no time limit.
  for (pid_t pid : busy) kill(pid, SIGKILL);
  for (pid_t pid : busy) waitpid(pid, nullptr, 0);
  busy.clear();
}

std::vector<ChildOf> childrenOf(pid_t parent) {
  std::vector<ChildOf> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename();
    if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0]))) continue;
    // "pid (name) state ppid ...": the name may hold blanks and brackets.
    const std::string stat = files::read(files::join(entry.path().string(), "stat")).value_or("");
    // First opening and last closing bracket: "12 (a) b) S 7" gives the name "a) b" and parent 7.
    // A process that ended since the listing reads as empty and is skipped.
    const auto open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) != 2 || ppid != parent) continue;
    children.push_back({static_cast<pid_t>(std::stoi(pid)), stat.substr(open + 1, close - open - 1)});
  }
  return children;
}

bool windowAnnounced(pid_t app, const std::string& output, unsigned long& id, int& width, int& height,
                     std::string& why) {
  // Stays -1 while the process runs; real statuses are 0 or more.
  int ended = -1;
  const bool said = within(60, [&] {
    const std::string out = files::read(output).value_or("");
    const auto at = out.find("juyue window: ");
    if (at != std::string::npos &&
        std::sscanf(out.c_str() + at, "juyue window: %lu %dx%d", &id, &width, &height) == 3) {
      return true;
    }
    int raw = 0;
    // Reached only while the line is absent or incomplete, so a process that spoke and then ended
    // still counts as announced. An end seen here is reaped, leaving no status for waitFor.
    if (waitpid(app, &raw, WNOHANG) == app) ended = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return ended >= 0;
  });
  if (said && ended < 0) return true;
  why = ended >= 0 ? "juyue --window ended with " + std::to_string(ended) + " before it said which window it opened"
                   : "juyue --window did not say which window it opened within 60 s";
  return false;
}

pid_t prepareHome(const std::string& juyue, const std::string& server, const std::string& home,
                  const std::string& firstScript, const std::string& snapshots, std::string& why) {
  files::remove(home);
  const std::string serverDir = files::join(home, "server");
  files::makeDirs(serverDir);
  const std::string hosts = files::join(serverDir, "hosts");
  const pid_t servers = spawn({server, "--hosts-file", hosts}, files::join(serverDir, "log"));
  if (!within(60, [&] { return files::size(hosts).value_or(0) > 0; })) {
    stop(servers);
    why = "the demo servers did not start";
    return -1;
  }
  std::string table = files::read(hosts).value_or("");
  while (!table.empty() && (table.back() == '\n' || table.back() == '\r')) table.pop_back();
  // Set in this process, so the launch below and later children inherit it.
  setenv("JUYUE_HOSTS", table.c_str(), 1);

  const std::string firstLog = files::join(home, "first-launch.log");
  const pid_t launch = spawn({juyue, "--home", home, "--script", firstScript, "--snapshots", snapshots}, firstLog);
  // Also taken when the launch has not ended in 120 s, as waitFor then gives -1.
  if (int status = waitFor(launch, 120); status != 0) {
    stop(servers);
    why = "the first launch failed (" + std::to_string(status) + "): see " + firstLog;
    return -1;
  }
  return servers;
}

}  // namespace pf::testing
