#include "platform/foundation/Log.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

namespace pf {
namespace {
// Guards the sink and serialises its calls, so a sink need not be
// thread-safe and a replaced one is no longer running once setLogSink()
// returns (its captures may then go). Recursive: a sink may replace the sink.
std::recursive_mutex& sinkMutex() {
  static std::recursive_mutex m;
  return m;
}
std::shared_ptr<const LogSink>& sink() {
  static std::shared_ptr<const LogSink> s;
  return s;
}
// Set while this thread runs the sink: a line it logs goes to the console
// instead of back into the sink (no re-entry, no endless recursion).
thread_local bool tInSink = false;

void writeToConsole(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}
}  // namespace

void log(std::string_view line) {
  if (tInSink) {
    writeToConsole(line);
    return;
  }
  std::unique_lock lock(sinkMutex());
  // A copy: the sink stays alive while it runs even if it replaces itself.
  std::shared_ptr<const LogSink> current = sink();
  if (!current) {
    lock.unlock();
    writeToConsole(line);
    return;
  }
  struct InSink {
    InSink() { tInSink = true; }
    ~InSink() { tInSink = false; }
  } inSink;
  (*current)(line);
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<size_t>(n));
  }
  va_end(args);
  return out;
}

LogSink setLogSink(LogSink s) {
  std::lock_guard lock(sinkMutex());
  std::shared_ptr<const LogSink> previous = std::move(sink());
  if (s) sink() = std::make_shared<const LogSink>(std::move(s));
  return previous ? *previous : LogSink();
}

}  // namespace pf
