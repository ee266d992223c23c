#pragma once

#include "quotes/data/IMBaseFunction.h"

// Push packet 10000: a pushed quote with its five levels, posted as an
// HQ_push_trade_info. A list that cannot be read is dropped.
class HQFunction10000 : public IMBaseFunction {
 public:
  static constexpr const char* kNotification = "NOTIFICATION_BS_HQ_STOCKS_INFO_RESULT";
  void doHandleReturn(const nlohmann::json& attrs) override;
};
