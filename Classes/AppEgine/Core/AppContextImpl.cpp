/*
 * Keeps the process-wide context and turns service numbers into new service objects. Whichever of
 * the two static getters runs first makes the instance and so decides whether it starts with a
 * delegate. One lock guards the shared pointer, and each context's own mutex_ guards its delegate.
 * A module message passes through a new service 7 object, which copies the weak delegate under
 * mutex_ and delivers after that lock is released.
 */
#include "Classes/AppEgine/Core/AppContextImpl.h"

#include <mutex>

#include "Classes/AppEgine/Core/AppConfigImpl.h"
#include "Classes/AppEgine/Core/AppControlImpl.h"
#include "Classes/AppEgine/Core/AppInfoImpl.h"
#include "Classes/AppEgine/Core/DeviceImpl.h"
#include "Classes/AppEgine/Core/DiskCacheImpl.h"
#include "Classes/AppEgine/Core/LoggerImpl.h"
#include "Classes/AppEgine/Core/MemCacheImpl.h"

namespace {
// A page plug-in may ask for the context from the bridge's thread, so the
// single instance is guarded even though start-up makes it on the main thread.
std::mutex& instanceMutex() {
  static std::mutex m;
  return m;
}
// Built on first use; callers hold instanceMutex() for as long as they use the returned reference.
std::shared_ptr<AppContextImpl>& single() {
  static std::shared_ptr<AppContextImpl> s;
  return s;
}
}  // namespace

std::shared_ptr<AppContextImpl> AppContextImpl::instance() {
  std::lock_guard lock(instanceMutex());
  if (!single()) single() = std::make_shared<AppContextImpl>();
  return single();
}

std::shared_ptr<AppContextImpl> AppContextImpl::initWithMessageDelegate(std::weak_ptr<MessageDelegate> delegate) {
  std::lock_guard lock(instanceMutex());
  if (!single()) {
    auto context = std::make_shared<AppContextImpl>();
    context->set_messageDelegate(std::move(delegate));
    single() = context;
  }
  return single();
}

void AppContextImpl::resetInstance() {
  std::lock_guard lock(instanceMutex());
  // Holders of the old context keep it alive; the next getter call makes a new one.
  single().reset();
}

std::shared_ptr<AppService> AppContextImpl::queryInterface(int32_t number) const {
  switch (number) {
    case 1:
      return std::make_shared<AppInfoImpl>();
    case 2:
      return std::make_shared<DeviceImpl>();
    case 3:
      return std::make_shared<AppConfigImpl>();
    case 4:
      return std::make_shared<DiskCacheImpl>();
    case 5:
      return std::make_shared<MemCacheImpl>();
    case 6:
      return std::make_shared<LoggerImpl>();
    case 7: {
      // Copying a weak_ptr while another thread assigns it would be a data race.
      std::lock_guard lock(mutex_);
      return std::make_shared<AppControlImpl>(messageDelegate_);
    }
    default:
      return nullptr;
  }
}

std::shared_ptr<MessageDelegate> AppContextImpl::_messageDelegate() const {
  std::lock_guard lock(mutex_);
  return messageDelegate_.lock();
}

void AppContextImpl::set_messageDelegate(std::weak_ptr<MessageDelegate> delegate) {
  std::lock_guard lock(mutex_);
  messageDelegate_ = std::move(delegate);
}

void AppContextImpl::sendModuleMessage(const Message& message) const {
  // mutex_ is free again here, so a handler may call back into this context without deadlock.
  if (auto control = std::dynamic_pointer_cast<AppControlImpl>(queryInterface(7))) control->sendMessage(message);
}
