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

#include "VXLib/NETWORK/HttpCache.h"
#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HostTable.h"
#include "quotes/data/_HQ_stock_info.h"
#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/DemoMarket.h"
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

inline std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace detailtest
