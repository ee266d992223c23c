/*
 * Shows a one-button alert at once. The two shorter calls end in showAlertViewWithTitleAndMessage
 * and differ in whether the receiving text becomes the title or the message.
 */
#include "Classes/AppEgine/Core/Other/NSStringAlertView.h"

#include "platform/ui/AlertView.h"

void NSStringAlertView::showAlertViewWithTitleAndMessage(const std::string& title, const std::string& message) {
  pf::AlertView::make(title, message, {}, std::nullopt, {"确定"})->show();
}

void NSStringAlertView::showAlertViewWithMessage(const std::string& text, const std::string& message) {
  showAlertViewWithTitleAndMessage(text, message);
}

void NSStringAlertView::showAlertViewWithTitle(const std::string& text, const std::string& title) {
  showAlertViewWithTitleAndMessage(title, text);
}
