#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;

// An object kept in the object store: one table per class, one column per
// field, and a key the store gives it when it is first saved.
class PersistentObject {
 public:
  struct Column {
    std::string name;
    bool bytes = false;                // a BLOB column, else TEXT
    std::optional<std::string> value;  // NULL when absent
  };

  virtual ~PersistentObject() = default;
  // The class's table.
  virtual std::string tableName() const = 0;
  virtual std::vector<Column> columns() const = 0;
  // Called for each column of a row read back.
  virtual void setColumn(const std::string& name, const std::optional<std::string>& value) = 0;

  // 0 until saved.
  int64_t pk() const { return pk_; }
  void setPk(int64_t pk) { pk_ = pk; }

 private:
  int64_t pk_ = 0;
};

// A small object-to-SQLite store: save (insert or update), delete, count,
// list in the order saved, and the first object whose column equals a value
// (bound as a value, never written into the SQL). Failures are logged and
// answered as nothing saved / found. Main thread only.
class ObjectStore {
 public:
  // "VXObjectStore.sqlite" in the Documents folder of the present home
  // (opened again when the home has changed).
  static ObjectStore& shared();

  explicit ObjectStore(std::string path);
  ~ObjectStore();
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;

  const std::string& path() const { return path_; }

  bool save(PersistentObject& object);
  bool remove(const PersistentObject& object);
  // The stored objects of the prototype's class.
  int64_t count(const PersistentObject& prototype);
  // Their keys, in the order they were first saved.
  std::vector<int64_t> keys(const PersistentObject& prototype);
  bool removeKey(const PersistentObject& prototype, int64_t pk);

  template <class T>
  int64_t count() {
    return count(T());
  }
  template <class T>
  std::vector<std::shared_ptr<T>> all() {
    std::vector<std::shared_ptr<T>> out;
    read(T(), std::nullopt, std::nullopt, 0, [&] {
      out.push_back(std::make_shared<T>());
      return static_cast<PersistentObject*>(out.back().get());
    });
    return out;
  }
  template <class T>
  std::shared_ptr<T> findFirst(const std::string& column, const std::string& value) {
    std::shared_ptr<T> found;
    read(T(), column, value, 1, [&] {
      found = std::make_shared<T>();
      return static_cast<PersistentObject*>(found.get());
    });
    return found;
  }

 private:
  bool open();
  bool ensureTable(const PersistentObject& prototype);
  void read(const PersistentObject& prototype, const std::optional<std::string>& column,
            const std::optional<std::string>& value, int limit, const std::function<PersistentObject*()>& make);

  std::string path_;
  sqlite3* db_ = nullptr;
  std::set<std::string> tables_;
};
