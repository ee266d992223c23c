/*
 * Checks that what is written under a key, in a JSON dictionary or in a row of texts, reads back
 * as the expected text, number or flag. Each test builds its own container, fills it through the
 * setters or directly as JSON, and reads it through the getters, so no state passes between tests
 * and they can run in any order. The edges covered are blanks, null, missing keys, partial numbers
 * and values too large for 32 bits.
 */
#include "store/NSMutableDictionaryDataRow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ns_mutable_dictionary_data_row_test {

using Row = NSMutableDictionaryDataRow;
using Json = nlohmann::json;

TEST(DataRowTest, SetStringStoresEmptyTextForEmptyValues) {
  struct Case {
    const char* name;
    Json value;
    Json stored;
  };
  const std::vector<Case> cases = {
      {"text", "abc", "abc"},
      {"placeholder", nullptr, ""},
      {"blanks and line ends", " \t\n ", ""},
      {"ideographic space", "\u3000", ""},
      {"padded text kept as given", " a ", " a "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json dict = Json::object();
    Row::setString(dict, c.value, "k");
    // Must come before the read below: operator[] on a non-const JSON object inserts null for a
    // missing key, so a value that was never stored would look like a stored null.
    ASSERT_TRUE(dict.contains("k"));
    EXPECT_EQ(dict["k"], c.stored);
  }
}

TEST(DataRowTest, NothingIsStoredUnderAnEmptyKey) {
  Json dict = Json::object();
  Row::setString(dict, "v", "   ");
  Row::setInt(dict, 1, "");
  Row::setObject(dict, "v", "\n");
  // Spaces, a zero-length key and a lone line end are refused by three different setters, so the
  // rule holds for more than texts.
  EXPECT_TRUE(dict.empty());
  EXPECT_EQ(Row::getObjectWithKey(dict, " "), std::nullopt);
}

TEST(DataRowTest, MissingKeysReadAsDefaults) {
  const Json dict = Json::object();
  EXPECT_EQ(Row::getStringWithKey(dict, "x"), "");
  EXPECT_EQ(Row::getFloatWithKey(dict, "x"), 0.0f);
  EXPECT_EQ(Row::getIntWithKey(dict, "x"), 0);
  // The number getter is the one numeric read that tells "absent" from 0; the float and int
  // getters above give 0 for both.
  EXPECT_EQ(Row::getNumberWithKey(dict, "x"), std::nullopt);
  EXPECT_FALSE(Row::getBoolWithKey(dict, "x"));
  EXPECT_EQ(Row::getObjectWithKey(dict, "x"), std::nullopt);
}

TEST(DataRowTest, PlaceholderIsAValueDistinctFromAnAbsentKey) {
  Json dict = Json::object();
  Row::setObject(dict, nullptr, "gone");
  auto stored = Row::getObjectWithKey(dict, "gone");
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(stored->is_null());
  EXPECT_EQ(Row::getStringWithKey(dict, "gone"), "<null>");
  EXPECT_EQ(Row::getIntWithKey(dict, "gone"), 0);
  // The entry exists, so the answer is a number, 0, read from the text "<null>", and not nullopt
  // as for a missing key.
  EXPECT_EQ(Row::getNumberWithKey(dict, "gone"), 0.0);
  EXPECT_TRUE(Row::isEmpty(Json(nullptr)));
}

TEST(DataRowTest, TextsReadAsNumbersByTheirLeadingNumber) {
  struct Case {
    const char* text;
    int32_t asInt;
    int64_t asLongLong;
    double asDouble;
  };
  // The integer reads stop at the first character that is no digit, so "1e3" is 1, while the
  // double read takes the exponent and gives 1000. In "2.5e" no digits follow the e, so it is left
  // out. 99999999999 fits 64 bits but is held at 2147483647 in 32 bits, and its negative at the
  // lowest value.
  const std::vector<Case> cases = {
      {"12abc", 12, 12, 12},
      {"abc", 0, 0, 0},
      {" 3.5", 3, 3, 3.5},
      {"-7.9x", -7, -7, -7.9},
      {"+42", 42, 42, 42},
      {"1e3", 1, 1, 1000},
      {"2.5e", 2, 2, 2.5},
      {".5", 0, 0, 0.5},
      {"", 0, 0, 0},
      {"-", 0, 0, 0},
      {"99999999999", 2147483647, 99999999999LL, 99999999999.0},
      {"-99999999999", -2147483647 - 1, -99999999999LL, -99999999999.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Json dict = {{"k", c.text}};
    EXPECT_EQ(Row::getIntWithKey(dict, "k"), c.asInt);
    EXPECT_EQ(Row::getIntegerWithKey(dict, "k"), c.asInt);
    EXPECT_EQ(Row::getLongWithKey(dict, "k"), c.asInt);
    EXPECT_EQ(Row::getLongLongWithKey(dict, "k"), c.asLongLong);
    EXPECT_DOUBLE_EQ(Row::getDoubleWithKey(dict, "k"), c.asDouble);
    EXPECT_FLOAT_EQ(Row::getFloatWithKey(dict, "k"), static_cast<float>(c.asDouble));
  }
}

TEST(DataRowTest, TextsReadAsFlags) {
  // In " +007" the blank, the sign and both zeros are skipped and the 7 decides; in "-0" nothing
  // is left after the zero, so the flag is false.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"YES", true}, {"y", true},  {"True", true},  {"t", true},     {"1", true},  {" +007", true},
      {"NO", false}, {"000", false}, {"", false}, {"false", false}, {"-0", false}, {"x1", false},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Row::getBoolWithKey(Json{{"k", text}}, "k"), expected);
  }
}

