/*
 * Connects the generic list to the contacts protocols: each override checks that the data source
 * or delegate is still there and answers the selector, then forwards the call, and otherwise does
 * nothing.
 */
#include "chat/screens/ContactsVC.h"

void ContactsVC::loadItems(std::vector<UserInfo>& items) {
  if (auto d = dataSource(); d && d->answers("contactsVC:loadContacts:")) d->contactsVCLoadContacts(*this, items);
}

std::optional<pf::ImagePtr> ContactsVC::pictureWithUrl(const std::string& url) {
  auto d = dataSource();
  // No value means nobody could be asked, which differs from a null picture returned by the data
  // source.
  if (!d || !d->answers("contactsVC:pictureWithUrl:")) return std::nullopt;
  return d->contactsVCPictureWithUrl(*this, url);
}

void ContactsVC::downloadAvatarWithUrl(const std::string& url) {
  if (auto g = delegate(); g && g->answers("contactsVC:downloadAvatarWithUrl:")) {
    g->contactsVCDownloadAvatarWithUrl(*this, url);
  }
}

void ContactsVC::selectItem(const UserInfo& item) {
  if (auto g = delegate(); g && g->answers("contactsVC:showContactsInfo:")) {
    g->contactsVCShowContactsInfo(*this, item.userID);
  }
}

void ContactsVC::fillCell(pf::TableViewCell& cell, const UserInfo& item) { cell.textLabel()->setText(item.userName); }
