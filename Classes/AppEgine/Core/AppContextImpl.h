#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "Classes/AppEgine/Core/AppService.h"
#include "Classes/AppEgine/Core/Message.h"
#include "Classes/AppEgine/Core/MessageDelegate.h"

// The application context: hands out the numbered services and holds the
// one message delegate (the root UI engine) that service 7 delivers to.
//
// One context is the process-wide instance; further ones made with the plain
// constructor are ordinary objects without a delegate.
class AppContextImpl {
 public:
  AppContextImpl() = default;

  // The single context, made without a delegate when none exists yet.
  static std::shared_ptr<AppContextImpl> instance();
  // Start-up: makes the single context with `delegate` when none exists;
  // otherwise returns the existing one unchanged (its delegate stays).
  static std::shared_ptr<AppContextImpl> initWithMessageDelegate(std::weak_ptr<MessageDelegate> delegate);

  // A new service object on every call: 1 AppInfoImpl, 2 DeviceImpl,
  // 3 AppConfigImpl, 4 DiskCacheImpl, 5 MemCacheImpl, 6 LoggerImpl,
  // 7 AppControlImpl bound to the current delegate; null for other numbers.
  std::shared_ptr<AppService> queryInterface(int32_t number) const;
  // Sends a module message through service 7, as every screen does.
  void sendModuleMessage(const Message& message) const;

  std::shared_ptr<MessageDelegate> _messageDelegate() const;
  void set_messageDelegate(std::weak_ptr<MessageDelegate> delegate);

  // Tests start from a run without a context.
  static void resetInstance();

 private:
  mutable std::mutex mutex_;
  std::weak_ptr<MessageDelegate> messageDelegate_;
};
