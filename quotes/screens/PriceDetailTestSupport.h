#pragma once

// Test support of the stock-detail screens: the demo quote server on
// loopback at a fixed China time with the manual clock set to the same
// instant, and what the server was asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/MessageDelegate.h"
#include "VXLib/NETWORK/HttpCache.h"
#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HostTable.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "quotes/data/_HQ_stock_info.h"
#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoMarket.h"
#include "tools/demo_server/InfoServer.h"
#include "tools/demo_server/QuoteServer.h"

namespace detailtest {

// Monday 2026-03-16, the afternoon session running.
constexpr const char* kAfternoon = "2026-03-16 14:05:00";
// The same Monday during the call auction.
constexpr const char* kCallAuction = "2026-03-16 09:27:00";

class DemoQuoteFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    HttpServiceFactory::killInstance();
    HttpCache::resetInstance();
    if (environment) {
      for (const auto& host : environment->hosts()) pf::HostTable::shared().remove(host);
    }
    environment.reset();
  }

  // The demo quote server answering for `chinaTime`, the app's clock there.
  void startMarket(const char* chinaTime) {
    HttpCache::resetInstance();
    const double t = *demo::DemoClock::parseChinaTime(chinaTime);
    clock = pf::installManualClock(t);
    environment = std::make_unique<demo::DemoEnvironment>(7, demo::DemoClock::fixed(t));
    demo::QuoteServer::start(*environment);
    quotes = environment->findServer(demo::QuoteServer::kHost);
    pf::HostTable::shared().load(environment->hostsValue());
  }

  // The stock as a list screen hands it over.
  std::shared_ptr<_HQ_stock_info> stock(const std::string& market, const std::string& code) {
    const demo::DemoSecurity* s = environment->market()->find(market, code);
    if (!s) throw std::logic_error("no security " + market + ":" + code);
    auto bean = std::make_shared<_HQ_stock_info>();
    bean->setStkCode(s->code);
    bean->setMarket(s->market);
    bean->setStkName(s->name);
    bean->setType(std::to_string(s->type));
    demo::DemoQuote q = environment->market()->quote(*s);
    bean->setCurPri(static_cast<float>(q.price));
    bean->setLastEndPri(static_cast<float>(q.prevClose));
    return bean;
  }
  // The first Hong Kong share of the demo market.
  std::shared_ptr<_HQ_stock_info> hongKongStock() {
    for (const auto& s : environment->market()->securities()) {
      if (s.isHongKong()) return stock(s.market, s.code);
    }
    throw std::logic_error("no Hong Kong share");
  }

  // Runs the main loop until no request is queued or running (a reply's
  // follow-up requests included).
  static bool settle() {
    return pf::RunLoop::main().runUntil([] { return HttpServiceFactory::shareInstance()->operationCount() == 0; },
                                        30.0);
  }

  // "funcno" of each request the quote server got, K-lines with their type
  // and count, in sorted order (requests run in parallel).
  std::vector<std::string> asked() const {
    std::vector<std::string> out;
    for (const auto& r : quotes->requests()) {
      std::string f = r.param("funcno");
      if (f == "20004") f = pf::format("%s:%s:%s", f.c_str(), r.param("type").c_str(), r.param("count").c_str());
      out.push_back(std::move(f));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // What was asked since the last call.
  std::vector<std::string> takeAsked() {
    auto out = asked();
    quotes->clearRequests();
    return out;
  }

  std::shared_ptr<pf::ManualClock> clock;
  std::unique_ptr<demo::DemoEnvironment> environment;
  demo::DemoHttpServer* quotes = nullptr;
};

// The module messages the screens send.
struct Inbox : MessageDelegate {
  std::vector<Message> messages;
  void handleMessage(const Message& message) override { messages.push_back(message); }
  bool has(const std::string& text, const std::string& id) const {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const Message& m) { return m.message == text && m.msgId == id; });
  }
};

// The demo quote and information servers, the application context with an
// inbox for its messages, and a window with a navigation controller whose
// first screen is a plain one the detail screens are pushed over. PNG
// snapshots go to detail_snapshots/ in the test's working folder (the
// build tree).
class DetailScreenFixture : public DemoQuoteFixture {
 protected:
  static constexpr const char* kFolder = "detail_snapshots";

  void startScreens(const char* chinaTime) {
    startMarket(chinaTime);
    demo::InfoServer::start(*environment);
    pf::HostTable::shared().load(environment->hostsValue());
    AppContextImpl::resetInstance();
    context = AppContextImpl::initWithMessageDelegate(inbox);
    // The bars as the application styles them at launch.
    savedBars = pf::NavigationBar::appearance();
    pf::NavigationBar::appearance().barTintColor = pf::Color::fromHex("#1199ED");
    pf::NavigationBar::appearance().tintColor = pf::Color::white();
    pf::NavigationBar::appearance().titleColor = pf::Color::white();
    list = std::make_shared<pf::ViewController>();
    navigation = std::make_shared<pf::NavigationController>(list);
    window = std::make_shared<pf::Window>();
    pf::ViewController::setRootViewController(window, navigation);
    window->makeKeyAndVisible();
    pf::files::makeDirs(kFolder);
  }
  void TearDown() override {
    window.reset();
    navigation.reset();
    list.reset();
    pf::NavigationBar::appearance() = savedBars;
    AppContextImpl::resetInstance();
    DemoQuoteFixture::TearDown();
  }

  void push(const std::shared_ptr<pf::ViewController>& screen) {
    navigation->pushViewController(screen, false);
    pf::RunLoop::main().runOnce();
  }
  void pop() {
    navigation->popViewController(false);
    pf::RunLoop::main().runOnce();
  }
  void snapshot(const std::string& name) {
    pf::RunLoop::main().runOnce();
    EXPECT_TRUE(window->writeSnapshot(std::string(kFolder) + "/" + name + ".png")) << name;
  }

  pf::NavigationBar::Appearance savedBars;
  std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
  std::shared_ptr<AppContextImpl> context;
  std::shared_ptr<pf::ViewController> list;
  std::shared_ptr<pf::NavigationController> navigation;
  std::shared_ptr<pf::Window> window;
};

inline std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace detailtest
