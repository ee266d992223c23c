#pragma once

#include "quotes/data/IMBaseFunction.h"

// Push packet 10003: a pushed time-line point, posted as an
// HQ_push_stock_time.
class HQFunction10003 : public IMBaseFunction {
 public:
  static constexpr const char* kNotification = "NOTIFICATION_BS_HQ_STOCKS_TIME_INFO";
  void doHandleReturn(const nlohmann::json& attrs) override;
};
