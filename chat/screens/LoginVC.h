#pragma once

#include <memory>
#include <string>

#include "chat/screens/ChatClientProtocol.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"

class LoginVC;

class LoginVCDelegate : public virtual ChatClientProtocol {
 public:
  virtual void loginVCLoginWithUserName(LoginVC& /*screen*/, const std::string& /*userName*/,
                                        const std::string& /*password*/) {}
  virtual void loginVCLoginSuccess(LoginVC& /*screen*/) {}
};

// "登录": one button that starts the sample log-in with the busy indicator
// over the navigation screen; a successful log-in hands over to the
// delegate, a failed one leaves the indicator showing.
class LoginVC : public pf::ViewController {
 public:
  static constexpr const char* kUserName = "demo";
  static constexpr const char* kPassword = "123456";
  static constexpr const char* kLoginId = "chat.login";

  LoginVC();
  ~LoginVC() override;
  void viewDidLoad() override;
  void clickLogin();
  void notifLoginFailure(const pf::Notification& notification);
  void notifLoginSuccess(const pf::Notification& notification);

  std::shared_ptr<LoginVCDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<LoginVCDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  std::weak_ptr<LoginVCDelegate> delegate_;
};
