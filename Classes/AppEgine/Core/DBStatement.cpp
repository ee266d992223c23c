/*
 * Wraps one SQLite statement: the constructor takes a reference to the shared connection and
 * prepares the SQL, binders set parameters, step() runs it and readers fetch columns. step()
 * records whether a row is current, and the readers consult that through hasColumn. After a failed
 * prepare `_stmt` is null, so binders do nothing and readers give empty values.
 */
#include "Classes/AppEgine/Core/DBStatement.h"

#include <sqlite3.h>

#include "Classes/AppEgine/Core/DBConnection.h"
#include "platform/foundation/Log.h"

void DBStatement::Finalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

DBStatement::DBStatement(const std::string& sql) : db_(DBConnection::openDatabase(DBConnection::kDatabaseName)) {
  if (!db_) {
    pf::log(pf::format("Failed to prepare statement '%s' (%s)", sql.c_str(), "database not open"));
    return;
  }
  sqlite3_stmt* raw = nullptr;
  // With no tail pointer asked for, only the first statement in `sql` is prepared and later text
  // is ignored. Blank or comment-only text gives SQLITE_OK with a null statement, so nothing is
  // logged but step() still fails.
  int rc = sqlite3_prepare_v2(db_.get(), sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
  _stmt.reset(raw);
  if (rc != SQLITE_OK) {
    pf::log(pf::format("Failed to prepare statement '%s' (%s)", sql.c_str(), sqlite3_errmsg(db_.get())));
    _stmt.reset();
  }
}

DBStatement::~DBStatement() {
  // The statement is finalised while its connection is still held. The last call empties the
  // shared slot even if other statements live; those keep their own reference.
  _stmt.reset();
  db_.reset();
  DBConnection::closeDatabase();
}

int DBStatement::step() {
  if (!_stmt) return SQLITE_MISUSE;
  int rc = sqlite3_step(_stmt.get());
  onRow_ = rc == SQLITE_ROW;
  return rc;
}

// sqlite3_reset keeps the bound values, so the next step() runs with them again unless they are
// replaced.
void DBStatement::reset() {
  onRow_ = false;
  if (_stmt) sqlite3_reset(_stmt.get());
}

bool DBStatement::hasColumn(int index) const {
  return _stmt && onRow_ && index >= 0 && index < sqlite3_column_count(_stmt.get());
}

std::string DBStatement::getString(int index) const {
  if (!hasColumn(index)) return "";
  // The text call comes before the byte count because it may convert the value, and the count must
  // match the converted form.
  const unsigned char* text = sqlite3_column_text(_stmt.get(), index);
  if (!text) return "";
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<size_t>(sqlite3_column_bytes(_stmt.get(), index)));
}

int32_t DBStatement::getInt32(int index) const { return hasColumn(index) ? sqlite3_column_int(_stmt.get(), index) : 0; }

int64_t DBStatement::getInt64(int index) const {
  return hasColumn(index) ? sqlite3_column_int64(_stmt.get(), index) : 0;
}

double DBStatement::getDouble(int index) const {
  return hasColumn(index) ? sqlite3_column_double(_stmt.get(), index) : 0;
}

bool DBStatement::getBool(int index) const { return getInt32(index) != 0; }

std::string DBStatement::getData(int index) const {
  if (!hasColumn(index)) return "";
  const void* bytes = sqlite3_column_blob(_stmt.get(), index);
  // SQLite returns null for a zero-length blob as well as for NULL, so both read as "".
  if (!bytes) return "";
  return std::string(static_cast<const char*>(bytes), static_cast<size_t>(sqlite3_column_bytes(_stmt.get(), index)));
}

void DBStatement::bindString(std::string_view value, int index) {
  // A null pointer would bind NULL, so an empty view without data is passed as "".
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go before step().
  if (_stmt)
    sqlite3_bind_text64(_stmt.get(), index, value.data() ? value.data() : "", value.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

// SQLite rejects binding after a step() until reset() is called, so reset before binding new
// values.
void DBStatement::bindInt32(int32_t value, int index) {
  if (_stmt) sqlite3_bind_int(_stmt.get(), index, value);
}

void DBStatement::bindInt64(int64_t value, int index) {
  if (_stmt) sqlite3_bind_int64(_stmt.get(), index, value);
}

void DBStatement::bindDouble(double value, int index) {
  if (_stmt) sqlite3_bind_double(_stmt.get(), index, value);
}

void DBStatement::bindData(std::string_view bytes, int index) {
  if (_stmt) sqlite3_bind_blob64(_stmt.get(), index, bytes.data() ? bytes.data() : "", bytes.size(), SQLITE_TRANSIENT);
}

void DBStatement::bindBool(bool value, int index) { bindInt32(value ? 1 : 0, index); }
