/*
 * Checks the text helpers on fixed inputs, partly through case tables whose loops name the failing
 * row with SCOPED_TRACE. A lone "[" or "(" used as the pattern is invalid on purpose and brings
 * out each operation's own answer to that. The tests call static methods and share no fixture, so
 * they do not depend on their order.
 */
#include "Classes/AppEgine/Core/Other/VXStringHelper.h"

#include <gtest/gtest.h>

namespace vx_string_helper_test {

using Json = nlohmann::json;
using H = VXStringHelper;
using Strings = std::vector<std::string>;

TEST(VXStringHelperTest, EmptinessAndTrimOfAnyValue) {
  EXPECT_EQ(H::stringWithTrim(12), "12");
  EXPECT_EQ(H::stringWithTrim(1.5), "1.5");
  EXPECT_EQ(H::stringWithTrim(nullptr), "");
  EXPECT_EQ(H::stringWithTrim(" \n a b \t"), "a b");
  EXPECT_TRUE(H::isEmpty("  \n"));
  EXPECT_TRUE(H::isEmpty(nullptr));
  // Zero is not empty, because its text form "0" has one character.
  EXPECT_FALSE(H::isEmpty(0));
  EXPECT_TRUE(H::isNotEmpty("a"));
}

TEST(VXStringHelperTest, RandomDigits) {
  EXPECT_EQ(H::stringWithRandom(0), "");
  std::string digits = H::stringWithRandom(2000);
  ASSERT_EQ(digits.size(), 2000u);
  int counts[10] = {};
  for (char c : digits) {
    ASSERT_TRUE(c >= '0' && c <= '9');
    ++counts[c - '0'];
  }
  // 2000 draws give about 200 of each digit with a standard deviation near 13, so an even
  // generator practically never falls to 100.
  for (int count : counts) EXPECT_GT(count, 100) << "every digit turns up";
}

// Replacement templates and their fall-backs.
TEST(VXStringHelperTest, ReplaceTemplates) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* expected;
  };
  // In the first row "." matches any character, hence "---". In the price row the template's
  // escaped dollar is literal and "$1" is the group, so "$5" becomes "$5.00".
  const std::vector<Case> cases = {
      {"a.b", ".", "-", "---"},
      {"a.b", "\\.", "-", "a-b"},
      {"2014-06-12", "(\\d+)-(\\d+)-(\\d+)", "$3/$2/$1", "12/06/2014"},
      {"Hello hello", "HELLO", "bye", "bye bye"},  // case-insensitive
      {"a[b[c", "[", "(", "a(b(c"},              // invalid pattern: literal replacement
      {"price: $5", "\\$(\\d)", "\\$$1.00", "price: $5.00"},
      {"nothing", "x+", "y", "nothing"},
      {"", "a", "b", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
    EXPECT_EQ(H::stringWithReplace(c.text, c.pattern, c.replacement), c.expected);
  }
}

TEST(VXStringHelperTest, ReplaceByCallback) {
  // Puts the index before the match, so the expected texts show both: "<01>" is index 0 with match
  // "1", and "<122>" is index 1 with match "22".
  auto numbered = [](const std::string& match, int index) {
    std::string out = "<";
    out += std::to_string(index);
    out += match;
    out += '>';
    return out;
  };
  EXPECT_EQ(H::stringWithReplaceOldStrBlock("a1b22c", "\\d+", numbered), "a<01>b<122>c");
  EXPECT_EQ(H::stringWithReplaceOldStrBlock("abc", "\\d", numbered), "abc");
  EXPECT_EQ(H::stringWithReplaceOldStrBlock("a[b", "[", numbered), "") << "no literal fall-back";
  // A null callback leaves the text as it is, although the pattern matches.
  EXPECT_EQ(H::stringWithReplaceOldStrBlock("a1", "\\d", nullptr), "a1");
  EXPECT_EQ(H::stringWithReplaceOldStrBlock("新1闻", "\\d", numbered), "新<01>闻");
}

TEST(VXStringHelperTest, PositionsInUtf16Units) {
  EXPECT_TRUE(H::stringBeginWith("abc", "ab"));
  EXPECT_FALSE(H::stringBeginWith("abc", "b"));
  EXPECT_TRUE(H::stringEndWith("abc", "bc"));
  EXPECT_FALSE(H::stringEndWith("c", "bc"));

  EXPECT_EQ(H::stringIndexOf("Abc", "a"), -1);
  EXPECT_EQ(H::stringIndexOf("Abc", "b"), 1);
  EXPECT_EQ(H::stringIndexOf("Abc", ""), -1);
  EXPECT_EQ(H::stringIndexOf("新闻a", "a"), 2);
  // The emoji takes four bytes in UTF-8, so an unconverted byte offset would give 4 here.
  EXPECT_EQ(H::stringIndexOf("😀a", "a"), 2) << "a character beyond the BMP is two units";

  // "SELECT A FROM T" fills units 0 to 14, so the match begins at 15 with the space that belongs
  // to the pattern.
  EXPECT_EQ(H::stringLastIndexOf("SELECT A FROM T ORDER BY A", " ORDER "), 15);
  EXPECT_EQ(H::stringLastIndexOf("SELECT A FROM T ORDER BY A", "["), -1);
  // Patterns ignore case, so "a" finds the "A" that the literal stringIndexOf above misses.
  EXPECT_EQ(H::stringLastIndexOf("Abc", "a"), 0);
  EXPECT_EQ(H::stringLastIndexOf("abab", "b"), 3);
  // "x*" also matches zero characters, and in "abc" it can match nothing else, so the last match
  // begins where it ends.
  EXPECT_EQ(H::stringLastIndexOf("abc", "x*"), -1) << "an empty last match";
  EXPECT_EQ(H::stringLastIndexOf("abc", "z"), -1);

  EXPECT_EQ(H::subStringWith("新闻abc", 1, 3), "闻a");
  EXPECT_EQ(H::subStringWithFromIndexCount("新闻abc", 2, 2), "ab");
  EXPECT_EQ(H::subStringWith("abc", 2, 10), "c") << "cut to the text";
  EXPECT_EQ(H::subStringWith("abc", 2, 1), "");
}

