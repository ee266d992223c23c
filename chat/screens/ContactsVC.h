/*
 * Declares the contacts list as a thin layer over ChatClientListVC<UserInfo>, which holds the
 * items and calls the protected overrides. The overrides turn those calls into requests to a data
 * source, for contacts and pictures, and to a delegate, for downloads and taps. Both are held
 * weakly and have empty defaults.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chat/UserInfo.h"
#include "chat/screens/ChatClientListVC.h"
#include "chat/screens/ChatClientProtocol.h"

class ContactsVC;

class ContactsVCDataSource : public virtual ChatClientProtocol {
 public:
  // Receives the list's own vector by reference and adds the contacts to it.
  virtual void contactsVCLoadContacts(ContactsVC& /*screen*/, std::vector<UserInfo>& /*contacts*/) {}
  // Null stands for a picture that is not there, also when a data source leaves this default in
  // place.
  virtual pf::ImagePtr contactsVCPictureWithUrl(ContactsVC& /*screen*/, const std::string& /*url*/) { return nullptr; }
};

class ContactsVCDelegate : public virtual ChatClientProtocol {
 public:
  virtual void contactsVCDownloadAvatarWithUrl(ContactsVC& /*screen*/, const std::string& /*url*/) {}
  // Gets only the user's id, so the receiver has to look the contact up itself.
  virtual void contactsVCShowContactsInfo(ContactsVC& /*screen*/, uint64_t /*userId*/) {}
};

// "联系人": the contacts, one row each with the name and the avatar; a tap
// opens the contact's details. The data source appends to the list.
class ContactsVC : public ChatClientListVC<UserInfo> {
 public:
  ContactsVC() : ChatClientListVC("联系人", pf::TableViewCell::Style::Default, "FriendCell", "chat.contacts.table") {}

  std::shared_ptr<ContactsVCDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<ContactsVCDataSource> d) { dataSource_ = std::move(d); }
  std::shared_ptr<ContactsVCDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ContactsVCDelegate> d) { delegate_ = std::move(d); }
  // A view of the base class's items, not a copy: it changes when the list is loaded again.
  const std::vector<UserInfo>& friends() const { return items_; }

 protected:
  void loadItems(std::vector<UserInfo>& items) override;
  std::optional<pf::ImagePtr> pictureWithUrl(const std::string& url) override;
  void downloadAvatarWithUrl(const std::string& url) override;
  void selectItem(const UserInfo& item) override;
  void fillCell(pf::TableViewCell& cell, const UserInfo& item) override;

 private:
  std::weak_ptr<ContactsVCDataSource> dataSource_;
  std::weak_ptr<ContactsVCDelegate> delegate_;
};
