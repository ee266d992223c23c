#pragma once

#include <cmath>
#include <string>

// The texts of quote values on the screens. A value the application does
// not have (no reply yet, an unreadable field) travels as NaN and reads
// "--", never a made-up 0.00 or "nan".
namespace QuoteText {

inline constexpr const char* kNoValue = "--";

// The value can be shown (neither NaN nor infinite).
inline bool has(double value) { return std::isfinite(value); }

// printf of the one number with `format`, or "--".
std::string format(const char* format, double value);
// The number with `decimals` decimals, or "--".
std::string fixed(double value, int decimals);

// A change rate as every quote screen shows it: two decimals and a
// percent sign, "+" on a rise ("+1.50%", "0.00%", "-0.25%"), or "--".
std::string signedPercent(double percent);

// `text(value)` (one of the unit ladders and the like), or "--".
template <class Text>
std::string orNoValue(float value, Text&& text) {
  return has(value) ? std::string(text(value)) : std::string(kNoValue);
}

// A sort's order of two values, descending or ascending, with the values
// the screen does not have last in either: a strict weak order, which NaN
// in a plain < is not.
inline bool sortsBefore(double a, double b, bool ascending) {
  if (!has(a) || !has(b)) return has(a) && !has(b);
  return ascending ? a < b : a > b;
}

}  // namespace QuoteText
