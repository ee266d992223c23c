/*
 * Checks the statement builders purely as text and argument lists; no database is opened, and
 * SQLite supplies only the SQLITE_MISUSE code. Accepted calls are compared character by character,
 * blanks included, together with their arguments. Refused calls must carry a code and a message
 * but no SQL. The last tests cover the name and type checks and the cut that makes a counting
 * query.
 */
#include "store/VXSqlBuilder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace vx_sql_builder_test {

using Json = nlohmann::json;

TEST(VXSqlBuilderTest, StatementTexts) {
  struct Case {
    const char* name;
    VXSqlStatement statement;
    const char* sql;
    VXSqlArgs args;
  };
  // Json sorts its keys, which fixes the column order: "ID" comes before "a" because capitals sort
  // first in ASCII. Arguments follow the placeholders from left to right, so the update lists the
  // new values "x", "y" and then the key values "1", "2". The number 2 is expected as the text
  // "2".
  const Case cases[] = {
      {"insert",
       VXSqlBuilder::insertTable("t", Json{{"a", "x"}, {"b", 2}}),
       " insert or replace into t ( a , b  ) values (  ? , ?  )",
       {"x", "2"}},
      {"insert skips a blank key",
       VXSqlBuilder::insertTable("t", Json{{" ", "gone"}, {"a", "x"}}),
       " insert or replace into t ( a  ) values (  ?  )",
       {"x"}},
      {"update",
       VXSqlBuilder::updateTable("t", Json{{"a", "x"}, {"b", "y"}}, {"k1", "k2"}, {"1", "2"}),
       "update t set  a = ?,  b = ?  where 1 = 1  and k1 = ?  and k2 = ? ",
       {"x", "y", "1", "2"}},
      {"delete", VXSqlBuilder::deleteTable("t", {"k"}, {"v"}), "delete from t where 1 = 1  and k = ? ", {"v"}},
      {"create",
       VXSqlBuilder::createTable("t", Json{{"ID", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"a", "TEXT"}}),
       " create table if not exists t ( ID INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT )",
       {}},
      {"drop", VXSqlBuilder::dropTable("t_x"), "drop table if exists t_x", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.statement.refused.ok()) << c.statement.refused.message;
    EXPECT_EQ(c.statement.sql, c.sql);
    EXPECT_EQ(c.statement.args, c.args);
  }
}

// A missing, empty, unequal or unnamed key list would leave only
// "where 1 = 1" and touch every row; names that are not identifiers would
// be spliced into the text. Both are refused before any SQL exists.
TEST(VXSqlBuilderTest, RefusesWholeTableWritesAndUnsafeNames) {
  // Valid on its own, so a case that uses it is refused for its table name or its key lists.
  Json data{{"a", "x"}};
  struct Case {
    const char* name;
    VXSqlStatement statement;
  };
  // Unequal lists are tried both ways round, two keys with one value and one key with two. The
  // blank key sits in lists of equal length, so a length check alone would let it through and
  // leave only k to limit the update.
  const Case cases[] = {
      {"update without keys", VXSqlBuilder::updateTable("t", data, {}, {})},
      {"update with unequal lists", VXSqlBuilder::updateTable("t", data, {"k1", "k2"}, {"1"})},
      {"update with a blank key", VXSqlBuilder::updateTable("t", data, {"k", " "}, {"1", "2"})},
      {"delete without keys", VXSqlBuilder::deleteTable("t", {}, {})},
      {"delete with unequal lists", VXSqlBuilder::deleteTable("t", {"k"}, {"1", "2"})},
      {"table name with SQL", VXSqlBuilder::insertTable("t; drop table u", data)},
      {"quoted table name", VXSqlBuilder::dropTable("\"t\"")},
      {"column name with SQL", VXSqlBuilder::insertTable("t", Json{{"a) values (1); --", "x"}})},
      {"key name with SQL", VXSqlBuilder::deleteTable("t", {"k = k or 1"}, {"1"})},
      {"column type with a quote", VXSqlBuilder::createTable("t", Json{{"a", "TEXT DEFAULT 'x'"}})},
      {"column type with a comment", VXSqlBuilder::createTable("t", Json{{"a", "TEXT -- x"}})},
      {"no table name", VXSqlBuilder::insertTable(" ", data)},
      {"no data", VXSqlBuilder::insertTable("t", Json::object())},
      {"only blank keys", VXSqlBuilder::updateTable("t", Json{{"", "x"}}, {"k"}, {"1"})},
      {"no columns", VXSqlBuilder::createTable("t", Json())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.statement.refused.code, SQLITE_MISUSE);
    EXPECT_FALSE(c.statement.refused.message.empty());
    // VXSqlSession also refuses blank SQL, so an empty text cannot run even if the refusal is
    // overlooked.
    EXPECT_TRUE(c.statement.sql.empty());
  }
}

TEST(VXSqlBuilderTest, IdentifiersAndTypes) {
  EXPECT_TRUE(VXSqlBuilder::isIdentifier("_upaccumulativetotal"));
  EXPECT_TRUE(VXSqlBuilder::isIdentifier("stkOnline_vol2"));
  EXPECT_FALSE(VXSqlBuilder::isIdentifier("2a"));
  EXPECT_FALSE(VXSqlBuilder::isIdentifier(""));
  EXPECT_FALSE(VXSqlBuilder::isIdentifier("a b"));
  EXPECT_FALSE(VXSqlBuilder::isIdentifier("名称"));
  EXPECT_TRUE(VXSqlBuilder::isColumnType("VARCHAR(20) NOT NULL"));
  // SQLite allows a column without a type, so an empty type passes while an empty name does not.
  EXPECT_TRUE(VXSqlBuilder::isColumnType(""));
  EXPECT_FALSE(VXSqlBuilder::isColumnType("TEXT; DROP TABLE t"));
}

TEST(VXSqlBuilderTest, CountTextCutsAtTheLastOrderBetweenBlanks) {
  EXPECT_EQ(VXSqlBuilder::countText("select * from t order by a"), "select * from t");
  // The inner ORDER BY stays because only the last match is cut.
  EXPECT_EQ(VXSqlBuilder::countText("select * from (select * from t ORDER BY b) x Order By a"),
            "select * from (select * from t ORDER BY b) x");
  // A line break before ORDER does not match the blank, so the text stays whole; sorting does not
  // change a row count.
  EXPECT_EQ(VXSqlBuilder::countText("select * from t\nORDER BY a"), "select * from t\nORDER BY a");
  EXPECT_EQ(VXSqlBuilder::countText("select ordered from t"), "select ordered from t");
}

}  // namespace vx_sql_builder_test
