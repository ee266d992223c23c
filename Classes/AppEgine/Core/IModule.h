#pragma once

#include <memory>

#include "Classes/AppEgine/Core/Message.h"

class AppContextImpl;

// The interface of every module controller. The module keeps the context it
// is given and sends its module messages through the context's service 7.
class IModule {
 public:
  virtual ~IModule() = default;
  virtual void init(std::shared_ptr<AppContextImpl> context) = 0;
  virtual void onLoad() = 0;
  // A module message that selects this module (ids "1000" and "50002").
  virtual void onMessage(const Message& message) = 0;
  virtual void onUnload() = 0;
};
