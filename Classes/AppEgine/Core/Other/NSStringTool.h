#pragma once

#include <string>
#include <string_view>

// Tests and digests of texts (the text category Tool). Each validator
// answers whether the whole text matches its pattern (ICU syntax).
class NSStringTool {
 public:
  // Mobile numbers: 13x, 145, 147, 15x or 18x and eight more digits.
  static bool validateMobilePhone(std::string_view text);
  // Fixed-line numbers: an optional area code of 3 or 4 digits with "-",
  // then 7 or 8 digits.
  static bool validateTelePhone(std::string_view text);
  static bool validateUnsignedInt(std::string_view text);
  // Blanks, "|", ASCII letters and digits and the ideographs U+4E00..U+9FA5;
  // the empty text passes.
  static bool validateNormalString(std::string_view text);
  // Blanks, "|" and the ideographs U+4E00..U+9FA5; the empty text passes.
  static bool validateChineseString(std::string_view text);
  static bool validateEMail(std::string_view text);

  // MD5 of the text's UTF-8 bytes up to the first zero byte, as 32
  // upper-case or lower-case hexadecimal digits.
  static std::string md5UppercaseStringUsingEncoding(std::string_view text);
  static std::string md5LowercaseStringUsingEncoding(std::string_view text);
};
