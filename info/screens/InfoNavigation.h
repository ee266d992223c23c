#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/Message.h"
#include "platform/ui/BarButtonItem.h"

namespace infoscreens {

// Names the buttons among a side's bar items, so scripts can tap them.
inline void identifyBarButtons(const std::vector<std::shared_ptr<pf::BarButtonItem>>& items,
                               const std::string& identifier) {
  for (const auto& item : items) {
    if (item && !item->isSpace()) item->view()->setAccessibilityIdentifier(identifier);
  }
}

// Asks the shell to hide the tab bar, as the article screens do whenever
// they appear.
inline void hideTabBar() {
  Message message;
  message.MessageWithModuleName("", "", "close", "1002");
  AppContextImpl::instance()->sendModuleMessage(message);
}

}  // namespace infoscreens
