#include "web/GetLocationInfoPlugin.h"

#include "platform/foundation/Log.h"
#include "web/MMLocationManager.h"
#include "web/shell/ScriptLiteral.h"

namespace {

// What the three completions of one request gather.
struct LocationInfo {
  std::string latitude;
  std::string longitude;
  std::string province;
  std::string city;
};

}  // namespace

GetLocationInfoPlugin::GetLocationInfoPlugin() {
  action("getLocationInfoPlugin", [this](const WebShellCommand& c) {
    pf::log("plugin - getLocationInfo.begin");
    auto info = std::make_shared<LocationInfo>();
    std::weak_ptr<WebShellPlugin> weak = weak_from_this();
    MMLocationManager::shareLocation()->getLocationCoordinateWithStateWithCity(
        [info](const pf::Coordinate& coordinate) {
          info->latitude = pf::format("%f", coordinate.latitude);
          info->longitude = pf::format("%f", coordinate.longitude);
          pf::log(pf::format("plugin - 1--%s,%s", info->latitude.c_str(), info->longitude.c_str()));
        },
        [info](const std::string& state) {
          info->province = state;
          pf::log(pf::format("plugin - 2--%s", state.c_str()));
        },
        [info, weak](const std::string& city) {
          info->city = city;
          pf::log(pf::format("plugin - 3--%s", city.c_str()));
          auto me = weak.lock();
          if (!me) return;
          const nlohmann::json value = {{"province", info->province},
                                        {"city", info->city},
                                        {"latitude", info->latitude},
                                        {"lontitude", info->longitude}};
          // Blanks, quotes and backslashes of the names stay inside the literal.
          me->evaluate("var iosRetSource = " +
                       ScriptLiteral::quoted(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) +
                       ";getLocationInfo(iosRetSource);");
        });
    sendPluginResult(WebShellPluginResult::resultWithStatus(WebShellPluginResult::Status::NoResult), c.callbackId);
    pf::log("plugin - getLocationInfo.end");
  });
}
