#include "shell/AppDelegate.h"

#include "Classes/AppEgine/Core/CoreEngine.h"
#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessExit.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/URLCache.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/videocall/AnyChatPlatform.h"
#include "quotes/data/HQDatabaseRecovery.h"
#include "quotes/data/HQPoolDB.h"
#include "shell/MainViewController.h"
#include "shell/RootViewController.h"
#include "shell/SystemVersion.h"
#include "shell/ThemeManager.h"
#include "shell/UIEngine.h"
#include "store/NSMutableDictionaryDataRow.h"
#include "store/RemoteImageStore.h"
#include "store/StorageUtil.h"
#include "trade/BeanFields.h"
#include "trade/TradeService.h"
#include "web/WebPlugins.h"
#include "web/openCtl.h"
#include "widgets/CenterWaitView.h"
#include "widgets/MsgAlert.h"

const char* const AppDelegate::kLoginStateKeys[10] = {
    "userInfo",   "StockAccount", "isPlatLogin",  "SignContractList", "_isLoginIn",
    "jsessionid", "clientinfo",   "tradeAccount", "plat_userInfo",    "htmlData",
};

AppDelegate::AppDelegate() {
  // The platform's HTTP client accepts every cookie already; the URL cache
  // is the web defaults' other half.
  pf::URLCache::setSharedURLCache(std::make_shared<pf::URLCache>(8388608, 33554432, "nsurlcache"));
}

AppDelegate::~AppDelegate() { pf::NotificationCenter::defaultCenter().removeObserver(this); }

bool AppDelegate::didFinishLaunchingWithOptions(pf::Application& app, const nlohmann::json&) {
  pf::files::remove(pf::files::join(pf::Folders::documents(), kTempUserInfoFile));
  // Writes killed half-way at the last run left their temporary files.
  if (size_t removed = pf::files::removeInterruptedWrites(pf::Folders::home())) {
    pf::log(pf::format("removed %zu temporary files of interrupted writes", removed));
  }
  // A damaged quote database is found and put right (favourites back, the
  // stock pool due) before the start-up reads it.
  HQDatabaseRecovery::install();
  // Closed at the end once the background stores have ended, so none opens
  // it again after: its log folded back, the main file alone holds all.
  pf::ProcessExit::atEnd("quote database", [] { HQPoolDB::closeDatabase(); });
  initializePlat();
  pf::log(pf::format("screenBounds.size.height is %f", static_cast<double>(pf::Screen::bounds().size.height)));
  app.setStatusBarStyle(pf::StatusBar::Style::LightContent);

  auto blue = TradeCommonUtil::stringToColor("#1199ED");
  auto& bars = pf::NavigationBar::appearance();
  bars.barTintColor = blue;  // the bar's colour on every version
  bars.tintColor = pf::Color::white();
  bars.titleColor = pf::Color::white();

  window_ = std::make_shared<pf::Window>(pf::Screen::bounds());
  viewController_ = std::make_shared<MainViewController>();
  engineCore_ = CoreEngine::init();
  // The image helper reaches remote pictures through the one remote image
  // store, which it cannot make itself (its library lies below the store's).
  RemoteImageStore::share();
  // Named images come from the current theme first (its folder in the
  // bundle), then from the bundle itself.
  ThemeManager::installImageSource();
  // Pages name their plug-ins by class name (bundle files).
  WebPlugins::registerAll();
  // A module's page that has not drawn yet (the web engine starting or
  // loading it) shows the application's wait view, not a blank page.
  pf::WebView::setWaitViewFactory([](const pf::Rect& bounds) {
    auto wait = std::make_shared<CenterWaitView>("请等待...", std::make_shared<pf::View>(bounds));
    wait->beginAnimation();
    return std::static_pointer_cast<pf::View>(wait);
  });
  // One that cannot show (its file missing or broken, its web process
  // gone) says so, without the spinner: nothing more comes. Its way back
  // stands over it.
  pf::WebView::setFailedViewFactory([](const pf::Rect& bounds) {
    auto failed = std::make_shared<CenterWaitView>(kPageFailedText, std::make_shared<pf::View>(bounds));
    failed->setHidden(false);
    return std::static_pointer_cast<pf::View>(failed);
  });
  engineUI_ = UIEngine::init([](std::shared_ptr<AppContextImpl> context) {
    auto root = std::make_shared<RootViewController>();
    root->init(std::move(context));
    return root;
  });
  engineUI_->setEngineCore(engineCore_);

  // The window shows a bare web-shell screen until the root controller
  // takes its place.
  auto placeholder = std::make_shared<openCtl>();
  pf::ViewController::setRootViewController(window_, placeholder);
  app.makeKeyAndVisible(window_);
  pf::ViewController::setRootViewController(window_, engineUI_->rootViewController());

  waitView_ = std::make_shared<CenterWaitView>("请等待...", window_, true);
  window_->addSubview(waitView_);

  auto& center = pf::NotificationCenter::defaultCenter();
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  center.addObserver(this, CenterWaitView::kNotification, nullptr, [weak](const pf::Notification& n) {
    if (auto self = weak.lock()) self->waitViewChange(n);
  });
  center.addObserver(this, kToastNotification, nullptr, [weak](const pf::Notification& n) {
    if (auto self = weak.lock()) self->showMsg(n);
  });

  clearStorage();

  service_ = TradeService::initWithDelegate(weak_from_this());
  service_->getIsActivedState(beanText(StorageUtil::getItemByKey("phone")),
                              beanText(StorageUtil::getItemByKey("hardID")));
  service_->doAutoUpdate(kVersionNumber);

  auto& defaults = pf::UserDefaults::standard();
  if (defaults.boolValue("everLaunched")) {
    defaults.setBool("firstLaunch", false);
  } else {
    defaults.setBool("everLaunched", true);
    defaults.setBool("firstLaunch", true);
  }
  if (defaults.boolValue("firstLaunch")) {
    pf::log("firstLaunch!");
    firstLaunch();
  }
  return true;
}

