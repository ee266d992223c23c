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

// Starts args[0] with `args`, its standard output and error to `output`;
// its process id (exits the caller when fork fails).
pid_t spawn(const std::vector<std::string>& args, const std::string& output);

// The exit status (128 + the signal for one ended by a signal), or -1 when
// it has not ended within `seconds`.
int waitFor(pid_t pid, double seconds);

// Sleeps `seconds` of real time.
void pause(double seconds);

}  // namespace pf::testing
