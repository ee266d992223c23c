#pragma once

#include <string>

#include "Classes/AppEgine/Core/AppService.h"

// Service 2: a placeholder with a fixed answer.
class DeviceImpl : public AppService {
 public:
  std::string getDeviceId() const { return ""; }
};
