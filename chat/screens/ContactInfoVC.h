/*
 * Declares a contact screen and the two protocols it works through: the data source gives what is
 * known already, the delegate starts work that takes time. Both have empty defaults, and the
 * screen asks answers() with a selector name before it calls them. The screen holds them weakly,
 * so their owners must keep them alive.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "chat/UserInfo.h"
#include "chat/screens/ChatClientProtocol.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

class ContactInfoVC;

class ContactInfoVCDataSource : public virtual ChatClientProtocol {
 public:
  // Fills info in place; it is the screen's own record.
  virtual void contactInfoVCLoadUserInfo(ContactInfoVC& /*screen*/, UserInfo& /*info*/) {}
  // Null means there is no picture for the address yet, which makes the screen ask the delegate
  // for a download.
  virtual pf::ImagePtr contactInfoVCPictureWithUrl(ContactInfoVC& /*screen*/, const std::string& /*url*/) {
    return nullptr;
  }
};

class ContactInfoVCDelegate : public virtual ChatClientProtocol {
 public:
  // Returns nothing: the screen picks up the result from a notification carrying its userID.
  virtual void contactInfoVCGetUserInfo(ContactInfoVC& /*screen*/) {}
  virtual void contactInfoVCDownloadAvatarWithUrl(ContactInfoVC& /*screen*/, const std::string& /*url*/) {}
};

// "详细资料": one contact's avatar (100 × 100 at (40, 40)); "更新" asks for
// fresh information, whose name becomes the title and whose avatar is
// shown, or fetched when it is not stored yet.
class ContactInfoVC : public pf::ViewController {
 public:
  static constexpr const char* kUpdateId = "chat.contact.update";
  ContactInfoVC() { setTitle("详细资料"); }
  ~ContactInfoVC() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void clickUpdate();
  void notifUserInfoSuccess(const pf::Notification& notification);
  void notifDownloadFileSuccess(const pf::Notification& notification);

  // Set by whoever opens the screen; user notices with another id are ignored.
  uint64_t userID = 0;
  const UserInfo& userInfo() const { return _userInfo; }
  const std::shared_ptr<pf::ImageView>& imageViewAvatar() const { return _imageViewAvatar; }
  std::shared_ptr<ContactInfoVCDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<ContactInfoVCDataSource> d) { dataSource_ = std::move(d); }
  std::shared_ptr<ContactInfoVCDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ContactInfoVCDelegate> d) { delegate_ = std::move(d); }

 private:
  UserInfo _userInfo;
  // Null until viewDidLoad makes it.
  std::shared_ptr<pf::ImageView> _imageViewAvatar;
  std::weak_ptr<ContactInfoVCDataSource> dataSource_;
  std::weak_ptr<ContactInfoVCDelegate> delegate_;
};
