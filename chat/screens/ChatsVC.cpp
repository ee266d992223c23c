/*
 * Links the shared list to the chats data source and delegate, asking before each call whether the
 * receiver answers it.
 */
#include "chat/screens/ChatsVC.h"

void ChatsVC::loadItems(std::vector<ChatsItem>& items) {
  if (auto d = dataSource(); d && d->answers("chatsVC:loadChats:")) {
    // Cleared first because the source appends. When nobody answers, the items stay as they were.
    items.clear();
    d->chatsVCLoadChats(*this, items);
  }
}

std::optional<pf::ImagePtr> ChatsVC::pictureWithUrl(const std::string& url) {
  auto d = dataSource();
  // No value means no picture operation, so the row requests no download. A null picture does
  // request one.
  if (!d || !d->answers("chatsVC:pictureWithUrl:")) return std::nullopt;
  return d->chatsVCPictureWithUrl(*this, url);
}

void ChatsVC::downloadAvatarWithUrl(const std::string& url) {
  if (auto g = delegate(); g && g->answers("chatsVC:downloadAvatarWithUrl:"))
    g->chatsVCDownloadAvatarWithUrl(*this, url);
}

void ChatsVC::selectItem(const ChatsItem& item) {
  if (auto g = delegate(); g && g->answers("chatsVC:chatWithFriend:")) g->chatsVCChatWithFriend(*this, item.userID);
}

void ChatsVC::fillCell(pf::TableViewCell& cell, const ChatsItem& item) {
  cell.textLabel()->setText(item.userName);
  cell.detailTextLabel()->setText(item.latestMsg);
}
