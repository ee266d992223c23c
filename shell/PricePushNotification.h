#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/ui/Application.h"

// Registration for remote notifications and the JSON text of their
// payloads. One instance per process.
class PricePushNotification {
 public:
  // Badge, sound and alert.
  static constexpr unsigned kNotificationTypes = 7;

  static std::shared_ptr<PricePushNotification> instance();

  void registerPushNotification();
  void didRegisterForRemoteNotificationsWithDeviceToken(pf::Application& app, const std::string& deviceToken);
  void didFailToRegisterForRemoteNotificationsWithError(pf::Application& app, const std::string& error);
  void didReceiveRemoteNotification(pf::Application& app, const nlohmann::json& userInfo);

  // The object as compact JSON text; "{}" for null or an object that has
  // no JSON text (a text that is not UTF-8), with a log line.
  static std::string convertToJSonString(const nlohmann::json& object);
};
