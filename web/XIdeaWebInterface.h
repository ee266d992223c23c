#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "web/JSInvokable.h"

class InvokeURLProtocel;

// The native objects that pages reach by name through "js-invoke" URLs.
// Making the registry registers the "js-invoke" handler with the platform's
// URL loading. Calls come on the URL-loading thread while screens register
// on the main thread, so the table is locked.
class XIdeaWebInterface {
 public:
  // The process-wide registry, made on first use.
  static std::shared_ptr<XIdeaWebInterface> instance();
  // Unregisters the handler and drops the registry (tests; the application
  // keeps it for the whole run).
  static void unregisterClass();

  // Keeps the object under the name, replacing an earlier one; null removes
  // the name.
  void registor(const std::string& name, std::shared_ptr<JSInvokable> object);
  void unregistor(const std::string& name);
  std::shared_ptr<JSInvokable> objectNamed(const std::string& name) const;

  // The answer body of one call: {"result": value} pretty-printed, {} for
  // no value, or the error body when the object or the operation is
  // unknown (nothing is then called).
  std::string invoke(const std::string& objectName, const std::string& methodName, std::string_view arguments);
  // The error body, the names written as the page gave them.
  static std::string errorBody(const std::string& objectName, const std::string& methodName);
  // The operation's name for the page's name and the argument count.
  static std::string composeSelector(const std::string& methodName, size_t argumentCount);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<JSInvokable>> interfaceObject_;
  std::shared_ptr<InvokeURLProtocel> handler_;
};
