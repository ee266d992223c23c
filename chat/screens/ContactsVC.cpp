#include "chat/screens/ContactsVC.h"

#include "Classes/AppEgine/Core/CoreEngine.h"
#include "chat/screens/ChatClientNotices.h"
#include "chat/screens/TopLayoutGuide.h"

ContactsVC::~ContactsVC() { pf::NotificationCenter::defaultCenter().removeObserver(this); }

void ContactsVC::viewDidLoad() {
  if (!_tableView) {
    _tableView = std::make_shared<pf::TableView>(view()->bounds());
    _tableView->setDataSource(weakSelfAs<pf::TableViewDataSource>());
    _tableView->setDelegate(weakSelfAs<pf::TableViewDelegate>());
    _tableView->setAccessibilityIdentifier("chat.contacts.table");
    view()->addSubview(_tableView);
  }
  auto& center = pf::NotificationCenter::defaultCenter();
  center.removeObserver(this);
  std::weak_ptr<ContactsVC> weak = selfAs<ContactsVC>();
  center.addObserver(this, CoreEngine::kNetDownloadFileFailure, nullptr, [weak](const pf::Notification& n) {
    if (auto self = weak.lock()) self->notifDownloadFileFailure(n);
  });
  center.addObserver(this, CoreEngine::kNetDownloadFileSuccess, nullptr, [weak](const pf::Notification& n) {
    if (auto self = weak.lock()) self->notifDownloadFileSuccess(n);
  });
  center.addObserver(this, CoreEngine::kNetUserInfoSuccess, nullptr, [weak](const pf::Notification& n) {
    if (auto self = weak.lock()) self->notifUserInfoSuccess(n);
  });
  if (auto d = dataSource(); d && d->answers("contactsVC:loadContacts:")) {
    d->contactsVCLoadContacts(*this, _marrFriend);
  }
}

void ContactsVC::viewWillAppear(bool /*animated*/) {
  if (!_tableView) return;
  _tableView->setFrame(view()->bounds());
  // The rows start below the navigation bar the view runs under.
  const float guide = topLayoutGuideLength(*this);
  if (_tableView->contentInset().top != guide) {
    _tableView->setContentInset({guide, 0, 0, 0});
    _tableView->setContentOffset({0, -guide});
  }
}

void ContactsVC::notifDownloadFileFailure(const pf::Notification& /*notification*/) {}

void ContactsVC::notifDownloadFileSuccess(const pf::Notification& notification) {
  if (ChatClientNotices::anyAvatarIs(_marrFriend, notification) && _tableView) _tableView->reloadData();
}

void ContactsVC::notifUserInfoSuccess(const pf::Notification& notification) {
  if (ChatClientNotices::renameFirst(_marrFriend, notification) && _tableView) _tableView->reloadData();
}

int ContactsVC::numberOfRowsInSection(pf::TableView& /*table*/, int /*section*/) {
  return static_cast<int>(_marrFriend.size());
}

std::shared_ptr<pf::TableViewCell> ContactsVC::cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell("FriendCell");
  if (!cell) cell = std::make_shared<pf::TableViewCell>(pf::TableViewCell::Style::Default, "FriendCell");
  const auto& item = _marrFriend.at(static_cast<size_t>(indexPath.row));
  cell->textLabel()->setText(item.userName);
  cell->imageView()->setImage(nullptr);
  auto d = dataSource();
  if (d && d->answers("contactsVC:pictureWithUrl:")) {
    auto picture = d->contactsVCPictureWithUrl(*this, item.avatarUrl);
    cell->imageView()->setImage(picture);
    if (!picture) {
      if (auto g = delegate(); g && g->answers("contactsVC:downloadAvatarWithUrl:")) {
        g->contactsVCDownloadAvatarWithUrl(*this, item.avatarUrl);
      }
    }
  }
  return cell;
}

float ContactsVC::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) { return 60; }

void ContactsVC::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
  if (auto g = delegate(); g && g->answers("contactsVC:showContactsInfo:")) {
    g->contactsVCShowContactsInfo(*this, _marrFriend.at(static_cast<size_t>(indexPath.row)).userID);
  }
}
