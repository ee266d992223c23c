#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

// The number a text begins with, read as the phone platform's intValue,
// longLongValue, floatValue and doubleValue of a text did: blanks (space,
// tab, line ends), one sign, then digits, and for the floating forms a
// fraction and an exponent. Whatever follows is ignored; a text without a
// leading digit reads 0. An integer beyond the range reads as the nearest
// limit; a floating number beyond it as infinity, one too small as zero.
// No "inf", "nan" or hexadecimal forms.
namespace pf {

int64_t leadingInteger(std::string_view text);

// leadingInteger clamped to the range of a narrower type.
template <class T>
T leadingInteger(std::string_view text) {
  return static_cast<T>(
      std::clamp<int64_t>(leadingInteger(text), std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

double leadingDouble(std::string_view text);
// Whether the text begins with a number at all (after blanks and one sign,
// a digit, or a point and a digit), which the readers above cannot tell
// from a text that begins with "0".
bool hasLeadingNumber(std::string_view text);
// Rounded once from the decimal text, not through a double.
float leadingFloat(std::string_view text);

}  // namespace pf
