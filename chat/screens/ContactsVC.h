#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chat/UserInfo.h"
#include "chat/screens/ChatClientProtocol.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class ContactsVC;

class ContactsVCDataSource : public virtual ChatClientProtocol {
 public:
  virtual void contactsVCLoadContacts(ContactsVC& /*screen*/, std::vector<UserInfo>& /*contacts*/) {}
  virtual pf::ImagePtr contactsVCPictureWithUrl(ContactsVC& /*screen*/, const std::string& /*url*/) { return nullptr; }
};

class ContactsVCDelegate : public virtual ChatClientProtocol {
 public:
  virtual void contactsVCDownloadAvatarWithUrl(ContactsVC& /*screen*/, const std::string& /*url*/) {}
  virtual void contactsVCShowContactsInfo(ContactsVC& /*screen*/, uint64_t /*userId*/) {}
};

// "联系人": the contacts, one 60-point row each (name and avatar), with the
// conversation list's avatar and renaming rules.
class ContactsVC : public pf::ViewController, public pf::TableViewDataSource, public pf::TableViewDelegate {
 public:
  ContactsVC() { setTitle("联系人"); }
  ~ContactsVC() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void notifDownloadFileFailure(const pf::Notification& notification);
  void notifDownloadFileSuccess(const pf::Notification& notification);
  void notifUserInfoSuccess(const pf::Notification& notification);

  int numberOfRowsInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

  std::shared_ptr<ContactsVCDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<ContactsVCDataSource> d) { dataSource_ = std::move(d); }
  std::shared_ptr<ContactsVCDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ContactsVCDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<pf::TableView>& tableView() const { return _tableView; }
  const std::vector<UserInfo>& friends() const { return _marrFriend; }

 private:
  std::shared_ptr<pf::TableView> _tableView;
  std::vector<UserInfo> _marrFriend;
  std::weak_ptr<ContactsVCDataSource> dataSource_;
  std::weak_ptr<ContactsVCDelegate> delegate_;
};
