#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/VXSqlTypes.h"

struct sqlite3;

// An object kept in the object store: one table per class, one column per
// field, and a key the store gives it when it is first saved.
class PersistentObject : public std::enable_shared_from_this<PersistentObject> {
 public:
  enum class Kind { text, integer, bytes };
  struct Column {
    std::string name;
    Kind kind = Kind::text;
    std::optional<std::string> value;  // text and bytes; NULL when absent
    int64_t integer = 0;               // integer columns
  };

  virtual ~PersistentObject() = default;
  // The class's table.
  virtual std::string tableName() const = 0;
  virtual std::vector<Column> columns() const = 0;
  // Called for each column of a row read back; an integer column's value
  // comes as its decimal text.
  virtual void setColumn(const std::string& name, const std::optional<std::string>& value) = 0;

  // -1 until saved; the row's key from then on.
  int64_t pk() const { return pk_; }
  void setPk(int64_t pk) { pk_ = pk; }
  bool existsInDB() const { return pk_ > 0; }

 private:
  int64_t pk_ = -1;
};

// A small object-to-SQLite store: save (insert, or replace the stored row),
// delete, count, and find by a criteria text that follows the table name
// ("WHERE owner_id = ? AND user_id = ?") with its values always bound,
// never written into the SQL. Objects come back in the order of their first
// save, and a row that is already loaded comes back as the same object.
// Failures are logged and answered as nothing saved / found. Main thread
// only.
class ObjectStore {
 public:
  // The application's process name, which names the database file.
  static constexpr const char* kProcessName = "juyue";

  // "juyue.sqlite3" in the Documents folder of the present home (opened
  // again when the home has changed).
  static ObjectStore& shared();
  // "<process name>.sqlite3", the name in lower case without blanks.
  static std::string databaseFileName(std::string_view processName);
  // The table or column name of a class or property: lower case, with "_"
  // before every character after the first that is its own upper-case form
  // (IMChartInfo → i_m_chart_info, isOnline → is_online).
  static std::string storedName(std::string_view name);

  explicit ObjectStore(std::string path);
  ~ObjectStore();
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;

  const std::string& path() const { return path_; }

  bool save(PersistentObject& object);
  // Deletes the object's row; the object then counts as not stored (-1).
  bool remove(PersistentObject& object);
  // The stored objects of the prototype's class.
  int64_t count(const PersistentObject& prototype);
  // Their keys, in the order they were first saved.
  std::vector<int64_t> keys(const PersistentObject& prototype);
  bool removeKey(const PersistentObject& prototype, int64_t pk);

  template <class T>
  int64_t count() {
    return count(T());
  }
  // The objects whose rows the criteria selects (all for an empty one).
  template <class T>
  std::vector<std::shared_ptr<T>> find(const std::string& criteria = {}, const VXSqlArgs& args = {}) {
    return load<T>(criteria, args, 0);
  }
  template <class T>
  std::vector<std::shared_ptr<T>> all() {
    return find<T>();
  }
  template <class T>
  std::shared_ptr<T> findFirst(const std::string& criteria, const VXSqlArgs& args = {}) {
    auto found = load<T>(criteria, args, 1);
    return found.empty() ? nullptr : found.front();
  }
  template <class T>
  std::shared_ptr<T> findByPk(int64_t pk) {
    return findFirst<T>("WHERE pk = ?", {std::to_string(pk)});
  }

 private:
  using Make = std::function<std::shared_ptr<PersistentObject>()>;
  bool open();
  bool ensureTable(const PersistentObject& prototype);
  std::vector<std::shared_ptr<PersistentObject>> read(const PersistentObject& prototype, const std::string& criteria,
                                                      const VXSqlArgs& args, int limit, const Make& make);
  // The loaded object of that row, when one is still alive.
  std::shared_ptr<PersistentObject> loaded(const std::string& table, int64_t pk);
  void forget(const std::string& table, int64_t pk);

  template <class T>
  std::vector<std::shared_ptr<T>> load(const std::string& criteria, const VXSqlArgs& args, int limit) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& object : read(T(), criteria, args, limit, [] { return std::make_shared<T>(); })) {
      if (auto typed = std::dynamic_pointer_cast<T>(object)) out.push_back(std::move(typed));
    }
    return out;
  }

  std::string path_;
  sqlite3* db_ = nullptr;
  std::set<std::string> tables_;
  std::map<std::pair<std::string, int64_t>, std::weak_ptr<PersistentObject>> loaded_;
};
