/*
 * Checks the encoders and the decoder against tables of exact results, then feeds each result back
 * in: encoded text must decode to its input, and an escaped URL must pass through escapeUrl
 * unchanged.
 */
#include "platform/net/UrlEncoding.h"

#include <gtest/gtest.h>

namespace pf {
namespace url_encoding_test {

// The row with a zero byte gives its length, since a string made from the bare literal would end
// at "a".
TEST(UrlEncodingTest, PercentEncodeKeepsOnlyUnreservedCharacters) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"&=+/?#%;", "%26%3D%2B%2F%3F%23%25%3B"},
      {"中文", "%E4%B8%AD%E6%96%87"},
      {std::string("a\0b", 3), "a%00b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(percentEncode(c.in), c.out) << c.in;
    EXPECT_EQ(percentDecode(c.out), c.in) << c.out;
  }
}

// The third row holds the sub-delimiters that must stay as they are. A '%' is escaped here even
// where two hex digits follow, which lets every row decode back to its input.
TEST(UrlEncodingTest, PathParameterEncodeEscapesOnlyWhatEndsOrBreaksTheParameter) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"8F2A.node1", "8F2A.node1"},
      {"Xy!-12345!1401:a@b=c$d&e'f(g)h*i+j,k~_", "Xy!-12345!1401:a@b=c$d&e'f(g)h*i+j,k~_"},
      {"a;b/c?d#e%f g", "a%3Bb%2Fc%3Fd%23e%25f%20g"},
      {"[\"<>\\^`{|}]", "%5B%22%3C%3E%5C%5E%60%7B%7C%7D%5D"},
      {"中", "%E4%B8%AD"},
      {std::string("a\0\r\n", 4), "a%00%0D%0A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pathParameterEncode(c.in), c.out) << c.in;
    EXPECT_EQ(percentDecode(c.out), c.in) << c.out;
  }
}

// In "%zz%4" the first '%' has no hex digits after it and the second just one, so both are copied.
// Lower-case digits decode as well.
TEST(UrlEncodingTest, PercentDecodeLeavesBrokenEscapesAndReadsPlusOnlyInForms) {
  EXPECT_EQ(percentDecode("100%"), "100%");
  EXPECT_EQ(percentDecode("%zz%4"), "%zz%4");
  EXPECT_EQ(percentDecode("%e4%b8%ad"), "中");
  EXPECT_EQ(percentDecode("a+b"), "a+b");
  EXPECT_EQ(percentDecode("a+b", true), "a b");
}

// A blank becomes %20, not '+', and an '&' inside a key becomes %26, so it can't split the pair.
// An empty value keeps its '='.
TEST(UrlEncodingTest, FormBodyJoinsEncodedPairsInOrder) {
  EXPECT_EQ(formUrlEncode({}), "");
  EXPECT_EQ(formUrlEncode({{"count", "1"}}), "count=1");
  EXPECT_EQ(formUrlEncode({{"name", "张 三"}, {"a&b", "1=2"}, {"empty", ""}}),
            "name=%E5%BC%A0%20%E4%B8%89&a%26b=1%3D2&empty=");
}

TEST(UrlEncodingTest, EscapeUrlEscapesUnsafeBytesAndKeepsExistingEscapes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"http://h:80/p/q?a=1&b=x,y;z#f", "http://h:80/p/q?a=1&b=x,y;z#f"},
      {"http://h/s?name=中 文", "http://h/s?name=%E4%B8%AD%20%E6%96%87"},
      {"http://h/s?v=%E4%B8%AD%20", "http://h/s?v=%E4%B8%AD%20"},
      {"http://h/s?rate=100%&x=%g1", "http://h/s?rate=100%25&x=%25g1"},
      {"http://h/s?q=\"<a|b>\"{}\\^`", "http://h/s?q=%22%3Ca%7Cb%3E%22%7B%7D%5C%5E%60"},
      {"http://h/\r\nX: y", "http://h/%0D%0AX:%20y"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escapeUrl(c.in), c.out) << c.in;
    // A second pass finds "%25" where the first escaped a lone '%', sees a whole escape and leaves
    // it.
    EXPECT_EQ(escapeUrl(c.out), c.out) << "escaping twice changes " << c.out;
  }
}

}  // namespace url_encoding_test
}  // namespace pf
