/*
 * Runs tables of texts with their expected answers through the validators, and compares digests
 * with known values. A table goes to expectAll together with the validator as a function pointer,
 * so a new case is one more row.
 */
#include "Classes/AppEgine/Core/Other/NSStringTool.h"

#include <gtest/gtest.h>

namespace ns_string_tool_test {

struct Case {
  const char* text;
  bool valid;
};

// The array's length is deduced as N, so tables carry no count. A failing text is printed in
// quotes, which keeps blanks and the empty text visible.
template <size_t N>
void expectAll(bool (*validator)(std::string_view), const Case (&cases)[N]) {
  for (const auto& c : cases) EXPECT_EQ(validator(c.text), c.valid) << "\"" << c.text << "\"";
}

TEST(NSStringTool, MobilePhone) {
  // The ten-digit and twelve-digit rows bound the length from both sides, and the row with a
  // leading blank shows that nothing is trimmed.
  const Case cases[] = {
      {"13912345678", true},
      {"13012345678", true},
      {"14512345678", true},
      {"14712345678", true},
      {"15012345678", true},
      {"18912345678", true},
      {"14612345678", false},
      {"12312345678", false},
      {"17012345678", false},
      {"1391234567", false},
      {"139123456789", false},
      {"14|12345678", false},
      {"", false},
      {" 13912345678", false},
      {"1391234567８", true},  // ICU's \d takes every decimal digit, full-width ones too
  };
  expectAll(NSStringTool::validateMobilePhone, cases);
}

TEST(NSStringTool, TelePhoneNeedsTheNumber) {
  // "01-12345678" fails because its area code has two digits, and "010-123456789" because nine
  // digits are too many after the dash.
  const Case cases[] = {
      {"010-12345678", true},   {"0571-1234567", true},    {"12345678", true},
      {"1234567", true},        {"0571-", false},          {"", false},
      {"123456", false},        {"01-12345678", false},    {"010 12345678", false},
      {"010-123456789", false}, {"0571-12345678x", false},
  };
  expectAll(NSStringTool::validateTelePhone, cases);
}

TEST(NSStringTool, UnsignedIntNormalAndChineseTexts) {
  const Case unsignedInts[] = {{"0", true}, {"007", true}, {"", false}, {"-1", false}, {"1.5", false}, {"１", true}};
  expectAll(NSStringTool::validateUnsignedInt, unsignedInts);
  // "龥" and "一" are the two ends of the range, U+9FA5 and U+4E00, while "〇" is U+3007 and lies
  // outside it. A tab does not count as a blank.
  const Case normal[] = {{"", true},     {"abc 123", true}, {"张三 Li|4", true}, {"龥一", true},
                         {"a_b", false}, {"中文。", false}, {"〇", false},       {"a\tb", false}};
  expectAll(NSStringTool::validateNormalString, normal);
  const Case chinese[] = {{"", true}, {"张 三|", true}, {"张三a", false}, {"１", false}};
  expectAll(NSStringTool::validateChineseString, chinese);
}

TEST(NSStringTool, EMail) {
  // "a@b" fails because the pattern wants at least one dot with something after it behind the "@".
  const Case cases[] = {
      {"a@b.com", true},
      {"li.si_2@mail.juyue.com.cn", true},
      {"@b.com", true},  // the name may be empty
      {"ab.com", false},
      {"a@b", false},
      // "[[...]{2,4}]" is one set in ICU (its members include "{", "2" and ","), not a count.
      {"a@b.c", true},
      {"a b@c.com", false},
      {"张@b.com", false},
  };
  expectAll(NSStringTool::validateEMail, cases);
}

// Digests checked with `printf '%s' TEXT | openssl dgst -md5`.
TEST(NSStringTool, Md5UpperAndLower) {
  EXPECT_EQ(NSStringTool::md5LowercaseStringUsingEncoding(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(NSStringTool::md5LowercaseStringUsingEncoding("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(NSStringTool::md5UppercaseStringUsingEncoding("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(NSStringTool::md5LowercaseStringUsingEncoding("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
  // The length 7 is given by hand, as a view built from the bare literal would end at its zero
  // byte and the cut would go untested.
  EXPECT_EQ(NSStringTool::md5LowercaseStringUsingEncoding(std::string_view("abc\0def", 7)),
            NSStringTool::md5LowercaseStringUsingEncoding("abc"));
}

}  // namespace ns_string_tool_test
