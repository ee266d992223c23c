/*
 * Registers, in each plug-in's constructor, a handler for one named action, and holds the network
 * and version helpers that these handlers use. A handler takes its values from the command and
 * replies through sendPluginResult with the command's callbackId; closing the app, the toast and
 * the wait dialog send no reply. Work that ends after the handler has returned keeps what it
 * needs: a copy of the callbackId, the url in a member, and a weak pointer where a callback must
 * not own the plug-in. Toast and wait dialog act by posting notifications.
 */
#include "web/DevicePlugins.h"

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessExit.h"
#include "platform/ui/Application.h"
#include "store/StorageUtil.h"
#include "web/DeviceHardwareID.h"
#include "web/PublicIPLookup.h"
#include "web/StoragePlugins.h"
#include "web/shell/WebShellViewController.h"

namespace {
using DeviceStatus = WebShellPluginResult::Status;
using R = pf::Reachability;

WebShellPluginResult deviceOk(nlohmann::json message = nullptr) {
  return WebShellPluginResult::resultWithStatus(DeviceStatus::OK, std::move(message));
}

// Keeps empty parts: "1..2" gives "1", "" and "2", and an empty text gives one empty part, so the
// result has at least one element. For the last part `at` is npos, and substr cuts the oversized
// count down to the rest of the text.
std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}
}  // namespace

namespace NetworkState {

std::string fromFlags(std::optional<uint32_t> flags) {
  // Without the reachable bit the answer is "NONE", whatever other bits are set.
  if (!flags || !(*flags & R::kReachable)) return "NONE";
  const uint32_t f = *flags;
  if (f & R::kIsWWAN) {
    // Cellular: only a transient connection that still needs setting up is
    // the slow kind.
    return (f & R::kTransientConnection) && (f & R::kConnectionRequired) ? "2G" : "3G";
  }
  // Not cellular from here on; a network that needs no connection set up first is usable as it
  // stands.
  if (!(f & R::kConnectionRequired)) return "WIFI";
  // A connection still to be made counts as "WIFI" when demand or traffic can bring it up and no
  // intervention is required.
  if ((f & (R::kConnectionOnDemand | R::kConnectionOnTraffic)) && !(f & R::kInterventionRequired)) return "WIFI";
  return "NONE";
}

std::string current() { return fromFlags(R::reachabilityWithHostName(kHost)->flags()); }

bool isConnectionAvailable() {
  // A wider test than fromFlags: it does not ask for the reachable bit, so flags can count as
  // available here while current() says "NONE".
  auto flags = R::reachabilityWithHostName(kHost)->flags();
  return flags && *flags != 0;
}

}  // namespace NetworkState

