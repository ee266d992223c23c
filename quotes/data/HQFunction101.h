#pragma once

#include "quotes/data/IMBaseFunction.h"

// Push packet 101. The subscription result. Posts the attribute list as it came.
class HQFunction101 : public IMBaseFunction {
 public:
  static constexpr const char* kNotification = "NOTIFICATION_BS_HQ_SUBSCRIBE_RESULT";
  void doHandleReturn(const nlohmann::json& attrs) override;
};
