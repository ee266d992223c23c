#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chat/ChatsItem.h"
#include "chat/screens/ChatClientProtocol.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class ChatsVC;

class ChatsVCDataSource : public virtual ChatClientProtocol {
 public:
  virtual void chatsVCLoadChats(ChatsVC& /*screen*/, std::vector<ChatsItem>& /*chats*/) {}
  virtual pf::ImagePtr chatsVCPictureWithUrl(ChatsVC& /*screen*/, const std::string& /*url*/) { return nullptr; }
};

class ChatsVCDelegate : public virtual ChatClientProtocol {
 public:
  virtual void chatsVCDownloadAvatarWithUrl(ChatsVC& /*screen*/, const std::string& /*url*/) {}
  virtual void chatsVCChatWithFriend(ChatsVC& /*screen*/, uint64_t /*userId*/) {}
};

// "会话": the conversations, one 60-point row each (name, latest message,
// avatar). A row whose avatar is not stored asks for it each time it is
// shown; a stored avatar of a row's address reloads the list once, and a
// user's new information renames that user's row.
class ChatsVC : public pf::ViewController, public pf::TableViewDataSource, public pf::TableViewDelegate {
 public:
  ChatsVC() { setTitle("会话"); }
  ~ChatsVC() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void notifDownloadFileFailure(const pf::Notification& notification);
  void notifDownloadFileSuccess(const pf::Notification& notification);
  void notifUserInfoSuccess(const pf::Notification& notification);

  int numberOfRowsInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

  std::shared_ptr<ChatsVCDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<ChatsVCDataSource> d) { dataSource_ = std::move(d); }
  std::shared_ptr<ChatsVCDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ChatsVCDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<pf::TableView>& tableView() const { return _tableView; }
  const std::vector<ChatsItem>& chats() const { return _marrChat; }

 private:
  std::shared_ptr<pf::TableView> _tableView;
  std::vector<ChatsItem> _marrChat;
  std::weak_ptr<ChatsVCDataSource> dataSource_;
  std::weak_ptr<ChatsVCDelegate> delegate_;
};
