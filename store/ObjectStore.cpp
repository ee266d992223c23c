/*
 * Keeps objects as rows of a SQLite file, one table per class, and turns rows back into objects.
 * Every operation on a table first goes through ensureTable, which opens the database on first use
 * and creates or widens the table once per store. Values are bound to prepared statements, and
 * only names and the caller's criteria become SQL text. save and read record live objects in
 * loaded_ under table and key, through weak pointers, so a later read returns the same object
 * while somebody still holds it. Deleting a row also drops that record and resets the key of the
 * live object.
 */
#include "store/ObjectStore.h"

#include <sqlite3.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"

namespace {

// Lets a unique_ptr finalize the statement on each return path. A statement left open would make
// sqlite3_close refuse to close the database.
struct ObjectFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using ObjectStatement = std::unique_ptr<sqlite3_stmt, ObjectFinalizer>;

// Names come from the code, never from input; quoted all the same.
std::string quotedName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    // Doubling an inner quote is SQL's escape for a quoted name: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

const char* typeOf(PersistentObject::Kind kind) {
  switch (kind) {
    case PersistentObject::Kind::integer:
      return "INTEGER";
    case PersistentObject::Kind::bytes:
      return "BLOB";
    case PersistentObject::Kind::text:
      break;
  }
  return "TEXT";
}

// sqlite3_errmsg describes the latest call on the connection, so this has to run before another
// SQLite call replaces the message.
void logError(sqlite3* db) { pf::log("ObjectStore: " + std::string(db ? sqlite3_errmsg(db) : "no database")); }

}  // namespace

ObjectStore& ObjectStore::shared() {
  static std::unique_ptr<ObjectStore> store;
  std::string path = pf::files::join(pf::Folders::documents(), databaseFileName(kProcessName));
  // A different documents path replaces the store, which closes the old database and forgets its
  // loaded objects. A reference from an earlier call ends with it, so take shared() anew for each
  // use.
  if (!store || store->path() != path) store = std::make_unique<ObjectStore>(path);
  return *store;
}

std::string ObjectStore::databaseFileName(std::string_view processName) {
  std::string name;
  for (char c : processName) {
    if (c == ' ') continue;
    // Only A to Z are lowered, whatever the locale, so the file name stays the same on each
    // device.
    name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return name + ".sqlite3";
}

std::string ObjectStore::storedName(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    // Tested as "not a to z" and not as "is a capital", so a digit or sign also gets its
    // underscore: "a1" becomes "a_1" and "a_b" becomes "a__b". Changing this renames columns, and
    // the data under the old names would no longer be read.
    bool lower = c >= 'a' && c <= 'z';
    // Every character that is its own upper-case form: capitals, digits
    // and signs alike.
    if (i > 0 && !lower) out += '_';
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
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
    // SQLite may hand out a handle even when opening fails, and it must still be closed; closing
    // null does nothing. db_ stays null, so the next call tries again.
    sqlite3_close(raw);
    return false;
  }
  db_ = raw;
  return true;
}

bool ObjectStore::ensureTable(const PersistentObject& prototype) {
  if (!open()) return false;
  const std::string table = prototype.tableName();
  // The name is entered only after the table and all its columns are in place, so a failed attempt
  // is repeated on the next call.
  if (tables_.count(table)) return true;
  const auto columns = prototype.columns();
  // AUTOINCREMENT never gives a deleted row's key out again. Keys therefore rise with each first
  // save, which is what lets ORDER BY pk stand for that order.
  std::string sql = "CREATE TABLE IF NOT EXISTS " + quotedName(table) + " (pk INTEGER PRIMARY KEY AUTOINCREMENT";
  for (auto& c : columns) sql += ", " + quotedName(c.name) + " " + typeOf(c.kind);
  sql += ")";
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    pf::log("ObjectStore: " + std::string(error ? error : "?"));
    sqlite3_free(error);
    return false;
  }
  // A table from an older build may lack a later field: add its column, so
  // saving does not fail and lose the record.
  std::set<std::string> present;
  sqlite3_stmt* raw = nullptr;
  std::string info = "PRAGMA table_info(" + quotedName(table) + ")";
  if (sqlite3_prepare_v2(db_, info.c_str(), -1, &raw, nullptr) == SQLITE_OK) {
    ObjectStatement statement(raw);
    while (sqlite3_step(raw) == SQLITE_ROW) {
      // Column 1 of table_info holds the column's name.
      const unsigned char* name = sqlite3_column_text(raw, 1);
      if (name) present.insert(reinterpret_cast<const char*>(name));
    }
  }
  for (auto& c : columns) {
    // A table just created above has every column, so the loop alters nothing; only a table that
    // existed before can lack some. Rows already there get NULL in the added column.
    if (present.count(c.name)) continue;
    std::string alter = "ALTER TABLE " + quotedName(table) + " ADD COLUMN " + quotedName(c.name) + " " + typeOf(c.kind);
    if (sqlite3_exec(db_, alter.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      pf::log("ObjectStore: " + std::string(error ? error : "?"));
      sqlite3_free(error);
      return false;
    }
  }
  tables_.insert(table);
  return true;
}

