#pragma once

// Test support for the quote list pages: the demo quote server on
// loopback, a manual clock, a visible 320 × 568 window whose navigation
// controller holds a plain container that shows the pages as its children
// and passes appearance calls on (as the quotes tab does), the requests the
// server got, the log lines written, and PNG snapshots written to
// quote_lists_snapshots/ in the test's working folder (the build tree).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "VXLib/NETWORK/HttpCache.h"
#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HostTable.h"
#include "platform/testing/ViewTaps.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "quotes/data/PriceCach.h"
#include "quotes/data/_HQ_stock_info.h"
#include "quotes/screens/PriceCellStyle.h"
#include "store/VXSqlDBManager.h"
#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/QuoteServer.h"

namespace pricelists {

// Stands in for the quotes tab: shows one page at a time as a child,
// passing the appearance calls of each switch.
class PageContainer : public pf::ViewController {
 public:
  void viewDidLoad() override { view()->setBackgroundColor(pf::Color::white()); }

  void show(const std::shared_ptr<pf::ViewController>& page) {
    if (page == current) return;
    view();
    const bool onScreen = isViewVisible() || isAppearing();
    if (current) {
      if (onScreen) current->beginAppearanceTransition(false, false);
      current->view()->removeFromSuperview();
      if (onScreen) current->endAppearanceTransition();
    }
    if (page->parentViewController().get() != this) addChildViewController(page);
    if (onScreen) page->beginAppearanceTransition(true, false);
    page->view()->setFrame(view()->bounds());
    view()->addSubview(page->view());
    if (onScreen) page->endAppearanceTransition();
    current = page;
  }

  std::shared_ptr<pf::ViewController> current;

 protected:
  std::vector<std::shared_ptr<pf::ViewController>> childrenForAppearanceForwarding() override {
    if (current) return {current};
    return {};
  }
};

inline std::shared_ptr<_HQ_stock_info> quote(const std::string& code, const std::string& name, float curPri,
                                             float change, float changePer, const std::string& type = "9",
                                             const std::string& market = "SH") {
  auto bean = std::make_shared<_HQ_stock_info>();
  bean->setStkCode(code);
  bean->setStkName(name);
  bean->setMarket(market);
  bean->setType(type);
  bean->setCurPri(curPri);
  bean->setChange(change);
  bean->setChangePer(changePer);
  return bean;
}

class PriceListsFixture : public ::testing::Test {
 public:
  static constexpr const char* kFolder = "quote_lists_snapshots";

  void SetUp() override {
    clock = pf::installManualClock(*demo::DemoClock::parseChinaTime("2026-03-16 14:05:00"));
    HttpServiceFactory::killInstance();
    HttpCache::resetInstance();
    AppContextImpl::resetInstance();
    VXSqlDBManager::shareInstance()->clearAllCacheDB();
    PriceCach::resetInstance();
    previousSink = pf::setLogSink([this](std::string_view line) { logs.emplace_back(line); });
    environment = std::make_unique<demo::DemoEnvironment>(
        7, demo::DemoClock::fixed(*demo::DemoClock::parseChinaTime("2026-03-16 14:05:00")));
    demo::QuoteServer::start(*environment);
    for (const auto& host : environment->hosts()) {
      pf::HostTable::shared().set(host, environment->findServer(host)->address());
    }
    // The application's bar: opaque "#1199ED" with white titles, the
    // screens below it.
    TradeCommonUtil::setUINavigationBarAppearance(PriceCellStyle::color("#1199ED"), 18);
    container = std::make_shared<PageContainer>();
    navigation = std::make_shared<pf::NavigationController>(container);
    navigation->navigationBar()->setTranslucent(false);
    window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 568});
    pf::ViewController::setRootViewController(window, navigation);
    window->makeKeyAndVisible();
    pf::files::makeDirs(kFolder);
  }

  void TearDown() override {
    for (const auto& h : environment->hosts()) pf::HostTable::shared().remove(h);
    HttpServiceFactory::killInstance();
    HttpCache::resetInstance();
    PriceCach::resetInstance();
    VXSqlDBManager::shareInstance()->clearAllCacheDB();
    window.reset();
    navigation.reset();
    container.reset();
    environment.reset();
    AppContextImpl::resetInstance();
    pf::setLogSink(previousSink);
  }

  demo::DemoHttpServer& quoteServer() { return *environment->findServer(demo::QuoteServer::kHost); }

  // The requests of the quote server, as "funcno" values in arrival order.
  std::vector<demo::DemoRequest> requests(const std::string& funcno = {}) {
    std::vector<demo::DemoRequest> out;
    for (const auto& r : quoteServer().requests()) {
      if (funcno.empty() || r.param("funcno") == funcno) out.push_back(r);
    }
    return out;
  }
  std::vector<std::string> funcnos() {
    std::vector<std::string> out;
    for (const auto& r : quoteServer().requests()) out.push_back(r.param("funcno"));
    return out;
  }

  // Runs the main loop until the condition holds (replies come from the
  // server's threads).
  static bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 20.0); }
  // Lets every request in flight answer: the queue is idle again.
  static bool settle() {
    return waitFor([] { return HttpServiceFactory::shareInstance()->operationCount() == 0; });
  }
  // The replies in flight came and brought the list its rows: what a test
  // of the rows stands on, so it is checked with ASSERT_TRUE.
  [[nodiscard]] static ::testing::AssertionResult settledWithRows(const std::function<bool()>& hasRows) {
    if (!settle()) return ::testing::AssertionFailure() << "the replies did not come";
    if (!hasRows()) return ::testing::AssertionFailure() << "the first reply brought no rows";
    return ::testing::AssertionSuccess();
  }

  bool logged(const std::string& line) const {
    for (const auto& l : logs) {
      if (l.find(line) != std::string::npos) return true;
    }
    return false;
  }

  // Taps the front-most shown view with that identifier at its centre.
  bool tapId(const std::string& identifier) { return pf::testing::tapIdentifier(window, identifier); }

  void snapshot(const std::string& name) {
    window->layoutIfNeeded();
    pf::RunLoop::main().runOnce();
    EXPECT_TRUE(window->writeSnapshot(std::string(kFolder) + "/" + name + ".png")) << name;
  }

  std::shared_ptr<pf::ManualClock> clock;
  pf::LogSink previousSink;
  std::vector<std::string> logs;
  std::unique_ptr<demo::DemoEnvironment> environment;
  std::shared_ptr<PageContainer> container;
  std::shared_ptr<pf::NavigationController> navigation;
  std::shared_ptr<pf::Window> window;
};

}  // namespace pricelists
