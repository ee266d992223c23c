#pragma once

// Remote-notification registration in one call.
class DeviceHelper {
 public:
  // Badge, sound and alert (mask 7).
  static void registForRemoteNotification();
};
