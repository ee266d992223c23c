#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "chat/screens/ChatClientProtocol.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"

class ChatVC;

class ChatVCDataSource : public virtual ChatClientProtocol {
 public:
  virtual std::string chatVCGetUserNameOf(ChatVC& /*screen*/, uint64_t /*userId*/) { return {}; }
};

class ChatVCDelegate : public virtual ChatClientProtocol {
 public:
  virtual void chatVCShowUserInfo(ChatVC& /*screen*/) {}
};

// The conversation with one friend: titled with the friend's name (renamed
// when the friend's information arrives), "用户资料" on the right opens the
// friend's details. It shows no messages.
class ChatVC : public pf::ViewController {
 public:
  static constexpr const char* kInfoId = "chat.chat.info";
  ~ChatVC() override;
  void viewDidLoad() override;
  void clickInfo();
  void notifUserInfoSuccess(const pf::Notification& notification);

  uint64_t friendID = 0;
  std::shared_ptr<ChatVCDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<ChatVCDataSource> d) { dataSource_ = std::move(d); }
  std::shared_ptr<ChatVCDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ChatVCDelegate> d) { delegate_ = std::move(d); }

 private:
  std::weak_ptr<ChatVCDataSource> dataSource_;
  std::weak_ptr<ChatVCDelegate> delegate_;
};
