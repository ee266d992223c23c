/*
 * Hands out one instance, made on first use, that asks the application to register for remote
 * notifications, and turns JSON values into text. The instance has no fields, and the conversion
 * is static and needs no instance.
 */
#include "shell/PricePushNotification.h"

#include <mutex>

#include "platform/foundation/Log.h"

std::shared_ptr<PricePushNotification> PricePushNotification::instance() {
  static std::mutex mutex;
  static std::shared_ptr<PricePushNotification> shared;
  // The lock covers both the test and the creation, so two threads arriving together get the same
  // instance.
  std::lock_guard lock(mutex);
  if (!shared) shared = std::make_shared<PricePushNotification>();
  return shared;
}

void PricePushNotification::registerPushNotification() {
  pf::Application::shared().registerForRemoteNotificationTypes(kNotificationTypes);
}

void PricePushNotification::didRegisterForRemoteNotificationsWithDeviceToken(pf::Application&,
                                                                             const std::string& deviceToken) {
  pf::log(deviceToken);
}

void PricePushNotification::didFailToRegisterForRemoteNotificationsWithError(pf::Application&,
                                                                             const std::string& error) {
  pf::log("获得token失败, error: " + error);
}

void PricePushNotification::didReceiveRemoteNotification(pf::Application& app, const nlohmann::json&) {
  (void)app.applicationState();
}

std::string PricePushNotification::convertToJSonString(const nlohmann::json& object) {
  // dump() would write null as the text "null"; the reader gets an empty object instead.
  if (object.is_null()) return "{}";
  try {
    return object.dump();
  } catch (const nlohmann::json::exception& e) {
    pf::log(std::string("[PushNotification] JSON stringify error: ") + e.what());
    return "{}";
  }
}
