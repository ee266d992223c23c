#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/demo_server/DemoClock.h"

namespace demo {

// What juyue_demo_server is started with.
struct DemoOptions {
  uint64_t seed = 1;
  // A China time "YYYY-MM-DD HH:MM[:SS]" the market is pinned at; empty: the
  // market stands on the device's current trading day at its time of day.
  std::string time;
  int portBase = 0;
  std::string hostsFile;

  // The arguments after the program's name; nullopt on one it does not
  // know or one without its value.
  static std::optional<DemoOptions> parse(const std::vector<std::string>& args);
  static std::string usage();

  // The clock the options ask for; nullptr when `time` cannot be read.
  // `device` stands for the device's clock in tests.
  std::shared_ptr<DemoClock> clock(std::function<double()> device = {}) const;
  // "market time ... China time" or "the device's trading day".
  std::string describe() const;
};

}  // namespace demo
