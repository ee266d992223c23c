#include "chat/screens/ChatsVC.h"

#include "Classes/AppEgine/Core/CoreEngine.h"
#include "chat/screens/ChatClientNotices.h"
#include "chat/screens/TopLayoutGuide.h"

ChatsVC::~ChatsVC() { pf::NotificationCenter::defaultCenter().removeObserver(this); }

void ChatsVC::viewDidLoad() {
  if (!_tableView) {
    _tableView = std::make_shared<pf::TableView>(view()->bounds());
    _tableView->setDataSource(weakSelfAs<pf::TableViewDataSource>());
    _tableView->setDelegate(weakSelfAs<pf::TableViewDelegate>());
    _tableView->setAccessibilityIdentifier("chat.chats.table");
    view()->addSubview(_tableView);
  }
  // The list is filled at once: the screen never holds the main thread.
  auto& center = pf::NotificationCenter::defaultCenter();
  center.removeObserver(this);
  std::weak_ptr<ChatsVC> weak = selfAs<ChatsVC>();
  center.addObserver(this, CoreEngine::kNetDownloadFileFailure, nullptr, [weak](const pf::Notification& n) {
    if (auto self = weak.lock()) self->notifDownloadFileFailure(n);
  });
  center.addObserver(this, CoreEngine::kNetDownloadFileSuccess, nullptr, [weak](const pf::Notification& n) {
    if (auto self = weak.lock()) self->notifDownloadFileSuccess(n);
  });
  center.addObserver(this, CoreEngine::kNetUserInfoSuccess, nullptr, [weak](const pf::Notification& n) {
    if (auto self = weak.lock()) self->notifUserInfoSuccess(n);
  });
  if (auto d = dataSource(); d && d->answers("chatsVC:loadChats:")) {
    _marrChat.clear();
    d->chatsVCLoadChats(*this, _marrChat);
  }
}

void ChatsVC::viewWillAppear(bool /*animated*/) {
  if (!_tableView) return;
  _tableView->setFrame(view()->bounds());
  // The rows start below the navigation bar the view runs under.
  const float guide = topLayoutGuideLength(*this);
  if (_tableView->contentInset().top != guide) {
    _tableView->setContentInset({guide, 0, 0, 0});
    _tableView->setContentOffset({0, -guide});
  }
}

void ChatsVC::notifDownloadFileFailure(const pf::Notification& /*notification*/) {}

void ChatsVC::notifDownloadFileSuccess(const pf::Notification& notification) {
  if (ChatClientNotices::anyAvatarIs(_marrChat, notification) && _tableView) _tableView->reloadData();
}

void ChatsVC::notifUserInfoSuccess(const pf::Notification& notification) {
  if (ChatClientNotices::renameFirst(_marrChat, notification) && _tableView) _tableView->reloadData();
}

int ChatsVC::numberOfRowsInSection(pf::TableView& /*table*/, int /*section*/) {
  return static_cast<int>(_marrChat.size());
}

std::shared_ptr<pf::TableViewCell> ChatsVC::cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell("ChatsCell");
  if (!cell) cell = std::make_shared<pf::TableViewCell>(pf::TableViewCell::Style::Subtitle, "ChatsCell");
  const auto& item = _marrChat.at(static_cast<size_t>(indexPath.row));
  cell->textLabel()->setText(item.userName);
  cell->detailTextLabel()->setText(item.latestMsg);
  cell->imageView()->setImage(nullptr);
  auto d = dataSource();
  if (d && d->answers("chatsVC:pictureWithUrl:")) {
    auto picture = d->chatsVCPictureWithUrl(*this, item.avatarUrl);
    cell->imageView()->setImage(picture);
    if (!picture) {
      if (auto g = delegate(); g && g->answers("chatsVC:downloadAvatarWithUrl:")) {
        g->chatsVCDownloadAvatarWithUrl(*this, item.avatarUrl);
      }
    }
  }
  return cell;
}

float ChatsVC::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) { return 60; }

void ChatsVC::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
  if (auto g = delegate(); g && g->answers("chatsVC:chatWithFriend:")) {
    g->chatsVCChatWithFriend(*this, _marrChat.at(static_cast<size_t>(indexPath.row)).userID);
  }
}
