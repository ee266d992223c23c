#pragma once

// Test support of the quotes tab, the favourites and the search: a stock
// pool filled with a fixed table, clean favourites, and screens put on a
// window inside a navigation controller.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "quotes/data/PriceChooseCach.h"
#include "quotes/data/_HQStockPool_.h"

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
      stock("SH", "601688", "澄川证券", "0", "CCZQ"), stock("SZ", "000001", "平安银行", "2", "PAYH"),
      stock("SZ", "000002", "万科A", "2", "WKA"),     stock("SZ", "300059", "东方财富", "18", "DFCF"),
      stock("SZ", "002600", "领益智造", "9", "LYZZ"), stock("HK", "00700", "腾讯控股", "-2", ""),
      stock("HK", "06006", "盛京银行", "-2", ""),     stock("HK", "01600", "中国铝业", "-2", ""),
  };
}

// Starts every store from nothing and fills the pool with poolTable().
inline void freshStores(const std::vector<_HQ_stock_base>& table = poolTable()) {
  PriceChooseCach::resetInstance();
  _HQStockPool_::resetShared();
  if (!table.empty()) _HQStockPool_::init()->upadateStkPoll(table);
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

// Two images with the same pixels (bundle images are loaded anew each time).
inline bool sameImage(const pf::ImagePtr& a, const pf::ImagePtr& b) { return a && b && a->pixels() == b->pixels(); }

inline std::string snapshotPath(const std::string& name) {
  std::filesystem::create_directories("quote-screens-snapshots");
  return (std::filesystem::current_path() / "quote-screens-snapshots" / name).string();
}

}  // namespace quotes_test
