/*
 * Checks that quote texts show real numbers, zero included, and replace NaN and both infinities
 * with "--", and that sortsBefore gives std::stable_sort a valid order when such values are among
 * the keys.
 */
#include "widgets/QuoteText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace quote_text_test {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(QuoteText, AValueTheScreenDoesNotHaveReadsNoValue) {
  EXPECT_EQ(QuoteText::fixed(8.2249f, 2), "8.22");
  EXPECT_EQ(QuoteText::fixed(320.4f, 3), "320.400");
  EXPECT_EQ(QuoteText::fixed(0, 2), "0.00");  // a real zero stays
  EXPECT_EQ(QuoteText::format("+%.2f%%", 1.5), "+1.50%");
  for (float v : {kNaN, kInf, -kInf}) {
    EXPECT_EQ(QuoteText::fixed(v, 2), "--");
    EXPECT_EQ(QuoteText::format("+%.2f%%", v), "--");
    // The callback's text would appear in the result if it were called for a value that cannot be
    // shown.
    EXPECT_EQ(QuoteText::orNoValue(v, [](float) { return std::string("called"); }), "--");
  }
  EXPECT_EQ(QuoteText::orNoValue(2.0f, [](float x) { return std::to_string(static_cast<int>(x)); }), "2");
}

// Sorting with NaN in the keys: a strict weak order with the values the
// screen does not have last, ascending and descending.
TEST(QuoteText, SortsValuesItDoesNotHaveLast) {
  for (bool ascending : {true, false}) {
    std::vector<float> keys = {3, kNaN, 1, kInf, 2, kNaN, -kInf};
    std::stable_sort(keys.begin(), keys.end(),
                     [ascending](float a, float b) { return QuoteText::sortsBefore(a, b, ascending); });
    // Three of the seven keys are finite, so they must fill the first three places in either
    // direction.
    const std::vector<float> known(keys.begin(), keys.begin() + 3);
    EXPECT_EQ(known, ascending ? (std::vector<float>{1, 2, 3}) : (std::vector<float>{3, 2, 1}));
    // Only their kind is checked, since the order treats the four remaining keys as equal.
    for (size_t i = 3; i < keys.size(); ++i) EXPECT_FALSE(QuoteText::has(keys[i])) << i;
    // A strict order never puts a value before itself.
    EXPECT_FALSE(QuoteText::sortsBefore(kNaN, kNaN, ascending));
  }
}

}  // namespace quote_text_test
