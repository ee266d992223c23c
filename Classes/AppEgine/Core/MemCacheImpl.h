#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "Classes/AppEgine/Core/AppService.h"

// Service 5: a placeholder that stores nothing.
class MemCacheImpl : public AppService {
 public:
  bool saveDataWithKey(const std::string& /*key*/, const nlohmann::json& /*data*/) { return false; }
  std::string loadData(const std::string& /*key*/) const { return "MemCacheImpl.hloadData"; }
};