// An unsaved object is inserted without a key and takes the one SQLite assigns. A saved one writes
// its whole row again under its own key, which also restores the row if it was deleted meanwhile.
// With fields a and b the lists are "a", "b" and ?, ? in the first case, and pk, "a", "b" and ?,
// ?, ? in the second.
bool ObjectStore::save(PersistentObject& object) {
  if (!ensureTable(object)) return false;
  const auto columns = object.columns();
  const bool stored = object.existsInDB();
  std::string names = stored ? "pk" : "";
  std::string marks = stored ? "?" : "";
  for (auto& c : columns) {
    names += (names.empty() ? "" : ", ") + quotedName(c.name);
    marks += marks.empty() ? "?" : ", ?";
  }
  std::string sql = std::string(stored ? "INSERT OR REPLACE INTO " : "INSERT INTO ") + quotedName(object.tableName());
  // SQL allows no empty column list, so an unsaved object without fields needs the DEFAULT VALUES
  // form.
  sql += names.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + marks + ")";
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    logError(db_);
    return false;
  }
  ObjectStatement statement(raw);
  // SQLite counts parameters from 1. The binding order must follow the order of the names above,
  // with pk first when it is present.
  int index = 1;
  if (stored) sqlite3_bind_int64(raw, index++, object.pk());
  for (auto& c : columns) {
    // Integer columns are tested before the missing value, because they carry their number in
    // integer and leave value unset; the other way round they would all be stored as NULL.
    if (c.kind == PersistentObject::Kind::integer) {
      sqlite3_bind_int64(raw, index, c.integer);
    } else if (!c.value) {
      sqlite3_bind_null(raw, index);
    } else if (c.kind == PersistentObject::Kind::bytes) {
      sqlite3_bind_blob64(raw, index, c.value->data(), c.value->size(), SQLITE_TRANSIENT);
    } else {
      // The length is passed along, so a text with a zero byte inside is not cut short.
      sqlite3_bind_text64(raw, index, c.value->data(), c.value->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    ++index;
  }
  if (sqlite3_step(raw) != SQLITE_DONE) {
    logError(db_);
    return false;
  }
  // pk is an INTEGER PRIMARY KEY and so the same as SQLite's rowid. It has to be read before
  // another insert on this connection.
  if (!stored) object.setPk(sqlite3_last_insert_rowid(db_));
  // An object that no shared_ptr owns, such as a local variable, yields an expired pointer. It is
  // saved but not recorded, and a later read builds a separate object for its row.
  std::weak_ptr<PersistentObject> self = object.weak_from_this();
  if (!self.expired()) loaded_[{object.tableName(), object.pk()}] = self;
  return true;
}

std::shared_ptr<PersistentObject> ObjectStore::loaded(const std::string& table, int64_t pk) {
  auto it = loaded_.find({table, pk});
  if (it == loaded_.end()) return nullptr;
  auto object = it->second.lock();
  // Entries of objects that have died are cleared when they are looked up.
  if (!object) loaded_.erase(it);
  return object;
}

void ObjectStore::forget(const std::string& table, int64_t pk) {
  // A holder of the object then sees it as unsaved, and saving it again inserts a new row under a
  // new key.
  if (auto object = loaded(table, pk)) object->setPk(-1);
  loaded_.erase({table, pk});
}

bool ObjectStore::removeKey(const PersistentObject& prototype, int64_t pk) {
  // Unsaved objects have the key -1 and are turned away before the database is touched.
  if (pk <= 0 || !ensureTable(prototype)) return false;
  std::string sql = "DELETE FROM " + quotedName(prototype.tableName()) + " WHERE pk = ?";
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    logError(db_);
    return false;
  }
  ObjectStatement statement(raw);
  sqlite3_bind_int64(raw, 1, pk);
  // SQLITE_DONE also comes when no row had this key, so true means "not there any more", not "was
  // there".
  if (sqlite3_step(raw) != SQLITE_DONE) {
    logError(db_);
    return false;
  }
  forget(prototype.tableName(), pk);
  return true;
}

