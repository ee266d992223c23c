#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"

// The last chance of an application about to crash. For an exception that
// nobody caught it shows an alert and keeps the application responsive
// (running the main run loop) until the user chooses: "忽略" goes on
// running, "退出" ends the process with the exception. A fatal signal
// ends the process at once: its handler restores the default handlers
// and raises the signal again, since nothing but that is safe inside a
// signal handler. Nothing installs it unless asked to (install()).
class UncaughtExceptionHandler : public pf::AlertViewDelegate,
                                 public std::enable_shared_from_this<UncaughtExceptionHandler> {
 public:
  static constexpr const char* kSignalExceptionName = "UncaughtExceptionHandlerSignalExceptionName";
  static constexpr const char* kSignalKey = "UncaughtExceptionHandlerSignalKey";
  // The signals handled: abort, illegal instruction, segmentation fault,
  // floating-point error, bus error and broken pipe.
  static const std::vector<int>& signals();

  // An exception as the handler sees it.
  struct Exception {
    std::string name;
    std::string reason;
    nlohmann::json userInfo;
  };

  // Symbols of frames 4 to 8 of the current call stack (fewer when the
  // stack is shallower).
  static std::vector<std::string> backtrace();
  // The alert's texts, through the bundle's string table.
  static std::string alertTitle();
  static std::string alertMessage();
  static std::string quitTitle();
  static std::string ignoreTitle();

  // The process's uncaught-exception hook and the handlers of the six
  // signals.
  static void install();
  static void uninstall();

  // A hook for subclasses; nothing to save here.
  virtual void validateAndSaveCriticalApplicationData() {}
  // Shows the alert and runs the main run loop until "退出" is chosen;
  // then removes the hooks and throws the exception again (or, for one
  // that stands for a signal, raises that signal). It returns only through
  // that throw or the end of the process.
  void handleException(const Exception& exception);
  void clickedButtonAtIndex(pf::AlertView& alert, int index) override;
  bool dismissed() const { return dismissed_; }

 private:
  bool dismissed_ = false;
};
