#pragma once

#include <nlohmann/json.hpp>
#include <string>

// One call of a page into a shell plug-in: the page's pending callback, the
// service (a name of "config.xml"), the action and the arguments.
struct WebShellCommand {
  std::string callbackId;
  std::string className;   // the service name as the page gave it
  std::string methodName;  // the action
  nlohmann::json arguments = nlohmann::json::array();

  // A command of the page's queue, [callbackId, service, action, [args]];
  // false for anything else.
  static bool fromQueueEntry(const nlohmann::json& entry, WebShellCommand& command);

  // The dictionary that is the first argument; an empty one when there is
  // none.
  nlohmann::json firstArgument() const;
  // Named values of the first argument, a key left out reading as empty:
  // the text (numbers in their plain form), the flag (a number not zero; a
  // text whose first character after blanks, a sign and zeros is Y, y, T,
  // t or 1-9), and the number (of a number, or the leading number of a
  // text).
  std::string text(const std::string& key) const;
  bool flag(const std::string& key) const;
  double number(const std::string& key) const;
  // The value as given (null when left out).
  nlohmann::json value(const std::string& key) const;

  static bool flagValue(const nlohmann::json& value);
};
