#pragma once

#include <string>
#include <string_view>

// Trimming as the platform's "white space and line breaks" set does it:
// ASCII blanks and controls \t \n \v \f \r, and the Unicode spaces and line
// separators (U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F,
// U+205F, U+3000).
struct TextTrim {
  static std::string trim(std::string_view text);
  // True when nothing is left after trimming.
  static bool isBlank(std::string_view text);
};
