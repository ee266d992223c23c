/*
 * Builds the client's screens, wires them to this engine and moves the user between them. The
 * first appearance of the root screen leads to the tabs or to the log-in, and a successful log-in
 * swaps the second for the first. Taps in the lists then come back here as delegate calls and push
 * or present the next screen. Reads are answered at once from the core or the picture cache, while
 * log-in, user information and downloads are only started here. The screens get weak references,
 * so the engine has to be owned by a shared_ptr that outlives their use of it.
 */
#include "chat/screens/ChatClientEngine.h"

#include "Classes/AppEgine/Core/CoreEngine.h"
#include "Classes/AppEgine/Core/Other/FileManager.h"

std::shared_ptr<MainVC> ChatClientEngine::makeMainVC() {
  auto main = std::make_shared<MainVC>();
  main->setDataSource(weak_from_this());
  return main;
}

// Remembers the root before choosing a screen, because loginVCLoginSuccess later needs it to put
// the tabs in place of the log-in. A core that is already gone counts as offline and leads to the
// log-in.
void ChatClientEngine::rootVCDidFirstAppear(const std::shared_ptr<pf::ViewController>& root, bool first) {
  if (!first || !root) return;
  root_ = root;
  auto core = core_.lock();
  if (core && core->online()) {
    root->presentViewController(makeMainVC(), false);
    return;
  }
  auto login = std::make_shared<LoginVC>();
  login->setDelegate(weak_from_this());
  root->presentViewController(std::make_shared<pf::NavigationController>(login), false);
}

// Each tab gets its own navigation screen, so a conversation pushed in one tab leaves the stacks
// of the others alone.
void ChatClientEngine::mainVCLoadViewControllers(MainVC& /*screen*/, std::vector<MainVCTab>& tabs) {
  auto chats = std::make_shared<ChatsVC>();
  chats->setDataSource(weak_from_this());
  chats->setDelegate(weak_from_this());
  auto contacts = std::make_shared<ContactsVC>();
  contacts->setDataSource(weak_from_this());
  contacts->setDelegate(weak_from_this());
  auto more = std::make_shared<MoreVC>();
  more->dataSource = weak_from_this();
  more->setDelegate(weak_from_this());
  // The second argument becomes the item's tag, here 0, 1 and 2 in the order the tabs are added.
  tabs.push_back({std::make_shared<pf::NavigationController>(chats), MainVC::systemItem(7, 0)});
  tabs.push_back({std::make_shared<pf::NavigationController>(contacts), MainVC::systemItem(5, 1)});
  tabs.push_back({std::make_shared<pf::NavigationController>(more), MainVC::systemItem(0, 2)});
}

void ChatClientEngine::chatsVCLoadChats(ChatsVC& /*screen*/, std::vector<ChatsItem>& chats) {
  if (auto core = core_.lock()) core->loadChats(chats);
}

// Looks only in the picture cache and starts no download. A null result makes the list call
// chatsVCDownloadAvatarWithUrl for that address.
pf::ImagePtr ChatClientEngine::chatsVCPictureWithUrl(ChatsVC& /*screen*/, const std::string& url) {
  return FileManager::pictureOfUrl(url);
}

void ChatClientEngine::chatsVCDownloadAvatarWithUrl(ChatsVC& /*screen*/, const std::string& url) {
  if (auto core = core_.lock()) core->downloadPictureWithUrl(url);
}

// Does nothing when `from` is not inside a navigation screen.
void ChatClientEngine::pushOn(pf::ViewController& from, const std::shared_ptr<pf::ViewController>& screen) {
  if (auto nav = from.navigationController()) nav->pushViewController(screen, true);
}

void ChatClientEngine::chatsVCChatWithFriend(ChatsVC& screen, uint64_t userId) {
  auto chat = std::make_shared<ChatVC>();
  // The friend and the data source must be set before the push, since ChatVC reads both when its
  // view loads to find its title.
  chat->friendID = userId;
  chat->setDataSource(weak_from_this());
  chat->setDelegate(weak_from_this());
  pushOn(screen, chat);
}

