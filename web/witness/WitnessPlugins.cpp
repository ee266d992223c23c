#include "web/witness/WitnessPlugins.h"

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "web/shell/WebShellViewController.h"

namespace {

using R = pf::Reachability;

constexpr const char* kLevel = "1";
constexpr const char* kOrigin = "ios";

// Closes the call screen (whoever presents it) and tells the page.
void finish(const std::shared_ptr<VXChatControllerAC>& screen, const WebShellPlugin& plugin, bool passed) {
  if (screen) {
    if (auto presenter = screen->presentingViewController()) presenter->dismissViewController(true);
  }
  plugin.evaluate(passed ? "videoSuccess();" : "videoFail();");
}

// The text of a configuration value ("" when it is missing).
std::string configurationText(const std::string& key) {
  nlohmann::json value = StringHelper::configuration(key);
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  return "";
}

}  // namespace

VideoWitnessPlugin::VideoWitnessPlugin() {
  action("videoWitnessPlugin", [this](const WebShellCommand& c) {
    auto presenter = viewController();
    if (!presenter) return;
    const std::string model = phoneModel();
    pf::Application::shared().setIdleTimerDisabled(true);
    auto self = std::static_pointer_cast<VideoWitnessPlugin>(shared_from_this());
    mainCtl_ = VXChatControllerAC::initChatWithDelegate(self, c.text("url"), c.text("user_id"), c.text("user_name"),
                                                        c.text("org_id"), kLevel, kOrigin, model);
    presenter->presentViewController(mainCtl_, true);
  });
}

std::string VideoWitnessPlugin::networkText(std::optional<uint32_t> flags,
                                            pf::Reachability::CellularGeneration generation) {
  if (!flags || !(*flags & R::kReachable)) return "NONE";
  const uint32_t f = *flags;
  if (f & R::kIsWWAN) {
    switch (generation) {
      case R::CellularGeneration::G2:
        return "2G";
      case R::CellularGeneration::G3:
        return "3G";
      default:
        return "4G";
    }
  }
  if (!(f & R::kConnectionRequired)) return "WIFI";
  if ((f & (R::kConnectionOnDemand | R::kConnectionOnTraffic)) && !(f & R::kInterventionRequired)) return "WIFI";
  // Reachable only once the user steps in: not reachable now.
  return "NONE";
}

std::string VideoWitnessPlugin::phoneModel() {
  auto reachability = R::reachabilityWithHostName(kReachabilityHost);
  return pf::format("%s|%s", pf::Device::model().c_str(),
                    networkText(reachability->flags(), R::cellularGeneration()).c_str());
}

void VideoWitnessPlugin::vxChatDelegateResult(const std::string& result, const std::string&, bool) {
  finish(mainCtl_, *this, result == "10000" || result == "10003");
  pf::Application::shared().setIdleTimerDisabled(false);
}

ToAccountPlugin::ToAccountPlugin() {
  action("toAccountPlugin", [this](const WebShellCommand& c) {
    curTargetId_ = c.callbackId;
    const std::string url = c.text("url");
    auto presenter = viewController();
    if (StringHelper::isEmpty(url)) {
      pf::log("toAccountPlugin: no url, no witness");
    } else if (presenter) {
      auto self = std::static_pointer_cast<ToAccountPlugin>(shared_from_this());
      mainCtl_ = VXChatControllerAC::initChatWithDelegate(self, url, c.text("user_id"), c.text("cust_name"),
                                                          configurationText("video_branch_id"), kLevel, kOrigin,
                                                          VideoWitnessPlugin::phoneModel());
      presenter->presentViewController(mainCtl_, true);
    }
    sendPluginResult(WebShellPluginResult::resultWithStatus(WebShellPluginResult::Status::OK, {{"version", ""}}),
                     curTargetId_);
  });
}

void ToAccountPlugin::vxChatDelegateResult(const std::string& result, const std::string& userId, bool isDone) {
  finish(mainCtl_, *this, result == "10000");
  pf::log(pf::format("[%s]%s-%s", isDone ? "完成" : "消息", userId.c_str(), result.c_str()));
}
