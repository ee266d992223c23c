#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/MoviePlayer.h"
#include "web/shell/WebShellPlugin.h"

// The shell plug-ins that give the account-opening pages device and network
// facts and let them act on the application: each names its action, reads
// the first argument's named values and answers at once, later or never.

// The notifications by which plug-ins reach the application-wide views.
namespace ShellNotifications {
// {"kCenterWaitKeyContent", "kCenterWaitKeyCanCancel", "kCenterWaitKeyIsShow"}
inline constexpr const char* kWait = "kCenterWaitNotification";
// {"content"}
inline constexpr const char* kToast = "NotificationMsgAlert";
}  // namespace ShellNotifications

// Network facts of the firm's reachability host (a constant of ours).
namespace NetworkState {
inline constexpr const char* kHost = "www.juyue.com.cn";
// "WIFI", "2G", "3G" or "NONE" for the flags (nothing: unreadable).
std::string fromFlags(std::optional<uint32_t> flags);
std::string current();
// Readable flags with at least one set.
bool isConnectionAvailable();
}  // namespace NetworkState

// Dotted version texts compared part by part as numbers ("2.10" > "2.9");
// a part without a leading number counts 0, missing parts count 0.
int compareVersions(const std::string& a, const std::string& b);

class GetNetworkStatusPlugin : public WebShellPlugin {
 public:
  GetNetworkStatusPlugin();
};

class GetVersionPlugin : public WebShellPlugin {
 public:
  GetVersionPlugin();
};

class GetDeviceUDIDPlugin : public WebShellPlugin {
 public:
  GetDeviceUDIDPlugin();
};

class IsNetAvaliablePlugin : public WebShellPlugin {
 public:
  IsNetAvaliablePlugin();
};

// Answers "|" and the public IP address once the lookup (off the main
// thread, 8 s at most) is done.
class GetMacPlugin : public WebShellPlugin {
 public:
  GetMacPlugin();
};

class SpeedServerPlugin : public WebShellPlugin {
 public:
  SpeedServerPlugin();
};

class WebViewPlugin : public WebShellPlugin {
 public:
  WebViewPlugin();
};

class CloseAppPlugin : public WebShellPlugin {
 public:
  CloseAppPlugin();
};

class LogoutPlugin : public WebShellPlugin {
 public:
  LogoutPlugin();
  // The login-state items removed, in order.
  static const std::vector<std::string>& loginStateKeys();
};

// Offers a newer version in an alert; "前往安装" opens the kept url outside.
class UpdateManagerPlugin : public WebShellPlugin, public pf::AlertViewDelegate {
 public:
  UpdateManagerPlugin();
  const std::string& url() const { return url_; }
  void clickedButtonAtIndex(pf::AlertView& alert, int index) override;

 private:
  std::string url_;
};

class ToastPlugin : public WebShellPlugin {
 public:
  ToastPlugin();
};

class WaitDialogPlugin : public WebShellPlugin {
 public:
  WaitDialogPlugin();
};

// Plays "www/video/video.mp4" of the bundle over the shell screen. When the
// player closes (its end, "完成", a clip it cannot play, or a later clip
// taking its place) the call answers OK with kClosedText: the page's line
// about the clip is no longer true then.
class VideoDialogPlugin : public WebShellPlugin {
 public:
  static constexpr const char* kClosedText = "closed";
  VideoDialogPlugin();
  ~VideoDialogPlugin() override;
  const std::shared_ptr<pf::MoviePlayer>& player() const { return player_; }

 private:
  void playMovie(const std::string& callbackId);
  void myMovieFinishedCallback();
  std::shared_ptr<pf::MoviePlayer> player_;
  std::string callbackId_;
};
