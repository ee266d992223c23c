#pragma once

#include <optional>
#include <string>

// One-call alert views with a single cancel button and no delegate.
class UIHelpers {
 public:
  static void showAlertWithTitle(const std::string& title, const std::optional<std::string>& message,
                                 const std::string& buttonTitle);
  // No message; the button reads the bundle's translation of "OK".
  static void showAlertWithTitle(const std::string& title);
  // The button reads the bundle's translation of "OK".
  static void showAlertWithTitleMsg(const std::string& title, const std::string& message);
};
