/*
 * Opens the video witness screen for two commands of a web page and tells the page how the witness
 * ended. openCall presents the screen a plugin makes; the screen reports back through
 * vxChatDelegateResult, which leads to endCall and then to close, where the screen is dismissed
 * and the page's script runs. running_ allows one witness at a time. presenting_ covers the time
 * until the presentation completes, and an end that arrives meanwhile waits in pendingEnd_.
 */
#include "web/witness/WitnessPlugins.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "web/shell/WebShellViewController.h"

namespace {

using R = pf::Reachability;

constexpr const char* kLevel = "1";
constexpr const char* kOrigin = "ios";

// The text of a configuration value ("" when it is missing).
std::string configurationText(const std::string& key) {
  nlohmann::json value = StringHelper::configuration(key);
  if (value.is_string()) return value.get<std::string>();
  // A number such as 91 becomes "91"; a fraction, a list or an object counts as missing.
  if (value.is_number_integer()) return value.dump();
  return "";
}

}  // namespace

// No means that no screen was made and the page is told nothing here. Refused means that the
// screen was made but not presented, and the caller must then report the end itself.
WitnessCallPlugin::Opened WitnessCallPlugin::openCall(
    const std::function<std::shared_ptr<VXChatControllerAC>()>& makeScreen) {
  auto presenter = viewController();
  if (!presenter) return Opened::No;
  if (running_) {
    pf::log("a video witness runs already: the page's call opens no other");
    return Opened::No;
  }
  mainCtl_ = makeScreen();
  // Set before presenting, because the completion below does nothing unless presenting_ is true,
  // even if it runs at once.
  running_ = presenting_ = true;
  pendingEnd_ = nullptr;
  std::weak_ptr<WebShellPlugin> weak = weak_from_this();
  std::weak_ptr<VXChatControllerAC> screen = mainCtl_;
  presenter->presentViewController(mainCtl_, true, [weak, screen] {
    auto self = std::static_pointer_cast<WitnessCallPlugin>(weak.lock());
    // A completion that belongs to an earlier screen must not end the presenting state of the
    // current one.
    if (!self || !self->presenting_ || self->mainCtl_ != screen.lock()) return;
    self->presenting_ = false;
    // The pending end is taken out before it runs, so it cannot run twice.
    if (auto end = std::exchange(self->pendingEnd_, nullptr)) end();
  });
  if (mainCtl_->presentingViewController()) return Opened::Yes;
  // Both flags go back, so a refused screen does not block the next call and its end is not kept
  // waiting.
  running_ = presenting_ = false;
  return Opened::Refused;
}

// The reason passes through a JSON dump, which adds the quotation marks and escapes those inside,
// so it stays one argument of the script.
void WitnessCallPlugin::endCall(bool passed, const std::string& result, std::function<void()> then) {
  // The screen that said why goes: the page keeps the reason. A server's
  // text that is no UTF-8 must not throw here.
  std::string script = passed ? std::string("videoSuccess();")
                              : "videoFail(" +
                                    nlohmann::json(VXChatControllerAC::reasonOf(result))
                                        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                                    ");";
  if (!presenting_) return close(script, then);
  // Capturing this is enough, since the function is stored in the plugin itself and the completion
  // holds the plugin while running it. A second end replaces the one waiting.
  pendingEnd_ = [this, script = std::move(script), then = std::move(then)] { close(script, then); };
}

void WitnessCallPlugin::close(const std::string& script, const std::function<void()>& then) {
  // Cleared first, so that the script or the follow-up step can already open a new witness.
  running_ = false;
  if (mainCtl_) {
    if (auto presenter = mainCtl_->presentingViewController()) presenter->dismissViewController(true);
  }
  evaluate(script);
  if (then) then();
}

VideoWitnessPlugin::VideoWitnessPlugin() {
  action("videoWitnessPlugin", [this](const WebShellCommand& c) {
    const std::string model = phoneModel();
    auto self = std::static_pointer_cast<VideoWitnessPlugin>(shared_from_this());
    // openCall runs the lambda before it returns, so capturing the command and the model by
    // reference is sound.
    const Opened opened = openCall([&] {
      return VXChatControllerAC::initChatWithDelegate(self, c.text("url"), c.text("user_id"), c.text("user_name"),
                                                      c.text("org_id"), kLevel, kOrigin, model);
    });
    if (opened == Opened::Yes) pf::Application::shared().setIdleTimerDisabled(true);
    // The screen will not report, so the page hears of the failure from here.
    if (opened == Opened::Refused) vxChatDelegateResult(kNotShown, c.text("user_id"), false);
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
      // Every generation other than G2 and G3 is reported as 4G.
      default:
        return "4G";
    }
  }
  if (!(f & R::kConnectionRequired)) return "WIFI";
  // A connection that comes up on demand or on traffic counts as Wi-Fi, unless the user has to
  // step in first.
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
  // Both codes count as passed here, while ToAccountPlugin accepts only "10000". The idle timer is
  // switched back on when the screen closes, not when the result arrives.
  endCall(result == "10000" || result == "10003", result,
          [] { pf::Application::shared().setIdleTimerDisabled(false); });
}

ToAccountPlugin::ToAccountPlugin() {
  action("toAccountPlugin", [this](const WebShellCommand& c) {
    curTargetId_ = c.callbackId;
    const std::string url = c.text("url");
    Opened opened = Opened::No;
    if (StringHelper::isEmpty(url)) {
      pf::log("toAccountPlugin: no url, no witness");
    } else {
      auto self = std::static_pointer_cast<ToAccountPlugin>(shared_from_this());
      opened = openCall([&] {
        return VXChatControllerAC::initChatWithDelegate(self, url, c.text("user_id"), c.text("cust_name"),
                                                        configurationText("video_branch_id"), kLevel, kOrigin,
                                                        VideoWitnessPlugin::phoneModel());
      });
    }
    // Sent whether or not a screen opened; the outcome of the witness reaches the page separately,
    // through the script from endCall.
    sendPluginResult(WebShellPluginResult::resultWithStatus(WebShellPluginResult::Status::OK, {{"version", ""}}),
                     curTargetId_);
    if (opened == Opened::Refused) vxChatDelegateResult(kNotShown, c.text("user_id"), false);
  });
}

void ToAccountPlugin::vxChatDelegateResult(const std::string& result, const std::string& userId, bool isDone) {
  endCall(result == "10000", result);
  pf::log(pf::format("[%s]%s-%s", isDone ? "完成" : "消息", userId.c_str(), result.c_str()));
}
