/*
 * Hands local notifications to pf::LocalNotifications. The shorter overloads fill in a default and
 * call the next longer one, so the overload with user info is the single place where a
 * notification is built and scheduled. The class keeps no state of its own.
 */
#include "Classes/AppEgine/Core/Other/VXLocalNotification.h"

#include "platform/foundation/DateTime.h"
#include "platform/ui/LocalNotification.h"

void VXLocalNotification::sendNotification(double fireDate, const std::string&, const std::string& msg,
                                           const std::string& viewTitle, const nlohmann::json& userInfo) {
  pf::LocalNotification n;
  n.fireDate = fireDate;
  // The zone name is read at the moment of scheduling, not when the notification fires.
  n.timeZone = pf::timeZoneName();
  n.alertBody = msg;
  n.alertAction = viewTitle;
  n.soundName = pf::LocalNotification::kDefaultSoundName;
  n.userInfo = userInfo;
  pf::LocalNotifications::schedule(n);
}

void VXLocalNotification::sendNotification(double fireDate, const std::string& title, const std::string& msg,
                                           const std::string& viewTitle) {
  // nullptr converts to a JSON null as the user info.
  sendNotification(fireDate, title, msg, viewTitle, nullptr);
}

void VXLocalNotification::sendNotification(double fireDate, const std::string& title, const std::string& msg) {
  sendNotification(fireDate, title, msg, "查看");
}

void VXLocalNotification::cancelAll() { pf::LocalNotifications::cancelAll(); }
