/*
 * Shows one contact and keeps it current through notifications instead of return values.
 * viewDidLoad builds the view, registers for the two notices and takes what the data source
 * already holds. A press of the button goes to the delegate, and fresh information is taken in by
 * notifUserInfoSuccess. That handler shows the picture or asks the delegate to fetch it;
 * notifDownloadFileSuccess then finishes the job, matching the finished download by the address
 * kept in _userInfo.avatarUrl.
 */
#include "chat/screens/ContactInfoVC.h"

#include "Classes/AppEgine/Core/CoreEngine.h"
#include "chat/screens/ChatClientNotices.h"
#include "chat/screens/TopLayoutGuide.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

ContactInfoVC::~ContactInfoVC() { pf::NotificationCenter::defaultCenter().removeObserver(this); }

void ContactInfoVC::viewDidLoad() {
  view()->setBackgroundColor(pf::Color::white());
  auto update = pf::BarButtonItem::withTitle("更新");
  update->setAccessibilityIdentifier(kUpdateId);
  update->setTarget<ContactInfoVC>(selfAs<ContactInfoVC>(),
                                   [](ContactInfoVC& c, pf::BarButtonItem&) { c.clickUpdate(); });
  navigationItem()->setRightBarButtonItem(update);
  if (!_imageViewAvatar) {
    _imageViewAvatar = std::make_shared<pf::ImageView>(pf::Rect{40, 40, 100, 100});
    _imageViewAvatar->setBackgroundColor(pf::Color::lightGray());
  }
  view()->addSubview(_imageViewAvatar);
  auto& center = pf::NotificationCenter::defaultCenter();
  // Removed before adding, so a repeated viewDidLoad does not leave the screen registered twice
  // for the same notice.
  center.removeObserver(this);
  // The handlers hold the screen weakly: the registration does not keep it alive, and a notice
  // that finds it gone does nothing.
  std::weak_ptr<ContactInfoVC> weak = selfAs<ContactInfoVC>();
  center.addObserver(this, CoreEngine::kNetUserInfoSuccess, nullptr, [weak](const pf::Notification& n) {
    if (auto self = weak.lock()) self->notifUserInfoSuccess(n);
  });
  center.addObserver(this, CoreEngine::kNetDownloadFileSuccess, nullptr, [weak](const pf::Notification& n) {
    if (auto self = weak.lock()) self->notifDownloadFileSuccess(n);
  });
  if (auto d = dataSource(); d && d->answers("contactInfoVC:loadUserInfo:")) {
    // The data source fills _userInfo in place. Only the title is taken from it here; the picture
    // is set by the two handlers.
    d->contactInfoVCLoadUserInfo(*this, _userInfo);
    setTitle(_userInfo.userName);
  }
}

// Needs the image view that viewDidLoad makes.
void ContactInfoVC::viewWillAppear(bool /*animated*/) {
  // 40 points below the navigation bar the view runs under.
  _imageViewAvatar->setFrame({40, 40 + topLayoutGuideLength(*this), 100, 100});
}

void ContactInfoVC::clickUpdate() {
  if (auto d = delegate(); d && d->answers("contactInfoVCGetUserInfo:")) d->contactInfoVCGetUserInfo(*this);
}

void ContactInfoVC::notifUserInfoSuccess(const pf::Notification& notification) {
  // Notices about other users are dropped, so userID has to be set before they arrive.
  if (ChatClientNotices::userId(notification) != userID) return;
  setTitle(ChatClientNotices::text(notification, "username"));
  auto d = dataSource();
  if (!d || !d->answers("contactInfoVC:pictureWithUrl:")) return;
  // Stored before the picture is asked for, because notifDownloadFileSuccess compares its address
  // with this one.
  _userInfo.avatarUrl = ChatClientNotices::text(notification, "avatar");
  auto picture = d->contactInfoVCPictureWithUrl(*this, _userInfo.avatarUrl);
  // A null picture is set too, so the former avatar does not stay up beside the new name while the
  // download runs.
  _imageViewAvatar->setImage(picture);
  if (!picture) {
    if (auto g = delegate(); g && g->answers("contactInfoVC:downloadAvatarWithUrl:")) {
      g->contactInfoVCDownloadAvatarWithUrl(*this, _userInfo.avatarUrl);
    }
  }
}

void ContactInfoVC::notifDownloadFileSuccess(const pf::Notification& notification) {
  // Downloads of other files end with the same notice; only the one for this avatar's address
  // counts.
  if (ChatClientNotices::text(notification, "url") != _userInfo.avatarUrl) return;
  if (auto d = dataSource(); d && d->answers("contactInfoVC:pictureWithUrl:")) {
    _imageViewAvatar->setImage(d->contactInfoVCPictureWithUrl(*this, _userInfo.avatarUrl));
  }
}
