/*
 * Tests the chat client's screens in a real window, first the lists alone against a counting
 * source, then the whole client through ChatClientEngine and a real CoreEngine. Replies from the
 * network are played by posting notices or by calling the core's result methods directly. Screens
 * are found by walking from the root through what is presented and pushed, so each test also
 * checks the route the engine chose. Steps that animate need settle() before the next check.
 */
#include "chat/screens/ChatClientEngine.h"

#include <gtest/gtest.h>

#include "Classes/AppEgine/Core/CoreEngine.h"
#include "Classes/AppEgine/Core/Other/FileManager.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace {

// A data source and delegate that counts what the lists ask for.
struct ListSource : ChatsVCDataSource, ChatsVCDelegate, ContactsVCDataSource, ContactsVCDelegate {
  // One switch for every operation, as answers() ignores the selector it is given.
  bool answering = true;
  bool answers(std::string_view) const override { return answering; }
  void chatsVCLoadChats(ChatsVC&, std::vector<ChatsItem>& chats) override {
    chats.push_back({10, "好友1", "最新消息 3", "http://a/1.png"});
    chats.push_back({11, "好友2", "最新消息 15", "http://a/2.png"});
  }
  // Indexing the map with an unknown address adds a null picture and returns it, which the list
  // takes as not stored and follows with a download request.
  pf::ImagePtr chatsVCPictureWithUrl(ChatsVC&, const std::string& url) override { return pictures[url]; }
  // Repeated addresses are kept, so the size of the vector counts requests rather than distinct
  // avatars.
  void chatsVCDownloadAvatarWithUrl(ChatsVC&, const std::string& url) override { downloads.push_back(url); }
  void chatsVCChatWithFriend(ChatsVC&, uint64_t id) override { opened.push_back(id); }
  void contactsVCLoadContacts(ContactsVC&, std::vector<UserInfo>& contacts) override {
    contacts.push_back({12, "好友12", "http://a/3.png"});
  }
  void contactsVCShowContactsInfo(ContactsVC&, uint64_t id) override { opened.push_back(id); }
  std::map<std::string, pf::ImagePtr> pictures;
  std::vector<std::string> downloads;
  std::vector<uint64_t> opened;
};

// The tests check results right after calling this, so they depend on the observers having run by
// the time it returns.
void post(const char* name, nlohmann::json info) {
  pf::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
}

class ChatClientTest : public ::testing::Test {
 protected:
  // The fixture has to own both the core and the engine: the engine holds the core weakly, and the
  // screens hold the engine weakly. The window is made visible before a test presents anything on
  // the root.
  void SetUp() override {
    pf::files::makeDirs(kFolder);
    window = std::make_shared<pf::Window>();
    root = std::make_shared<pf::ViewController>();
    pf::ViewController::setRootViewController(window, root);
    window->makeKeyAndVisible();
    core = std::make_shared<CoreEngine>();
    engine = std::make_shared<ChatClientEngine>(core);
  }
  void settle() { pf::TouchInjector::wait(0.6); }
  // Checks only that the picture could be written, and compares it with nothing.
  void snapshot(const std::string& name) {
    settle();
    EXPECT_TRUE(window->writeWindowSnapshot(std::string(kFolder) + "/" + name));
  }

  static constexpr const char* kFolder = "chat_snapshots";
  std::shared_ptr<pf::Window> window;
  std::shared_ptr<pf::ViewController> root;
  std::shared_ptr<CoreEngine> core;
  std::shared_ptr<ChatClientEngine> engine;
};

}  // namespace

