#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pf {

// A notification the application schedules for itself. At its fire date
// (on the run loop's clock) it is taken off the schedule and handed to the
// application delegate's didReceiveLocalNotification as toJson().
struct LocalNotification {
  static constexpr const char* kDefaultSoundName = "UILocalNotificationDefaultSoundName";

  double fireDate = 0;   // seconds since 1970
  std::string timeZone;  // the zone the fire date is read in; "" for none
  std::string alertBody;
  std::string alertAction;  // the title of the action that opens the application
  std::string soundName;
  nlohmann::json userInfo;  // null when none

  // {"fireDate", "timeZone", "alertBody", "alertAction", "soundName", "userInfo"}
  nlohmann::json toJson() const;
};

namespace LocalNotifications {

void schedule(const LocalNotification& notification);
// What waits to be delivered, in the order it was scheduled.
std::vector<LocalNotification> scheduled();
void cancelAll();

}  // namespace LocalNotifications

}  // namespace pf
