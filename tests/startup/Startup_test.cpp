// The application's start-up against the demo servers on loopback: what a
// fresh, a second and an upgraded launch leave behind, the wait view, the
// update check's replies and the video-call kit's foreground option.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/MessageEngine.h"
#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessExit.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HostTable.h"
#include "platform/testing/LoopbackServer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/videocall/AnyChatPlatform.h"
#include "quotes/data/_HQStockPool_.h"
#include "shell/AppDelegate.h"
#include "shell/RootViewController.h"
#include "shell/ThemeManager.h"
#include "shell/UIEngine.h"
#include "shell/VelkaTabBarController.h"
#include "store/RemoteImageStore.h"
#include "store/StorageUtil.h"
#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoModules.h"
#include "tools/demo_server/ProductionServlet.h"
#include "tools/demo_server/QuoteServer.h"
#include "web/ExternalJSBridge.h"
#include "widgets/CenterWaitView.h"
#include "widgets/MsgAlert.h"

namespace startup_test {

using Json = nlohmann::json;

// Plays whole launches inside one process. SetUp starts the demo servers, points the host names at
// them and stops the clock; launch() ends the running application, drops its singletons and starts
// a new delegate. What the application has stored is left alone between launches, which is how a
// test gets a second or an upgraded launch simply by calling launch() again.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    demo::startDemoModules(environment_);
    pf::HostTable::shared().load(environment_.hostsValue());
    // The application's clock stands at the same time as the one the demo environment is built
    // with, so the two sides agree on the date. It is a manual clock and moves only when a test
    // advances it.
    clock_ = pf::installManualClock(*demo::DemoClock::parseChinaTime(demo::DemoClock::kDefaultTime));
    pf::AnyChatPlatform::resetForTests();
    MsgAlert::resetForTests();
  }
  void TearDown() override {
    // The application must end first, while the servers, hosts and singletons it may still use are
    // in place.
    quit();
    ImageHelper::setThemeImageSource({});
    ThemeManager::resetInstance();
    MsgAlert::resetForTests();
    pf::HostTable::shared().clear();
    // Undoes the bundle that the upgrade and theme tests put in, so the next test starts from the
    // default one.
    pf::Folders::setBundle("");
  }

  // One launch of the application, as the program's entry makes it, until
  // both start-up checks have been answered.
  std::shared_ptr<AppDelegate> launch() {
    // Does nothing on the first launch of a test; later it ends the previous application before
    // its singletons are dropped.
    quit();
    // These resets stand in for a new process: what the last launch kept in memory is gone, so the
    // next one can know only what was stored.
    AppContextImpl::resetInstance();
    MessageEngine::resetInstance();
    ExternalJSBridge::resetInstance();
    _HQStockPool_::resetShared();
    RemoteImageStore::reset();
    ThemeManager::resetInstance();
    pf::Application::shared().reset();
    // The servers outlive a launch. With their logs emptied here, the request counts in the tests
    // cover the latest launch alone.
    production().clearRequests();
    quotes().clearRequests();
    auto delegate = std::make_shared<AppDelegate>();
    pf::Application::shared().launch(delegate);
    // Waits for the update check and the phone report to reach the server. EXPECT is used because
    // ASSERT can stand only in a function that returns void, and this one returns the delegate.
    EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return production().requests().size() >= 2; }, 20));
    // A request seen by the server is not yet an answered one, so the wait goes on until the
    // application has no operation left.
    EXPECT_TRUE(
        pf::RunLoop::main().runUntil([] { return HttpServiceFactory::shareInstance()->operationCount() == 0; }, 20));
    // A received stock table is stored on the pool's queue and stamped
    // once it is in.
    if (stockPoolRequests() > 0) {
      // Entered only when this launch asked for the table. A launch that finds its table fresh
      // sends no such request and has nothing to wait for here.
      EXPECT_TRUE(pf::RunLoop::main().runUntil(
          [] { return !StorageUtil::getItemByKey(_HQStockPool_::kLastUpdateKey).is_null(); }, 20));
    }
    // The manual clock stands still during the waits above, so work delayed by up to a second
    // comes due only through this step.
    clock_->advance(1);
    // Marks the application as running for quit(), and keeps the delegate alive between launches.
    delegate_ = delegate;
    return delegate;
  }
  // May be called at any point, since without a launched delegate it returns at once. Requests and
  // alerts go before terminate, and the delegate is released before the run loop is reset, so
  // nothing of the old launch is left to run in the next.
  void quit() {
    if (!delegate_) return;
    HttpServiceFactory::shareInstance()->cancelAllRequest();
    pf::AlertView::dismissAllSilently();
    pf::Application::shared().terminate();
    pf::Application::shared().setDelegate(nullptr);
    delegate_.reset();
    pf::RunLoop::main().reset();
    // The reset loop is bound to this thread again, because the next launch waits on it from here.
    pf::RunLoop::main().attachToCurrentThread();
    // Puts the time back to the start, so the second that launch() advances does not add up over
    // several launches.
    clock_ = pf::installManualClock(*demo::DemoClock::parseChinaTime(demo::DemoClock::kDefaultTime));
  }
  demo::DemoHttpServer& production() { return environment_.server(demo::ProductionServlet::kHost); }
  // The lookup's result is dereferenced unchecked, so this may be called only once SetUp has
  // started the demo modules.
  demo::DemoHttpServer& quotes() { return *environment_.findServer("hq.juyue-sec.example"); }
  // Counts the stock table requests in the quote server's log by their function number. Since
  // launch() empties that log, the result is the count for the current launch.
  size_t stockPoolRequests() {
    auto requests = quotes().requests();
    return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), [](const auto& r) {
      return r.query.find("funcno=20007") != std::string::npos;
    }));
  }
  // Gives an empty string when there is no tab bar controller, so a comparison with a module name
  // fails instead of crashing.
  std::string firstModule() {
    auto tab = VelkaTabBarController::velkaTabBarController();
    return tab ? tab->selectedId() : "";
  }
  // The bar is off when its top edge is at or below the bottom of the view: in a view 480 high, a
  // bar at y 480 is off and one at 431 is not. Without a controller the answer is false, so the
  // tests check firstModule() beside it.
  bool tabBarOff() {
    auto tab = VelkaTabBarController::velkaTabBarController();
    return tab && tab->tabBar()->frame().origin.y >= tab->view()->bounds().size.height;
  }

  demo::DemoEnvironment environment_{
      7, demo::DemoClock::fixed(*demo::DemoClock::parseChinaTime(demo::DemoClock::kDefaultTime))};
  std::shared_ptr<pf::ManualClock> clock_;
  std::shared_ptr<AppDelegate> delegate_;
};

