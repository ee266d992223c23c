/*
 * Handles exceptions that nobody caught and fatal signals, by two separate routes that install()
 * sets up. An exception is turned into a name, a reason and a call stack, then an alert is shown
 * while the main run loop is kept turning until the user quits. A signal shows no alert: the
 * default handlers are put back and the signal is raised again. On both routes the hooks are
 * removed before the process is left to end, so the ending does not re-enter them.
 */
#include "shell/UncaughtExceptionHandler.h"

#include <csignal>
#include <stdexcept>
#include <typeinfo>

#include "platform/foundation/CrashHooks.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace {

// The one thing a fatal signal may do here: give the signal back to the
// default handling, so the process ends with the cause that started it.
void signalHandler(int signal) {
  for (int s : UncaughtExceptionHandler::signals()) pf::crash::restoreDefaultSignalHandler(s);
  std::raise(signal);
}

// Rethrowing is the way to learn what an exception_ptr holds. A null pointer, or a thrown value
// not derived from std::exception, keeps the name "UnknownException" and an empty reason.
UncaughtExceptionHandler::Exception describe(std::exception_ptr error) {
  UncaughtExceptionHandler::Exception exception{"UnknownException", "", nlohmann::json::object()};
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    exception.name = typeid(e).name();
    exception.reason = e.what();
  } catch (...) {
  }
  exception.userInfo["callStack"] = UncaughtExceptionHandler::backtrace();
  return exception;
}

}  // namespace

const std::vector<int>& UncaughtExceptionHandler::signals() {
  // Built on the first call, which install() makes before any signal handler is in place.
  static const std::vector<int> list{SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS, SIGPIPE};
  return list;
}

std::vector<std::string> UncaughtExceptionHandler::backtrace() {
  auto all = pf::crash::callStackSymbols(128);
  std::vector<std::string> out;
  // A stack of 6 symbols yields two, numbers 4 and 5; one of 4 or fewer yields none.
  for (size_t i = 4; i < all.size() && i < 9; ++i) out.push_back(all[i]);
  return out;
}

std::string UncaughtExceptionHandler::alertTitle() { return pf::localizedString("很抱歉"); }

std::string UncaughtExceptionHandler::alertMessage() {
  return pf::localizedString(
      "运行出了一点小问题: \n[退出]:关闭应用,稍后重新手动打开\n [忽略]:忽略问题,可能会被强制关闭应用");
}

std::string UncaughtExceptionHandler::quitTitle() { return pf::localizedString("退出"); }

std::string UncaughtExceptionHandler::ignoreTitle() { return pf::localizedString("忽略"); }

void UncaughtExceptionHandler::install() {
  pf::crash::setUncaughtExceptionHandler([](std::exception_ptr error) {
    // Must be owned by a shared_ptr, because handleException() gives the alert a weak pointer to
    // it; this local one keeps it alive while the loop runs.
    auto handler = std::make_shared<UncaughtExceptionHandler>();
    handler->handleException(describe(error));
  });
  for (int s : signals()) pf::crash::installSignalHandler(s, signalHandler);
}

void UncaughtExceptionHandler::uninstall() {
  pf::crash::setUncaughtExceptionHandler({});
  for (int s : signals()) pf::crash::restoreDefaultSignalHandler(s);
}

void UncaughtExceptionHandler::handleException(const Exception& exception) {
  validateAndSaveCriticalApplicationData();
  pf::AlertView::make(alertTitle(), alertMessage(), weak_from_this(), quitTitle(), {ignoreTitle()})->show();
  // The tap that ends the wait arrives through this same loop. "忽略" leaves dismissed_ false, so
  // the turning goes on and control does not go back to the caller.
  auto& loop = pf::RunLoop::main();
  while (!dismissed_) loop.runOnce(0.001);
  // Comes before the raise and the throw, which would otherwise land in the hooks again.
  uninstall();
  if (exception.name == kSignalExceptionName) {
    auto number = exception.userInfo.find(kSignalKey);
    // A missing or non-integer number falls back to SIGABRT.
    std::raise(number != exception.userInfo.end() && number->is_number_integer() ? number->get<int>() : SIGABRT);
  }
  throw std::runtime_error(exception.name + ": " + exception.reason);
}

void UncaughtExceptionHandler::clickedButtonAtIndex(pf::AlertView&, int index) {
  // Index 0 is the quit button, given to the alert ahead of the ignore button.
  if (index == 0) dismissed_ = true;
}