TEST_F(ChatClientTest, ListsAskForMissingAvatarsAndFollowTheNotices) {
  auto source = std::make_shared<ListSource>();
  auto chats = std::make_shared<ChatsVC>();
  chats->setDataSource(source);
  chats->setDelegate(source);
  auto nav = std::make_shared<pf::NavigationController>(chats);
  root->presentViewController(nav, false);
  settle();
  ASSERT_EQ(chats->chats().size(), 2u);
  const auto first = source->downloads.size();
  EXPECT_EQ(first, 2u);  // each row asked once as it was shown

  // A stored avatar of one row reloads the list once; the row shows it and
  // asks no more.
  source->pictures["http://a/1.png"] = pf::Image::filled(pf::Color::blue(), {40, 40});
  // No row has this address, so anyAvatarIs finds nothing, the table is not reloaded and the count
  // stays at 2.
  post(CoreEngine::kNetDownloadFileSuccess, {{"url", "http://a/unrelated.png"}});
  EXPECT_EQ(source->downloads.size(), first);
  post(CoreEngine::kNetDownloadFileSuccess, {{"url", "http://a/1.png"}});
  // Makes the table build its reloaded rows before the requests are counted. Row 0 now finds its
  // picture and row 1 asks again, so the count goes from 2 to 3.
  chats->tableView()->layoutIfNeeded();
  EXPECT_EQ(source->downloads.size(), first + 1);  // only the row still without one
  EXPECT_NE(chats->tableView()->cellForRowAtIndexPath({0, 0})->imageView()->image(), nullptr);

  // User 99 is in no row, so this notice must change nothing. The next one is for user 11, the
  // second row, and replaces both its name and its avatar address.
  post(CoreEngine::kNetUserInfoSuccess, {{"userid", 99}, {"username", "陌生人"}, {"avatar", ""}});
  post(CoreEngine::kNetUserInfoSuccess, {{"userid", 11}, {"username", "好友11新名字"}, {"avatar", "http://a/9.png"}});
  EXPECT_EQ(chats->chats()[0].userName, "好友1");
  EXPECT_EQ(chats->chats()[1].userName, "好友11新名字");
  EXPECT_EQ(chats->chats()[1].avatarUrl, "http://a/9.png");

  chats->didSelectRowAtIndexPath(*chats->tableView(), {0, 1});
  EXPECT_EQ(source->opened, std::vector<uint64_t>{11});

  // A source that answers nothing leaves the list empty and asks nothing.
  auto silent = std::make_shared<ListSource>();
  silent->answering = false;
  auto contacts = std::make_shared<ContactsVC>();
  contacts->setDataSource(silent);
  contacts->setDelegate(silent);
  // Asking for the view loads it, which runs the filling of the list without presenting the
  // screen.
  contacts->view();
  EXPECT_TRUE(contacts->friends().empty());
  EXPECT_TRUE(silent->downloads.empty());
}

// The core is left as created, not online, so the engine takes the log-in branch.
TEST_F(ChatClientTest, OfflineStartsAtTheLogInAndASuccessLeadsToTheTabs) {
  engine->rootVCDidFirstAppear(root, true);
  auto loginNav = std::dynamic_pointer_cast<pf::NavigationController>(root->presentedViewController());
  ASSERT_NE(loginNav, nullptr);
  auto login = std::dynamic_pointer_cast<LoginVC>(loginNav->viewControllers().front());
  ASSERT_NE(login, nullptr);
  snapshot("client_login.png");

  login->clickLogin();
  auto hud = pf::ProgressHUD::HUDForView(loginNav->view());
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->labelText(), "登录中...");
  core->netControllerLoginError(nullptr, "timeout");  // a failure keeps the indicator
  settle();
  EXPECT_FALSE(pf::ProgressHUD::HUDForView(loginNav->view())->isHidden());

  // An empty JSON object is enough for the core to report success, which brings the engine to
  // loginVCLoginSuccess. The cast below would give null if the log-in were still what the root
  // presents.
  core->netControllerLoginResult(nullptr, "{}");
  settle();
  auto main = std::dynamic_pointer_cast<MainVC>(root->presentedViewController());
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->viewControllers().size(), 3u);
}