void AppDelegate::applicationWillResignActive(pf::Application&) {
  pf::AnyChatPlatform::SetSDKOptionInt(kForegroundOption, 0);
}

void AppDelegate::applicationDidEnterBackground(pf::Application&) {
  pf::AnyChatPlatform::SetSDKOptionInt(kForegroundOption, 0);
  if (engineCore_) engineCore_->applicationDidEnterBackground();
  // An application in the background may be ended without another word:
  // the quote database's main file alone then holds what was saved.
  HQPoolDB::closeDatabase();
}

// The quote database is closed later, at the process's end (see launch).
void AppDelegate::applicationWillTerminate(pf::Application&) {}

void AppDelegate::applicationWillEnterForeground(pf::Application&) {
  pf::AnyChatPlatform::SetSDKOptionInt(kForegroundOption, 1);
  if (engineCore_) engineCore_->applicationWillEnterForeground();
}

void AppDelegate::applicationDidBecomeActive(pf::Application&) {
  pf::AnyChatPlatform::SetSDKOptionInt(kForegroundOption, 1);
}

void AppDelegate::didReceiveLocalNotification(pf::Application&, const nlohmann::json& notification) {
  pf::NotificationCenter::defaultCenter().post(kLocalNotificationName, nullptr, notification);
}

void AppDelegate::waitViewChange(const pf::Notification& notification) {
  if (pf::RunLoop::main().isMainThread()) {
    applyWaitView(notification.userInfo);
    return;
  }
  // Views are only touched on the main thread.
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  pf::RunLoop::main().post([weak, userInfo = notification.userInfo] {
    if (auto self = weak.lock()) self->applyWaitView(userInfo);
  });
}

void AppDelegate::applyWaitView(const nlohmann::json& userInfo) {
  if (waitView_) waitView_->applyNotification(userInfo);
}

void AppDelegate::showMsg(const pf::Notification& notification) {
  const auto& info = notification.userInfo;
  std::string content;
  if (info.is_object()) {
    auto it = info.find("content");
    if (it != info.end()) content = it->is_string() ? it->get<std::string>() : it->dump();
  }
  pf::log("ddddddd is " + content);
  // A page that asks for a toast shows one, not only a console line.
  if (!content.empty()) MsgAlert::shareInstance()->addMsg(content);
}

void AppDelegate::clearStorage() {
  for (const char* key : kLoginStateKeys) StorageUtil::removeItem(key);
}

void AppDelegate::firstLaunch() { pf::UserDefaults::standard().setString("fistLanuch", "first"); }

void AppDelegate::getIsActivedState(bool success, const Message&, const Json& detail) {
  if (!success || !detail.is_object()) return;
  auto flag = detail.find("flag");
  if (flag != detail.end()) StorageUtil::setItemWithKey("isActived", *flag);
}

void AppDelegate::doAutoUpdate(bool success, const Message&, const Json& detail) {
  updateUrl_.clear();
  if (!success || !detail.is_object()) return;
  int32_t version = NSMutableDictionaryDataRow::getIntWithKey(detail, "versionsn");
  updateUrl_ = beanText(detail.value("download_url", nlohmann::json()));
  if (version > kVersionNumber && !updateUrl_.empty()) {
    pf::AlertView::make(kUpdateTitle, kUpdateMessage, weak_from_this(), std::string(kUpdateLater), {kUpdateInstall})
        ->show();
  }
}

void AppDelegate::clickedButtonAtIndex(pf::AlertView&, int index) {
  if (index == 1) pf::Application::shared().openURL(updateUrl_);
}
