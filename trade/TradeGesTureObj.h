#pragma once

#include <memory>
#include <string>

#include "store/DynModel.h"

// One gesture-password record: a user's gesture password, trade login
// password and whether the gesture password is enabled ("1"). The texts
// live in the inner dictionary under the lower-case column names that the
// SQL layer gives, so a row of trade_user_gestrue_info fills it directly.
class TradeGesTureObj : public DynModel {
 public:
  std::string userId() const { return getStringWithKey("userid"); }
  void setUserId(const std::string& value) { setString(value, "userid"); }
  std::string handPwd() const { return getStringWithKey("handpwd"); }
  void setHandPwd(const std::string& value) { setString(value, "handpwd"); }
  std::string enable() const { return getStringWithKey("enable"); }
  void setEnable(const std::string& value) { setString(value, "enable"); }
  std::string tradeLoginPwd() const { return getStringWithKey("tradeloginpwd"); }
  void setTradeLoginPwd(const std::string& value) { setString(value, "tradeloginpwd"); }

 protected:
  std::shared_ptr<DynModel> makeEmpty() const override { return std::make_shared<TradeGesTureObj>(); }
};
