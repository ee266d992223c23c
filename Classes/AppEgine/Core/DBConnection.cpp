/*
 * Copies database files from the bundle into the documents folder and keeps one process-wide
 * SQLite connection in a slot guarded by a mutex. openDatabase fills the slot and closeDatabase
 * empties it. Transactions and runSQLMore go through exec, which uses what the slot holds and
 * opens nothing itself, so openDatabase has to come first.
 */
#include "Classes/AppEgine/Core/DBConnection.h"

#include <sqlite3.h>

#include <mutex>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"

namespace {

std::mutex& connectionMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<sqlite3>& sharedConnection() {
  static std::shared_ptr<sqlite3> connection;
  return connection;
}

struct SqliteFree {
  void operator()(char* text) const { sqlite3_free(text); }
};

// Runs `sql` on the shared connection; SQLite's status and message.
int exec(const std::string& sql, std::string& message) {
  // This copy keeps the handle alive if another thread calls closeDatabase meanwhile. The lock
  // ends before the SQL runs, so a slow statement does not block opening or closing.
  std::shared_ptr<sqlite3> db;
  {
    std::lock_guard lock(connectionMutex());
    db = sharedConnection();
  }
  if (!db) {
    message = "database not open";
    return SQLITE_MISUSE;
  }
  char* raw = nullptr;
  int rc = sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &raw);
  // SQLite allocates the message, so sqlite3_free must release it. It stays null on success, which
  // yields an empty `message`.
  std::unique_ptr<char, SqliteFree> error(raw);
  message = error ? error.get() : "";
  return rc;
}

}  // namespace

bool DBConnection::createCopyOfDatabaseIfNeeded() { return copyFromBundleIfNeeded(kDatabaseName); }

bool DBConnection::copyFromBundleIfNeeded(const std::string& fileName, std::string* error) {
  std::string target = pf::files::join(pf::Folders::documents(), fileName);
  if (pf::files::exists(target)) return true;
  // Copied under a temporary name first: an interrupted copy must not pass
  // for the file at the next launch.
  std::string source = pf::Folders::bundlePath(fileName);
  std::string partial = target + ".part";
  pf::files::remove(partial);
  pf::files::makeDirs(pf::Folders::documents());
  if (!pf::files::copy(source, partial)) {
    pf::files::remove(partial);
    if (error) *error = "cannot copy " + source + " to " + partial;
    return false;
  }
  if (!pf::files::move(partial, target)) {
    pf::files::remove(partial);
    if (error) *error = "cannot move " + partial + " to " + target;
    return false;
  }
  return true;
}

std::shared_ptr<sqlite3> DBConnection::openDatabase(const std::string& fileName) {
  std::lock_guard lock(connectionMutex());
  // An open connection wins over `fileName`: asking for "b" while "a" is open returns the
  // connection to "a".
  if (sharedConnection()) return sharedConnection();
  std::string path = pf::files::join(pf::Folders::documents(), fileName);
  sqlite3* raw = nullptr;
  int rc = sqlite3_open(path.c_str(), &raw);
  // sqlite3_open usually hands out a handle even when it fails, so it gets its owner before `rc`
  // is checked and the error return closes it too.
  std::shared_ptr<sqlite3> db(raw, [](sqlite3* handle) { sqlite3_close_v2(handle); });
  if (rc != SQLITE_OK) {
    pf::log(pf::format("数据库打开失败(%s)", raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
    return nullptr;
  }
  // Without it a statement fails at once while another connection (the
  // seed being replaced, a tool) holds the file's lock.
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  sharedConnection() = db;
  return db;
}

void DBConnection::closeDatabase() {
  std::lock_guard lock(connectionMutex());
  sharedConnection().reset();
}

void DBConnection::beginTransaction() {
  std::string ignored;
  exec("BEGIN", ignored);
}

bool DBConnection::commitTransaction() {
  std::string message;
  if (exec("COMMIT", message) == SQLITE_OK) return true;
  pf::log(pf::format("数据库执行错误(%s)", message.c_str()));
  return false;
}

// sqlite3_exec stops at the first error: in "a; b; c" with a failing b, a has run and c does not.
void DBConnection::runSQLMore(const std::string& sql) {
  std::string message;
  if (exec(sql, message) != SQLITE_OK) pf::log(pf::format("数据库执行错误(%s)", message.c_str()));
}
