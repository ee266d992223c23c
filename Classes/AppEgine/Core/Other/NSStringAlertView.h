#pragma once

#include <string>

// Alert views with one button "确定" (not a cancel button), from a text.
class NSStringAlertView {
 public:
  static void showAlertViewWithTitleAndMessage(const std::string& title, const std::string& message);
  // The receiving text is the title.
  static void showAlertViewWithMessage(const std::string& text, const std::string& message);
  // The receiving text is the message.
  static void showAlertViewWithTitle(const std::string& text, const std::string& title);
};
