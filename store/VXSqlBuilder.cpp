/*
 * Builds SQL text and its argument list from table names and JSON dictionaries, and runs nothing
 * itself. Names and column types cannot be bound to a "?", so they are checked before they are
 * joined into the text, while values go into args in the order of their placeholders. The checking
 * helpers return an error text, empty for success, and the builders turn an error into a refused
 * statement.
 */
#include "store/VXSqlBuilder.h"

#include <sqlite3.h>

#include <vector>

#include "Classes/AppEgine/Core/Other/TextTrim.h"
#include "store/NSMutableDictionaryDataRow.h"

namespace {

// Plain comparisons keep this to ASCII whatever the locale; the bytes of a multi-byte UTF-8
// character are neither letter nor digit.
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Starts from a new statement, so SQL and arguments built before the error are dropped.
VXSqlStatement refuse(std::string why) {
  VXSqlStatement statement;
  statement.refused = {SQLITE_MISUSE, std::move(why)};
  return statement;
}

// The non-blank keys of a dictionary in its order; an error text when one
// of them is not an identifier.
std::string namedKeys(const nlohmann::json& dict, std::vector<std::string>& keys) {
  // Blank keys are skipped, but one bad name refuses the whole dictionary: {"": 1, "name": "x"}
  // gives just "name", while {"a b": 1} gives an error.
  for (auto it = dict.begin(); it != dict.end(); ++it) {
    if (TextTrim::isBlank(it.key())) continue;
    if (!VXSqlBuilder::isIdentifier(it.key())) return "invalid column name: " + it.key();
    keys.push_back(it.key());
  }
  return "";
}

// The key condition of an update or delete, or an error text.
std::string keyCondition(const VXSqlArgs& identifys, const VXSqlArgs& identifyValues, VXSqlStatement& statement) {
  // Without this check an empty key list would leave "where 1 = 1" alone, and the update or delete
  // would touch every row.
  if (identifys.empty() || identifys.size() != identifyValues.size()) {
    return "refused: key columns and key values must be given in pairs";
  }
  for (size_t i = 0; i < identifys.size(); ++i) {
    if (TextTrim::isBlank(identifys[i])) return "refused: a key column has no name";
    if (!VXSqlBuilder::isIdentifier(identifys[i])) return "invalid column name: " + identifys[i];
    // Key "id" with value "7" adds " and id = ? " to the text and "7" to args. Both are appended,
    // so an update must add its set values first.
    statement.sql += " and " + identifys[i] + " = ? ";
    statement.args.push_back(identifyValues[i]);
  }
  return "";
}

std::string checkTable(const std::string& table) {
  if (TextTrim::isBlank(table)) return "no table name";
  if (!VXSqlBuilder::isIdentifier(table)) return "invalid table name: " + table;
  return "";
}

}  // namespace

// "user_2" passes; "2user", "a-b" and the empty name do not.
bool VXSqlBuilder::isIdentifier(std::string_view name) {
  if (name.empty() || isAsciiDigit(name[0])) return false;
  for (char c : name) {
    if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_') return false;
  }
  return true;
}

