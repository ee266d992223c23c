#pragma once

#include "quotes/data/IMBaseFunction.h"

// Push packet 99. The network check answer. Posts the attribute list as it came.
class HQFunction99 : public IMBaseFunction {
 public:
  static constexpr const char* kNotification = "NOTIFICATION_BS_HQ_CHECKNET_RESULT";
  void doHandleReturn(const nlohmann::json& attrs) override;
};
