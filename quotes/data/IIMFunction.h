#pragma once

#include <nlohmann/json.hpp>

// A reply handler of the push channel.
class IIMFunction {
 public:
  virtual ~IIMFunction() = default;
  // Acts on a decoded packet's attribute list.
  virtual void doHandleReturn(const nlohmann::json& attrs) = 0;
};
