#pragma once

#include <functional>
#include <string>
#include <string_view>

// Console log lines: plain text, no levels, one line per call.
namespace pf {

void log(std::string_view line);

// printf-style formatting into a std::string (used for log lines and for
// the URL and message formats the system writes).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Replaces where log lines go (tests capture them); an empty sink restores
// the console. Returns the previous sink, which no other thread is running
// any more. The sink is called for one line at a time. A line it logs
// itself goes to the console; it may replace the sink, but must not wait
// for another thread that logs.
using LogSink = std::function<void(std::string_view)>;
LogSink setLogSink(LogSink sink);

}  // namespace pf
