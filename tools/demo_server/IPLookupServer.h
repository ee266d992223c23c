#pragma once

#include <string>

#include "tools/demo_server/DemoEnvironment.h"

namespace demo {

// The public IP-lookup service: "/cityjson" answers a short script holding
// one JSON object whose "cip" is the caller's address as the service sees
// it (here a documentation address, the demo being on loopback).
struct IPLookupServer {
  static constexpr const char* kHost = "iplookup.juyue.com.cn";
  static constexpr const char* kAddress = "203.0.113.18";
  static std::string answer();
  static void start(DemoEnvironment& environment);
};

}  // namespace demo
