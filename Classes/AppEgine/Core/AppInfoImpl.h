#pragma once

#include <string>

#include "Classes/AppEgine/Core/AppService.h"

// Service 1: a placeholder with fixed answers.
class AppInfoImpl : public AppService {
 public:
  std::string getVersion() const { return "getVersion"; }
  std::string getAppName() const { return "getAppName"; }
};
