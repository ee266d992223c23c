/*
 * Turns the command line into options and the options into a clock. parse() stores the text of
 * --time unread; whether it is a real time only shows in clock(), so a caller has to check both
 * results. An empty time means following the device in every method here.
 */
#include "tools/demo_server/DemoOptions.h"

#include <cstdlib>

namespace demo {

std::optional<DemoOptions> DemoOptions::parse(const std::vector<std::string>& args) {
  DemoOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // --wall-clock was how to follow the device before that became the
    // default; scripts may still pass it.
    if (arg == "--wall-clock") {
      // Drops a --time given earlier, so the later of the two flags wins.
      options.time.clear();
      continue;
    }
    // Each flag from here on takes a value, so a last argument without one fails before its name
    // is looked at.
    if (i + 1 >= args.size()) return std::nullopt;
    const std::string& value = args[++i];
    if (arg == "--seed") {
      options.seed = std::strtoull(value.c_str(), nullptr, 10);
    } else if (arg == "--time") {
      options.time = value;
    } else if (arg == "--port-base") {
      options.portBase = std::atoi(value.c_str());
    } else if (arg == "--hosts-file") {
      options.hostsFile = value;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

std::string DemoOptions::usage() {
  return "usage: juyue_demo_server [--seed N] [--time \"YYYY-MM-DD HH:MM[:SS]\"]\n"
         "                         [--port-base PORT] [--hosts-file PATH]\n"
         "  --seed N          seed of the generated prices (default 1): the same seed gives\n"
         "                    the same prices for the same day and time\n"
         "  --time T          pin the market at this China time; by default it stands on\n"
         "                    the device's trading day (today, or the last weekday before\n"
         "                    a weekend or holiday) at the device's time of day\n"
         "  --port-base PORT  listen on PORT, PORT+1, ... (default: free ports)\n"
         "  --hosts-file PATH also write the JUYUE_HOSTS value to PATH\n";
}

std::shared_ptr<DemoClock> DemoOptions::clock(std::function<double()> device) const {
  if (time.empty()) return DemoClock::wall(std::move(device));
  auto start = DemoClock::parseChinaTime(time);
  // A pinned clock ignores `device`; only the empty time above uses it.
  return start ? DemoClock::fixed(*start) : nullptr;
}

std::string DemoOptions::describe() const {
  return time.empty() ? "the device's trading day" : "market time " + time + " China time";
}

}  // namespace demo
