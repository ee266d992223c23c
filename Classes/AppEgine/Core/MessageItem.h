#pragma once

#include "Classes/AppEgine/Core/MessageObject.h"

// A node of the message bus. Every operation is optional; a node overrides
// the ones it serves. The message may be null (a post without an object),
// and is valid only during the call.
class MessageItem {
 public:
  virtual ~MessageItem() = default;
  virtual void handleMessageEngine(MessageObject* /*message*/) {}
  // Part of the interface; the bus never calls it.
  virtual void handleMessageInCurModile(MessageObject* /*message*/) {}
  virtual void handleMessageOfFirstModule(MessageObject* /*message*/) {}
  virtual void handleMessageOfSecondModule(MessageObject* /*message*/) {}
  virtual void handleMessageOfThirdModule(MessageObject* /*message*/) {}
  virtual void handleMessageOfFourthModule(MessageObject* /*message*/) {}
  virtual void handleMessageOfFifthModule(MessageObject* /*message*/) {}
};
