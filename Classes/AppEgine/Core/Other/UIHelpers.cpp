/*
 * Shows a simple alert: the two shorter calls supply the translated "OK" and pass on to the
 * three-argument one, which builds the pf::AlertView and shows it at once. A missing message
 * becomes an empty text.
 */
#include "Classes/AppEgine/Core/Other/UIHelpers.h"

#include "platform/foundation/Localized.h"
#include "platform/ui/AlertView.h"

void UIHelpers::showAlertWithTitle(const std::string& title, const std::optional<std::string>& message,
                                   const std::string& buttonTitle) {
  pf::AlertView::make(title, message.value_or(""), {}, buttonTitle)->show();
}

void UIHelpers::showAlertWithTitle(const std::string& title) {
  showAlertWithTitle(title, std::nullopt, pf::localizedString("OK"));
}

void UIHelpers::showAlertWithTitleMsg(const std::string& title, const std::string& message) {
  showAlertWithTitle(title, message, pf::localizedString("OK"));
}
