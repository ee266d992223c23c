#pragma once

#include <string>

#include "quotes/data/HQPushBeans.h"

// A node registered with the push controller. Every operation is optional;
// all calls come on the main run loop.
class IIMitem {
 public:
  virtual ~IIMitem() = default;
  virtual void imctl_willConnect() {}
  virtual void imctl_didDisConnect() {}
  virtual void imctl_connectTimeOut() {}
  virtual void imctl_loginSuccess() {}
  virtual void imctl_loginFail(const std::string& /*message*/) {}
  virtual void subscribeResultReturnSuc(const std::string& /*result*/) {}
  virtual void stockInfoResultSuc(const HQ_push_trade_info& /*bean*/) {}
  virtual void stockDetailExchangeResultSuc(const HQ_push_trade_his& /*bean*/) {}
  virtual void stockTimeInfoResultSuc(const HQ_push_stock_time& /*bean*/) {}
};
