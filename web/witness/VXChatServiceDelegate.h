#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the witness queue client reports, one callback per function. Every
// callback is optional (an empty default); an error text that is present
// means failure, whatever the other values say.
class VXChatServiceDelegate {
 public:
  virtual ~VXChatServiceDelegate() = default;
  // 501570 join: the customer's place (the server's "location" plus 1).
  virtual void chatServiceRequestToOrderBack(int32_t /*place*/, const std::optional<std::string>& /*error*/) {}
  // 501585 video server of the witness room.
  virtual void chatServiceGetVideoIP(const std::string& /*ip*/, int32_t /*port*/, const std::string& /*roomId*/,
                                     const std::optional<std::string>& /*error*/) {}
  // 501583 user check.
  virtual void chatServiceValidPass(bool /*passed*/, const std::optional<std::string>& /*error*/) {}
  // 501575 whether it is the customer's turn.
  virtual void chatServiceIsMyTurn(bool /*myTurn*/, const std::optional<std::string>& /*error*/) {}
  // 501586 and 501574 queue counts.
  virtual void chatServiceOrgOrderCount(int32_t /*count*/, const std::optional<std::string>& /*error*/) {}
};
