#pragma once

#include <memory>

#include "platform/ui/Window.h"

class ViewHelper {
 public:
  // The application's key window.
  static std::shared_ptr<pf::Window> rootWindow();
};