void ChatClientEngine::contactsVCLoadContacts(ContactsVC& /*screen*/, std::vector<UserInfo>& contacts) {
  if (auto core = core_.lock()) core->loadContacts(contacts);
}

pf::ImagePtr ChatClientEngine::contactsVCPictureWithUrl(ContactsVC& /*screen*/, const std::string& url) {
  return FileManager::pictureOfUrl(url);
}

void ChatClientEngine::contactsVCDownloadAvatarWithUrl(ContactsVC& /*screen*/, const std::string& url) {
  if (auto core = core_.lock()) core->downloadPictureWithUrl(url);
}

std::shared_ptr<ContactInfoVC> ChatClientEngine::makeContactInfo(uint64_t userId) {
  auto info = std::make_shared<ContactInfoVC>();
  info->userID = userId;
  info->setDataSource(weak_from_this());
  info->setDelegate(weak_from_this());
  return info;
}

void ChatClientEngine::contactsVCShowContactsInfo(ContactsVC& screen, uint64_t userId) {
  pushOn(screen, makeContactInfo(userId));
}

void ChatClientEngine::chatVCShowUserInfo(ChatVC& screen) { pushOn(screen, makeContactInfo(screen.friendID)); }

void ChatClientEngine::moreVCShowAbout(MoreVC& screen) {
  auto about = std::make_shared<AboutVC>();
  about->setDelegate(weak_from_this());
  // The parent of the More screen is its navigation screen, and the parent of that is the tab
  // screen. Presenting from there covers the tab bar too. If either step is missing, the More
  // screen presents the page itself.
  auto tabs = screen.parentViewController() ? screen.parentViewController()->parentViewController() : nullptr;
  auto host = tabs ? tabs : screen.controllerSelf();
  host->presentViewController(std::make_shared<pf::NavigationController>(about), true);
}

void ChatClientEngine::aboutVCClose(AboutVC& screen) {
  if (auto nav = screen.navigationController()) nav->dismissViewController(true);
}

std::string ChatClientEngine::chatVCGetUserNameOf(ChatVC& /*screen*/, uint64_t userId) {
  auto core = core_.lock();
  return core ? core->getUserNameOf(userId) : std::string();
}

void ChatClientEngine::contactInfoVCLoadUserInfo(ContactInfoVC& /*screen*/, UserInfo& /*info*/) {}

pf::ImagePtr ChatClientEngine::contactInfoVCPictureWithUrl(ContactInfoVC& /*screen*/, const std::string& url) {
  return FileManager::pictureOfUrl(url);
}

// Only sends the request. The answer arrives later as a user information notice.
void ChatClientEngine::contactInfoVCGetUserInfo(ContactInfoVC& screen) {
  if (auto core = core_.lock()) core->getUserInfoOf(screen.userID);
}

void ChatClientEngine::contactInfoVCDownloadAvatarWithUrl(ContactInfoVC& /*screen*/, const std::string& url) {
  if (auto core = core_.lock()) core->downloadPictureWithUrl(url);
}

void ChatClientEngine::loginVCLoginWithUserName(LoginVC& /*screen*/, const std::string& userName,
                                                const std::string& password) {
  if (auto core = core_.lock()) core->loginWithUserName(userName, password);
}

// Replaces the log-in with the tabs in three steps: the log-in leaves the root unanimated, the
// tabs take its place, and the log-in is put back on top only to be dismissed with animation. The
// root then presents the tab screen directly, with nothing left over it.
void ChatClientEngine::loginVCLoginSuccess(LoginVC& screen) {
  auto root = root_.lock();
  // Held in a shared_ptr before the dismissal, so the log-in and its navigation screen stay alive
  // until they are presented again.
  auto loginNav = screen.navigationController();
  if (!root) return;
  // The log-in slides away over the new tab screen.
  root->dismissViewController(false);
  auto main = makeMainVC();
  root->presentViewController(main, false);
  if (!loginNav) return;
  main->presentViewController(loginNav, false);
  loginNav->dismissViewController(true);
}
