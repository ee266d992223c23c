#pragma once

#include "quotes/data/IMBaseFunction.h"

// Push packet 103. The result of cancelling the subscription. Posts the attribute list as it came.
class HQFunction103 : public IMBaseFunction {
 public:
  static constexpr const char* kNotification = "NOTIFICATION_BS_HQ_CANCEL_SUBSCRIBE_RESULT";
  void doHandleReturn(const nlohmann::json& attrs) override;
};
