#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "tools/demo_server/DemoHttpServer.h"

namespace demo {

// The envelope of the firm's servlets (account and trade, production,
// information): {"error_no": "0", "error_info": "", "results": [rows]},
// every row an object.
inline DemoReply servletReply(nlohmann::json results = nlohmann::json::array()) {
  return DemoReply::json({{"error_no", "0"}, {"error_info", ""}, {"results", std::move(results)}});
}

inline DemoReply servletError(const std::string& errorNo, const std::string& errorInfo) {
  return DemoReply::json({{"error_no", errorNo}, {"error_info", errorInfo}, {"results", nlohmann::json::array()}});
}

}  // namespace demo