TEST(VXStringHelperTest, Splitting) {
  struct Case {
    const char* text;
    const char* separator;
    Strings pieces;
  };
  // A separator at either end yields an empty piece, and an empty text yields one empty piece, not
  // an empty list.
  const std::vector<Case> cases = {
      {"a,b,", ",", {"a", "b", ""}},
      {",a", ",", {"", "a"}},
      {"a1b22c", "\\d+", {"a", "b", "c"}},
      {"aXbxc", "x", {"a", "b", "c"}},
      {"abc", ",", {"abc"}},
      {"a[b[c", "[", {"a", "b", "c"}},  // invalid pattern: literal
      {"", ",", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.separator);
    EXPECT_EQ(H::stringSplitWith(c.text, c.separator), c.pieces);
  }
  EXPECT_EQ(H::stringWithArray(Json::array({"a", 1, 2.5, "b"})), "a12.5b");
  // A default Json is null, not an array, which gives an empty text.
  EXPECT_EQ(H::stringWithArray(Json()), "");
}

TEST(VXStringHelperTest, UrlParameters) {
  struct Case {
    const char* url;
    Json params;
  };
  // In the first row "c" has no "=" and becomes a key with an empty text, yet "page.html?plain"
  // gives no parameter at all, because its whole query lacks a "=". The last row shows that a key
  // may be empty.
  const std::vector<Case> cases = {
      {"page.html?a=1&b=&c", {{"a", "1"}, {"b", ""}, {"c", ""}}},
      {"x?y=1?z=2", {{"z", "2"}}},
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"page.html?plain", Json::object()},
      {"page.html", Json::object()},
      {"p?a=1&a=2", {{"a", "2"}}},
      {"p?k=v=w&n=%E6%96%B0", {{"k", "v"}, {"n", "%E6%96%B0"}}},
      {"p?=v", {{"", "v"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(H::getUrlParam(c.url), c.params);
  }
}

TEST(VXStringHelperTest, PatternMatches) {
  EXPECT_EQ(H::firstSubStringWith("a12b345", "\\d+"), "12");
  EXPECT_EQ(H::lastSubStringWith("a12b345", "\\d+"), "345");
  EXPECT_EQ(H::firstSubStringWith("abc", "\\d"), "");
  EXPECT_EQ(H::lastSubStringWith("abc", "("), "");
  // The parentheses around the expected list are needed: the preprocessor would otherwise split
  // the macro's arguments at the commas inside the braces.
  EXPECT_EQ(H::subStringsWith("a12b345", "\\d+"), (Strings{"12", "345"}));
  EXPECT_EQ(H::subStringsWith("SH600000 sz000001", "[a-z]{2}\\d{6}"), (Strings{"SH600000", "sz000001"}));
  EXPECT_EQ(H::subStringsWith("abc", "\\d"), std::nullopt);
  EXPECT_EQ(H::subStringsWith("abc", "("), std::nullopt);
}

TEST(VXStringHelperTest, PercentEncoding) {
  EXPECT_EQ(H::encodeURL("http://h/p?q=a b&n=新"), "http://h/p?q=a%20b&n=%E6%96%B0");
  EXPECT_EQ(H::encodeURL("a%20b"), "a%20b") << "existing escapes stay";
  EXPECT_EQ(H::encodeURL("<\"{|}\\^`>"), "%3C%22%7B%7C%7D%5C%5E%60%3E");
  EXPECT_EQ(H::encodeURL("!$&'()*+,-./:;=?@_~#[]"), "!$&'()*+,-./:;=?@_~#[]");

  // "%26" stands for the reserved "&" and stays escaped, while "%20", the space, is decoded.
  EXPECT_EQ(H::decodeURL("a%26b%20c"), "a%26b c");
  // A kept escape is copied from the input, so the lower-case "%3d" is not rewritten as "%3D".
  EXPECT_EQ(H::decodeURL("%E6%96%B0%3d%3F"), "新%3d%3F");
  // "%zz" has no hexadecimal digits and "%4" is one digit short, so both are copied unchanged.
  EXPECT_EQ(H::decodeURL("%41%zz%4"), "A%zz%4");
  EXPECT_EQ(H::decodeURL("%E6%96"), std::nullopt) << "a cut UTF-8 sequence";
  // The byte 0xFF cannot occur anywhere in UTF-8, so this fails even though the escape itself is
  // well formed.
  EXPECT_EQ(H::decodeURL("%FF"), std::nullopt);
  EXPECT_EQ(H::decodeURL(""), "");
}

}  // namespace
