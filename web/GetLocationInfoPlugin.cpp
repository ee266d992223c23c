/*
 * Answers a page's request for the user's place through the shared location helper. The action
 * registers its completions and returns at once with an empty result. The coordinate, state and
 * city completions fill one shared LocationInfo, and the city one, which the helper runs last of
 * the three, sends it to the page as a script. A failure goes to the command's callback id
 * instead. Both answers are dropped when the plug-in is gone by then.
 */
#include "web/GetLocationInfoPlugin.h"

#include "platform/foundation/Files.h"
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

std::string GetLocationInfoPlugin::failureText(const pf::LocationError& error) {
  // The domain is compared as well, because the same code number may mean something else in
  // another domain.
  if (error.domain == pf::LocationError::kDomain && error.code == pf::LocationError::kDenied)
    return "定位服务未开启或未获授权";
  if (error.domain == pf::LocationError::kDomain && error.code == pf::LocationError::kLocationUnknown) {
    // The person can only act on why: nothing here gives a location at all,
    // or it gave none in time.
    return pf::files::exists(pf::LocationSource::routeFilePath()) ? std::string(kUnknownText) + "：" + kNoFixText
                                                                  : std::string(kUnknownText) + "：" + kNoSourceText;
  }
  // Without a description the domain and number stand in: domain "net" with code 7 gives "net 7".
  return error.description.empty() ? error.domain + " " + std::to_string(error.code) : error.description;
}

GetLocationInfoPlugin::GetLocationInfoPlugin() {
  action("getLocationInfoPlugin", [this](const WebShellCommand& c) {
    pf::log("plugin - getLocationInfo.begin");
    // Shared by the completions, since they may run after this handler has returned and its locals
    // are gone.
    auto info = std::make_shared<LocationInfo>();
    // The helper lives for the whole run, so a strong pointer in its stored completions would keep
    // a closed page's plug-in alive.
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
          // The page reads the key "lontitude" in just this spelling. The replace handler of dump
          // turns invalid UTF-8 into a substitute character instead of throwing.
          const nlohmann::json value = {{"province", info->province},
                                        {"city", info->city},
                                        {"latitude", info->latitude},
                                        {"lontitude", info->longitude}};
          // Blanks, quotes and backslashes of the names stay inside the literal.
          me->evaluate("var iosRetSource = " +
                       ScriptLiteral::quoted(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) +
                       ";getLocationInfo(iosRetSource);");
        },
        [weak, callbackId = c.callbackId](const pf::LocationError& error) {
          // The empty result below leaves the page's callback waiting: a
          // failure answers it with why.
          if (auto me = weak.lock())
            me->sendPluginResult(
                WebShellPluginResult::resultWithStatus(WebShellPluginResult::Status::Error, failureText(error)),
                callbackId);
        });
    sendPluginResult(WebShellPluginResult::resultWithStatus(WebShellPluginResult::Status::NoResult), c.callbackId);
    pf::log("plugin - getLocationInfo.end");
  });
}
