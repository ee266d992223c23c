#include "store/VXSqlSession.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "Classes/AppEgine/Core/Other/TextTrim.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "store/NSMutableDictionaryDataRow.h"
#include "store/VXSqlBuilder.h"

namespace {

constexpr const char* kDefaultName = "SqliteDB";
// Other connections to the same file (a per-call session, another process)
// wait this long for a lock instead of failing at once with SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 5000;

struct Finalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

struct SqliteFree {
  void operator()(char* text) const { sqlite3_free(text); }
};

std::string columnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (!text) return "";
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

VXSqlRow rowOf(sqlite3_stmt* statement, int columns) {
  VXSqlRow row;
  for (int i = 0; i < columns; ++i) {
    const char* name = sqlite3_column_name(statement, i);
    std::string key = name ? name : "";
    for (char& c : key) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (key.empty()) continue;
    NSMutableDictionaryDataRow::setString(row, columnText(statement, i), key);
  }
  return row;
}

VXSqlStatus misuse(std::string why) { return {SQLITE_MISUSE, std::move(why)}; }

// Arguments beyond the placeholders fail to bind and are left out;
// placeholders without an argument stay NULL.
void bindArgs(sqlite3_stmt* statement, const VXSqlArgs& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    sqlite3_bind_text64(statement, static_cast<int>(i + 1), args[i].data(), args[i].size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
  }
}

// False when the file is no database or fails SQLite's quick check; `why`
// says how. A busy or locked file is not damaged.
bool isSound(sqlite3* db, std::string* why) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &raw, nullptr);
  Statement statement(raw);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
      std::string verdict = columnText(statement.get(), 0);
      if (verdict == "ok") return true;
      *why = verdict;
      return false;
    }
  }
  *why = sqlite3_errmsg(db);
  int primary = rc & 0xFF;
  return primary != SQLITE_NOTADB && primary != SQLITE_CORRUPT;
}

// The number of pages of the main database; -1 when it cannot be read.
int pageCount(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &raw, nullptr) != SQLITE_OK) return -1;
  Statement statement(raw);
  return sqlite3_step(statement.get()) == SQLITE_ROW ? sqlite3_column_int(statement.get(), 0) : -1;
}

// Whether the connection can read the file at all.
bool canRead(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &raw, nullptr) != SQLITE_OK) return false;
  Statement statement(raw);
  return sqlite3_step(statement.get()) == SQLITE_ROW;
}

// The file as an SQLite URI that reads it without locks or a write-ahead
// log: "?", "#" and "%" of the path escaped.
std::string immutableUri(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '?' || c == '#' || c == '%') {
      uri += pf::format("%%%02X", static_cast<unsigned char>(c));
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

std::string quoted(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

bool execOn(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Copies into `db` every table of the damaged file at `damaged` that `db`
// lacks (what the bundle's seed does not bring: favourites, caches), as far
// as the file still yields it. A file whose first bytes were overwritten is
// read through a copy with SQLite's signature put back. Names of the tables
// kept.
std::vector<std::string> salvageTables(sqlite3* db, const std::string& damaged) {
  std::vector<std::string> kept;
  const std::string scratch = damaged + ".salvage";
  auto removeScratch = [&] {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) pf::files::remove(scratch + suffix);
  };
  removeScratch();
  auto bytes = pf::files::read(damaged);
  if (!bytes) return kept;
  static constexpr char kSignature[] = "SQLite format 3";  // with its NUL: 16 bytes
  if (bytes->size() >= sizeof kSignature) bytes->replace(0, sizeof kSignature, kSignature, sizeof kSignature);
  bool copied = pf::files::atomicWrite(scratch, *bytes);
  if (auto wal = pf::files::read(damaged + "-wal"); copied && wal)
    copied = pf::files::atomicWrite(scratch + "-wal", *wal);
  if (!copied) {
    removeScratch();
    return kept;
  }
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS damaged", -1, &raw, nullptr) == SQLITE_OK) {
    Statement attach(raw);
    sqlite3_bind_text(attach.get(), 1, scratch.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(attach.get()) == SQLITE_DONE) {
      std::vector<std::pair<std::string, std::string>> tables;
      raw = nullptr;
      if (sqlite3_prepare_v2(db,
                             "SELECT name, sql FROM damaged.sqlite_master WHERE type = 'table' AND name NOT LIKE "
                             "'sqlite_%' AND name NOT IN (SELECT name FROM main.sqlite_master)",
                             -1, &raw, nullptr) == SQLITE_OK) {
        Statement list(raw);
        while (sqlite3_step(list.get()) == SQLITE_ROW)
          tables.emplace_back(columnText(list.get(), 0), columnText(list.get(), 1));
      }
      for (const auto& [name, sql] : tables) {
        // Each table whole or not at all.
        if (!execOn(db, "SAVEPOINT salvage")) break;
        if (execOn(db, sql) &&
            execOn(db, "INSERT INTO main." + quoted(name) + " SELECT * FROM damaged." + quoted(name))) {
          execOn(db, "RELEASE salvage");
          kept.push_back(name);
        } else {
          execOn(db, "ROLLBACK TO salvage");
          execOn(db, "RELEASE salvage");
        }
      }
      execOn(db, "DETACH DATABASE damaged");
    }
  }
  removeScratch();
  return kept;
}

struct RebuildHooks {
  std::mutex mutex;
  std::map<std::string, VXSqlSession::RebuildHook> byName;
};

RebuildHooks& rebuildHooks() {
  static auto* hooks = new RebuildHooks();  // sessions may close during static destruction
  return *hooks;
}

VXSqlSession::RebuildHook rebuildHookOf(const std::string& dbName) {
  RebuildHooks& hooks = rebuildHooks();
  std::lock_guard lock(hooks.mutex);
  auto it = hooks.byName.find(dbName);
  return it == hooks.byName.end() ? nullptr : it->second;
}

}  // namespace

