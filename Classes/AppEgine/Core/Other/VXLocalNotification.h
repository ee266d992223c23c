#pragma once

#include <nlohmann/json.hpp>
#include <string>

// Local notifications in one call: the message is the body, the view title
// the action, with the default sound; the title is shown nowhere.
class VXLocalNotification {
 public:
  void sendNotification(double fireDate, const std::string& title, const std::string& msg, const std::string& viewTitle,
                        const nlohmann::json& userInfo);
  void sendNotification(double fireDate, const std::string& title, const std::string& msg,
                        const std::string& viewTitle);
  // The action reads "查看".
  void sendNotification(double fireDate, const std::string& title, const std::string& msg);
  void cancelAll();
};
