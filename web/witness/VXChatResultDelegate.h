#pragma once

#include <string>

// Hears how a video witness ended: the agent's final code ("10000" passed,
// "10003" re-review passed, a rejection code) or the reason text of an
// unfinished call, the customer's user id, and whether the agent closed
// the witness.
class VXChatResultDelegate {
 public:
  virtual ~VXChatResultDelegate() = default;
  virtual void vxChatDelegateResult(const std::string& /*result*/, const std::string& /*userId*/, bool /*isDone*/) {}
};
