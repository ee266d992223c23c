#include "store/ObjectStore.h"

#include <sqlite3.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"

namespace {

struct Finalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

// Names come from the code, never from input; quoted all the same.
std::string sqlName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

ObjectStore& ObjectStore::shared() {
  static std::unique_ptr<ObjectStore> store;
  std::string path = pf::files::join(pf::Folders::documents(), "VXObjectStore.sqlite");
  if (!store || store->path() != path) store = std::make_unique<ObjectStore>(path);
  return *store;
}

ObjectStore::ObjectStore(std::string path) : path_(std::move(path)) {}

ObjectStore::~ObjectStore() {
  if (db_) sqlite3_close(db_);
}

bool ObjectStore::open() {
  if (db_) return true;
  pf::files::makeDirs(pf::Folders::documents());
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    pf::log("ObjectStore: cannot open " + path_ + ": " + (raw ? sqlite3_errmsg(raw) : "no memory"));
    sqlite3_close(raw);
    return false;
  }
  db_ = raw;
  return true;
}

bool ObjectStore::ensureTable(const PersistentObject& prototype) {
  if (!open()) return false;
  const std::string table = prototype.tableName();
  if (tables_.count(table)) return true;
  std::string sql = "CREATE TABLE IF NOT EXISTS " + sqlName(table) + " (pk INTEGER PRIMARY KEY AUTOINCREMENT";
  for (auto& c : prototype.columns()) sql += ", " + sqlName(c.name) + (c.bytes ? " BLOB" : " TEXT");
  sql += ")";
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    pf::log("ObjectStore: " + std::string(error ? error : "?"));
    sqlite3_free(error);
    return false;
  }
  tables_.insert(table);
  return true;
}

bool ObjectStore::save(PersistentObject& object) {
  if (!ensureTable(object)) return false;
  const auto columns = object.columns();
  std::string sql;
  if (object.pk() == 0) {
    sql = "INSERT INTO " + sqlName(object.tableName()) + " (";
    std::string marks;
    for (size_t i = 0; i < columns.size(); ++i) {
      sql += (i ? ", " : "") + sqlName(columns[i].name);
      marks += i ? ", ?" : "?";
    }
    sql += ") VALUES (" + marks + ")";
    if (columns.empty()) sql = "INSERT INTO " + sqlName(object.tableName()) + " DEFAULT VALUES";
  } else {
    sql = "UPDATE " + sqlName(object.tableName()) + " SET ";
    for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + sqlName(columns[i].name) + " = ?";
    sql += " WHERE pk = ?";
  }
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    pf::log("ObjectStore: " + std::string(sqlite3_errmsg(db_)));
    return false;
  }
  Statement statement(raw);
  int index = 1;
  for (auto& c : columns) {
    if (!c.value) {
      sqlite3_bind_null(raw, index);
    } else if (c.bytes) {
      sqlite3_bind_blob64(raw, index, c.value->data(), c.value->size(), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_text64(raw, index, c.value->data(), c.value->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    ++index;
  }
  if (object.pk() != 0) sqlite3_bind_int64(raw, index, object.pk());
  if (sqlite3_step(raw) != SQLITE_DONE) {
    pf::log("ObjectStore: " + std::string(sqlite3_errmsg(db_)));
    return false;
  }
  if (object.pk() == 0) object.setPk(sqlite3_last_insert_rowid(db_));
  return true;
}

bool ObjectStore::removeKey(const PersistentObject& prototype, int64_t pk) {
  if (pk == 0 || !ensureTable(prototype)) return false;
  std::string sql = "DELETE FROM " + sqlName(prototype.tableName()) + " WHERE pk = ?";
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return false;
  Statement statement(raw);
  sqlite3_bind_int64(raw, 1, pk);
  return sqlite3_step(raw) == SQLITE_DONE;
}

bool ObjectStore::remove(const PersistentObject& object) { return removeKey(object, object.pk()); }

int64_t ObjectStore::count(const PersistentObject& prototype) {
  if (!ensureTable(prototype)) return 0;
  std::string sql = "SELECT COUNT(*) FROM " + sqlName(prototype.tableName());
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return 0;
  Statement statement(raw);
  return sqlite3_step(raw) == SQLITE_ROW ? sqlite3_column_int64(raw, 0) : 0;
}

std::vector<int64_t> ObjectStore::keys(const PersistentObject& prototype) {
  std::vector<int64_t> out;
  if (!ensureTable(prototype)) return out;
  std::string sql = "SELECT pk FROM " + sqlName(prototype.tableName()) + " ORDER BY pk";
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return out;
  Statement statement(raw);
  while (sqlite3_step(raw) == SQLITE_ROW) out.push_back(sqlite3_column_int64(raw, 0));
  return out;
}

void ObjectStore::read(const PersistentObject& prototype, const std::optional<std::string>& column,
                       const std::optional<std::string>& value, int limit,
                       const std::function<PersistentObject*()>& make) {
  if (!ensureTable(prototype)) return;
  std::string sql = "SELECT * FROM " + sqlName(prototype.tableName());
  if (column) sql += " WHERE " + sqlName(*column) + " = ?";
  sql += " ORDER BY pk";
  if (limit > 0) sql += " LIMIT " + std::to_string(limit);
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    pf::log("ObjectStore: " + std::string(sqlite3_errmsg(db_)));
    return;
  }
  Statement statement(raw);
  if (column) sqlite3_bind_text64(raw, 1, value->data(), value->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  while (sqlite3_step(raw) == SQLITE_ROW) {
    PersistentObject* object = make();
    for (int i = 0; i < sqlite3_column_count(raw); ++i) {
      std::string name = sqlite3_column_name(raw, i);
      if (name == "pk") {
        object->setPk(sqlite3_column_int64(raw, i));
        continue;
      }
      if (sqlite3_column_type(raw, i) == SQLITE_NULL) {
        object->setColumn(name, std::nullopt);
        continue;
      }
      const void* bytes = sqlite3_column_blob(raw, i);
      int length = sqlite3_column_bytes(raw, i);
      object->setColumn(name, std::string(static_cast<const char*>(bytes ? bytes : ""), static_cast<size_t>(length)));
    }
  }
}
