#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/AppEgine/Core/NetControllerDelegate.h"
#include "Classes/AppEgine/Core/ChatsItem.h"
#include "Classes/AppEgine/Core/UserInfo.h"

class NetController;

// The engine core, made once at launch before the root UI engine: it
// prepares the sample database, keeps the version marks, starts the message
// bus and owns the sample network controller. The rest serves the sample
// chat client: its requests are forwarded to the network controller and
// the sample database, and the controller's reports are posted as
// notifications, without a sender.
class CoreEngine : public NetControllerDelegate, public std::enable_shared_from_this<CoreEngine> {
 public:
  static constexpr const char* kNetLoginFailure = "NetLoginFailure";
  static constexpr const char* kNetLoginSuccess = "NetLoginSuccess";
  static constexpr const char* kNetUserInfoFailure = "NetUserInfoFailure";
  static constexpr const char* kNetUserInfoSuccess = "NetUserInfoSuccess";
  static constexpr const char* kNetDownloadFileFailure = "NetDownloadFileFailure";
  static constexpr const char* kNetDownloadFileSuccess = "NetDownloadFileSuccess";
  // The avatar every looked-up user of the sample gets.
  static constexpr const char* kSampleAvatarUrl = "http://www.example.com/images/avatar.png";

  // The launch: copies the sample database when missing, reads its version
  // row, updates the version marks, makes the network controller, starts
  // the message bus and goes online.
  static std::shared_ptr<CoreEngine> init();
  // An engine that has done none of that (its reports still post).
  CoreEngine() = default;

  // Version marks: when the stored version ("0.0" when none) and the
  // bundle's short version differ by number, stores the stored one as
  // "OldVersion", the running one as "NewVersion" and as "version".
  void update();
  // a.b.c as a × 10000 + b × 100 + c; a piece that does not start with
  // digits counts 0, pieces after the third are ignored; empty gives 0.
  static uint32_t versionID(std::string_view version);

  // Life-cycle hooks; nothing to do for now.
  void applicationWillEnterForeground() {}
  void applicationDidEnterBackground() {}
  void applicationDidBecomeActive() {}

  bool online() const { return online_; }
  void setOnline(bool online) { online_ = online; }
  const std::shared_ptr<NetController>& netController() const { return netController_; }

  // The sample chat client's requests.
  void loginWithUserName(const std::string& userName, const std::string& password);
  // Downloads into the picture cache's file for the URL.
  void downloadPictureWithUrl(const std::string& url);
  void getUserInfoOf(uint64_t userId);
  void loadChats(std::vector<ChatsItem>& chats);
  void loadContacts(std::vector<UserInfo>& contacts);
  std::string getUserNameOf(uint64_t userId);

  // "NetLoginFailure", without user info.
  void netControllerLoginError(NetController* controller, const std::string& error) override;
  // "NetLoginSuccess", without user info; the reply is not read.
  void netControllerLoginResult(NetController* controller, const std::string& reply) override;
  // "NetUserInfoFailure" with {"userid", "error"}.
  void netControllerUserInfoError(NetController* controller, const std::string& error, uint64_t userId) override;
  // "NetUserInfoSuccess" with {"userid", "username": "好友<id>新名字", "avatar"};
  // the reply is not read.
  void netControllerUserInfoResult(NetController* controller, const std::string& reply, uint64_t userId) override;
  // "NetDownloadFileFailure" with {"url", "error"}.
  void netControllerDownloadFileError(NetController* controller, const std::string& error, const std::string& path,
                                      const std::string& url) override;
  // "NetDownloadFileSuccess" with {"url"}.
  void netControllerDownloadFileSuccessWith(NetController* controller, const std::string& path,
                                            const std::string& url) override;

 private:
  std::shared_ptr<NetController> netController_;
  bool online_ = false;
};