void VXSqlSession::setRebuildHook(const std::string& dbName, RebuildHook hook) {
  RebuildHooks& hooks = rebuildHooks();
  std::lock_guard lock(hooks.mutex);
  hooks.byName[TextTrim::isBlank(dbName) ? kDefaultName : dbName] = std::move(hook);
}

void VXSqlSession::clearRebuildHooks() {
  RebuildHooks& hooks = rebuildHooks();
  std::lock_guard lock(hooks.mutex);
  hooks.byName.clear();
}

void VXSqlSession::Closer::operator()(sqlite3* db) const {
  // Deferred close: the connection goes once nothing uses it any more.
  sqlite3_close_v2(db);
}

VXSqlSession::VXSqlSession(const std::string& dbName) : dbName_(TextTrim::isBlank(dbName) ? kDefaultName : dbName) {}

VXSqlSession::~VXSqlSession() { closeDB(); }

std::string VXSqlSession::dbPath() const { return pf::files::join(pf::Folders::documents(), dbName_ + ".sqlite"); }

bool VXSqlSession::openDB() {
  std::lock_guard lock(mutex_);
  return openLocked();
}

bool VXSqlSession::isDBOpen() {
  std::lock_guard lock(mutex_);
  return isDBOpen_ && db_;
}

bool VXSqlSession::isReadOnly() {
  std::lock_guard lock(mutex_);
  return isDBOpen_ && db_ && sqlite3_db_readonly(db_.get(), "main") == 1;
}

