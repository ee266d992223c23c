/*
 * Shows the title and the details button of one conversation. The name is asked of the data source
 * once, when the view loads, and replaced whenever a notice for the same friend arrives, so
 * `friendID` and the data source must be set before loading.
 */
#include "chat/screens/ChatVC.h"

#include "Classes/AppEgine/Core/CoreEngine.h"
#include "chat/screens/ChatClientNotices.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

ChatVC::~ChatVC() { pf::NotificationCenter::defaultCenter().removeObserver(this); }

void ChatVC::viewDidLoad() {
  view()->setBackgroundColor(pf::Color::white());
  auto info = pf::BarButtonItem::withTitle("用户资料");
  info->setAccessibilityIdentifier(kInfoId);
  info->setTarget<ChatVC>(selfAs<ChatVC>(), [](ChatVC& c, pf::BarButtonItem&) { c.clickInfo(); });
  navigationItem()->setRightBarButtonItem(info);
  auto& center = pf::NotificationCenter::defaultCenter();
  // Drops earlier registrations, so a second load does not handle each notice twice.
  center.removeObserver(this);
  std::weak_ptr<ChatVC> weak = selfAs<ChatVC>();
  center.addObserver(this, CoreEngine::kNetUserInfoSuccess, nullptr, [weak](const pf::Notification& n) {
    if (auto self = weak.lock()) self->notifUserInfoSuccess(n);
  });
  if (auto d = dataSource(); d && d->answers("chatVC:getUserNameOf:"))
    setTitle(d->chatVCGetUserNameOf(*this, friendID));
}

void ChatVC::clickInfo() {
  if (auto d = delegate(); d && d->answers("chatVCShowUserInfo:")) d->chatVCShowUserInfo(*this);
}

void ChatVC::notifUserInfoSuccess(const pf::Notification& notification) {
  // A notice without a usable "userid" gives an empty optional, which equals no `friendID`, not
  // even 0.
  if (ChatClientNotices::userId(notification) == friendID) setTitle(ChatClientNotices::text(notification, "username"));
}
