#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement on the sample database's shared connection
// (DBConnection). Column readers take 0-based column indexes, binders
// 1-based parameter indexes with the value first. Reading a column when no
// row is current, or one out of range, answers the empty value.
class DBStatement {
 public:
  // Opens the shared connection to "HarborMVC.sqlite" and prepares `sql`;
  // a failure is logged and leaves a statement whose steps fail.
  explicit DBStatement(const std::string& sql);
  // Finalises the statement, then closes the shared connection.
  ~DBStatement();
  DBStatement(const DBStatement&) = delete;
  DBStatement& operator=(const DBStatement&) = delete;

  // SQLite's result: 100 (SQLITE_ROW) for a row, 101 (SQLITE_DONE) when done.
  int step();
  void reset();

  std::string getString(int index) const;  // "" for NULL
  int32_t getInt32(int index) const;
  int64_t getInt64(int index) const;
  double getDouble(int index) const;
  bool getBool(int index) const;
  std::string getData(int index) const;  // the column's bytes

  void bindString(std::string_view value, int index);
  void bindInt32(int32_t value, int index);
  void bindInt64(int64_t value, int index);
  void bindDouble(double value, int index);
  void bindData(std::string_view bytes, int index);
  void bindBool(bool value, int index);

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  bool hasColumn(int index) const;

  std::shared_ptr<sqlite3> db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> _stmt;
  bool onRow_ = false;
};