bool VXSqlSession::openLocked(bool rebuilt) {
  if (isDBOpen_ && db_) return true;
  // A database the bundle seeds began as a copy of the seed, so a file of
  // it that holds no page (cut to nothing, or left empty by a copy that
  // failed) has lost what it held, though SQLite reads it as a new one.
  // Only a file there before this open counts: one SQLite creates now is
  // new, and the file just rebuilt is what there is.
  const bool seededFile =
      !rebuilt && pf::files::exists(pf::Folders::bundlePath(dbName_ + ".sqlite")) && pf::files::exists(dbPath());
  sqlite3* raw = nullptr;
  // The session's lock serialises every use of the connection, so SQLite's
  // own per-connection mutex is not needed (multi-thread mode).
  int rc = sqlite3_open_v2(dbPath().c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  db_.reset(raw);
  if (rc != SQLITE_OK) {
    db_.reset();
    isDBOpen_ = false;
    return false;
  }
  sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
  if (sqlite3_db_readonly(db_.get(), "main") == 1 && !canRead(db_.get())) {
    // Storage that takes no write (a read-only folder): SQLite fell back to
    // reading, but a file in write-ahead-log mode cannot even be read
    // without creating its shared-memory file beside it. It is read as it
    // stands; every write fails with SQLite's status.
    db_.reset();
    rc = sqlite3_open_v2(immutableUri(dbPath()).c_str(), &raw,
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) {
      db_.reset();
      return false;
    }
    pf::log(pf::format("database %s is on storage that takes no write; reading it as it stands", dbPath().c_str()));
  }
  std::string why;
  bool sound = isSound(db_.get(), &why);
  if (sound && seededFile && pageCount(db_.get()) == 0) {
    sound = false;
    why = "an empty file";
  }
  if (!sound) {
    db_.reset();
    // A rebuilt file found damaged again (a damaged seed) is not rebuilt
    // once more.
    if (rebuilt || !rebuildDamaged(why) || !openLocked(true)) return false;
    if (RebuildHook hook = rebuildHookOf(dbName_)) hook(*this);
    return true;
  }
  exec("PRAGMA temp_store = 2;PRAGMA default_cache_size = 8000;");
  isDBOpen_ = true;
  return true;
}

bool VXSqlSession::rebuildDamaged(const std::string& why) {
  // A damaged file would fail every read and write on every launch: it goes
  // aside (for a person to look at), the bundle's seed of the same name (or
  // an empty database) takes its place, and what the old file still yields
  // of the tables the seed lacks comes along. A file of no bytes, with none
  // beside it, holds nothing to keep: it is removed, so that launches on a
  // disk too full for the seed do not each leave an empty file aside.
  const std::string path = dbPath();
  bool holdsNothing = true;
  for (const char* suffix : {"", "-wal", "-journal"}) {
    if (pf::files::size(path + suffix).value_or(0) > 0) holdsNothing = false;
  }
  std::string aside;
  if (holdsNothing) {
    for (const char* suffix : {"-wal", "-shm", "-journal", ""}) pf::files::remove(path + suffix);
    if (pf::files::exists(path)) {
      pf::log(pf::format("database %s is damaged (%s) and cannot be removed", path.c_str(), why.c_str()));
      return false;
    }
  } else {
    for (int n = 0; n < 1000 && aside.empty(); ++n) {
      std::string candidate = path + ".corrupt" + (n > 0 ? pf::format(".%d", n) : std::string());
      if (!pf::files::exists(candidate)) aside = candidate;
    }
    if (aside.empty() || !pf::files::move(path, aside)) {
      pf::log(pf::format("database %s is damaged (%s) and cannot be moved aside", path.c_str(), why.c_str()));
      return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      if (pf::files::exists(path + suffix)) pf::files::move(path + suffix, aside + suffix);
    }
  }
  const std::string gone = holdsNothing ? std::string("removed it") : "moved it to " + aside;
  std::string seed = pf::Folders::bundlePath(dbName_ + ".sqlite");
  bool seeded = pf::files::exists(seed) && pf::files::copy(seed, path);
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<sqlite3, Closer> rebuilt(raw);
  if (rc != SQLITE_OK) {
    pf::log(pf::format("database %s is damaged (%s); %s but cannot create a new one", path.c_str(), why.c_str(),
                       gone.c_str()));
    return false;
  }
  std::string kept;
  if (!aside.empty()) {
    for (const auto& name : salvageTables(rebuilt.get(), aside)) kept += (kept.empty() ? "" : ", ") + name;
  }
  pf::log(pf::format("database %s is damaged (%s); %s and started again from %s, keeping %s", path.c_str(), why.c_str(),
                     gone.c_str(), seeded ? "the bundle's seed" : "an empty database",
                     kept.empty() ? "no table of the old file" : ("the tables " + kept).c_str()));
  return true;
}

bool VXSqlSession::closeDB() {
  std::lock_guard lock(mutex_);
  if (db_ && isDBOpen_) {
    if (sqlite3_close(db_.get()) != SQLITE_OK) return false;
    (void)db_.release();
  }
  db_.reset();
  isDBOpen_ = false;
  // Closing rolled back an open transaction: give back the locks it held.
  while (transactionDepth_ > 0) {
    --transactionDepth_;
    mutex_.unlock();
  }
  return true;
}

VXSqlStatus VXSqlSession::failure(int code) const {
  return {code, db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code)};
}

VXSqlStatus VXSqlSession::exec(const char* sql) {
  char* raw = nullptr;
  int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, &raw);
  std::unique_ptr<char, SqliteFree> message(raw);
  if (rc == SQLITE_OK) return {};
  return {rc, message ? message.get() : sqlite3_errstr(rc)};
}

