/*
 * Checks how the bytes of a reply become UTF-8 text. It goes from reading the charset out of a
 * Content-Type, through the strict decoder that gives nothing for bad input and the replacing one
 * that marks each bad byte, to conversion by charset name. The tests are tables run with
 * EXPECT_EQ, so one failing row prints its label and the rest still run.
 */
#include "platform/net/TextEncoding.h"

#include <gtest/gtest.h>

namespace pf {
namespace text_encoding_test {

// Two bytes per character: D6 D0 is 中 and CE C4 is 文, so leaving off the last byte ends the text
// in a lone lead byte.
const std::string kGbkZhongWen = "\xD6\xD0\xCE\xC4";  // 中文 in GBK
const std::string kUtf8Cafe = "caf\xC3\xA9";          // café in UTF-8

// The charset comes back in lower case, without quotes or surrounding blanks, whatever the case of
// the parameter's name.
TEST(TextEncodingTest, CharsetIsReadFromTheContentType) {
  struct Case {
    std::string contentType, charset;
  } cases[] = {
      {"", ""},
      {"text/html", ""},
      {"text/html; charset=GBK", "gbk"},
      {"text/html;Charset=\"UTF-8\"", "utf-8"},
      {"application/json; q=1 ; charset = gb2312 ", "gb2312"},
      {"text/plain; format=flowed", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(charsetOfContentType(c.contentType), c.charset) << c.contentType;
}

// The bytes 81 40 are a character of GBK but not of GB2312, so the gb2312 row passes only if that
// label is decoded with the larger set.
TEST(TextEncodingTest, ReplyTextFollowsForcedUtf8ThenContentTypeThenLatin1) {
  struct Case {
    const char* what;
    std::string body, contentType;
    bool forceUtf8;
    std::optional<std::string> text;
  } cases[] = {
      {"no charset reads ISO-8859-1", "caf\xE9", "text/plain", false, "café"},
      {"UTF-8 bytes without a charset are read as ISO-8859-1", kUtf8Cafe, "text/plain", false, "cafÃ©"},
      {"forced UTF-8 wins over the header", kUtf8Cafe, "text/plain; charset=iso-8859-1", true, "café"},
      {"the named charset", kUtf8Cafe, "text/plain; charset=utf-8", false, "café"},
      {"GBK", kGbkZhongWen, "text/html; charset=GBK", false, "中文"},
      {"gb2312 label on GBK text", "\x81\x40" + kGbkZhongWen, "text/html; charset=gb2312", false, "丂中文"},
      {"unknown charset counts as none", "caf\xE9", "text/plain; charset=x-no-such", false, "café"},
      {"iconv suffixes in the name are refused", "caf\xE9", "text/plain; charset=utf-8//IGNORE", false, "café"},
      {"invalid UTF-8 gives nothing", "caf\xE9", "text/plain", true, std::nullopt},
      {"truncated GBK gives nothing", "\xD6\xD0\xCE", "text/plain; charset=gbk", false, std::nullopt},
      {"empty body", "", "text/plain; charset=gbk", false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeReplyText(c.body, c.contentType, c.forceUtf8), c.text) << c.what;
}

TEST(TextEncodingTest, ReplacingReadsEachBadByteAsOneReplacementAndKeepsTheRest) {
  // U+FFFD in UTF-8.
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    const char* what;
    std::string body, contentType;
    bool forceUtf8;
    std::string text;
  } cases[] = {
      {"one stray byte", "caf\xE9 ok", "text/plain", true, "caf" + r + " ok"},
      {"bytes at both ends", "\xFF" + kUtf8Cafe + "\xC3", "text/plain", true, r + "café" + r},
      {"valid text is unchanged", kUtf8Cafe, "text/plain", true, "café"},
      {"truncated GBK", "\xD6\xD0\xCE", "text/plain; charset=gbk", false, "中" + r},
      {"a bad pair in GBK", kGbkZhongWen + "\xFF" + kGbkZhongWen, "text/plain; charset=gbk", false,
       "中文" + r + "中文"},
      {"ISO-8859-1 has no bad bytes", "caf\xE9", "text/plain", false, "café"},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeReplyTextReplacing(c.body, c.contentType, c.forceUtf8), c.text) << c.what;
  // Long texts grow the output while replacing.
  std::string body, expected;
  // Each round turns 3 bytes into 7, so 60,000 bytes become 140,000 and an output buffer sized by
  // the input is too small.
  for (int i = 0; i < 20000; ++i) {
    // The literal is split because \xFE would otherwise take the "a" as one more hex digit.
    body +=
        "\xFF\xFE"
        "a";
    expected += r + r + "a";
  }
  EXPECT_EQ(decodeReplyTextReplacing(body, "", true), expected);
}

TEST(TextEncodingTest, DecodeTextConvertsLongTextsAndRejectsUnknownCharsets) {
  std::string gbk, utf8;
  // A round is 5 bytes of GBK, an odd number, so two-byte characters start at both even and odd
  // offsets.
  for (int i = 0; i < 20000; ++i) {
    gbk += kGbkZhongWen + "a";
    utf8 += "中文a";
  }
  EXPECT_EQ(decodeText(gbk, "GBK"), utf8);
  EXPECT_EQ(decodeText("abc", "no-such-charset"), std::nullopt);
  EXPECT_EQ(decodeText("\xFF", "ISO-8859-1"), "ÿ");
}

}  // namespace text_encoding_test
}  // namespace pf
