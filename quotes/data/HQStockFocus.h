#pragma once

#include <string>

#include "quotes/data/HQPoolBeans.h"

// The favourites operations of the stock pool entries, over the favourites
// store: the favourites text the pool marks its entries from, and the
// toggle the screens call. The user-defaults key "kStkPoolChoose" keeps a
// copy of the list that nothing reads back; the store is the authority.
class HQStockFocus {
 public:
  static constexpr const char* kStkPoolChoose = "kStkPoolChoose";

  // "market:code" of every favourite in list order, joined by ","; "" when
  // there is none.
  static std::string getChoooseStks();
  // Removes the "kStkPoolChoose" copy.
  static void reloadFocus();
  // Turns the entry into a favourite (stored at the end of the list, put
  // first in the copy) or back (its row removed by market and code).
  static void changeFocus(_HQ_stock_base& entry);
  // Removes the favourite with this market and code from the store and from
  // the "kStkPoolChoose" copy, whether or not the pool knows the security.
  static void removeFocus(const std::string& market, const std::string& stkCode);
};
