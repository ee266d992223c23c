#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace json_test {

std::string nested(size_t depth, char open = '[', char close = ']') {
  return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonTest, NestingIsCountedOutsideStrings) {
  struct Case {
    std::string text;
    size_t depth;
  };
  const Case cases[] = {
      {"", 0},
      {"12", 0},
      {"[]", 1},
      {R"({"a":[1,{"b":[]}]})", 4},
      {R"(["[[[[", "]"])", 1},
      {R"(["a\"[[[", {}])", 2},  // an escaped quote does not end the string
      {R"(["\\", [[]]])", 3},    // an escaped backslash does not escape the quote
      {"]]]][", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pf::jsonNestingDepth(c.text), c.depth);
  }
}

TEST(JsonTest, TooDeepOrBrokenTextsAreDiscardedWithoutACrash) {
  EXPECT_EQ(pf::parseJson(R"({"errorNo":0,"results":[["600000"]]})")["results"][0][0], "600000");
  EXPECT_TRUE(pf::parseJson(nested(pf::kMaxJsonDepth)).is_array());
  EXPECT_TRUE(pf::parseJson(nested(pf::kMaxJsonDepth + 1)).is_discarded());
  // Deep enough to overflow the stack of a recursive copy or dump.
  EXPECT_TRUE(pf::parseJson(nested(500'000)).is_discarded());
  EXPECT_TRUE(pf::parseJson(nested(500'000, '{', '}')).is_discarded());
  EXPECT_TRUE(pf::parseJson("{\"a\":").is_discarded());
  EXPECT_TRUE(pf::parseJson("not json").is_discarded());
}

}  // namespace json_test
