/*
 * Pairs each module's name with its start function in one table and runs the table from top to
 * bottom on a shared environment. A module joins the server by gaining a row here.
 */
#include "tools/demo_server/DemoModules.h"

#include "tools/demo_server/CertAuthorityServlet.h"
#include "tools/demo_server/ChatSampleServer.h"
#include "tools/demo_server/FundServlet.h"
#include "tools/demo_server/GGServlet.h"
#include "tools/demo_server/IPLookupServer.h"
#include "tools/demo_server/ImageServlet.h"
#include "tools/demo_server/InfoServer.h"
#include "tools/demo_server/ProductionServlet.h"
#include "tools/demo_server/QuoteServer.h"
#include "tools/demo_server/TradeServlet.h"
#include "tools/demo_server/WeizxServlet.h"
#include "tools/demo_server/WitnessServlet.h"

namespace demo {

const std::vector<DemoModule>& demoModules() {
  // Built on the first call and kept until the process ends, so the reference handed out stays
  // valid.
  static const std::vector<DemoModule> modules = {
      {"quote", &QuoteServer::start},
      {"info", &InfoServer::start},
      {"production", &ProductionServlet::start},
      {"weizx", &WeizxServlet::start},
      {"trade", &TradeServlet::start},
      {"fund", &FundServlet::start},
      {"ggt", &GGServlet::start},
      {"iplookup", &IPLookupServer::start},
      {"witness", &WitnessServlet::start},
      {"chat", &ChatSampleServer::start},
      {"image", &ImageServlet::start},
      {"ca", &CertAuthorityServlet::start},
  };
  return modules;
}

void startDemoModules(DemoEnvironment& environment) {
  // An exception from one start function ends the loop, and the rows below it are then not
  // started.
  for (const auto& module : demoModules()) module.start(environment);
}

}  // namespace demo
