#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

// The process's last-chance hooks: the handler of an exception nobody
// caught, the handlers of fatal signals, and the symbols of the current
// call stack for a report.
namespace pf::crash {

// Called with the exception that reached the top of a thread (or a null
// pointer when termination came without one). When the handler returns,
// the process aborts: an uncaught exception cannot be resumed. An empty
// handler removes it; the runtime's own termination is used again.
using ExceptionHandler = std::function<void(std::exception_ptr)>;
void setUncaughtExceptionHandler(ExceptionHandler handler);
bool hasUncaughtExceptionHandler();

// A signal handler in the C sense: it runs on whatever thread the signal
// interrupts, so it may only do async-signal-safe work.
using SignalHandler = void (*)(int);
// True when the handler was installed.
bool installSignalHandler(int signal, SignalHandler handler);
void restoreDefaultSignalHandler(int signal);

// The symbol texts of the current call stack, innermost first (this
// function's own frame included), at most `maxFrames` of them.
std::vector<std::string> callStackSymbols(int maxFrames = 128);

}  // namespace pf::crash