TEST(DataRowTest, TextAndNumberReadBackAlike) {
  Json dict = Json::object();
  Row::setString(dict, "12.5", "text");
  Row::setFloat(dict, 12.5f, "number");
  EXPECT_EQ(Row::getFloatWithKey(dict, "text"), Row::getFloatWithKey(dict, "number"));
  EXPECT_TRUE(dict["number"].is_number());

  // 0.1f widened to a double is about 0.100000001490116, so this fails if the text form shows the
  // widened digits instead of the shortest ones for a float.
  Row::setFloat(dict, 0.1f, "f");
  EXPECT_EQ(Row::getStringWithKey(dict, "f"), "0.1");
  EXPECT_EQ(Row::getFloatWithKey(dict, "f"), 0.1f);
  Row::setDouble(dict, 2.0, "d");
  EXPECT_EQ(Row::getStringWithKey(dict, "d"), "2");
  Row::setLongLong(dict, 1234567890123LL, "ll");
  EXPECT_EQ(Row::getStringWithKey(dict, "ll"), "1234567890123");
  Row::setBool(dict, true, "b");
  EXPECT_EQ(Row::getStringWithKey(dict, "b"), "1");
  EXPECT_TRUE(Row::getBoolWithKey(dict, "b"));
  Row::setNumber(dict, "not a number", "n");
  EXPECT_FALSE(dict.contains("n"));
}

TEST(DataRowTest, TextRowsOfTheSqlLayer) {
  Row::TextRow row;
  Row::setString(row, "  ", "blank");
  Row::setFloat(row, 3.25f, "pri");
  Row::setInt(row, 7, "n");
  Row::setString(row, "x", " ");
  // Four writes but three entries, since the key " " is blank; the blank value still makes an
  // entry, stored as "".
  EXPECT_EQ(row.size(), 3u);
  EXPECT_EQ(Row::getStringWithKey(row, "blank"), "");
  EXPECT_EQ(Row::getStringWithKey(row, "pri"), "3.25");
  EXPECT_EQ(Row::getFloatWithKey(row, "pri"), 3.25f);
  EXPECT_EQ(Row::getIntWithKey(row, "n"), 7);
  EXPECT_EQ(Row::getStringWithKey(row, "missing"), "");
}

}  // namespace
