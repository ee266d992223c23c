#pragma once

#include "Classes/AppEgine/Core/Message.h"

// The receiver of every module message (the root UI engine).
class MessageDelegate {
 public:
  virtual ~MessageDelegate() = default;
  virtual void handleMessage(const Message& message) = 0;
  // A delegate may decline messages altogether; the control service then
  // drops them without a word.
  virtual bool answersHandleMessage() const { return true; }
};
