/*
 * Checks how JSON values and rows are read: which inputs give a value, which give the missing NaN
 * and which throw HQBadRow. One table runs each value through both the float and the int reader;
 * the later tests cover texts, scaling by 100 and the row wrappers, which pass their entries to
 * the same readers.
 */
#include "quotes/data/HQRowReader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

using Json = nlohmann::json;

namespace hq_row_reader_test {

// Turns a throw into an empty optional, so a table can list "unreadable" as an expected result.
// Only HQBadRow is caught.
template <class F>
auto readOrNothing(F read) -> std::optional<decltype(read())> {
  try {
    return read();
  } catch (const HQBadRow&) {
    return std::nullopt;
  }
}

constexpr float kMissing = std::numeric_limits<float>::quiet_NaN();

TEST(HQRowReader, NumbersFromNumbersAndTextsThatBeginWithOne) {
  struct Case {
    Json value;
    // Empty means number() must throw, while kMissing means it must return NaN: null gives NaN, a
    // list throws. For doubles the limit is 2^64, so 1e19 stays a number and 0x1p64 does not.
    std::optional<float> asFloat;
    // Empty means integer() must throw. "1e400" still gives 1, because the digits end at the "e",
    // though the same text is too large for a float.
    std::optional<int32_t> asInt;
  } cases[] = {
      {12.5, 12.5f, 12},
      {-12.7, -12.7f, -12},
      {7, 7.0f, 7},
      {"10.500000", 10.5f, 10},
      {"  3.5abc", 3.5f, 3},
      {".5", 0.5f, 0},
      // Texts that begin with no number are values the server has not got:
      // missing (NaN, shown as "--"), not zeros; no minute or date either.
      {"abc", kMissing, std::nullopt},
      {"", kMissing, std::nullopt},
      {"--", kMissing, std::nullopt},
      {"N/A", kMissing, std::nullopt},
      {" -", kMissing, std::nullopt},
      {"1e3", 1000.0f, 1},
      {true, 1.0f, 1},
      {Json(), kMissing, std::nullopt},
      {Json::array({1}), std::nullopt, std::nullopt},
      {Json::object(), std::nullopt, std::nullopt},
      {"NaN", kMissing, std::nullopt},
      {"Infinity", kMissing, std::nullopt},
      // Beyond any quote value: missing rather than infinite, and no key.
      {1e39, kMissing, std::nullopt},
      {-1e300, kMissing, std::nullopt},
      {"1e400", kMissing, 1},
      {1e19, 1e19f, std::nullopt},
      {0x1p64, kMissing, std::nullopt},
      {"99999999999", 1e11f, std::nullopt},
      {3e9, 3e9f, std::nullopt},
      {Json(uint64_t{18446744073709551615u}), 1.8446744e19f, std::nullopt},
      {Json(int64_t{-2147483648}), -2147483648.0f, INT32_MIN},
      {Json(int64_t{4294967296}), 4294967296.0f, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.dump());
    std::optional<float> f = readOrNothing([&] { return hqread::number(c.value); });
    ASSERT_EQ(f.has_value(), c.asFloat.has_value());
    // NaN equals nothing, itself included, so EXPECT_FLOAT_EQ could never pass for it.
    if (f && std::isnan(*c.asFloat)) {
      EXPECT_TRUE(std::isnan(*f)) << *f;
    } else if (f) {
      EXPECT_FLOAT_EQ(*f, *c.asFloat);
    }
    EXPECT_EQ(readOrNothing([&] { return hqread::integer(c.value); }), c.asInt);
  }
}

TEST(HQRowReader, TextsAsTheyCame) {
  EXPECT_EQ(hqread::text("浦发银行"), "浦发银行");
  EXPECT_EQ(hqread::text(600000), "600000");
  EXPECT_EQ(hqread::text(12.5), "12.5");
  EXPECT_EQ(hqread::text(Json()), "");
  EXPECT_THROW(hqread::text(Json::array()), HQBadRow);
  EXPECT_THROW(hqread::text(Json::object()), HQBadRow);
}

TEST(HQRowReader, ScalingInFloatStaysFiniteAndMissingStaysMissing) {
  EXPECT_FLOAT_EQ(hqread::x100(0.0123), 1.23f);
  EXPECT_FLOAT_EQ(hqread::per100(1234), 12.34f);
  EXPECT_FLOAT_EQ(hqread::x100(1e19), 1e21f);
  // FLT_MAX / 10 is about 3.4e37; times 100 it passes the float maximum of about 3.4e38, and the
  // result must be NaN, not infinity.
  EXPECT_TRUE(std::isnan(hqread::x100(FLT_MAX / 10)));
  EXPECT_TRUE(std::isnan(hqread::x100("--")));
  EXPECT_TRUE(std::isnan(hqread::per100(Json())));
}

TEST(HQRowReader, RowsAreListsReadWithinTheirLength) {
  Json list = Json::array({1, "a"});
  HQRow row(list);
  EXPECT_EQ(row.size(), 2u);
  EXPECT_EQ(row.text(1), "a");
  EXPECT_THROW(row.number(2), HQBadRow);
  EXPECT_THROW(HQRow(Json::object()), HQBadRow);
  EXPECT_THROW(HQRow(Json("1,2")), HQBadRow);

  Json object = {{"now", "9.5"}, {"missing", nullptr}, {"bad", Json::array()}};
  HQKeyedRow keyed(object);
  EXPECT_FLOAT_EQ(keyed.number("now"), 9.5f);
  // An absent key reads as 0, but a key that is present with null reads as NaN below.
  EXPECT_FLOAT_EQ(keyed.number("absent"), 0.0f);
  EXPECT_EQ(keyed.text("absent"), "");
  EXPECT_TRUE(std::isnan(keyed.number("missing")));
  EXPECT_THROW(keyed.number("bad"), HQBadRow);
  EXPECT_THROW(HQKeyedRow(Json::array()), HQBadRow);
}

}  // namespace hq_row_reader_test
