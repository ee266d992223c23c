#include "platform/foundation/LeadingNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pf {
namespace leading_number_test {

TEST(LeadingNumber, ReadsBlanksASignDigitsAndForFloatsAFractionAndExponent) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    int64_t integer;
    int32_t int32;
    double floating;
  } cases[] = {
      {"12abc", 12, 12, 12},
      {"abc", 0, 0, 0},
      {"", 0, 0, 0},
      {"-", 0, 0, 0},
      {"+", 0, 0, 0},
      {" \t\n\r\v\f3.5", 3, 3, 3.5},
      {"-7.9x", -7, -7, -7.9},
      {"+42", 42, 42, 42},
      {"--4", 0, 0, 0},
      {"+-4", 0, 0, 0},
      {"- 4", 0, 0, 0},
      {"1e3", 1, 1, 1000},
      {"2.5e", 2, 2, 2.5},
      {"2.5e+", 2, 2, 2.5},
      {"1E-2", 1, 1, 0.01},
      {".5", 0, 0, 0.5},
      {"5.", 5, 5, 5},
      {".", 0, 0, 0},
      {"0x1A", 0, 0, 0},
      {"inf", 0, 0, 0},
      {"nan", 0, 0, 0},
      {"007", 7, 7, 7},
      {"\xC2\xA0"
       "5",
       0, 0, 0},  // a no-break space is no blank
      {"99999999999", 99999999999LL, 2147483647, 99999999999.0},
      {"-99999999999", -99999999999LL, -2147483647 - 1, -99999999999.0},
      {"99999999999999999999", kMax, 2147483647, 1e20},
      {"-99999999999999999999", kMin, -2147483647 - 1, -1e20},
      {"1e999", 1, 1, inf},
      {"-1e999", -1, -1, -inf},
      {"1e-999", 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(leadingInteger(c.text), c.integer);
    EXPECT_EQ(leadingInteger<int32_t>(c.text), c.int32);
    EXPECT_DOUBLE_EQ(leadingDouble(c.text), c.floating);
    EXPECT_FLOAT_EQ(leadingFloat(c.text), static_cast<float>(c.floating));
  }
  // Rounded once: the float nearest the decimal text.
  EXPECT_EQ(leadingFloat("0.1"), 0.1f);
  EXPECT_EQ(leadingFloat("1e39"), std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::signbit(leadingDouble("-1e-999")));
}

TEST(LeadingNumber, TellsATextThatBeginsWithNoNumber) {
  for (const char* text : {"0", " -0.0", "+.5", "5.", "12abc", "1e3", "\t7"}) {
    EXPECT_TRUE(hasLeadingNumber(text)) << text;
  }
  for (const char* text : {"", " ", "abc", "-", ".", "-.", "--4", "- 4", "e5", "inf", "nan", "--", "N/A"}) {
    EXPECT_FALSE(hasLeadingNumber(text)) << text;
  }
}

}  // namespace leading_number_test
}  // namespace pf
