/*
 * Exercises the root drawer controller in two ways: one test builds the whole module table through
 * IModule's init and then reads it back through the tab controller, the other calls the static
 * database copy directly on the documents folder. The fixture renews the process-wide pieces these
 * rely on before each test. The context has to be in place before a test calls init, since the
 * context is its argument.
 */
#include "shell/RootViewController.h"

#include <gtest/gtest.h>

#include "Classes/AppEgine/Core/MessageEngine.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/net/HostTable.h"
#include "platform/ui/NavigationController.h"
#include "quotes/screens/PriceViewController.h"
#include "shell/LanternGateCtl.h"
#include "shell/MainViewController.h"
#include "shell/ShellTestSupport.h"
#include "shell/VelkaTabBarController.h"
#include "store/StorageUtil.h"
#include "web/ExternalJSBridge.h"

namespace root_view_controller_test {

class RootViewControllerTest : public ::testing::Test {
 protected:
  // recordMessages() replaces the process-wide context, so it runs before a test asks for
  // AppContextImpl::instance().
  void SetUp() override {
    // The stock pool's requests go to a closed loopback port.
    pf::HostTable::shared().load("hq.juyue-sec.example=127.0.0.1:9");
    pf::installManualClock(1000);
    recorder_ = shelltest::recordMessages();
    MessageEngine::resetInstance();
    ExternalJSBridge::resetInstance();
    _HQStockPool_::resetShared();
  }
  void TearDown() override {
    pf::HostTable::shared().clear();
    AppContextImpl::resetInstance();
    pf::Folders::setBundle("");
  }
  // Held for the length of the test, so that the delegate given to the context outlives the
  // messages sent meanwhile.
  std::shared_ptr<shelltest::MessageRecorder> recorder_;
};

TEST_F(RootViewControllerTest, BuildsNineModulesFiveListedThreeTabbed) {
  // With the running version already noted, the start counts as neither an installation nor an
  // upgrade. The guide is therefore passed over and "index" can be expected as the selected module
  // below.
  StorageUtil::setItemWithKey("oldVersion", StringHelper::version());
  auto root = std::make_shared<RootViewController>();
  // Built as a module is: through IModule's init with the context.
  std::shared_ptr<IModule> module = root;
  module->init(AppContextImpl::instance());
  auto tab = root->tabController();
  ASSERT_TRUE(tab);
  // Built once: a second init keeps the table, and messages change nothing.
  module->init(AppContextImpl::instance());
  // The pointers are compared: a table built a second time would bring a different tab controller.
  EXPECT_EQ(root->tabController(), tab);
  Message message;
  // This id and module name are what UIEngine forwards to the tab controller. Handed to the root
  // itself, whose onMessage is empty, they must leave the selection on "index".
  message.MessageWithModuleName("price", "", "", "50002");
  module->onMessage(message);
  EXPECT_EQ(tab->selectedId(), "index");
  const auto& shown = tab->viewControllersDic();
  const auto& modules = tab->ModulesDic();
  EXPECT_EQ(shown.size(), 9u);
  EXPECT_EQ(modules.size(), 9u);
  // A navigation controller is shown where one wraps the module, and the
  // module itself hears the messages.
  auto priceNav = std::dynamic_pointer_cast<pf::NavigationController>(shown.at("price"));
  ASSERT_TRUE(priceNav);
  EXPECT_TRUE(std::dynamic_pointer_cast<PriceViewController>(modules.at("price")));
  // The module is held as an IModule and the front controller as a ViewController, two bases of
  // one object. The cast brings both to the same base before the addresses are compared.
  EXPECT_EQ(priceNav->viewControllers().front().get(), dynamic_cast<pf::ViewController*>(modules.at("price").get()));
  auto hubNav = std::dynamic_pointer_cast<pf::NavigationController>(shown.at("lanternGate"));
  ASSERT_TRUE(hubNav);
  EXPECT_TRUE(std::dynamic_pointer_cast<LanternGateCtl>(hubNav->viewControllers().front()));
  EXPECT_EQ(shown.at("index"), std::dynamic_pointer_cast<pf::ViewController>(modules.at("index")));

  std::vector<std::string> titles;
  for (auto& c : tab->viewControllers()) titles.push_back(c->title());
  EXPECT_EQ(titles, (std::vector<std::string>{"首页", "", "我的聚岳", "商城", "禾信融"}));
  EXPECT_EQ(priceNav->viewControllers().front()->title(), "捷岳行");
  EXPECT_EQ(shown.at("open")->title(), "开户");
  EXPECT_EQ(shown.at("ggt")->title(), "港股通");
  // The web modules that start loading at once have their views.
  for (const char* key : {"usercenter", "mall", "xiaodai", "open"}) EXPECT_TRUE(shown.at(key)->isViewLoaded()) << key;
  // "ggt" is built and titled like the others, yet init must leave its view unloaded.
  EXPECT_FALSE(shown.at("ggt")->isViewLoaded());
  EXPECT_EQ(tab->selectedId(), "index");
  EXPECT_TRUE(root->startUp());
  EXPECT_TRUE(root->pool());
}

TEST_F(RootViewControllerTest, DatabaseIsCopiedOnlyWhenMissingAndNeverHalfCopied) {
  std::string docs = pf::Folders::documents();
  std::string db = pf::files::join(docs, "HQ.sqlite");
  ASSERT_TRUE(pf::files::makeDirs(docs));
  // A copy interrupted earlier left its temporary file: it does not count.
  ASSERT_TRUE(pf::files::atomicWrite(db + ".part", "half"));
  EXPECT_TRUE(RootViewController::copyDataBase("HQ.sqlite"));
  // Equal sizes show that the bundle's file was copied, not the four bytes of "half" taken over.
  EXPECT_EQ(pf::files::size(db), pf::files::size(pf::Folders::bundlePath("HQ.sqlite")));
  EXPECT_FALSE(pf::files::exists(db + ".part"));

  ASSERT_TRUE(pf::files::atomicWrite(db, "ours"));
  // True means that the file is in place, not that a copy was made: the existing content must
  // survive.
  EXPECT_TRUE(RootViewController::copyDataBase("HQ.sqlite"));
  EXPECT_EQ(pf::files::read(db), "ours");

  std::vector<std::string> lines;
  auto previous = pf::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_FALSE(RootViewController::copyDataBase("Missing.sqlite"));
  // The sink writes into the local list by reference, so the previous one is put back before that
  // list goes out of scope.
  pf::setLogSink(previous);
  EXPECT_FALSE(pf::files::exists(pf::files::join(docs, "Missing.sqlite")));
  ASSERT_EQ(lines.size(), 1u);
  // Finding the text at position 0 is a prefix test; what follows the colon is left open.
  EXPECT_EQ(lines[0].rfind("拷贝数据库失败：", 0), 0u);
}

}  // namespace root_view_controller_test
