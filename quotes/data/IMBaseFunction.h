#pragma once

#include <nlohmann/json.hpp>

#include "quotes/data/IIMFunction.h"

// The base of the push reply handlers. A handler is made for one packet and
// run once through excute().
class IMBaseFunction : public IIMFunction {
 public:
  // The user-info key under which every handler posts its result.
  static constexpr const char* kReturnDataKey = "NOTIFICATION_RETURN_DATA";

  // willHandle, then doHandleReturn and didHandle with its result.
  void excute(const nlohmann::json& attrs);
  // Returns the list unchanged.
  virtual nlohmann::json willHandle(const nlohmann::json& attrs);
  void doHandleReturn(const nlohmann::json& attrs) override;
  virtual void didHandle(const nlohmann::json& attrs);

 protected:
  // Posts `name` without a sender, with `value` under kReturnDataKey.
  static void postResult(const char* name, nlohmann::json value);
};