TEST_F(StartupTest, FreshLaunchShowsTheGuideStartsLoggedOutAndSendsTheStoredPhone) {
  // The values are planted so that finding null afterwards proves a removal, not merely that
  // nothing was ever set.
  for (const char* key : AppDelegate::kLoginStateKeys) StorageUtil::setItemWithKey(key, "left over");
  StorageUtil::setItemWithKey("phone", "13800138000");
  StorageUtil::setItemWithKey("hardID", "HW-1");
  StorageUtil::setItemWithKey(_HQStockPool_::kLastUpdateKey, "2026-03-15 10:00:00");
  std::string temp = pf::files::join(pf::Folders::documents(), "tempuserInfo.plist");
  ASSERT_TRUE(pf::files::atomicWrite(temp, "<plist/>"));

  auto app = launch();
  for (const char* key : AppDelegate::kLoginStateKeys) EXPECT_TRUE(StorageUtil::getItemByKey(key).is_null()) << key;
  EXPECT_FALSE(pf::files::exists(temp));
  auto requests = production().requests();
  // The order in which the two requests arrive is not part of the check. Sorted by query, 901910
  // comes before 901931, because the fifth digit decides: 1 before 3.
  std::sort(requests.begin(), requests.end(), [](auto& a, auto& b) { return a.query < b.query; });
  // Must stop the test on a wrong count, as both entries are indexed next.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].query, "funcNo=901910&versionsn=6&chancel=2&type=2");
  EXPECT_EQ(requests[1].query, "funcNo=901931&phone=13800138000&hardsn=HW-1");
  EXPECT_EQ(StorageUtil::getItemByKey("isActived"), "1");

  EXPECT_EQ(firstModule(), "guid");
  EXPECT_TRUE(tabBarOff());
  // The stored version now equals the running one; the next launch compares against it and then
  // skips the guide.
  EXPECT_EQ(StorageUtil::getItemByKey("oldVersion"), StringHelper::version());
  EXPECT_EQ(stockPoolRequests(), 1u);  // the stamp went: one pool asks, once
  auto& defaults = pf::UserDefaults::standard();
  EXPECT_TRUE(defaults.boolValue("everLaunched"));
  // This flag holds for one launch only, while the string checked next stays "first" on later
  // launches too.
  EXPECT_TRUE(defaults.boolValue("firstLaunch"));
  EXPECT_EQ(defaults.string("fistLanuch"), "first");
  EXPECT_TRUE(pf::files::exists(pf::files::join(pf::Folders::documents(), "HQ.sqlite")));

  // The demo's latest version is above this build's: the alert asks.
  auto alert = pf::AlertView::topAlert();
  // A missing alert ends the test here, since it is dereferenced below.
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "升级提示");
  EXPECT_EQ(app->updateUrl(), demo::ProductionServlet::kDownloadUrl);
  alert->tapButton("暂不安装");
  // Declining must leave the address unopened; it is still held in updateUrl().
  EXPECT_TRUE(pf::Application::shared().openedURLs().empty());
}