VXSqlStatus VXSqlSession::withStatement(const std::string& sql, const VXSqlArgs& args, const Reader& read) {
  std::lock_guard lock(mutex_);
  if (TextTrim::isBlank(sql)) return misuse("empty SQL");
  if (!openLocked()) return {SQLITE_CANTOPEN, "cannot open " + dbPath()};
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db_.get(), sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
  Statement statement(raw);
  if (rc != SQLITE_OK) return failure(rc);
  if (!statement) return misuse("no statement in the SQL text");
  bindArgs(statement.get(), args);
  read(statement.get());
  return {};
}

VXSqlStatus VXSqlSession::updateSql(const std::string& sql, const VXSqlArgs& args) {
  VXSqlStatus stepped;
  VXSqlStatus prepared = withStatement(sql, args, [&](sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) stepped = failure(rc);
  });
  return prepared.ok() ? stepped : prepared;
}

VXSqlStatus VXSqlSession::updateSqlBatch(const std::string& sql, const std::vector<VXSqlArgs>& rows) {
  VXSqlStatus stepped;
  VXSqlStatus prepared = withStatement(sql, {}, [&](sqlite3_stmt* statement) {
    for (const auto& args : rows) {
      sqlite3_reset(statement);
      sqlite3_clear_bindings(statement);
      bindArgs(statement, args);
      int rc = sqlite3_step(statement);
      if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        stepped = failure(rc);
        return;
      }
    }
  });
  return prepared.ok() ? stepped : prepared;
}

VXSqlStatus VXSqlSession::run(const VXSqlStatement& statement) {
  if (!statement.refused.ok()) return statement.refused;
  return updateSql(statement.sql, statement.args);
}

VXSqlStatus VXSqlSession::insertTable(const std::string& table, const Json& data) {
  return run(VXSqlBuilder::insertTable(table, data));
}

VXSqlStatus VXSqlSession::updateTableIdentify(const std::string& table, const Json& data, const std::string& identify,
                                              const std::string& identifyValue) {
  return updateTable(table, data, VXSqlArgs{identify}, VXSqlArgs{identifyValue});
}

VXSqlStatus VXSqlSession::updateTable(const std::string& table, const Json& data, const VXSqlArgs& identifys,
                                      const VXSqlArgs& identifyValues) {
  return run(VXSqlBuilder::updateTable(table, data, identifys, identifyValues));
}

VXSqlStatus VXSqlSession::deleteTableIdentify(const std::string& table, const std::string& identify,
                                              const std::string& identifyValue) {
  return deleteTable(table, VXSqlArgs{identify}, VXSqlArgs{identifyValue});
}

VXSqlStatus VXSqlSession::deleteTable(const std::string& table, const VXSqlArgs& identifys,
                                      const VXSqlArgs& identifyValues) {
  return run(VXSqlBuilder::deleteTable(table, identifys, identifyValues));
}

int32_t VXSqlSession::queryInt(const std::string& sql, const VXSqlArgs& args) {
  int32_t result = 0;
  withStatement(sql, args, [&](sqlite3_stmt* statement) {
    if (sqlite3_step(statement) == SQLITE_ROW) result = sqlite3_column_int(statement, 0);
  });
  return result;
}

std::string VXSqlSession::queryString(const std::string& sql, const VXSqlArgs& args) {
  std::string result;
  withStatement(sql, args, [&](sqlite3_stmt* statement) {
    if (sqlite3_step(statement) == SQLITE_ROW) result = columnText(statement, 0);
  });
  return result;
}

std::optional<VXSqlRow> VXSqlSession::queryMap(const std::string& sql, const VXSqlArgs& args) {
  std::optional<VXSqlRow> result;
  withStatement(sql, args, [&](sqlite3_stmt* statement) {
    int columns = sqlite3_column_count(statement);
    if (sqlite3_step(statement) == SQLITE_ROW) result = rowOf(statement, columns);
  });
  return result;
}

std::optional<VXSqlRows> VXSqlSession::query(const std::string& sql, const VXSqlArgs& args) {
  std::optional<VXSqlRows> result;
  withStatement(sql, args, [&](sqlite3_stmt* statement) {
    int columns = sqlite3_column_count(statement);
    result.emplace();
    while (sqlite3_step(statement) == SQLITE_ROW) result->push_back(rowOf(statement, columns));
  });
  return result;
}

std::optional<VXSqlRows> VXSqlSession::queryRows(const std::string& sql, int32_t rows) {
  return queryStartIndexRows(sql, VXSqlArgs{}, 0, rows);
}

std::optional<VXSqlRows> VXSqlSession::queryRows(const std::string& sql, const VXSqlArgs& args, int32_t rows) {
  return queryStartIndexRows(sql, args, 0, rows);
}

