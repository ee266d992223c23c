#pragma once

#include <string>
#include <utility>

// A module message: the only way one module asks another to show itself or
// to act. Delivery is one-way; a part a sender does not need is "".
struct Message {
  std::string moduleName;   // key of the module that is to act
  std::string cModuleName;  // child module inside it
  std::string msgId;        // decimal id written as text ("1002", "50002", ...)
  std::string message;      // argument text ("open", a page script, JSON, ...)

  // Fills all four parts; note the argument text comes before the id.
  void MessageWithModuleName(std::string module, std::string cModule, std::string msg, std::string id) {
    moduleName = std::move(module);
    cModuleName = std::move(cModule);
    message = std::move(msg);
    msgId = std::move(id);
  }

  bool operator==(const Message&) const = default;
};
