/*
 * Turns sector entries into rows of column texts and back, and toggles their favourite mark. The
 * column names appear in columns(), the table definition, toRow() and fromRow(), so a change to
 * one must be made in all four. changeFocus() updates the entry in memory and then passes it to
 * the one store installed for the process, which a mutex guards.
 */
#include "quotes/data/HQPoolBeans.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "Classes/AppEgine/Core/Other/NumberText.h"
#include "store/NSMutableDictionaryDataRow.h"

namespace {

std::mutex& storeLock() {
  static std::mutex lock;
  return lock;
}

// Touch the returned store only while holding storeLock().
_HQ_bk_base::Store& installedStore() {
  static _HQ_bk_base::Store store;
  return store;
}

std::string column(const _HQ_bk_base::Row& row, const char* name) {
  auto it = row.find(name);
  return it == row.end() ? std::string() : it->second;
}

}  // namespace

const std::vector<std::string>& _HQ_bk_base::columns() {
  static const std::vector<std::string> names = {"bk_name", "bk_code", "bk_type", "last_pri", "stk_list", "on_focus"};
  return names;
}

const std::string& _HQ_bk_base::createTableSQL() {
  static const std::string sql =
      "CREATE TABLE IF NOT EXISTS hq_bk_base (bk_name TEXT,bk_code TEXT,bk_type TEXT,last_pri TEXT,stk_list "
      "TEXT,on_focus TEXT)";
  return sql;
}

// 1520.3f becomes "1520.3". A NaN price becomes "", which fromRow() reads back as 0, so the mark
// of a missing price does not survive the trip.
_HQ_bk_base::Row _HQ_bk_base::toRow() const {
  // A price the server did not have (NaN) is stored as no text, not "nan".
  Row row = {{"bk_name", bkName},   {"bk_code", bkCode},
             {"bk_type", bkType},   {"last_pri", std::isnan(lastPri) ? std::string() : NumberText::shortest(lastPri)},
             {"stk_list", stkList}, {"on_focus", onFocus}};
  if (rowid > 0) row["rowid"] = std::to_string(rowid);
  return row;
}

_HQ_bk_base _HQ_bk_base::fromRow(const Row& row) {
  _HQ_bk_base entry;
  entry.bkName = column(row, "bk_name");
  entry.bkCode = column(row, "bk_code");
  entry.bkType = column(row, "bk_type");
  entry.lastPri = NSMutableDictionaryDataRow::floatValue(column(row, "last_pri"));
  entry.stkList = column(row, "stk_list");
  entry.onFocus = column(row, "on_focus");
  entry.rowid = NSMutableDictionaryDataRow::longLongValue(column(row, "rowid"));
  return entry;
}

void _HQ_bk_base::changeFocus() {
  if (isOnFocus()) {
    onFocus.clear();
  } else {
    onFocus.assign(1, '1');
  }
  // Without a row id there is no table row to rewrite, so the change stays in memory.
  if (rowid <= 0) return;
  Store store;
  {
    std::lock_guard<std::mutex> guard(storeLock());
    // Copied under the lock but called after its release: the mutex is not recursive, so a store
    // that itself called setStore() would otherwise deadlock. A store just replaced may therefore
    // still be finishing a call.
    store = installedStore();
  }
  if (store) store(*this);
}

_HQ_bk_base::Store _HQ_bk_base::setStore(Store store) {
  std::lock_guard<std::mutex> guard(storeLock());
  return std::exchange(installedStore(), std::move(store));
}
