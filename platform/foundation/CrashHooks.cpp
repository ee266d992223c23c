/*
 * Runs a chosen handler when an exception goes uncaught, sets and restores signal handlers, and
 * lists the current call stack. The exception handler is kept behind a mutex and reached through
 * std::terminate: setting one installs onTerminate(), and clearing it puts back the terminate
 * handler found at that time.
 */
#include "platform/foundation/CrashHooks.h"

#include <execinfo.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace pf::crash {
namespace {

std::mutex& hookMutex() {
  static std::mutex mutex;
  return mutex;
}

ExceptionHandler& handlerRef() {
  static ExceptionHandler handler;
  return handler;
}

std::terminate_handler& previousTerminate() {
  static std::terminate_handler previous = nullptr;
  return previous;
}

[[noreturn]] void onTerminate() {
  ExceptionHandler handler;
  {
    std::lock_guard lock(hookMutex());
    // Copied so that it runs without the lock; a handler calling hasUncaughtExceptionHandler()
    // would otherwise deadlock.
    handler = handlerRef();
  }
  if (handler) handler(std::current_exception());
  // A terminate handler may not return, so the process aborts even when the handler comes back.
  std::abort();
}

struct FreeDeleter {
  void operator()(char** p) const { std::free(p); }
};

}  // namespace

void setUncaughtExceptionHandler(ExceptionHandler handler) {
  std::lock_guard lock(hookMutex());
  bool had = static_cast<bool>(handlerRef());
  handlerRef() = std::move(handler);
  // Swapping one handler for another must not install again, or onTerminate() would be saved as
  // its own predecessor and clearing would restore it.
  if (handlerRef() && !had) {
    previousTerminate() = std::set_terminate(onTerminate);
  } else if (!handlerRef() && had) {
    std::set_terminate(previousTerminate());
  }
}

bool hasUncaughtExceptionHandler() {
  std::lock_guard lock(hookMutex());
  return static_cast<bool>(handlerRef());
}

bool installSignalHandler(int signal, SignalHandler handler) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  return sigaction(signal, &action, nullptr) == 0;
}

void restoreDefaultSignalHandler(int signal) { std::signal(signal, SIG_DFL); }

std::vector<std::string> callStackSymbols(int maxFrames) {
  if (maxFrames <= 0) return {};
  std::vector<void*> frames(static_cast<size_t>(maxFrames));
  int count = ::backtrace(frames.data(), maxFrames);
  // The pointers and their strings share one malloc block, so a single free releases both.
  std::unique_ptr<char*, FreeDeleter> symbols(::backtrace_symbols(frames.data(), count));
  std::vector<std::string> out;
  if (!symbols) return out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out.emplace_back(symbols.get()[i]);
  return out;
}

}  // namespace pf::crash
