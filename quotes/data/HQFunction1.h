#pragma once

#include "quotes/data/IMBaseFunction.h"

// Push packet 1: the session key the client logs in with.
class HQFunction1 : public IMBaseFunction {
 public:
  static constexpr const char* kNotification = "NOTIFICATION_BS_HQ_SESSIONKEY";
  // Posts the attribute list unless it is empty.
  void doHandleReturn(const nlohmann::json& attrs) override;
};
