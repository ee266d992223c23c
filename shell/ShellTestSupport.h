#pragma once

// Shared by the shell's tests: a message delegate that records every module
// message sent through the process-wide context, and a window to put
// screens in.
#include <memory>
#include <string>
#include <vector>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/Message.h"
#include "Classes/AppEgine/Core/MessageDelegate.h"

namespace shelltest {

struct MessageRecorder : MessageDelegate {
  std::vector<Message> received;
  void handleMessage(const Message& message) override { received.push_back(message); }
  // "module|text|id" of each message, for compact expectations.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (auto& m : received) out.push_back(m.moduleName + "|" + m.message + "|" + m.msgId);
    return out;
  }
};

// Makes the process-wide context with a fresh recorder as its delegate.
inline std::shared_ptr<MessageRecorder> recordMessages() {
  AppContextImpl::resetInstance();
  auto recorder = std::make_shared<MessageRecorder>();
  AppContextImpl::initWithMessageDelegate(recorder);
  return recorder;
}

}  // namespace shelltest
