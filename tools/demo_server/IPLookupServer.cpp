/*
 * Answers "/cityjson" with the same script for every caller: a returnCitySN variable holding
 * kAddress and a fixed cid and cname.
 */
#include "tools/demo_server/IPLookupServer.h"

namespace demo {

std::string IPLookupServer::answer() {
  return std::string("var returnCitySN = {\"cip\": \"") + kAddress + "\", \"cid\": \"310000\", \"cname\": \"上海市\"};";
}

void IPLookupServer::start(DemoEnvironment& environment) {
  environment.server(kHost).route("/cityjson", [](const DemoRequest&) {
    return DemoReply::text(answer(), "application/javascript; charset=utf-8");
  });
}

}  // namespace demo