int compareVersions(const std::string& a, const std::string& b) {
  auto pa = split(a, '.');
  auto pb = split(b, '.');
  // Runs to the longer of the two, so "7.0" equals "7.0.0", while "7.0" against "7.0.1" is decided
  // at the third part, 0 < 1, and gives -1.
  for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    const int64_t x = i < pa.size() ? pf::leadingInteger(pa[i]) : 0;
    const int64_t y = i < pb.size() ? pf::leadingInteger(pb[i]) : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

GetNetworkStatusPlugin::GetNetworkStatusPlugin() {
  action("getNetworkStatusPlugin", [this](const WebShellCommand& c) {
    pf::log("plugin - getVersion");
    sendPluginResult(deviceOk({{"netWorkStatus", NetworkState::current()}}), c.callbackId);
  });
}

GetVersionPlugin::GetVersionPlugin() {
  action("getVersionPlugin", [this](const WebShellCommand& c) {
    pf::log("plugin - getVersion");
    sendPluginResult(deviceOk({{"version", StringHelper::version()}}), c.callbackId);
  });
}

GetDeviceUDIDPlugin::GetDeviceUDIDPlugin() {
  action("getDeviceUDIDPlugin", [this](const WebShellCommand& c) {
    pf::log("plugin - get udid");
    // When no id can be read the page gets an empty text, not an error.
    sendPluginResult(deviceOk({{"UUID", DeviceHardwareID::current().value_or("")}}), c.callbackId);
    pf::log("plugin - get udid end");
  });
}

IsNetAvaliablePlugin::IsNetAvaliablePlugin() {
  action("isNetAvailablePlugin", [this](const WebShellCommand& c) {
    sendPluginResult(deviceOk({{"avaliable", NetworkState::isConnectionAvailable() ? "1" : "0"}}), c.callbackId);
    pf::log("isNetAvaliablePlugin---");
  });
}

GetMacPlugin::GetMacPlugin() {
  action("getIpMacPLugin", [this](const WebShellCommand& c) {
    pf::log("plugin - getMAC");
    // The plug-in may be gone when the address arrives, so the callback holds it weakly and then
    // drops the result. The id is copied because the command is only a reference that need not
    // outlive this handler.
    std::weak_ptr<WebShellPlugin> weak = shared_from_this();
    const std::string callbackId = c.callbackId;
    // The screen keeps running while the lookup waits.
    PublicIPLookup::fetch([weak, callbackId](const std::string& address) {
      pf::log(pf::format("IP Address=%s\n", address.c_str()));
      if (auto me = weak.lock()) me->sendPluginResult(deviceOk("|" + address), callbackId);
    });
  });
}

SpeedServerPlugin::SpeedServerPlugin() {
  action("speedServerPlugin", [this](const WebShellCommand& c) {
    nlohmann::json urls = c.value("urlArray");
    // Anything but an array is answered as an empty list, which keeps both arrays in the reply
    // equally long.
    if (!urls.is_array()) urls = nlohmann::json::array();
    // No server is measured: every one answers the same time.
    nlohmann::json times = nlohmann::json::array();
    for (size_t i = 0; i < urls.size(); ++i) times.push_back("0.03");
    sendPluginResult(deviceOk({{"urlArray", urls}, {"timeArray", times}}), c.callbackId);
  });
}

WebViewPlugin::WebViewPlugin() {
  action("webViewPlugin", [this](const WebShellCommand& c) {
    const std::string url = c.text("url");
    // The page gets OK whether or not there was a url to open.
    if (!StringHelper::isEmpty(url)) pf::Application::shared().openURL(url);
    sendPluginResult(deviceOk(), c.callbackId);
    pf::log("webViewPlugin---");
  });
}

CloseAppPlugin::CloseAppPlugin() {
  action("closeAppPlugin", [](const WebShellCommand&) { pf::ProcessExit::exit(0); });
}

// Built once on the first call, so the returned reference stays valid for later callers.
const std::vector<std::string>& LogoutPlugin::loginStateKeys() {
  static const std::vector<std::string> keys = {"userInfo",         "jsessionid",   "clientinfo",
                                                "tradeAccount",     "StockAccount", "isPlatLogin",
                                                "SignContractList", "_isLoginIn",   "plat_userInfo"};
  return keys;
}

LogoutPlugin::LogoutPlugin() {
  action("logoutPlugin", [this](const WebShellCommand& c) {
    // "userInfo" decides for all keys: without it the others are left alone. It is removed with
    // them, so a second logout removes nothing, and the page gets OK in both cases.
    if (!StorageUtil::getItemByKey("userInfo").is_null()) {
      for (const auto& key : loginStateKeys()) StorageUtil::removeItem(key);
    }
    sendPluginResult(deviceOk(), c.callbackId);
  });
}

UpdateManagerPlugin::UpdateManagerPlugin() {
  action("updateManagerPlugin", [this](const WebShellCommand& c) {
    nlohmann::json offered = c.value("versionLatest");
    // Kept in a member because the alert's button is handled after this command has ended. Each
    // call replaces it, even one that shows no alert.
    url_ = c.text("url");
    // The version may come as a text or a number; any other type, null included, is only logged
    // and the call is still answered OK.
    if (!offered.is_string() && !offered.is_number()) {
      pf::log("版本号错误！无法检查更新!");
    } else if (compareVersions(c.text("versionLatest"), StringHelper::version()) > 0) {
      auto self = std::dynamic_pointer_cast<UpdateManagerPlugin>(shared_from_this());
      pf::AlertView::make("升级提示", "发现新版本，前往安装?", self, std::string("暂不安装"), {"前往安装"})->show();
    }
    sendPluginResult(deviceOk(), c.callbackId);
    pf::log("updateManagerPlugin---");
  });
}

void UpdateManagerPlugin::clickedButtonAtIndex(pf::AlertView& alert, int index) {
  if (index == alert.firstOtherButtonIndex() && !url_.empty()) pf::Application::shared().openURL(url_);
}

ToastPlugin::ToastPlugin() {
  action("toastPlugin", [](const WebShellCommand& c) {
    pf::log("plugin - toast");
    pf::NotificationCenter::defaultCenter().post(ShellNotifications::kToast, nullptr, {{"content", c.text("content")}});
  });
}

WaitDialogPlugin::WaitDialogPlugin() {
  action("waitDialogPlugin", [](const WebShellCommand& c) {
    pf::log("plugin - waitDialog");
    nlohmann::json info = {{"kCenterWaitKeyCanCancel", c.flag("isBack") ? "1" : "0"},
                           {"kCenterWaitKeyIsShow", c.flag("isShow") ? "1" : "0"}};
    nlohmann::json content = c.value("content");
    // The content key is left out when the page gave none, so an observer can tell a missing text
    // from an empty one.
    if (!content.is_null()) info["kCenterWaitKeyContent"] = c.text("content");
    pf::NotificationCenter::defaultCenter().post(ShellNotifications::kWait, nullptr, std::move(info));
  });
}

VideoDialogPlugin::VideoDialogPlugin() {
  action("videoDialogPlugin", [this](const WebShellCommand& c) {
    pf::log("开始播放影片");
    playMovie(c.callbackId);
  });
}

// Covers destruction while a clip is still open, when the finish callback has not yet removed the
// observer.
VideoDialogPlugin::~VideoDialogPlugin() { pf::NotificationCenter::defaultCenter().removeObserver(this); }

// Without a screen nothing plays and the call gets no answer. An open clip is closed before
// callbackId_ is overwritten, so its own call is answered under its own id.
void VideoDialogPlugin::playMovie(const std::string& callbackId) {
  auto screen = viewController();
  if (!screen) return;
  if (player_) myMovieFinishedCallback();  // one clip at a time
  callbackId_ = callbackId;
  player_ = std::make_shared<pf::MoviePlayer>(pf::Folders::bundlePath("www/video/video.mp4"));
  player_->setControlStyle(pf::MoviePlayer::ControlStyle::Fullscreen);
  player_->view()->setFrame(screen->view()->bounds());
  screen->view()->addSubview(player_->view());
  // The observer is added before play(), so a finish reported at once is still heard, and the weak
  // pointer keeps it from owning the plug-in.
  std::weak_ptr<WebShellPlugin> weak = shared_from_this();
  pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::MoviePlayer::kPlaybackDidFinishNotification, player_.get(), [weak](const pf::Notification&) {
        if (auto me = std::static_pointer_cast<VideoDialogPlugin>(weak.lock())) me->myMovieFinishedCallback();
      });
  player_->play();
}

// Ends the clip and answers the call that started it, once: without a player it returns. The
// observer is removed before stop(), so a finish notification raised by stopping does not enter
// here again.
void VideoDialogPlugin::myMovieFinishedCallback() {
  if (!player_) return;
  pf::NotificationCenter::defaultCenter().removeObserver(this);
  player_->stop();
  player_->view()->removeFromSuperview();
  player_.reset();
  sendPluginResult(WebShellPluginResult::resultWithStatus(WebShellPluginResult::Status::OK, kClosedText), callbackId_);
}
