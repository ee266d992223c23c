/*
 * Builds the controllers of the modules, hands them to a tab bar controller placed at the drawer's
 * centre, and decides which module shows first. init() does this in one go and calls view() at the
 * end, so viewDidLoad(), with its database copy and pool check, runs after the version check.
 * Storage links the two steps: a changed version removes the pool's update stamp, and the pool
 * made later finds it gone. The remaining methods refresh the pool and work the drawer.
 */
#include "shell/RootViewController.h"

#include "Classes/AppEgine/Core/DBConnection.h"
#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "quotes/screens/PriceViewController.h"
#include "shell/FirstViewController.h"
#include "shell/ForthViewController.h"
#include "shell/GgtViewController.h"
#include "shell/GuidViewController.h"
#include "shell/LanternGateCtl.h"
#include "shell/MainViewController.h"
#include "shell/MyJuYueViewController.h"
#include "shell/SystemVersion.h"
#include "shell/VelkaTabBarController.h"
#include "store/StorageUtil.h"
#include "web/openCtl.h"

namespace {

// For n = 2 the normal and highlighted images are "nav2.png" and the selected one is
// "nav2_over.png"; the id is the module name the button stands for.
nlohmann::json tabButton(int n, const char* title, const char* id) {
  std::string image = "nav" + std::to_string(n) + ".png";
  return {{"Default", image},
          {"Highlighted", image},
          {"Seleted", "nav" + std::to_string(n) + "_over.png"},
          {"Title", title},
          {"id", id}};
}

}  // namespace

void RootViewController::init(std::shared_ptr<AppContextImpl> context) {
  // A centre controller shows that init() has already run; going on would build a second set of
  // modules.
  if (centerViewController()) return;
  // The modules' views are laid out over the screen, which the root's view
  // will fill; the root's own view is not loaded before the version check,
  // so only one stock pool ever decides on a refresh.
  const pf::Rect frame = pf::Screen::bounds();

  auto index = std::make_shared<MainViewController>();
  index->init(context);
  index->setTitle("首页");

  auto price = std::make_shared<PriceViewController>();
  price->init(context);
  price->setTitle("捷岳行");
  auto priceNav = std::make_shared<pf::NavigationController>(price);
  if (shellversion::number() < 7.0) priceNav->navigationBar()->setTintColor(ColorHelper::getAllColors(1));

  auto usercenter = std::make_shared<MyJuYueViewController>();
  // Asking for the view loads it at once, so the user centre's page is already requested here,
  // before the module is first shown.
  usercenter->view()->setFrame(frame);
  usercenter->setTitle("我的聚岳");

  auto mall = std::make_shared<FirstViewController>();
  mall->init(context);
  mall->view()->setFrame(frame);
  mall->setTitle("商城");

  auto xiaodai = std::make_shared<ForthViewController>();
  xiaodai->init(context);
  xiaodai->setTitle("禾信融");
  xiaodai->view()->setFrame(frame);

  auto open = std::make_shared<openCtl>();
  open->init(context);
  open->setTitle("开户");
  // Set ahead of view() on the next line, which loads the view; a start page given after that
  // could come too late.
  open->setStartPage("plat/open/index.html");
  open->view()->setFrame(frame);

  auto hubNav = std::make_shared<pf::NavigationController>();
  auto hub = std::make_shared<LanternGateCtl>();
  hubNav->setViewControllers({hub});

  auto ggt = std::make_shared<GgtViewController>();
  ggt->init(AppContextImpl::instance());
  ggt->setTitle("港股通");

  auto guid = std::make_shared<GuidViewController>();

  // The guide after an installation or an upgrade; the stock pool then
  // reloads, since its stamp goes.
  std::string running = StringHelper::version();
  auto stored = StorageUtil::getItemByKey(kOldVersionKey);
  // A missing value, or one that is not a string, becomes "first", which matches no version
  // number, so a new installation also gets the guide.
  std::string oldVersion = stored.is_string() ? stored.get<std::string>() : "first";
  bool sameVersion = oldVersion == running;
  std::string first = "index";
  if (!sameVersion) {
    // This has to happen before view() below, because viewDidLoad() then asks the pool whether an
    // update is due.
    StorageUtil::removeItem(_HQStockPool_::kLastUpdateKey);
    // Written before the guide is shown, so the guide comes up once per version even if the
    // application is closed in the middle of it.
    StorageUtil::setItemWithKey(kOldVersionKey, running);
    first = "guid";
  }

  // Both tables use the same names but differ for "price" and "lanternGate": here they give the
  // navigation controller to put on screen, in the second table the controller inside it that is
  // the module. A new module needs an entry in both.
  VelkaTabBarController::ControllerDic shown{
      {"index", index}, {"price", priceNav}, {"usercenter", usercenter}, {"mall", mall}, {"xiaodai", xiaodai},
      {"open", open},   {"ggt", ggt},        {"lanternGate", hubNav},    {"guid", guid},
  };
  VelkaTabBarController::ModuleDic modules{
      {"index", index}, {"price", price}, {"usercenter", usercenter}, {"mall", mall}, {"xiaodai", xiaodai},
      {"open", open},   {"ggt", ggt},     {"lanternGate", hub},       {"guid", guid},
  };
  nlohmann::json buttons = nlohmann::json::array(
      {tabButton(1, "首页", "index"), tabButton(2, "快速行情", "price"), tabButton(3, "我的聚岳", "usercenter")});

  auto tab = VelkaTabBarController::initWithViewControllersDic(shown, buttons, false, first);
  tab->setModulesDic(modules);
  // The other four, "open", "ggt", "lanternGate" and "guid", are given to the tab controller
  // through the tables alone.
  tab->setViewControllers({index, priceNav, usercenter, mall, xiaodai});
  tab->setTabBarTransparent(true);
  tab->setTabBarHidden(true);
  // The index screen asks for the tab bar itself when it appears, while the guide has to start
  // without it.
  if (first != "index") tab->hidesTabBar(true, false);

  startUp_ = sameVersion;
  setCenterViewController(tab);
  view();  // installs the tab controller, which shows the first module
}

