#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace demo {

// One security of the demo market. Type codes are the quote server's:
// 0 Shanghai A share, 1 Shanghai B share, 2 Shenzhen main board, 9 SME
// board, 10 Shenzhen B share, 18 ChiNext, 3 and 11 Shanghai and Shenzhen
// funds, 6 and 14 Shanghai and Shenzhen bonds, 7 and 15 Shanghai and
// Shenzhen indexes, -2 Hong Kong.
struct DemoSecurity {
  std::string market;  // "SH", "SZ", "HK"
  std::string code;
  std::string name;
  std::string pinyin;  // initials in capitals
  int type = 0;
  int bondType = 0;  // 21 treasury, 22 corporate, 23 convertible, 24 buy-back
  int decimals = 2;
  double basePrice = 10;     // the level prices revert to
  double beta = 1;           // share of the market's move
  double volatility = 0.02;  // daily
  double limit = 0.1;        // daily price limit as a fraction; 0 for none
  double totalShares = 0;
  double floatShares = 0;
  double eps = 0;                    // yearly earnings per share
  double bps = 0;                    // net assets per share
  double baseVolume = 0;             // a usual day's volume in volume units
  double unitShares = 100;           // shares per volume unit (hands; HK counts shares)
  double sharePrice = 0;             // an index's typical member price, for its amount
  int lotSize = 100;                 // shares per trading unit (Hong Kong)
  std::string industry;              // industry sector code
  std::vector<std::string> sectors;  // every sector it belongs to
  // New shares: how many trading days before the market's first day it
  // listed, and its issue price; 0 for the others.
  int listedDaysAgo = 0;
  double issuePrice = 0;

  std::string key() const { return market + ":" + code; }
  bool isIndex() const { return type == 7 || type == 15; }
  bool isHongKong() const { return market == "HK"; }
  bool isStock() const { return type == 0 || type == 2 || type == 9 || type == 18; }
};

struct DemoSector {
  std::string code;  // "BK0401"
  std::string name;
  int type = 1;  // 1 industry, 2 concept, 3 region
  double baseLevel = 1000;
  std::vector<size_t> members;  // indexes into the securities
};

struct DemoUniverse {
  std::vector<DemoSecurity> securities;
  std::vector<DemoSector> sectors;
};

// The firm's own listed stock, which the favourites offer on a first
// launch.
inline constexpr const char* kFirmStockMarket = "SH";
inline constexpr const char* kFirmStockCode = "602088";
inline constexpr const char* kFirmStockName = "澄川证券";

// The same few hundred securities every time: the indexes the screens
// list, Shanghai and Shenzhen shares (the firm's own among them), B shares,
// funds, bonds and Hong Kong shares, with sectors. Names are made up from
// place and trade words.
const DemoUniverse& demoUniverse();

}  // namespace demo
