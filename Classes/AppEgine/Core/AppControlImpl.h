#pragma once

#include <cstdint>
#include <memory>

#include "Classes/AppEgine/Core/AppService.h"
#include "Classes/AppEgine/Core/Message.h"
#include "Classes/AppEgine/Core/MessageDelegate.h"

// Service 7: hands module messages to the message delegate it was made with.
// The delegate is held weakly; one that is gone drops the message.
class AppControlImpl : public AppService {
 public:
  AppControlImpl() = default;
  explicit AppControlImpl(std::weak_ptr<MessageDelegate> delegate) : messageDelegate_(std::move(delegate)) {}

  // Synchronous, on the caller's thread; no result and no failure report.
  void sendMessage(const Message& message) const;

  int32_t messageType() const { return messageType_; }
  void setMessageType(int32_t type) { messageType_ = type; }
  std::shared_ptr<MessageDelegate> _messageDelegate() const { return messageDelegate_.lock(); }
  void set_messageDelegate(std::weak_ptr<MessageDelegate> delegate) { messageDelegate_ = std::move(delegate); }

 private:
  int32_t messageType_ = 0;
  std::weak_ptr<MessageDelegate> messageDelegate_;
};
