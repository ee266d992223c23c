#pragma once

// Test support for the information screens: the demo information and
// micro-news servers on loopback, a manual clock, a visible window with a
// navigation controller, a stand-in for the stock-detail screen that
// embeds the panel and records the heights it hears, and PNG snapshots
// written to info_snapshots/ in the test's working folder (the build
// tree) for people to look at.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "info/InfoNewsBeans.h"
#include "info/screens/HQInfoDelegate.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HostTable.h"
#include "platform/testing/ViewTaps.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoMarket.h"
#include "tools/demo_server/InfoServer.h"
#include "tools/demo_server/WeizxServlet.h"

namespace infotest {

inline InfoNewsBeans newsBean(std::string guid, std::string title, std::string date) {
  InfoNewsBeans bean;
  bean.guid = std::move(guid);
  bean.title = std::move(title);
  bean.publishDate = std::move(date);
  return bean;
}

// Stands in for the stock-detail screen: a scroll view whose content holds
// whatever a test embeds, and every height the panel reports.
class HostScreen : public pf::ViewController, public HQInfoDelegate {
 public:
  void viewDidLoad() override {
    view()->setBackgroundColor(pf::Color::white());
    scroll = std::make_shared<pf::ScrollView>(view()->bounds());
    view()->addSubview(scroll);
  }
  void returnInfoViewHeight(float height) override { heights.push_back(height); }

  std::shared_ptr<pf::ScrollView> scroll;
  std::vector<float> heights;
};

class InfoScreensFixture : public ::testing::Test {
 public:
  static constexpr const char* kFolder = "info_snapshots";

  void SetUp() override {
    clock = pf::installManualClock(1000);
    HttpServiceFactory::killInstance();
    AppContextImpl::resetInstance();
    previousSink = pf::setLogSink([this](std::string_view line) { logs.emplace_back(line); });
    environment = std::make_unique<demo::DemoEnvironment>(
        7, demo::DemoClock::fixed(*demo::DemoClock::parseChinaTime(demo::DemoClock::kDefaultTime)));
    demo::InfoServer::start(*environment);
    demo::WeizxServlet::start(*environment);
    for (const auto& host : environment->hosts()) {
      pf::HostTable::shared().set(host, environment->findServer(host)->address());
    }
    host = std::make_shared<HostScreen>();
    navigation = std::make_shared<pf::NavigationController>(host);
    window = std::make_shared<pf::Window>();
    pf::ViewController::setRootViewController(window, navigation);
    window->makeKeyAndVisible();
    pf::files::makeDirs(kFolder);
  }

  void TearDown() override {
    for (const auto& h : environment->hosts()) pf::HostTable::shared().remove(h);
    HttpServiceFactory::killInstance();
    window.reset();
    navigation.reset();
    host.reset();
    environment.reset();
    AppContextImpl::resetInstance();
    pf::setLogSink(previousSink);
  }

  demo::DemoHttpServer& infoServer() { return *environment->findServer(demo::InfoServer::kHost); }
  demo::DemoHttpServer& weizxServer() { return *environment->findServer(demo::WeizxServlet::kHost); }

  // Runs the main loop until the condition holds (replies come from the
  // servers' threads).
  static bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done, 10.0); }
  // Advances the manual clock, running what falls due.
  void advance(double seconds) { clock->advance(seconds); }

  // The requests the information servlet got for a function number.
  std::vector<demo::DemoRequest> requestsFor(demo::DemoHttpServer& server, const std::string& funcNo) {
    std::vector<demo::DemoRequest> out;
    for (const auto& r : server.requests()) {
      if (r.param("funcNo") == funcNo) out.push_back(r);
    }
    return out;
  }

  // A share of the demo market: an old one, or one listed in the last days.
  const demo::DemoSecurity& share(bool newListing = false) {
    for (const auto& s : environment->market()->securities()) {
      if (s.isStock() && !s.isHongKong() && demo::InfoServer::isNewListing(s) == newListing) return s;
    }
    throw std::logic_error("no such share in the demo market");
  }

  // Taps the middle of a view, as a person would.
  void tap(const pf::View& view) { pf::testing::tapCentre(window, view); }

  void snapshot(const std::string& name) {
    pf::RunLoop::main().runOnce();
    EXPECT_TRUE(window->writeSnapshot(std::string(kFolder) + "/" + name + ".png")) << name;
  }

  std::shared_ptr<pf::ManualClock> clock;
  pf::LogSink previousSink;
  std::vector<std::string> logs;
  std::unique_ptr<demo::DemoEnvironment> environment;
  std::shared_ptr<HostScreen> host;
  std::shared_ptr<pf::NavigationController> navigation;
  std::shared_ptr<pf::Window> window;
};

}  // namespace infotest
