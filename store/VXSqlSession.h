#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "store/DBPage.h"
#include "store/VXSqlTypes.h"

struct sqlite3;
struct sqlite3_stmt;
struct VXSqlStatement;

// One SQLite connection to "<name>.sqlite" in the documents folder, opened
// at the first statement and kept open. Every argument is bound as UTF-8
// text and every value read back as text; result rows are keyed by the
// lower-case column name, NULL reading as "". The statements run under the
// session's recursive lock, so one session may be shared by any number of
// threads; a transaction holds that lock from begin to commit or rollback,
// so statements of other threads never slip into it.
//
// A file that is no database or fails SQLite's quick check when it opens,
// or an empty file of a database the bundle seeds, is moved aside as
// "<name>.sqlite.corrupt" and replaced by the bundle's seed of the same name
// (or an empty database), keeping what the old file still yields of the
// tables the seed lacks; a log line says so. A file of no bytes (nor any
// beside it) holds nothing to keep: it is removed, not moved aside. A file on storage that takes no
// write (a read-only folder) is read as it stands, and every write to it
// reports SQLite's failure.
//
// Queries answer their empty result (0, "", nothing) when the SQL is empty or
// the database cannot be opened or the statement fails; operations that
// change the database report SQLite's status.
class VXSqlSession {
 public:
  using Json = nlohmann::json;

  // An empty name means "SqliteDB".
  explicit VXSqlSession(const std::string& dbName);
  ~VXSqlSession();
  VXSqlSession(const VXSqlSession&) = delete;
  VXSqlSession& operator=(const VXSqlSession&) = delete;

  const std::string& dbName() const { return dbName_; }
  // Documents/<name>.sqlite
  std::string dbPath() const;

  // Statement builders (see VXSqlBuilder for the exact texts).
  VXSqlStatus insertTable(const std::string& table, const Json& data);
  VXSqlStatus updateTableIdentify(const std::string& table, const Json& data, const std::string& identify,
                                  const std::string& identifyValue);
  VXSqlStatus updateTable(const std::string& table, const Json& data, const VXSqlArgs& identifys,
                          const VXSqlArgs& identifyValues);
  VXSqlStatus deleteTableIdentify(const std::string& table, const std::string& identify,
                                  const std::string& identifyValue);
  VXSqlStatus deleteTable(const std::string& table, const VXSqlArgs& identifys, const VXSqlArgs& identifyValues);

  // Runs one statement, stepping it once. A statement that yields a row
  // counts as success.
  VXSqlStatus updateSql(const std::string& sql, const VXSqlArgs& args = {});
  // Runs one statement once for each argument list, prepared only once: a
  // bulk write (run it inside a transaction). Stops at the first row that
  // fails and reports it; missing arguments of a row are NULL.
  VXSqlStatus updateSqlBatch(const std::string& sql, const std::vector<VXSqlArgs>& rows);

  // Column 0 of the first row as a 32-bit integer; 0 without a row.
  int32_t queryInt(const std::string& sql, const VXSqlArgs& args = {});
  // Column 0 of the first row as text; "" without a row or for NULL.
  std::string queryString(const std::string& sql, const VXSqlArgs& args = {});
  // The first row; nothing without a row.
  std::optional<VXSqlRow> queryMap(const std::string& sql, const VXSqlArgs& args = {});
  // Every row (an empty list when there is none); nothing when the
  // statement could not run. A step error ends the list.
  std::optional<VXSqlRows> query(const std::string& sql, const VXSqlArgs& args = {});
  // At most `rows` rows from the start (" limit rows offset 0 ").
  std::optional<VXSqlRows> queryRows(const std::string& sql, int32_t rows);
  std::optional<VXSqlRows> queryRows(const std::string& sql, const VXSqlArgs& args, int32_t rows);
  // " limit rows offset startIndex " appended to the text.
  std::optional<VXSqlRows> queryStartIndexRows(const std::string& sql, int32_t startIndex, int32_t rows);
  std::optional<VXSqlRows> queryStartIndexRows(const std::string& sql, const VXSqlArgs& args, int32_t startIndex,
                                               int32_t rows);
  // Counts the rows (the text before its last " ORDER " wrapped in
  // "SELECT count(1) FROM (...) totalTable") and reads one page of them.
  DBPage queryPage(const std::string& sql, int32_t curPage, int32_t rowOfPage);
  DBPage queryPage(const std::string& sql, const VXSqlArgs& args, int32_t curPage, int32_t rowOfPage);

  // beginTrans takes the session's lock and keeps it until commitTrans
  // succeeds or rollbackTrans runs, so call all three on one thread. A
  // failed begin keeps nothing; a failed commit keeps the transaction open
  // for the caller's rollback.
  VXSqlStatus beginTrans();
  VXSqlStatus commitTrans();
  VXSqlStatus rollbackTrans();
  // Runs `work` in a transaction: committed when it answers true, rolled
  // back when it answers false or throws (the exception goes on).
  VXSqlStatus runInTransaction(const std::function<bool()>& work);

  bool openDB();
  bool isDBOpen();
  // Whether the open connection takes no write: it was opened while its
  // storage took none, and SQLite keeps it reading only for as long as it
  // lives, whatever the storage takes since. False while closed.
  bool isReadOnly();
  // True when closed (or nothing was open); a failed close keeps the
  // connection. Closing ends an open transaction (rolled back).
  bool closeDB();

  VXSqlStatus createDBTable(const std::string& table, const Json& prop);
  VXSqlStatus dropDBTable(const std::string& table);
  // Closes the connection and removes the database file (and a journal
  // left beside it); false when there was no file or it stays.
  bool dropDB();
  // The table name is bound, never spliced into the text.
  bool isTableExists(const std::string& table);

  // Run when a damaged file of the database `dbName` has been replaced
  // (see above): once the new file is open, before the statement that
  // opened it goes on, on that statement's thread and under the session's
  // lock. A hook may run statements on the session it is given; it puts
  // right what lived in the old file and can be had elsewhere. One hook per
  // database: setting it again replaces it.
  using RebuildHook = std::function<void(VXSqlSession&)>;
  static void setRebuildHook(const std::string& dbName, RebuildHook hook);
  // Tests start without hooks.
  static void clearRebuildHooks();

 private:
  struct Closer {
    void operator()(sqlite3* db) const;
  };
  using Reader = std::function<void(sqlite3_stmt*)>;

  // `rebuilt`: the file was just put in place of a damaged one.
  bool openLocked(bool rebuilt = false);
  // Moves a damaged database file aside and starts a new one; false when
  // that fails.
  bool rebuildDamaged(const std::string& why);
  // Prepares, binds and hands the statement to `read`; the status of the
  // open and the prepare (the reader reports its own step results).
  VXSqlStatus withStatement(const std::string& sql, const VXSqlArgs& args, const Reader& read);
  VXSqlStatus run(const VXSqlStatement& statement);
  VXSqlStatus exec(const char* sql);
  VXSqlStatus failure(int code) const;

  std::string dbName_;
  std::recursive_mutex mutex_;
  std::unique_ptr<sqlite3, Closer> db_;
  bool isDBOpen_ = false;
  int transactionDepth_ = 0;  // locks held for open transactions (owner thread only)
};
