#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "store/VXSqlTypes.h"

// A statement built from dictionaries: its SQL text and the arguments for
// its placeholders, or the reason it was refused.
struct VXSqlStatement {
  std::string sql;
  VXSqlArgs args;
  VXSqlStatus refused;  // not ok: nothing may run
};

// The statement builders of the SQL session. Values always travel as bound
// arguments; names cannot be bound, so table and column names must be plain
// identifiers and column types plain type texts, or the call is refused.
// Keys that are blank are left out, as the data rows never store them.
//
// A data dictionary is a JSON object (a row of texts converts to one); each
// value is taken as its text form. Keys are enumerated in the dictionary's
// order.
class VXSqlBuilder {
 public:
  using Json = nlohmann::json;

  // ASCII letters, digits and '_', not starting with a digit.
  static bool isIdentifier(std::string_view name);
  // Words, numbers, parentheses and commas ("INTEGER PRIMARY KEY
  // AUTOINCREMENT", "VARCHAR(20)"); no quotes, semicolons or comments.
  static bool isColumnType(std::string_view type);

  // " insert or replace into t ( a , b  ) values (  ? , ?  )"
  static VXSqlStatement insertTable(const std::string& table, const Json& data);
  // "update t set  a = ?,  b = ?  where 1 = 1  and k = ? ". Refused unless
  // the key lists are non-empty, of equal length and every key is named:
  // a missing key would otherwise touch every row.
  static VXSqlStatement updateTable(const std::string& table, const Json& data, const VXSqlArgs& identifys,
                                    const VXSqlArgs& identifyValues);
  // "delete from t where 1 = 1  and k = ? ", refused like updateTable.
  static VXSqlStatement deleteTable(const std::string& table, const VXSqlArgs& identifys,
                                    const VXSqlArgs& identifyValues);
  // " create table if not exists t ( a TEXT, b TEXT )"; `prop` maps column
  // names to column type texts.
  static VXSqlStatement createTable(const std::string& table, const Json& prop);
  // "drop table if exists t"
  static VXSqlStatement dropTable(const std::string& table);

  // The counting text of a paged query: the text up to the last " ORDER "
  // (any case), or the whole text.
  static std::string countText(const std::string& sql);
};