bool ObjectStore::remove(PersistentObject& object) {
  if (!removeKey(object, object.pk())) return false;
  // Needed for an object that is not in loaded_, which forget cannot reach.
  object.setPk(-1);
  return true;
}

int64_t ObjectStore::count(const PersistentObject& prototype) {
  if (!ensureTable(prototype)) return 0;
  std::string sql = "SELECT COUNT(*) FROM " + quotedName(prototype.tableName());
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return 0;
  ObjectStatement statement(raw);
  // 0 stands for an empty table and for a failure alike.
  return sqlite3_step(raw) == SQLITE_ROW ? sqlite3_column_int64(raw, 0) : 0;
}

std::vector<int64_t> ObjectStore::keys(const PersistentObject& prototype) {
  std::vector<int64_t> out;
  if (!ensureTable(prototype)) return out;
  std::string sql = "SELECT pk FROM " + quotedName(prototype.tableName()) + " ORDER BY pk";
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return out;
  ObjectStatement statement(raw);
  while (sqlite3_step(raw) == SQLITE_ROW) out.push_back(sqlite3_column_int64(raw, 0));
  return out;
}

std::vector<std::shared_ptr<PersistentObject>> ObjectStore::read(const PersistentObject& prototype,
                                                                 const std::string& criteria, const VXSqlArgs& args,
                                                                 int limit, const Make& make) {
  std::vector<std::shared_ptr<PersistentObject>> out;
  if (!ensureTable(prototype)) return out;
  const std::string table = prototype.tableName();
  // The criteria stands between the table name and ORDER BY, so it cannot bring its own ORDER BY
  // or LIMIT. A findFirst on owner_id runs as SELECT * FROM "note_record" WHERE owner_id = ? ORDER
  // BY pk LIMIT 1.
  std::string sql = "SELECT * FROM " + quotedName(table) + " " + criteria + " ORDER BY pk";
  if (limit > 0) sql += " LIMIT " + std::to_string(limit);
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    logError(db_);
    return out;
  }
  ObjectStatement statement(raw);
  // Checked up front because SQLite treats an unbound parameter as NULL, and the query would run
  // with a condition nobody asked for.
  if (static_cast<size_t>(sqlite3_bind_parameter_count(raw)) != args.size()) {
    pf::log("ObjectStore: " + std::to_string(args.size()) + " values for the criteria \"" + criteria + "\"");
    return out;
  }
  for (size_t i = 0; i < args.size(); ++i) {
    // Each value is bound as text. Against an INTEGER column SQLite converts it to a number before
    // comparing, while in a TEXT column "10" and "010" stay different.
    sqlite3_bind_text64(raw, static_cast<int>(i + 1), args[i].data(), args[i].size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  int pkColumn = -1;
  for (int i = 0; i < sqlite3_column_count(raw); ++i) {
    if (std::string(sqlite3_column_name(raw, i)) == "pk") pkColumn = i;
  }
  if (pkColumn < 0) return out;
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    const int64_t pk = sqlite3_column_int64(raw, pkColumn);
    // The live object is returned untouched, so changes not yet saved survive. The criteria was
    // tested on the stored row, so the object's present fields may differ from it.
    if (auto same = loaded(table, pk)) {
      out.push_back(std::move(same));
      continue;
    }
    auto object = make();
    object->setPk(pk);
    for (int i = 0; i < sqlite3_column_count(raw); ++i) {
      if (i == pkColumn) continue;
      std::string name = sqlite3_column_name(raw, i);
      // The type of the stored value decides here, not the column's declared type.
      switch (sqlite3_column_type(raw, i)) {
        case SQLITE_NULL:
          object->setColumn(name, std::nullopt);
          break;
        case SQLITE_INTEGER:
          object->setColumn(name, std::to_string(sqlite3_column_int64(raw, i)));
          break;
        default: {
          // The blob is fetched before its length, the order SQLite asks for so that the length
          // fits the returned form. A zero-length blob comes back as a null pointer, hence the ""
          // in its place.
          const void* bytes = sqlite3_column_blob(raw, i);
          int length = sqlite3_column_bytes(raw, i);
          object->setColumn(name,
                            std::string(static_cast<const char*>(bytes ? bytes : ""), static_cast<size_t>(length)));
        }
      }
    }
    // Recorded before the move below empties the pointer.
    loaded_[{table, pk}] = object;
    out.push_back(std::move(object));
  }
  // On an error midway the objects read so far are still returned.
  if (rc != SQLITE_DONE) logError(db_);
  return out;
}
