#pragma once

#include "quotes/data/IMBaseFunction.h"

// Push packet 10001: a pushed trade detail, posted as an HQ_push_trade_his.
class HQFunction10001 : public IMBaseFunction {
 public:
  static constexpr const char* kNotification = "NOTIFICATION_BS_HQ_STOCKS_DETAIL_EXCHANGE";
  void doHandleReturn(const nlohmann::json& attrs) override;
};
