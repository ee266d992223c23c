/*
 * Makes the shared market and the servers, one per host, when they are first asked for. The
 * servers stand in a list in the order of their creation, and its size picks the next port when a
 * base is given, so that order also decides the ports.
 */
#include "tools/demo_server/DemoEnvironment.h"

#include "tools/demo_server/DemoMarket.h"

namespace demo {

DemoEnvironment::DemoEnvironment(uint64_t seed, std::shared_ptr<DemoClock> clock, int portBase)
    : seed_(seed), clock_(std::move(clock)), portBase_(portBase) {}

// Servers stop before the market their handlers read goes.
DemoEnvironment::~DemoEnvironment() {
  kept_.clear();
  servers_.clear();
}

std::shared_ptr<DemoMarket> DemoEnvironment::market() {
  if (!market_) market_ = std::make_shared<DemoMarket>(seed_, clock_);
  return market_;
}

DemoHttpServer& DemoEnvironment::server(const std::string& host) {
  if (DemoHttpServer* existing = findServer(host)) return *existing;
  int port = portBase_ > 0 ? portBase_ + static_cast<int>(servers_.size()) : 0;
  // A server that cannot bind throws before it joins the list, so a later call tries the same port
  // again. Holding servers by pointer keeps returned references valid while the list grows.
  servers_.emplace_back(host, std::make_unique<DemoHttpServer>(host, port));
  return *servers_.back().second;
}

DemoHttpServer* DemoEnvironment::findServer(const std::string& host) const {
  for (const auto& [name, server] : servers_) {
    if (name == host) return server.get();
  }
  return nullptr;
}

std::vector<std::string> DemoEnvironment::hosts() const {
  std::vector<std::string> out;
  for (const auto& entry : servers_) out.push_back(entry.first);
  return out;
}

std::string DemoEnvironment::hostsValue() const {
  std::string out;
  for (const auto& [name, server] : servers_) {
    if (!out.empty()) out += ',';
    out += name + "=" + server->address();
  }
  return out;
}

}  // namespace demo
