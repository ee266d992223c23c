#pragma once

#include <cstdint>
#include <string>

class NetController;

// The engine core. So far it answers the reports of the sample network
// controller (log-in, user information, file downloads) by posting them as
// notifications for the sample chat client, without a sender; the reporting
// controller is not read and may be null.
class CoreEngine {
 public:
  static constexpr const char* kNetLoginFailure = "NetLoginFailure";
  static constexpr const char* kNetLoginSuccess = "NetLoginSuccess";
  static constexpr const char* kNetUserInfoFailure = "NetUserInfoFailure";
  static constexpr const char* kNetUserInfoSuccess = "NetUserInfoSuccess";
  static constexpr const char* kNetDownloadFileFailure = "NetDownloadFileFailure";
  static constexpr const char* kNetDownloadFileSuccess = "NetDownloadFileSuccess";
  // The avatar every looked-up user of the sample gets.
  static constexpr const char* kSampleAvatarUrl = "http://www.example.com/images/avatar.png";

  // "NetLoginFailure", without user info.
  void netControllerLoginError(NetController* controller, const std::string& error);
  // "NetLoginSuccess", without user info; the reply is not read.
  void netControllerLoginResult(NetController* controller, const std::string& reply);
  // "NetUserInfoFailure" with {"userid", "error"}.
  void netControllerUserInfoError(NetController* controller, const std::string& error, uint64_t userId);
  // "NetUserInfoSuccess" with {"userid", "username": "好友<id>新名字", "avatar"};
  // the reply is not read.
  void netControllerUserInfoResult(NetController* controller, const std::string& reply, uint64_t userId);
  // "NetDownloadFileFailure" with {"url", "error"}.
  void netControllerDownloadFileError(NetController* controller, const std::string& error, const std::string& path,
                                      const std::string& url);
  // "NetDownloadFileSuccess" with {"url"}.
  void netControllerDownloadFileSuccessWith(NetController* controller, const std::string& path,
                                            const std::string& url);
};
