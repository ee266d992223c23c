#pragma once

#include <string_view>

// The first letter of a Chinese name's pinyin reading, for filing contacts
// under a to z.
class PinyinQuery {
 public:
  // '#' for an empty name; the fixed letter of eight surnames with a special
  // reading (单 is s, not d); a-z as it is and A-Z in lower case; an
  // ideograph U+4E00..U+9FA5 by the first-letter table; '#' for anything
  // else (digits, punctuation, other scripts, ill-formed UTF-8).
  static char firstLetterOfName(std::string_view name);
};
