#include "platform/foundation/Text.h"

#include <gtest/gtest.h>

namespace pf::text {
namespace text_test {

// "a", "中" (3 bytes, 1 unit), "😀" (4 bytes, 2 UTF-16 units), "b".
const std::string kMixed =
    "a\xE4\xB8\xAD\xF0\x9F\x98\x80"
    "b";

TEST(Text, CountsCodePointsAndUtf16Units) {
  struct Case {
    std::string text;
    size_t codePoints;
    size_t units;
  } cases[] = {
      {"", 0, 0},
      {"abc", 3, 3},
      {"股票代码", 4, 4},
      {kMixed, 4, 5},
      // Ill-formed: stray continuation, truncated sequence, overlong "/",
      // encoded surrogate; each bad byte is one character.
      {"\x80", 1, 1},
      {"a\xE4\xB8", 3, 3},
      {"\xC0\xAF", 2, 2},
      {"\xED\xA0\x80", 3, 3},
      {"\xF4\x90\x80\x80", 4, 4},  // beyond U+10FFFF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(length(c.text), c.codePoints) << c.text;
    EXPECT_EQ(utf16Length(c.text), c.units) << c.text;
    EXPECT_EQ(toUtf16(c.text).size(), c.units) << c.text;
  }
  EXPECT_TRUE(isValidUtf8(kMixed));
  EXPECT_TRUE(isValidUtf8("\xEF\xBF\xBD"));  // a real U+FFFD is fine
  EXPECT_FALSE(isValidUtf8("a\xE4\xB8"));
  EXPECT_FALSE(isValidUtf8("\xC0\xAF"));
}

TEST(Text, SubstringsByCodePointCopyBytesAndClamp) {
  EXPECT_EQ(substr(kMixed, 1, 2), "\xE4\xB8\xAD\xF0\x9F\x98\x80");
  EXPECT_EQ(substr(kMixed, 3), "b");
  EXPECT_EQ(substr(kMixed, 2, 100),
            "\xF0\x9F\x98\x80"
            "b");
  EXPECT_EQ(substr(kMixed, 9, 1), "");
  EXPECT_EQ(substr("股票代码", 0, 2), "股票");
  // A bad byte is kept as it was, never re-encoded.
  EXPECT_EQ(substr("x\xFFy", 1, 1), "\xFF");
}

TEST(Text, ConvertsBetweenByteOffsetsAndUtf16Indexes) {
  // Bytes: a=0, 中=1..3, 😀=4..7, b=8; units: a=0, 中=1, 😀=2,3, b=4.
  EXPECT_EQ(utf16IndexOfByte(kMixed, 0), 0u);
  EXPECT_EQ(utf16IndexOfByte(kMixed, 1), 1u);
  EXPECT_EQ(utf16IndexOfByte(kMixed, 2), 1u);  // inside 中
  EXPECT_EQ(utf16IndexOfByte(kMixed, 4), 2u);
  EXPECT_EQ(utf16IndexOfByte(kMixed, 8), 4u);
  EXPECT_EQ(utf16IndexOfByte(kMixed, 9), 5u);
  EXPECT_EQ(utf16IndexOfByte(kMixed, 99), 5u);

  EXPECT_EQ(byteOffsetOfUtf16Index(kMixed, 1), 1u);
  EXPECT_EQ(byteOffsetOfUtf16Index(kMixed, 2), 4u);
  EXPECT_EQ(byteOffsetOfUtf16Index(kMixed, 3), 4u);  // second half of the pair
  EXPECT_EQ(byteOffsetOfUtf16Index(kMixed, 4), 8u);
  EXPECT_EQ(byteOffsetOfUtf16Index(kMixed, 5), 9u);
  EXPECT_EQ(byteOffsetOfUtf16Index(kMixed, 50), 9u);

  EXPECT_EQ(utf16Substr(kMixed, 1, 3), "\xE4\xB8\xAD\xF0\x9F\x98\x80");
  EXPECT_EQ(utf16Substr(kMixed, 4), "b");
  EXPECT_EQ(utf16Substr(kMixed, 1, 2), "\xE4\xB8\xAD");  // never half a pair
  EXPECT_EQ(utf16Substr(kMixed, 7, 2), "");
  EXPECT_EQ(utf16Substr("SELECT A FROM T ORDER BY A", 15, 7), " ORDER ");
}

TEST(Text, Utf16RoundTripReplacesOnlyWhatIsBroken) {
  EXPECT_EQ(fromUtf16(toUtf16(kMixed)), kMixed);
  EXPECT_EQ(toUtf16(kMixed), u"a中😀b");
  EXPECT_EQ(fromUtf16(u"x\xD800y"), "x\xEF\xBF\xBDy");  // lone surrogate
  EXPECT_EQ(fromUtf16(toUtf16("a\xFF"
                              "b")),
            "a\xEF\xBF\xBD"
            "b");
  std::string out;
  appendUtf8(out, 0x110000);
  EXPECT_EQ(out, "\xEF\xBF\xBD");
}

}  // namespace text_test
}  // namespace pf::text