std::optional<VXSqlRows> VXSqlSession::queryStartIndexRows(const std::string& sql, int32_t startIndex, int32_t rows) {
  return queryStartIndexRows(sql, VXSqlArgs{}, startIndex, rows);
}

std::optional<VXSqlRows> VXSqlSession::queryStartIndexRows(const std::string& sql, const VXSqlArgs& args,
                                                           int32_t startIndex, int32_t rows) {
  if (TextTrim::isBlank(sql)) return std::nullopt;
  return query(sql + pf::format(" limit %d offset %d ", rows, startIndex), args);
}

DBPage VXSqlSession::queryPage(const std::string& sql, int32_t curPage, int32_t rowOfPage) {
  return queryPage(sql, VXSqlArgs{}, curPage, rowOfPage);
}

DBPage VXSqlSession::queryPage(const std::string& sql, const VXSqlArgs& args, int32_t curPage, int32_t rowOfPage) {
  DBPage page(curPage, rowOfPage);
  // One lock over the count and the page read, so both see the same rows.
  std::lock_guard lock(mutex_);
  if (TextTrim::isBlank(sql) || !openLocked()) return page;
  page.setTotalRows(queryInt("SELECT count(1) FROM (" + VXSqlBuilder::countText(sql) + ") totalTable", args));
  int32_t rows = std::max(0, page.lastIndex() - page.startIndex());
  page.setData(queryStartIndexRows(sql, args, page.startIndex(), rows).value_or(VXSqlRows{}));
  return page;
}

VXSqlStatus VXSqlSession::beginTrans() {
  mutex_.lock();
  if (!openLocked()) {
    mutex_.unlock();
    return {SQLITE_CANTOPEN, "cannot open " + dbPath()};
  }
  // Take the write lock at once: a reader that upgrades later can fail
  // with SQLITE_BUSY without waiting for the busy time-out.
  VXSqlStatus status = exec("BEGIN IMMEDIATE");
  if (!status.ok()) {
    mutex_.unlock();
    return status;
  }
  ++transactionDepth_;  // the lock taken above stays held until the end
  return status;
}

VXSqlStatus VXSqlSession::commitTrans() {
  std::lock_guard lock(mutex_);
  if (transactionDepth_ == 0 || !db_) return misuse("no transaction to commit");
  VXSqlStatus status = exec("COMMIT");
  if (!status.ok()) return status;  // still open: the caller rolls back
  --transactionDepth_;
  mutex_.unlock();
  return status;
}

VXSqlStatus VXSqlSession::rollbackTrans() {
  std::lock_guard lock(mutex_);
  if (transactionDepth_ == 0 || !db_) return misuse("no transaction to roll back");
  VXSqlStatus status = exec("ROLLBACK");
  // SQLite may have rolled back by itself already; either way it is over.
  if (sqlite3_get_autocommit(db_.get())) status = {};
  --transactionDepth_;
  mutex_.unlock();
  return status;
}

VXSqlStatus VXSqlSession::runInTransaction(const std::function<bool()>& work) {
  VXSqlStatus status = beginTrans();
  if (!status.ok()) return status;
  bool keep = false;
  try {
    keep = work();
  } catch (...) {
    rollbackTrans();
    throw;
  }
  if (!keep) {
    rollbackTrans();
    return {SQLITE_ABORT, "rolled back"};
  }
  status = commitTrans();
  if (!status.ok()) rollbackTrans();
  return status;
}

VXSqlStatus VXSqlSession::createDBTable(const std::string& table, const Json& prop) {
  return run(VXSqlBuilder::createTable(table, prop));
}

VXSqlStatus VXSqlSession::dropDBTable(const std::string& table) { return run(VXSqlBuilder::dropTable(table)); }

bool VXSqlSession::dropDB() {
  std::lock_guard lock(mutex_);
  std::string path = dbPath();
  if (!pf::files::exists(path)) return false;
  // A file removed under an open connection would swallow later writes.
  if (!closeDB()) return false;
  for (const char* suffix : {"-journal", "-wal", "-shm"}) pf::files::remove(path + suffix);
  return pf::files::remove(path) && !pf::files::exists(path);
}

bool VXSqlSession::isTableExists(const std::string& table) {
  if (TextTrim::isBlank(table)) return false;
  bool exists = false;
  withStatement("select 1 from pragma_table_info(?)", {table},
                [&](sqlite3_stmt* statement) { exists = sqlite3_step(statement) == SQLITE_ROW; });
  return exists;
}
