#pragma once

#include <memory>
#include <vector>

#include "quotes/data/HQPoolBeans.h"
#include "store/VXSqlSession.h"
#include "store/VXSqlTypes.h"

// The stock table hq_stk_base of the quote database: one row per security,
// keyed by code and market, every column a text. Rows are only inserted or
// replaced, never deleted: a security the server stops listing stays.
// Both operations run on the shared "HQ" session, so they may be called from
// any thread.
class HQPoolDB {
 public:
  static constexpr const char* kTableName = "hq_stk_base";
  // Run before every read and every write.
  static constexpr const char* kCreateTableSQL =
      "CREATE TABLE IF NOT EXISTS hq_stk_base (stk_code TEXT,stk_name TEXT,market TEXT,type TEXT,pinyin TEXT,on_focus "
      "TEXT,primary key (stk_code,market));";
  static constexpr const char* kSaveSQL =
      "INSERT OR REPLACE INTO hq_stk_base (stk_code, stk_name, market, type, pinyin, on_focus) VALUES (?,?,?,?,?,?)";

  // Every row in table order; NULL columns read as "". Empty when the
  // database cannot be read.
  static std::vector<_HQ_stock_base> getStkBaseFromDB();
  // Inserts or replaces every entry in one transaction: all of them or none.
  // An entry without a favourite mark stores NULL in on_focus.
  static VXSqlStatus saveStkBases(const std::vector<_HQ_stock_base>& list);
  // saveStkBases between two log lines with the time; an empty list does
  // nothing (and reports success).
  static VXSqlStatus addOrUpdateStks(const std::vector<_HQ_stock_base>& list);

  // The quote database's shared session.
  static std::shared_ptr<VXSqlSession> session();
  // Closes the quote database, its write-ahead log folded back into the
  // main file, so that file alone holds everything committed (a copy of
  // it, or one whose log is lost, loses nothing). The next statement opens
  // it again. False when it stays open.
  static bool closeDatabase();

  // Whether the database holds a table received from the server, or only
  // what the bundle's seed brought. Marked in the transaction that stores
  // a received table, so a file that lost what was written since the seed
  // (its log lost) reads as the seed again.
  static VXSqlStatus markReceived(VXSqlSession& session);
  static bool holdsReceived(VXSqlSession& session);
};
