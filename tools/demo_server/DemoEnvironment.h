#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/demo_server/DemoClock.h"
#include "tools/demo_server/DemoHttpServer.h"

namespace demo {

class DemoMarket;

// What the demo modules share: the seed, the clock, the generated market,
// and the servers, one per host name of the application's server
// constants. A module asks for the servers of its hosts and registers its
// routes on them; the host table text then sends those host names to the
// servers. Call from one thread while modules start; the servers serve
// from their own threads.
class DemoEnvironment {
 public:
  // A positive `portBase` gives the servers the ports portBase,
  // portBase + 1, ... in the order they are added (a taken one is an error);
  // otherwise each gets a free port of its own.
  DemoEnvironment(uint64_t seed, std::shared_ptr<DemoClock> clock, int portBase = 0);
  ~DemoEnvironment();
  DemoEnvironment(const DemoEnvironment&) = delete;
  DemoEnvironment& operator=(const DemoEnvironment&) = delete;

  uint64_t seed() const { return seed_; }
  DemoClock& clock() const { return *clock_; }
  std::shared_ptr<DemoClock> sharedClock() const { return clock_; }
  // The market every module quotes from, made on first use.
  std::shared_ptr<DemoMarket> market();

  // The server standing in for a host, started on first request; throws
  // std::runtime_error when its port cannot be bound.
  DemoHttpServer& server(const std::string& host);
  // nullptr when no module asked for the host.
  DemoHttpServer* findServer(const std::string& host) const;
  // Host names in the order their servers started.
  std::vector<std::string> hosts() const;
  // "host=127.0.0.1:port,..." for JUYUE_HOSTS.
  std::string hostsValue() const;
  // Keeps what a module made (a server of another kind, a servlet's state)
  // alive as long as the environment; dropped before the HTTP servers stop.
  void keep(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }

 private:
  uint64_t seed_;
  std::shared_ptr<DemoClock> clock_;
  int portBase_;
  std::shared_ptr<DemoMarket> market_;
  std::vector<std::pair<std::string, std::unique_ptr<DemoHttpServer>>> servers_;
  std::vector<std::shared_ptr<void>> kept_;
};

}  // namespace demo
