#pragma once

#include <nlohmann/json.hpp>
#include <string>

// A plug-in's answer to a command: a status and a message (none, a
// dictionary that reaches the page as an object, or a text).
struct WebShellPluginResult {
  // The numbers the page script sees.
  enum class Status { NoResult = 0, OK = 1, IOError = 6, Error = 9 };

  Status status = Status::NoResult;
  nlohmann::json message;  // null, an object or a text
  bool keepCallback = false;

  static WebShellPluginResult resultWithStatus(Status status) { return {status, nullptr, false}; }
  static WebShellPluginResult resultWithStatus(Status status, nlohmann::json dictionaryOrText) {
    return {status, std::move(dictionaryOrText), false};
  }
  bool operator==(const WebShellPluginResult&) const = default;
};
