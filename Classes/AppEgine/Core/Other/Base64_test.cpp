/*
 * Checks the Base64 decoder together with NSData_Encript::base64Encoding, using known pairs in
 * both directions. Further tests fix where the encoder puts blanks, which the decoder refuses, and
 * which characters make a text invalid. The last one follows the size query and the capacity
 * values of base64DecodeBytes.
 */
#include "Classes/AppEgine/Core/Other/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/AppEgine/Core/Other/NSData_Encript.h"

namespace base64_test {

// Published vectors (RFC 4648, section 10) and UTF-8 Chinese, checked with
// `printf '%s' TEXT | openssl base64 -A`.
struct Vector {
  std::string bytes;
  std::string base64;
};
const std::vector<Vector>& vectors() {
  // The last entry begins with a zero byte, so its length is given; a plain literal would end
  // there and be empty.
  static const std::vector<Vector> v = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"中文", "5Lit5paH"},
      {"聚悦证券", "6IGa5oKm6K+B5Yi4"},
      {std::string("\x00\xFF\xFE", 3), "AP/+"},
  };
  return v;
}

TEST(Base64, PublishedAndChineseVectorsBothWays) {
  for (const auto& v : vectors()) {
    SCOPED_TRACE(v.base64);
    // None of these texts reaches sixty characters, so the encoder adds no blank and one pair
    // serves both directions.
    EXPECT_EQ(NSData_Encript::base64Encoding(v.bytes), v.base64);
    EXPECT_EQ(Base64::decodeString(v.base64), v.bytes);
  }
}

TEST(Base64, BlankAfterEverySixtyCharacters) {
  // 45 bytes make 15 groups of four, exactly sixty characters, and the one blank brings the size
  // to 61.
  const std::string bytes45(45, 'a');
  const std::string text = NSData_Encript::base64Encoding(bytes45);
  ASSERT_EQ(text.size(), 61u);
  EXPECT_EQ(text.back(), ' ');  // the last group too
  // A padded last group counts as a group of four.
  EXPECT_EQ(NSData_Encript::base64Encoding(std::string(44, 'a')).size(), 61u);
  // 91 bytes are 30 full groups and one byte left over, so 31 groups or 124 characters. Blanks
  // follow the 60th and the 120th character; the first blank moves the second to index 121.
  const std::string twice = NSData_Encript::base64Encoding(std::string(91, 'a'));
  EXPECT_EQ(twice.size(), 124u + 2);
  EXPECT_EQ(twice[60], ' ');
  EXPECT_EQ(twice[121], ' ');
  EXPECT_EQ(twice.find(' ', 122), std::string::npos);
  EXPECT_EQ(NSData_Encript::base64Encoding("a"), "YQ==");
}

TEST(Base64, LineEndsAreSkippedEverythingElseIsInvalid) {
  EXPECT_EQ(Base64::decodeString("Zm9v\r\nYmFy\n"), "foobar");
  EXPECT_EQ(Base64::decodeString("Zm9v\nYmFy"), "foobar");
  struct Case {
    const char* text;
    const char* why;
  };
  const Case invalid[] = {
      {"Zm9v YmFy", "blank"},     {"Zm9v\rYmFy", "lone CR"}, {"Zm9v\tYmFy", "tab"},
      {"Zm=v", "letter after ="}, {"Zg===", "three ="},      {"Zm9v\xC3\xA9", "byte of 128 or more"},
      {"Zm9v-_", "URL alphabet"},
  };
  for (const auto& c : invalid) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(Base64::decodeString(c.text), "");
    size_t capacity = 0;
    // decodeString also answers "" for a text without characters, so the code itself is checked to
    // show that this one was refused as invalid.
    EXPECT_EQ(base64DecodeBytes(nullptr, capacity, c.text, std::char_traits<char>::length(c.text)),
              kBase64InvalidCharacter);
  }
  // The encoder's blanks are not accepted back.
  EXPECT_EQ(Base64::decodeString(NSData_Encript::base64Encoding(std::string(45, 'a'))), "");
}

TEST(Base64, DecodeBytesSizesAndCapacity) {
  const char* text = "Zm9vYmE=";
  size_t capacity = 0;
  EXPECT_EQ(base64DecodeBytes(nullptr, capacity, text, 8), kBase64BufferTooSmall);
  EXPECT_EQ(capacity, 6u);  // (6 x 8 + 7) / 8
  // Holds exactly the 5 bytes the text decodes to, yet the call is refused, because the check uses
  // the rounded-up 6.
  uint8_t small[5];
  capacity = sizeof small;
  EXPECT_EQ(base64DecodeBytes(small, capacity, text, 8), kBase64BufferTooSmall);
  EXPECT_EQ(capacity, 6u);
  uint8_t out[6];
  capacity = sizeof out;
  EXPECT_EQ(base64DecodeBytes(out, capacity, text, 8), 0);
  EXPECT_EQ(capacity, 5u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 5), "fooba");
  // Only line ends: nothing to decode, success with nothing written.
  capacity = 0;
  EXPECT_EQ(base64DecodeBytes(nullptr, capacity, "\r\n\n", 3), 0);
  EXPECT_EQ(capacity, 0u);
  // A group cut short gives no bytes for it.
  EXPECT_EQ(Base64::decodeString("Zm9vYm"), "foo");
}

}  // namespace base64_test
