#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chat/ChatsItem.h"
#include "chat/screens/ChatClientListVC.h"
#include "chat/screens/ChatClientProtocol.h"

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

// "会话": the conversations, one row each with the name, the latest
// message and the avatar; a tap opens the conversation. The list is emptied
// before the data source fills it.
class ChatsVC : public ChatClientListVC<ChatsItem> {
 public:
  ChatsVC() : ChatClientListVC("会话", pf::TableViewCell::Style::Subtitle, "ChatsCell", "chat.chats.table") {}

  std::shared_ptr<ChatsVCDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<ChatsVCDataSource> d) { dataSource_ = std::move(d); }
  std::shared_ptr<ChatsVCDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ChatsVCDelegate> d) { delegate_ = std::move(d); }
  const std::vector<ChatsItem>& chats() const { return items_; }

 protected:
  void loadItems(std::vector<ChatsItem>& items) override;
  std::optional<pf::ImagePtr> pictureWithUrl(const std::string& url) override;
  void downloadAvatarWithUrl(const std::string& url) override;
  void selectItem(const ChatsItem& item) override;
  void fillCell(pf::TableViewCell& cell, const ChatsItem& item) override;

 private:
  std::weak_ptr<ChatsVCDataSource> dataSource_;
  std::weak_ptr<ChatsVCDelegate> delegate_;
};