TEST_F(StartupTest, SecondLaunchShowsTheFirstScreenAndUpgradeShowsTheGuideAgain) {
  launch();
  // Relies on the first launch having put up the update alert, as the test before checks.
  // Accepting it opens the download address.
  pf::AlertView::topAlert()->tapButton("前往安装");
  EXPECT_EQ(pf::Application::shared().openedURLs(), std::vector<std::string>{demo::ProductionServlet::kDownloadUrl});
  // Kept as the JSON text, so the later comparison covers the type of the stored value as well as
  // its content.
  std::string stamp = StorageUtil::getItemByKey(_HQStockPool_::kLastUpdateKey).dump();

  // Second launch, same version: the first screen, the tab bar in place,
  // the pool's stamp kept, the first-launch flag down.
  launch();
  EXPECT_EQ(firstModule(), "index");
  EXPECT_FALSE(tabBarOff());
  // Both launches start at the same clock time, so an equal stamp alone would not tell a kept one
  // from a rewritten one. The zero requests checked next settle it.
  EXPECT_EQ(StorageUtil::getItemByKey(_HQStockPool_::kLastUpdateKey).dump(), stamp);
  EXPECT_EQ(stockPoolRequests(), 0u);
  EXPECT_FALSE(pf::UserDefaults::standard().boolValue("firstLaunch"));
  EXPECT_EQ(pf::UserDefaults::standard().string("fistLanuch"), "first");

  // An upgrade from "1.0" to "1.1": the guide again, the stamp dropped so
  // the pool reloads.
  std::string bundle = pf::Folders::bundle();
  std::string upgraded = pf::files::join(pf::Folders::home(), "bundle-1.1");
  ASSERT_TRUE(pf::files::makeDirs(upgraded));
  // The new bundle carries the same databases as the old one, so the version is the difference
  // that drives the upgrade.
  for (const char* name : {"HQ.sqlite", "HarborMVC.sqlite"}) {
    ASSERT_TRUE(pf::files::copy(pf::files::join(bundle, name), pf::files::join(upgraded, name)));
  }
  ASSERT_TRUE(pf::plist::write(pf::files::join(upgraded, "Info.plist"), {{"CFBundleShortVersionString", "1.1"}}));
  pf::Folders::setBundle(upgraded);
  // Fixes the starting version whatever the default bundle's own is: the launch sees "1.0" stored
  // against "1.1" in the new Info.plist.
  StorageUtil::setItemWithKey("oldVersion", "1.0");
  launch();
  EXPECT_EQ(firstModule(), "guid");
  EXPECT_EQ(StorageUtil::getItemByKey("oldVersion"), "1.1");
  EXPECT_EQ(stockPoolRequests(), 1u);
  // This entry differs from the stored "oldVersion" in more than its capital letter: it reads
  // 3.1.0 although "1.0" was planted above.
  EXPECT_EQ(pf::UserDefaults::standard().string("OldVersion"), "3.1.0");
  EXPECT_EQ(pf::UserDefaults::standard().string("NewVersion"), "1.1");
}