void RootViewController::viewDidLoad() {
  pf::DrawerController::viewDidLoad();
  copyDataBase(kDatabaseName);
  pool_ = _HQStockPool_::initWithDelegate(selfAs<_HQStockPoolDelegate>());
  loadStockPool();
}

// Follows the first screen's check, fetching an empty table even when no update is due, but leaves
// the base data to loadBKBasePool().
void RootViewController::loadStockPool() {
  if (!pool_) return;
  if (pool_->needUpdate()) {
    pool_->updateStocksInPool();
  } else if (pool_->getStocksInPool()->empty()) {
    pool_->updateStocksInPool();
  }
}

void RootViewController::loadBKBasePool() {
  if (pool_ && pool_->needUpdateBkBase()) pool_->updateBKBaseInPool();
}

// A failure is logged and returned as false; viewDidLoad() goes on to the stock pool either way.
bool RootViewController::copyDataBase(const std::string& name) {
  std::string error;
  if (DBConnection::copyFromBundleIfNeeded(name, &error)) return true;
  pf::log("拷贝数据库失败：" + error);
  return false;
}

// Opens a side but does not close or switch one. With the left side open, a call for the right
// leaves the left open and passes false to the completion.
void RootViewController::webViewToggleDrawerSide(Side side, bool animated, Completion completion) {
  pf::log("22222");
  if (openSide() == None) {
    openDrawerSide(side, animated, std::move(completion));
  } else if (openSide() != side && completion) {
    completion(false);
  }
}

void RootViewController::closeDrawerAnimated(bool animated, float velocity, pf::AnimationOptions options,
                                             Completion completion) {
  // The tab bar is asked back before the drawer starts to close, not when the closing has
  // finished.
  if (auto tab = VelkaTabBarController::velkaTabBarController()) tab->hidesTabBar(false, false);
  pf::DrawerController::closeDrawerAnimated(animated, velocity, options, std::move(completion));
}

// Null until init() has set the centre, and also when the centre is a controller of another type.
std::shared_ptr<VelkaTabBarController> RootViewController::tabController() const {
  return std::dynamic_pointer_cast<VelkaTabBarController>(centerViewController());
}
