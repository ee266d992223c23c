#pragma once

#include <map>
#include <string>
#include <vector>

// Values shared by the SQL session, its template and the page record.

// A result row: lower-case column name -> the value as text ("" for NULL).
using VXSqlRow = std::map<std::string, std::string>;
using VXSqlRows = std::vector<VXSqlRow>;
// Statement arguments, bound in order to the placeholders 1, 2, 3, ...
using VXSqlArgs = std::vector<std::string>;

// The outcome of an operation that changes the database: SQLite's result
// code (0 is SQLITE_OK) and its message, or the reason the call was refused
// before any SQL ran (code SQLITE_MISUSE).
struct VXSqlStatus {
  int code = 0;
  std::string message;

  bool ok() const { return code == 0; }
  explicit operator bool() const { return ok(); }
};
