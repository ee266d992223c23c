#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Classes/AppEgine/Core/NetControllerDelegate.h"
#include "VXLib/NETWORK/DLConnection.h"
#include "VXLib/NETWORK/HTTPConnection.h"

// The sample chat client's network side: log-in and user-information
// requests over a plain connection queue (at most 10 at once) and avatar
// downloads over the download queue (at most 5). The requests go to fixed
// sample addresses; the replies are handed to the delegate as they are.
// Make it with create(); use on the main thread.
class NetController : public HTTPConnectionDelegate,
                      public DLConnectionDelegate,
                      public std::enable_shared_from_this<NetController> {
 public:
  static constexpr const char* kLoginUrl = "http://www.example.com/juyue-sample/login";
  static constexpr const char* kUserInfoUrl = "http://www.example.com/juyue-sample/userinfo";
  static constexpr int kTypeLogin = 1;
  static constexpr int kTypeUserInfo = 2;

  static std::shared_ptr<NetController> create();

  // Neither argument is sent: the sample server knows one user.
  void loginWithUserName(const std::string& userName, const std::string& password);
  void getUserInfoOf(uint64_t userId);
  void downloadFile(const std::string& path, const std::string& url);

  std::shared_ptr<NetControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<NetControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<HTTPConnection>& httpConnection() const { return httpConnection_; }
  const std::shared_ptr<DLConnection>& downloadConnection() const { return downloadConnection_; }

  // HTTPConnectionDelegate
  void httpConnectError(HTTPConnection& connection, const pf::HttpError& error, const nlohmann::json& param) override;
  void httpConnectFinish(HTTPConnection& connection, const std::optional<std::string>& body,
                         const nlohmann::json& param) override;
  // DLConnectionDelegate
  void dlConnectionFinishedWithPath(DLConnection& dl, const std::string& path, const std::string& url,
                                    const nlohmann::json& param) override;
  void dlConnectionDownloadFailure(DLConnection& dl, const std::string& error, const std::string& path,
                                   const std::string& url, const nlohmann::json& param) override;

 private:
  NetController() = default;

  std::shared_ptr<HTTPConnection> httpConnection_;
  std::shared_ptr<DLConnection> downloadConnection_;
  std::weak_ptr<NetControllerDelegate> delegate_;
};