TEST_F(StartupTest, RemotePicturesAreReachableThroughTheImageHelperFromTheStart) {
  pf::testing::LoopbackServer pictures;
  pictures.on("/logo.png",
              pf::testing::LoopbackReply::text(pf::Image::filled(pf::Color::red(), {4, 3})->pngData(), "image/png"));
  RemoteImageStore::reset();
  EXPECT_EQ(ImageHelper::remoteImageWithUrl(pictures.url("/logo.png")), nullptr) << "no store before the start-up";
  launch();
  // The first ask after the launch already returns the picture; the main loop is not run in
  // between.
  auto picture = ImageHelper::remoteImageWithUrl(pictures.url("/logo.png"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->pixelAt(0, 0), pf::Color::red());
}

TEST_F(StartupTest, TheCurrentThemesImagesReplaceThePlainOnesFromTheStart) {
  // A bundle whose default theme draws "bar.png" blue where the plain
  // image is red.
  std::string bundle = pf::Folders::bundle();
  std::string themed = pf::files::join(pf::Folders::home(), "bundle-themed");
  ASSERT_TRUE(pf::files::makeDirs(pf::files::join(themed, "themes/default")));
  for (const char* name : {"HQ.sqlite", "HarborMVC.sqlite", "Info.plist", "theme.plist"}) {
    ASSERT_TRUE(pf::files::copy(pf::files::join(bundle, name), pf::files::join(themed, name))) << name;
  }
  // Same name, two colours: the pixel read later tells which of the two files the helper picked.
  ASSERT_TRUE(pf::Image::filled(pf::Color::red(), {4, 4})->writePng(pf::files::join(themed, "bar.png")));
  ASSERT_TRUE(
      pf::Image::filled(pf::Color::blue(), {4, 4})->writePng(pf::files::join(themed, "themes/default/bar.png")));
  pf::Folders::setBundle(themed);
  // Takes away any theme source still set, so the lookup before the launch can find only the plain
  // red image.
  ImageHelper::setThemeImageSource({});
  ASSERT_TRUE(ImageHelper::localImage("bar.png"));
  EXPECT_EQ(ImageHelper::localImage("bar.png")->pixelAt(0, 0), pf::Color::red()) << "no theme before the start-up";

  launch();
  auto image = ImageHelper::localImage("bar.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelAt(0, 0), pf::Color::blue());
  // A name the theme does not draw is the plain image still.
  ASSERT_TRUE(pf::Image::filled(pf::Color::green(), {4, 4})->writePng(pf::files::join(themed, "plain.png")));
  // The file was written after the launch and has no counterpart in the theme folder, so this
  // follows the fallback to the plain image.
  ASSERT_TRUE(ImageHelper::localImage("plain.png"));
  EXPECT_EQ(ImageHelper::localImage("plain.png")->pixelAt(0, 0), pf::Color::green());
}

TEST_F(StartupTest, QuoteDatabaseInDocumentsIsNotOverwritten) {
  std::string db = pf::files::join(pf::Folders::documents(), "HQ.sqlite");
  ASSERT_TRUE(pf::files::makeDirs(pf::Folders::documents()));
  ASSERT_TRUE(pf::files::copy(pf::Folders::bundlePath("HQ.sqlite"), db));
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  // The marker table exists only in this copy. Were the launch to copy the bundle's database over
  // it, the marker would be gone.
  sqlite3_exec(raw, "CREATE TABLE marker (x TEXT)", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  launch();
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  // Preparing is enough and no row is read: SQLite looks up table names when it compiles a
  // statement, so a missing marker table fails here.
  EXPECT_EQ(sqlite3_prepare_v2(raw, "SELECT count(*) FROM marker", -1, &statement, nullptr), SQLITE_OK);
  sqlite3_finalize(statement);
  sqlite3_close(raw);
}

TEST_F(StartupTest, WaitViewFollowsItsNotificationFromAnyThread) {
  auto app = launch();
  auto view = app->waitView();
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->isHidden());
  // Builds the notification from the given keys and posts it on whichever thread calls, which lets
  // the last part of the test use it from another thread.
  auto post = [](Json info) {
    pf::NotificationCenter::defaultCenter().post(CenterWaitView::kNotification, nullptr, std::move(info));
  };
  struct Case {
    Json info;
    bool shown;
    bool cancel;
  };
  // The view is shown for the exact value "1" and hidden for anything else. The rows build on each
  // other: the fifth, "yes", hides the view the fourth has shown, and the sixth, without the key,
  // must leave it hidden. A missing cancel key counts as "0".
  const Case cases[] = {
      {{{"kCenterWaitKeyIsShow", "1"}, {"kCenterWaitKeyCanCancel", "0"}, {"kCenterWaitKeyContent", "加载中"}},
       true,
       false},
      {{{"kCenterWaitKeyIsShow", "1"}, {"kCenterWaitKeyCanCancel", "1"}, {"kCenterWaitKeyContent", "提交中"}},
       true,
       true},
      {{{"kCenterWaitKeyIsShow", "0"}}, false, false},
      {{{"kCenterWaitKeyIsShow", "1"}, {"kCenterWaitKeyContent", "x"}}, true, false},
      {{{"kCenterWaitKeyIsShow", "yes"}}, false, false},
      {{{"kCenterWaitKeyContent", "none"}}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.info.dump());
    post(c.info);  // handled at once on the main thread
    EXPECT_EQ(!view->isHidden(), c.shown);
    if (c.shown) {
      EXPECT_EQ(view->markLab()->text(), c.info["kCenterWaitKeyContent"].get<std::string>());
      // Passes for "no cancel" whether the button is absent or hidden. The fourth row needs the
      // second case, since the second row has already put the button up.
      EXPECT_EQ(view->but() && !view->but()->isHidden(), c.cancel);
    }
  }
  // From another thread: nothing touches the view there; it changes on the
  // main run loop.
  std::thread([&] { post({{"kCenterWaitKeyIsShow", "1"}, {"kCenterWaitKeyContent", "后台"}}); }).join();
  // The post has returned by now, as the thread was joined, yet the view is unchanged. This needs
  // the view hidden beforehand, which the last row of the table leaves it.
  EXPECT_TRUE(view->isHidden());
  // Lets the change that was handed to the main run loop come due.
  clock_->advance(0.1);
  EXPECT_FALSE(view->isHidden());
  EXPECT_EQ(view->markLab()->text(), "后台");
}

TEST_F(StartupTest, ToastsAreShownAndLocalNotificationsReachTheWebShell) {
  launch();
  std::vector<std::string> lines;
  // Collects the log lines written while the toast is posted. The old sink is put back before the
  // first ASSERT, because an early return would otherwise leave a sink writing to a vector that is
  // gone.
  auto previous = pf::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  pf::NotificationCenter::defaultCenter().post("NotificationMsgAlert", nullptr, {{"content", "已保存"}});
  pf::setLogSink(previous);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "ddddddd is 已保存");
  // The toast box is up in the window with the text.
  EXPECT_TRUE(MsgAlert::shareInstance()->isShow());
  EXPECT_EQ(MsgAlert::shareInstance()->msgShowQueue(), std::vector<std::string>{"已保存"});
  ASSERT_TRUE(MsgAlert::shareInstance()->showView());
  EXPECT_TRUE(MsgAlert::shareInstance()->showView()->window());

  std::vector<Json> reposted;
  // Only its address matters, as the observer's identity for adding and removing.
  int token = 0;
  pf::NotificationCenter::defaultCenter().addObserver(
      &token, AppDelegate::kLocalNotificationName, nullptr,
      [&](const pf::Notification& n) { reposted.push_back(n.userInfo); });
  pf::Application::shared().receiveLocalNotification({{"alertBody", "到价提醒"}});
  // Removed before the vector captured by reference goes out of scope.
  pf::NotificationCenter::defaultCenter().removeObserver(&token);
  EXPECT_EQ(reposted, (std::vector<Json>{Json{{"alertBody", "到价提醒"}}}));
}

TEST_F(StartupTest, UpdateRepliesShowTheAlertOnlyForANewerVersionWithAnAddress) {
  auto app = launch();
  // Clears the alert left by the launch itself, which would otherwise count for the first row.
  pf::AlertView::dismissAllSilently();
  // The application reports versionsn 6, so 6 is not newer and 7 is. "abc" does not count as
  // newer, and 7 without an address raises no alert. The address is recorded apart from the alert:
  // rows one and five keep it though nothing is shown, and the failed reply clears it.
  const std::tuple<bool, Json, bool, std::string> cases[] = {
      {true, {{"versionsn", "6"}, {"download_url", "http://d/a"}}, false, "http://d/a"},
      {true, {{"versionsn", "7"}, {"download_url", "http://d/b"}}, true, "http://d/b"},
      {true, {{"versionsn", "7"}, {"download_url", ""}}, false, ""},
      {true, {{"versionsn", "7"}}, false, ""},
      {true, {{"versionsn", "abc"}, {"download_url", "http://d/c"}}, false, "http://d/c"},
      {false, nullptr, false, ""},
  };
  for (auto& [success, row, alert, url] : cases) {
    SCOPED_TRACE(row.dump());
    app->doAutoUpdate(success, std::nullopt, row);
    EXPECT_EQ(pf::AlertView::topAlert() != nullptr, alert);
    EXPECT_EQ(app->updateUrl(), url);
    // Without this the third row, which expects no alert, would still see the one raised by the
    // second.
    pf::AlertView::dismissAllSilently();
  }
}

TEST_F(StartupTest, ForegroundOptionFollowsEachLifeCycleEvent) {
  launch();
  auto& app = pf::Application::shared();
  // Drops what the launch recorded, leaving just the four events below.
  pf::AnyChatPlatform::resetForTests();
  app.resignActive();
  app.enterBackground();
  app.enterForeground();
  app.becomeActive();
  using Set = std::pair<int32_t, int32_t>;
  // Both steps on the way out set the option to 0 and both on the way back set it to 1. Each event
  // makes its own entry even when the value does not change.
  EXPECT_EQ(pf::AnyChatPlatform::recordedOptions(), (std::vector<Set>{{25, 0}, {25, 0}, {25, 1}, {25, 1}}));
}

// Exits 0 when a store of the stock table still running after the
// application's terminate was waited for at the end, and the quote
// database closed after it: its log folded back into the main file, none
// left beside it with data, and the store's rows in the file.
[[noreturn]] void endWithAStoreInFlight() {
  const std::string database = pf::files::join(pf::Folders::documents(), "HQ.sqlite");
  auto queue = pf::DispatchQueue::makeSerial("hq_price_poll_cache");
  // The two flags fix the order. The first proves the block is running, not just queued, when
  // terminate is called; the second holds its store back until terminate has returned, so the
  // write falls between terminate and the final wait.
  std::atomic<bool> started{false};
  std::atomic<bool> terminated{false};
  _HQ_stock_base late;
  late.stkCode = "600998";
  late.stkName = "九州通";
  late.market = "SH";
  late.type = "2";
  queue->async([&] {
    started = true;
    while (!terminated) std::this_thread::yield();
    _HQStockPool_::init()->upadateStkPoll({late});
  });
  while (!started) std::this_thread::yield();
  // The end as the program's entry runs it.
  pf::Application::shared().terminate();
  terminated = true;
  pf::Application::shared().setDelegate(nullptr);
  // The checks below make sense only after this call, which has to wait for the store and then
  // close the database.
  pf::ProcessExit::finish();

  // A log file that does not exist has no size and counts as 0, so it passes like an empty one.
  const bool folded = pf::files::size(database + "-wal").value_or(0) == 0;
  sqlite3* db = nullptr;
  bool stored = false;
  // Opened read-only, so the check cannot create the file it is looking for.
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    // The statement is stepped only if it was prepared; a missing table therefore reads as "not
    // stored".
    stored = sqlite3_prepare_v2(db, "SELECT 1 FROM hq_stk_base WHERE stk_code='600998'", -1, &statement, nullptr) ==
                 SQLITE_OK &&
             sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
  }
  // Stands outside the branch because SQLite usually hands back a handle even when opening fails,
  // and that handle must be closed too.
  sqlite3_close(db);
  if (!folded) std::fprintf(stderr, "HQ.sqlite-wal still holds data\n");
  if (!stored) std::fprintf(stderr, "the store's rows are not in HQ.sqlite\n");
  // Leaves at once with the verdict, without running static destructors or exit handlers after the
  // end has already been played.
  std::_Exit(folded && stored ? 0 : 1);
}

// The process's end cannot be undone, so it is tried in a child.
TEST_F(StartupTest, TheEndClosesTheQuoteDatabaseAfterTheStoresStillRunning) {
  // In this style the child starts the test binary anew and runs this test up to the exit
  // statement, instead of going on from a fork of a process that already has server threads. The
  // launch below thus happens in the child as well.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  launch();
  EXPECT_EXIT(endWithAStoreInFlight(), ::testing::ExitedWithCode(0), "");
}

}  // namespace startup_test
