#pragma once

#include <vector>

#include "tools/demo_server/DemoEnvironment.h"

namespace demo {

// One stand-in for a family of the firm's servers: `start` takes the
// servers of its hosts from the environment and registers its routes.
struct DemoModule {
  const char* name;
  void (*start)(DemoEnvironment& environment);
};

// Every module, in start order (DemoModules.cpp lists them, one line each).
const std::vector<DemoModule>& demoModules();

// Starts every module on the environment.
void startDemoModules(DemoEnvironment& environment);

}  // namespace demo
