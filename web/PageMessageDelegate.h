#pragma once

#include "Classes/AppEgine/Core/Message.h"

// Receives the module messages that pages send through a page message
// bridge while its logging is on.
class PageMessageDelegate {
 public:
  virtual ~PageMessageDelegate() = default;
  virtual void webViewMessage(const Message& /*message*/) {}
};
