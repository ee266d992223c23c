#pragma once

#include "quotes/data/IMBaseFunction.h"

// Push packet 3. The log-in result: attribute 0 is "0" on success. Posts the attribute list as it came.
class HQFunction3 : public IMBaseFunction {
 public:
  static constexpr const char* kNotification = "NOTIFICATION_BS_HQ_LOGIN_RESULT";
  void doHandleReturn(const nlohmann::json& attrs) override;
};
