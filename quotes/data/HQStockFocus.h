#pragma once

#include <cstdint>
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
// copy of the list in its order, and "kStkPoolChooseCount" the count of the
// store's change it holds (HQDatabaseRecovery decides at launch which of the
// two is newer). The copy is read back to put right a quote database that
// lost changes, and shown (and its favourites marked in the pool) while the
// store cannot be read. A change the store refuses (storage read-only or
// full) changes neither the entry's mark nor the copy: the caller tells the
// user, and both stores keep agreeing. The copy is only ever written from
// a list read from the store, with that list's count: while the store
// cannot be read, nothing changes and the copy keeps every favourite.
class HQStockFocus {
 public:
  static constexpr const char* kStkPoolChoose = "kStkPoolChoose";
  static constexpr const char* kStkPoolChooseCount = "kStkPoolChooseCount";

  // "market:code" of every favourite in list order, joined by ","; "" when
  // there is none.
  static std::string getChoooseStks();
  // The same, nothing when the store cannot be read.
  static std::optional<std::string> readChoooseStks();
  // Removes the "kStkPoolChoose" copy (and its count).
  static void reloadFocus();
  // Turns the entry into a favourite (stored at the end of the list and
  // of the copy) or back (its row removed by market and code). The copy is
  // then the list as stored, in its order. The store's refusal, when it
  // refuses or cannot be read.
  static VXSqlStatus changeFocus(_HQ_stock_base& entry);
  // Removes the favourite with this market and code from the store and from
  // the "kStkPoolChoose" copy, whether or not the pool knows the security.
  static VXSqlStatus removeFocus(const std::string& market, const std::string& stkCode);
  // The copy and its count written from the store, as it is after each
  // change; left as it is when the store cannot be read. False when the
  // copy was not written (user defaults that take no write keep it for the
  // next change or launch).
  static bool copyFromStore();
  // The copy written as this list ("market:code" joined by ",") and count,
  // both in one write. A count of 0 (a store that holds none yet) leaves
  // the copy without one.
  static bool writeCopy(const std::vector<std::pair<std::string, std::string>>& keys, int64_t count);
  // The list in the copy's text form.
  static std::string copyTextOf(const std::vector<std::pair<std::string, std::string>>& keys);
  // The count the copy says it holds; nothing for a copy written by an
  // earlier build, or none.
  static std::optional<int64_t> copiedCount();
  // The favourites of the copy, "market:code" in its order, each once;
  // pieces that are no "market:code" are left out. `whole` when the copy
  // reads whole as a list: not when it is no text or any piece is no
  // "market:code" (a damaged copy says nothing of the favourites, whatever
  // its count).
  struct Copied {
    std::vector<std::string> keys;
    bool whole = false;
  };
  static Copied readCopy();
  // The favourites of the copy, as readCopy().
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