// Allows types such as "decimal(10,2)" or "integer default -1". Quotes and semicolons are refused,
// and so is "--", which would start an SQL comment and swallow the rest of the statement. An empty
// type passes, as SQLite accepts a column without one.
bool VXSqlBuilder::isColumnType(std::string_view type) {
  if (type.find("--") != std::string_view::npos) return false;
  for (char c : type) {
    bool allowed = isAsciiLetter(c) || isAsciiDigit(c) || c == '_' || c == ' ' || c == '(' || c == ')' || c == ',' ||
                   c == '.' || c == '+' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

VXSqlStatement VXSqlBuilder::insertTable(const std::string& table, const Json& data) {
  if (auto error = checkTable(table); !error.empty()) return refuse(error);
  if (!data.is_object() || data.empty()) return refuse("no data to insert");
  std::vector<std::string> keys;
  if (auto error = namedKeys(data, keys); !error.empty()) return refuse(error);
  // A dictionary whose keys are all blank passes the check for empty data and is caught here,
  // before an empty column list is built.
  if (keys.empty()) return refuse("no named column to insert");

  VXSqlStatement statement;
  statement.sql = " insert or replace into " + table + " (";
  std::string placeholders;
  // Columns, placeholders and arguments grow in step: keys id and name give " id , name " and " ?
  // , ? ", with the value of id first in args.
  for (size_t i = 0; i < keys.size(); ++i) {
    bool more = i + 1 < keys.size();
    statement.sql += " " + keys[i] + (more ? " ," : " ");
    placeholders += more ? " ? ," : " ? ";
    statement.args.push_back(NSMutableDictionaryDataRow::getStringWithKey(data, keys[i]));
  }
  statement.sql += " ) values ( " + placeholders + " )";
  return statement;
}

VXSqlStatement VXSqlBuilder::updateTable(const std::string& table, const Json& data, const VXSqlArgs& identifys,
                                         const VXSqlArgs& identifyValues) {
  if (auto error = checkTable(table); !error.empty()) return refuse(error);
  if (!data.is_object() || data.empty()) return refuse("no data to update");
  std::vector<std::string> keys;
  if (auto error = namedKeys(data, keys); !error.empty()) return refuse(error);
  if (keys.empty()) return refuse("no named column to update");

  VXSqlStatement statement;
  statement.sql = "update " + table + " set ";
  for (size_t i = 0; i < keys.size(); ++i) {
    statement.sql += " " + keys[i] + (i + 1 < keys.size() ? " = ?, " : " = ? ");
    statement.args.push_back(NSMutableDictionaryDataRow::getStringWithKey(data, keys[i]));
  }
  // The condition that is always true lets every key condition begin with " and ", the first one
  // included.
  statement.sql += " where 1 = 1 ";
  // Called after the set loop because its placeholders stand last: one column and one key give
  // args of the new value, then the key value.
  if (auto error = keyCondition(identifys, identifyValues, statement); !error.empty()) return refuse(error);
  return statement;
}

VXSqlStatement VXSqlBuilder::deleteTable(const std::string& table, const VXSqlArgs& identifys,
                                         const VXSqlArgs& identifyValues) {
  if (auto error = checkTable(table); !error.empty()) return refuse(error);
  VXSqlStatement statement;
  statement.sql = "delete from " + table + " where 1 = 1 ";
  // Refuses a delete without keys, so the bare "where 1 = 1" is not returned.
  if (auto error = keyCondition(identifys, identifyValues, statement); !error.empty()) return refuse(error);
  return statement;
}

VXSqlStatement VXSqlBuilder::createTable(const std::string& table, const Json& prop) {
  if (auto error = checkTable(table); !error.empty()) return refuse(error);
  if (!prop.is_object() || prop.empty()) return refuse("no columns to create");
  std::vector<std::string> keys;
  if (auto error = namedKeys(prop, keys); !error.empty()) return refuse(error);
  if (keys.empty()) return refuse("no named column to create");

  VXSqlStatement statement;
  statement.sql = " create table if not exists " + table + " (";
  for (size_t i = 0; i < keys.size(); ++i) {
    std::string type = NSMutableDictionaryDataRow::getStringWithKey(prop, keys[i]);
    // The type becomes part of the text: id as "integer primary key" and name as "text" give " id
    // integer primary key, name text )".
    if (!isColumnType(type)) return refuse("invalid column type: " + type);
    statement.sql += " " + keys[i] + " " + type + (i + 1 < keys.size() ? "," : "");
  }
  statement.sql += " )";
  return statement;
}

VXSqlStatement VXSqlBuilder::dropTable(const std::string& table) {
  if (auto error = checkTable(table); !error.empty()) return refuse(error);
  VXSqlStatement statement;
  statement.sql = "drop table if exists " + table;
  return statement;
}

// Cuts the text at its last " ORDER ", in either case, and drops all that follows: "select * from
// t order by id limit 5" becomes "select * from t". Without a match the text comes back whole.
std::string VXSqlBuilder::countText(const std::string& sql) {
  std::string upper = sql;
  for (char& c : upper) {
    // Changes ASCII letters in place, so the copy keeps its length and a position found in it is
    // valid in the original text.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  size_t at = upper.rfind(" ORDER ");
  return at == std::string::npos ? sql : sql.substr(0, at);
}
