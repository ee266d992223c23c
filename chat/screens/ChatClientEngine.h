#pragma once

#include <memory>
#include <vector>

#include "chat/screens/AboutVC.h"
#include "chat/screens/ChatVC.h"
#include "chat/screens/ChatsVC.h"
#include "chat/screens/ContactInfoVC.h"
#include "chat/screens/ContactsVC.h"
#include "chat/screens/LoginVC.h"
#include "chat/screens/MainVC.h"
#include "chat/screens/MoreVC.h"
#include "platform/ui/NavigationController.h"

class CoreEngine;

// The root UI engine's part in the sample chat client: data source and
// delegate of every client screen. Lists and names come from the engine
// core's sample data, pictures from the picture cache, and log-in, user
// information and avatar downloads from the engine core, whose reports
// reach the screens as notifications. The about page is presented over
// the tab screen and dismissed again.
class ChatClientEngine : public MainVCDataSource,
                         public ChatsVCDataSource,
                         public ChatsVCDelegate,
                         public ContactsVCDataSource,
                         public ContactsVCDelegate,
                         public MoreVCDataSource,
                         public MoreVCDelegate,
                         public ChatVCDataSource,
                         public ChatVCDelegate,
                         public ContactInfoVCDataSource,
                         public ContactInfoVCDelegate,
                         public LoginVCDelegate,
                         public AboutVCDelegate,
                         public std::enable_shared_from_this<ChatClientEngine> {
 public:
  explicit ChatClientEngine(std::weak_ptr<CoreEngine> core) : core_(std::move(core)) {}

  // With a true flag, presents on `root` without animation the tab screen
  // (signed in) or the log-in screen in a navigation screen.
  void rootVCDidFirstAppear(const std::shared_ptr<pf::ViewController>& root, bool first);

  bool answers(std::string_view /*selector*/) const override { return true; }

  void mainVCLoadViewControllers(MainVC& screen, std::vector<MainVCTab>& tabs) override;
  void chatsVCLoadChats(ChatsVC& screen, std::vector<ChatsItem>& chats) override;
  pf::ImagePtr chatsVCPictureWithUrl(ChatsVC& screen, const std::string& url) override;
  void chatsVCDownloadAvatarWithUrl(ChatsVC& screen, const std::string& url) override;
  void chatsVCChatWithFriend(ChatsVC& screen, uint64_t userId) override;
  void contactsVCLoadContacts(ContactsVC& screen, std::vector<UserInfo>& contacts) override;
  pf::ImagePtr contactsVCPictureWithUrl(ContactsVC& screen, const std::string& url) override;
  void contactsVCDownloadAvatarWithUrl(ContactsVC& screen, const std::string& url) override;
  void contactsVCShowContactsInfo(ContactsVC& screen, uint64_t userId) override;
  void moreVCShowAbout(MoreVC& screen) override;
  std::string chatVCGetUserNameOf(ChatVC& screen, uint64_t userId) override;
  void chatVCShowUserInfo(ChatVC& screen) override;
  void contactInfoVCLoadUserInfo(ContactInfoVC& screen, UserInfo& info) override;
  pf::ImagePtr contactInfoVCPictureWithUrl(ContactInfoVC& screen, const std::string& url) override;
  void contactInfoVCGetUserInfo(ContactInfoVC& screen) override;
  void contactInfoVCDownloadAvatarWithUrl(ContactInfoVC& screen, const std::string& url) override;
  void loginVCLoginWithUserName(LoginVC& screen, const std::string& userName, const std::string& password) override;
  void loginVCLoginSuccess(LoginVC& screen) override;
  void aboutVCClose(AboutVC& screen) override;

  std::shared_ptr<MainVC> makeMainVC();

 private:
  void pushOn(pf::ViewController& from, const std::shared_ptr<pf::ViewController>& screen);
  std::shared_ptr<ContactInfoVC> makeContactInfo(uint64_t userId);

  std::weak_ptr<CoreEngine> core_;
  std::weak_ptr<pf::ViewController> root_;
};
