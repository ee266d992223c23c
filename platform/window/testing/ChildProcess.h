#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace pf::testing {

// The processes the desktop window's session tests and benchmarks start
// (juyue, the demo servers) and the real-time waits they make on them.

// Polls `done` every 50 ms for up to `seconds`; whether it came true.
bool within(double seconds, const std::function<bool()>& done);

// Waits up to `seconds` for the file at `path` to be there (a script's
// snapshot mark) or for `pid` to end first (a script that failed); whether
// the file is there. A process that ended is left unreaped: waitFor reads
// its status.
bool markOrEnd(pid_t pid, const std::string& path, double seconds);

// Starts args[0] with `args`, its standard output and error to `output`
// (emptied before it returns); its process id (exits the caller when fork
// fails).
pid_t spawn(const std::vector<std::string>& args, const std::string& output);

// The exit status (128 + the signal for one ended by a signal), or -1 when
// it has not ended within `seconds`.
int waitFor(pid_t pid, double seconds);

// Sleeps `seconds` of real time.
void pause(double seconds);

// SIGTERM, then up to 30 s for the process to end.
void stop(pid_t pid);

// The last `lines` lines of a file (a process's output): CI keeps only what
// a test printed.
std::string tail(const std::string& path, int lines = 40);

// A busy loop on every core this process may run on (a process each), for
// timed walks on a loaded machine; they run until stopBusyLoops.
std::vector<pid_t> startBusyLoops();
void stopBusyLoops(std::vector<pid_t>& busy);

// A process `parent` started that still runs (the engine's web processes of
// juyue, say).
struct ChildOf {
  pid_t pid = 0;
  std::string name;  // the command's name, as the kernel keeps it
};
// The running children of `parent` (none once it has ended).
std::vector<ChildOf> childrenOf(pid_t parent);

// Waits up to 60 s for `juyue --window` (process `app`, writing to
// `output`) to say which window it opened ("juyue window: ID WxH"):
// false with why when it ended or stayed silent instead.
bool windowAnnounced(pid_t app, const std::string& output, unsigned long& id, int& width, int& height,
                     std::string& why);

// A fresh `home` for a session against the demo servers: the servers
// started on loopback (`server`, their table and log in home/server) and
// juyue pointed at them (JUYUE_HOSTS), then juyue's first launch played
// headless with `firstScript` (it shows the guide; a window opens on the
// next launch), its snapshots in `snapshots`. The servers' process id; -1
// with why (the servers stopped) on a failure.
pid_t prepareHome(const std::string& juyue, const std::string& server, const std::string& home,
                  const std::string& firstScript, const std::string& snapshots, std::string& why);

}  // namespace pf::testing
