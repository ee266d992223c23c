#pragma once

#include <cstdint>
#include <string>

#include "Classes/AppEgine/Core/AppService.h"

// Service 3: a placeholder with fixed answers.
class AppConfigImpl : public AppService {
 public:
  int32_t getIntValue(const std::string& /*key*/) const { return 0; }
  std::string getStrValue(const std::string& /*key*/) const { return ""; }
};
