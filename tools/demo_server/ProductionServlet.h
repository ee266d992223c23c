#pragma once

#include <nlohmann/json.hpp>

#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoHttpServer.h"

namespace demo {

// The stand-in for the firm's production servlet ("/servlet/json", function
// number in "funcNo"): the start-up checks of the application.
//   901931 phone binding: "phone", "hardsn" → one row with "flag" ("1"
//          when the phone is bound; the demo customer's phone is, on any
//          device; other phones are not).
//   901910 update check: "versionsn", "chancel", "type" → one row with the
//          latest "versionsn" and its "download_url".
class ProductionServlet {
 public:
  static constexpr const char *kHost = "mobile.juyue-sec.example";
  static constexpr const char *kPath = "/servlet/json";
  static constexpr int kLatestVersion = 7;
  static constexpr const char *kLatestName = "3.2.0";
  static constexpr const char *kDownloadUrl =
      "itms-services://?action=download-manifest&url=https://"
      "mobile.juyue-sec.example/app/juyue-3.2.0.plist";

  static void start(DemoEnvironment &environment);

  nlohmann::json answer(const DemoRequest &request) const;

 private:
  nlohmann::json phoneBinding(const DemoRequest &request) const;
  nlohmann::json update(const DemoRequest &request) const;
};

}  // namespace demo
