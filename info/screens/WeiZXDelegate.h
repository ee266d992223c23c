#pragma once

#include <nlohmann/json.hpp>

// Hears which micro-news item the user chose.
class WeiZXDelegate {
 public:
  virtual ~WeiZXDelegate() = default;
  virtual void dojump(const nlohmann::json& item) = 0;
};