TEST_F(ChatClientTest, OnlineShowsTheTabsWithTheSampleData) {
  // Must come before the next call, because the engine asks the core only once, when the root
  // first appears.
  core->setOnline(true);
  engine->rootVCDidFirstAppear(root, true);
  settle();
  auto main = std::dynamic_pointer_cast<MainVC>(root->presentedViewController());
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->viewControllers().size(), 3u);
  const int tags[] = {0, 1, 2};
  const char* titles[] = {"书签", "通讯录", "更多"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(main->viewControllers()[i].tabBarItem->tag(), tags[i]);
    EXPECT_EQ(main->viewControllers()[i].tabBarItem->title(), titles[i]);
  }
  auto chatsNav = std::dynamic_pointer_cast<pf::NavigationController>(main->viewControllers()[0].controller);
  auto chats = std::dynamic_pointer_cast<ChatsVC>(chatsNav->viewControllers().front());
  ASSERT_NE(chats, nullptr);
  EXPECT_EQ(chats->chats().size(), 8u);  // the sample conversations
  snapshot("client_chats.png");

  // Shown again, the tab screen keeps its tabs and does not ask again.
  auto before = main->viewControllers()[0].controller;
  // Plays a hide and then a show, each begin closed by its end. The same controller afterwards
  // proves that the tabs were not built a second time.
  main->beginAppearanceTransition(false, false);
  main->endAppearanceTransition();
  main->beginAppearanceTransition(true, false);
  main->endAppearanceTransition();
  EXPECT_EQ(main->viewControllers()[0].controller, before);

  // The tab bar makes its buttons anew when its size changes; a tap on the
  // new button of a tab still shows that tab.
  main->view()->setFrame({0, 0, 300, 460});
  main->view()->layoutIfNeeded();
  // A lambda cannot call itself by an `auto` name, hence the std::function. It searches depth
  // first and returns null when no view has the identifier.
  std::function<std::shared_ptr<pf::View>(const std::shared_ptr<pf::View>&)> find =
      [&](const std::shared_ptr<pf::View>& v) -> std::shared_ptr<pf::View> {
    if (v->accessibilityIdentifier() == "chat.tab.1") return v;
    for (const auto& sub : v->subviews()) {
      if (auto found = find(sub)) return found;
    }
    return nullptr;
  };
  auto contactsTab = find(main->view());
  ASSERT_NE(contactsTab, nullptr);
  // The bar is 300 wide and has three tabs, so each button gets 100.
  EXPECT_EQ(contactsTab->frame().size.width, 100) << "a button of the resized bar";
  // Converting to a null view gives window coordinates, which the injected tap needs. The tap goes
  // to the middle of the button.
  const pf::Rect tab = contactsTab->convertRect(contactsTab->bounds(), nullptr);
  pf::TouchInjector(window).tap({tab.origin.x + tab.size.width / 2, tab.origin.y + tab.size.height / 2});
  EXPECT_EQ(main->selectedIndex(), 1u);
  // Back to the first tab and the full window size, since the following steps push onto the first
  // tab's stack and take snapshots.
  main->setSelectedIndex(0);
  main->view()->setFrame(window->bounds());
  main->view()->layoutIfNeeded();

  // A conversation takes its partner's name, and a new one on notice.
  chats->didSelectRowAtIndexPath(*chats->tableView(), {0, 0});
  settle();
  auto chat = std::dynamic_pointer_cast<ChatVC>(chatsNav->viewControllers().back());
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->friendID, 10u);
  const std::string name = chat->title();
  // A notice for user 11 must not touch a conversation with user 10. The same call for user 10
  // then renames it.
  core->netControllerUserInfoResult(nullptr, "", 11);
  EXPECT_EQ(chat->title(), name);
  core->netControllerUserInfoResult(nullptr, "", 10);
  EXPECT_EQ(chat->title(), "好友10新名字");
  snapshot("client_chat.png");

  chat->clickInfo();
  settle();
  auto info = std::dynamic_pointer_cast<ContactInfoVC>(chatsNav->viewControllers().back());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->userID, 10u);
  // Stores a picture under the sample avatar's cache path before the notice is sent, so the
  // details screen can show it at once, without a download. The check on the image does not wait.
  const std::string stored = FileManager::picturePathOfUrl(CoreEngine::kSampleAvatarUrl);
  pf::files::makeDirs(stored.substr(0, stored.rfind('/')));
  ASSERT_TRUE(pf::files::atomicWrite(stored, pf::Image::filled(pf::Color::rgb255(255, 160, 0), {100, 100})->pngData()));
  core->netControllerUserInfoResult(nullptr, "", 10);
  EXPECT_EQ(info->title(), "好友10新名字");
  EXPECT_NE(info->imageViewAvatar()->image(), nullptr);
  snapshot("client_contact_info.png");

  main->setSelectedIndex(1);
  snapshot("client_contacts.png");
  main->setSelectedIndex(2);
  snapshot("client_more.png");
  auto moreNav = std::dynamic_pointer_cast<pf::NavigationController>(main->viewControllers()[2].controller);
  auto more = std::dynamic_pointer_cast<MoreVC>(moreNav->viewControllers().front());
  more->clickAbout();
  settle();
  // The about page hangs on the tab screen itself, not on the More tab's navigation screen, as
  // moreVCShowAbout climbs two parents.
  auto aboutNav = std::dynamic_pointer_cast<pf::NavigationController>(main->presentedViewController());
  ASSERT_NE(aboutNav, nullptr);
  snapshot("client_about.png");
  std::dynamic_pointer_cast<AboutVC>(aboutNav->viewControllers().front())->clickClose();
  settle();
  EXPECT_EQ(main->presentedViewController(), nullptr);
}
