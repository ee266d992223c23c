#pragma once

// Test support of the quotes tab, the favourites and the search: a stock
// pool filled with a fixed table, clean favourites, and screens put on a
// window inside a navigation controller.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VXLib/NETWORK/HttpCache.h"
#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HostTable.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "quotes/data/HQStockFocus.h"
#include "quotes/data/PriceChooseCach.h"
#include "quotes/data/_HQStockPool_.h"
#include "store/VXSqlDBManager.h"
#include "tools/demo_server/DemoEnvironment.h"
#include "tools/demo_server/QuoteServer.h"

namespace quotes_test {

inline _HQ_stock_base stock(const std::string& market, const std::string& code, const std::string& name,
                            const std::string& type, const std::string& pinyin) {
  _HQ_stock_base s;
  s.market = market;
  s.stkCode = code;
  s.stkName = name;
  s.type = type;
  s.pinyin = pinyin;
  return s;
}

// The pool the screens' tests search: A shares of both markets, the
// indexes, a growth-board share and Hong Kong shares (without pinyin).
inline std::vector<_HQ_stock_base> poolTable() {
  return {
      stock("SH", "000001", "上证指数", "7", "SZZS"), stock("SZ", "399001", "深证成指", "15", "SZCZ"),
      stock("SH", "600000", "浦发银行", "0", "PFYH"), stock("SH", "600036", "招商银行", "0", "ZSYH"),
      stock("SH", "602088", "澄川证券", "0", "CCZQ"), stock("SZ", "000001", "平安银行", "2", "PAYH"),
      stock("SZ", "000002", "万科A", "2", "WKA"),     stock("SZ", "300059", "东方财富", "18", "DFCF"),
      stock("SZ", "002600", "领益智造", "9", "LYZZ"), stock("HK", "00700", "腾讯控股", "-2", ""),
      stock("HK", "06006", "盛京银行", "-2", ""),     stock("HK", "01600", "中国铝业", "-2", ""),
  };
}

// Starts every store from nothing and fills the pool with poolTable().
inline void freshStores(const std::vector<_HQ_stock_base>& table = poolTable()) {
  // Each test has a home of its own: the quote database is opened anew in it.
  VXSqlDBManager::shareInstance()->isUseDBCache(true);
  VXSqlDBManager::shareInstance()->clearAllCacheDB();
  PriceChooseCach::resetInstance();
  _HQStockPool_::resetShared();
  if (!table.empty()) _HQStockPool_::init()->upadateStkPoll(table);
}

// Makes the "market:code" keys favourites, in this order.
inline void makeFavourites(const std::vector<std::string>& keys) {
  auto pool = _HQStockPool_::init();
  for (const auto& key : keys) {
    const auto colon = key.find(':');
    if (auto entry = pool->getStockByStkCode(key.substr(colon + 1), key.substr(0, colon))) {
      HQStockFocus::changeFocus(*entry);
    }
  }
}

// The demo quote server on 127.0.0.1 at a fixed China time, with the
// manual clock standing at that time.
struct DemoQuotes {
  // Monday 2026-03-16 14:05 China time: the afternoon session is running.
  static double marketTime() { return *demo::DemoClock::parseChinaTime("2026-03-16 14:05:00"); }

  std::shared_ptr<pf::ManualClock> clock;
  std::unique_ptr<demo::DemoEnvironment> environment;

  DemoQuotes() {
    HttpCache::resetInstance();
    clock = pf::installManualClock(marketTime());
    environment = std::make_unique<demo::DemoEnvironment>(7, demo::DemoClock::fixed(marketTime()));
    demo::QuoteServer::start(*environment);
    pf::HostTable::shared().load(environment->hostsValue());
  }
  ~DemoQuotes() {
    HttpServiceFactory::killInstance();
    HttpCache::resetInstance();
    pf::HostTable::shared().remove(demo::QuoteServer::kHost);
    pf::HostTable::shared().remove(demo::QuoteServer::kServletHost);
  }
  demo::DemoHttpServer& server() { return environment->server(demo::QuoteServer::kHost); }
  // The stock lists asked for with this function number, oldest first.
  std::vector<std::string> lists(const std::string& funcno) {
    std::vector<std::string> out;
    for (const auto& r : server().requests()) {
      if (r.param("funcno") == funcno) out.push_back(r.param("stock_list"));
    }
    return out;
  }
};

// Lets the main run loop turn until every request sent has its reply.
inline bool repliesIn() {
  return pf::RunLoop::main().runUntil([] { return HttpServiceFactory::shareInstance()->operationCount() == 0; }, 20);
}

inline std::vector<std::string> keysOf(const std::vector<std::shared_ptr<_HQ_stock_base>>& stocks) {
  std::vector<std::string> out;
  for (const auto& s : stocks) out.push_back(s->market + ":" + s->stkCode);
  return out;
}

template <class Bean>
std::vector<std::string> beanKeys(const std::vector<std::shared_ptr<Bean>>& beans) {
  std::vector<std::string> out;
  for (const auto& b : beans) out.push_back(b->market() + ":" + b->stkCode());
  return out;
}

// A 320 × 568 window showing the navigation controller.
struct Host {
  std::shared_ptr<pf::Window> window;
  std::shared_ptr<pf::NavigationController> nav;

  explicit Host(const std::shared_ptr<pf::ViewController>& root, pf::Size size = {320, 568}) {
    // The application's bar: blue, white items and title.
    auto& bars = pf::NavigationBar::appearance();
    bars.barTintColor = pf::Color::rgb255(0x11, 0x99, 0xED);
    bars.tintColor = pf::Color::white();
    bars.titleColor = pf::Color::white();
    window = std::make_shared<pf::Window>(pf::Rect{0, 0, size.width, size.height});
    window->setBackgroundColor(pf::Color::white());
    nav = std::make_shared<pf::NavigationController>(root);
    pf::ViewController::setRootViewController(window, nav);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
  }
};

// The first shown view with this accessibility identifier, depth first.
inline std::shared_ptr<pf::View> findId(pf::View& root, const std::string& id) {
  for (const auto& sub : root.subviews()) {
    if (sub->isHidden()) continue;
    if (sub->accessibilityIdentifier() == id) return sub;
    if (auto found = findId(*sub, id)) return found;
  }
  return nullptr;
}

// Two images with the same pixels (bundle images are loaded anew each time).
inline bool sameImage(const pf::ImagePtr& a, const pf::ImagePtr& b) { return a && b && a->pixels() == b->pixels(); }

inline std::string snapshotPath(const std::string& name) {
  std::filesystem::create_directories("quote-screens-snapshots");
  return (std::filesystem::current_path() / "quote-screens-snapshots" / name).string();
}

}  // namespace quotes_test
