#include "quotes/screens/PriceBaseViewController.h"

#include "Classes/AppEgine/Core/AppControlImpl.h"

void PriceBaseViewController::showTabBar(bool show) const {
  if (!appContext_) return;
  auto control = std::dynamic_pointer_cast<AppControlImpl>(appContext_->queryInterface(7));
  if (!control) return;
  Message message;
  message.MessageWithModuleName("", "", show ? "open" : "close", "1002");
  control->sendMessage(message);
}
