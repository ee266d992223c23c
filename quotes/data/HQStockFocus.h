#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "quotes/data/HQPoolBeans.h"
#include "quotes/data/_HQ_stock_info.h"
#include "store/VXSqlTypes.h"

// The favourites operations of the stock pool entries, over the favourites
// store: the favourites text the pool marks its entries from, and the
// toggle the screens call. The user-defaults key "kStkPoolChoose" keeps a
// copy of the list in its order, read back only to restore a quote
// database file that was lost or rebuilt, and shown (and its favourites
// marked in the pool) while the store cannot be read; the store is the
// authority. A change the store refuses (storage read-only or full)
// changes neither the entry's mark nor the copy: the caller tells the
// user, and both stores keep agreeing. The copy is only ever written from
// a list read from the store: while the store cannot be read, nothing
// changes and the copy keeps every favourite.
class HQStockFocus {
 public:
  static constexpr const char* kStkPoolChoose = "kStkPoolChoose";

  // "market:code" of every favourite in list order, joined by ","; "" when
  // there is none.
  static std::string getChoooseStks();
  // The same, nothing when the store cannot be read.
  static std::optional<std::string> readChoooseStks();
  // Removes the "kStkPoolChoose" copy.
  static void reloadFocus();
  // Turns the entry into a favourite (stored at the end of the list and
  // of the copy) or back (its row removed by market and code). The copy is
  // then the list as stored, in its order. The store's refusal, when it
  // refuses or cannot be read.
  static VXSqlStatus changeFocus(_HQ_stock_base& entry);
  // Removes the favourite with this market and code from the store and from
  // the "kStkPoolChoose" copy, whether or not the pool knows the security.
  static VXSqlStatus removeFocus(const std::string& market, const std::string& stkCode);
  // The copy written again from the store, after a write the store refused
  // part of; left as it is when the store cannot be read.
  static void copyFromStore();
  // The favourites of the copy, "market:code" in its order.
  static std::vector<std::string> copiedFocus();
  // The market and code of every favourite in list order: the store's, or
  // the copy's while the store cannot be read (the list the favourites page
  // shows then), so that no favourite passes for none because the store
  // could not tell.
  static std::vector<std::pair<std::string, std::string>> knownFocus();
  // The favourites of the copy as the favourites page shows them while the
  // store cannot be read: named from the stock table when it is loaded,
  // else by code, without quote figures.
  static std::vector<std::shared_ptr<_HQ_stock_info>> copiedBeans();

  // What the user is told when the store refuses a change.
  static constexpr const char* kSaveFailedText = "自选股保存失败，请检查存储空间";
  static constexpr const char* kDeleteFailedText = "自选股删除失败，请检查存储空间";
  // ... and when the store cannot be read.
  static constexpr const char* kReadFailedText = "自选股读取失败，请检查存储空间";
};
