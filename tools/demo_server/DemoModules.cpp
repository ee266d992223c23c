#include "tools/demo_server/DemoModules.h"

#include "tools/demo_server/InfoServer.h"
#include "tools/demo_server/QuoteServer.h"

namespace demo {

const std::vector<DemoModule>& demoModules() {
  static const std::vector<DemoModule> modules = {
      {"quote", &QuoteServer::start},
      {"info", &InfoServer::start},
  };
  return modules;
}

void startDemoModules(DemoEnvironment& environment) {
  for (const auto& module : demoModules()) module.start(environment);
}

}  // namespace demo
