/*
 * Checks the regular expression wrapper against ICU's own rules and against its promises about
 * byte offsets, templates and threads. Most matching and replacing cases are rows in a table run
 * by one loop, so a new case is usually just a new row. The remaining checks cover invalid
 * patterns, searches resumed from an offset and one pattern shared by several threads.
 */
#include "platform/foundation/Regex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace pf {
namespace regex_test {

TEST(Regex, WholeTextMatchingWithIcuSyntax) {
  const std::string mobile = R"(^(13[0-9]|14[5|7]|15[0-9]|18[0-9])\d{8}$)";
  // Both parts are optional, so the empty text matches too.
  const std::string tele = R"((\d{3}-|\d{4}-)?(\d{8}|\d{7})?)";
  const std::string normal = "^[ |0-9a-zA-Z一-龥]*$";
  const std::string email = R"(^[a-zA-Z0-9_\.]*@[a-zA-Z0-9_\.]+(\.[[a-zA-Z0-9_\.]{2,4}]+)+$)";
  struct Case {
    std::string pattern;
    std::string text;
    bool matches;
  } cases[] = {
      {mobile, "13912345678", true},
      {mobile, "14612345678", false},
      {mobile, "14|12345678", true},  // the bar is a member of the class
      {mobile, "12312345678", false},
      {mobile, "1391234567", false},
      {tele, "", true},
      {tele, "010-12345678", true},
      {tele, "010-12345678x", false},  // the whole text must match
      {tele, "x010-12345678", false},
      {normal, "股票 abc|123", true},
      {normal, "股票!", false},
      {normal, "\xF0\x9F\x98\x80", false},  // outside the range
      {email, "a@b.com", true},
      {email, "ab.com", false},
      {R"(^\d+$)", "０１２", true},  // ICU's \d is any decimal digit
  };
  for (const auto& c : cases) {
    Regex re(c.pattern);
    // Reports the compile error itself; otherwise a pattern that failed to compile would pass the
    // rows that expect no match.
    ASSERT_TRUE(re.valid()) << c.pattern << ": " << re.error();
    EXPECT_EQ(re.matchesWhole(c.text), c.matches) << c.pattern << " on " << c.text;
  }
  EXPECT_FALSE(Regex::matches("abc", "ABC"));
  EXPECT_TRUE(Regex::matches("abc", "ABC", Regex::kCaseInsensitive));
}

TEST(Regex, InvalidPatternIsReportedNotThrown) {
  // An open set, an open group, a range whose minimum exceeds its maximum, and a repeat with
  // nothing before it.
  for (const char* bad : {"[", "(a", "a{2,1}", "*"}) {
    Regex re(bad);
    EXPECT_FALSE(re.valid()) << bad;
    EXPECT_FALSE(re.error().empty()) << bad;
    EXPECT_FALSE(re.matchesWhole("a"));
    EXPECT_FALSE(re.find("a").has_value());
    EXPECT_TRUE(re.findAll("a").empty());
    // The text comes back whole, not empty, when the pattern is invalid.
    EXPECT_EQ(re.replaceAll("a[b", "-"), "a[b");
    EXPECT_EQ(re.groupCount(), 0u);
  }
  EXPECT_FALSE(Regex::matches("[", "["));
}

TEST(Regex, FindsMatchesAsByteOffsetsWithGroups) {
  const std::string text = "股票 SELECT A FROM T ORDER BY A order";
  Regex re(" ORDER ", Regex::kCaseInsensitive);
  auto all = re.findAll(text);
  ASSERT_EQ(all.size(), 1u);  // the last "order" has no blank after it
  // std::string::find counts bytes, and the two leading Chinese characters take three bytes each,
  // so a UTF-16 index would be 4 too small here.
  EXPECT_EQ(all[0].begin, text.find(" ORDER "));
  EXPECT_EQ(all[0].text, " ORDER ");

  // In "12-34" the optional x is absent, so group 2 exists but takes no part, while group 9 does
  // not exist at all. Both read as "".
  Regex groups(R"((\d+)-(x)?(\d+))");
  auto m = groups.find("no 12-34 and 5-x6", 0);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->text, "12-34");
  EXPECT_EQ(m->group("no 12-34 and 5-x6", 1), "12");
  EXPECT_FALSE(m->groups[2].matched);
  EXPECT_EQ(m->group("no 12-34 and 5-x6", 2), "");
  EXPECT_EQ(m->group("no 12-34 and 5-x6", 9), "");
  // The first match covers bytes 3 to 8; searching again from 8 finds "5-x6" at byte 13.
  auto next = groups.find("no 12-34 and 5-x6", m->end);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->text, "5-x6");
  EXPECT_EQ(next->begin, 13u);
  // 99 lies past the end of this 8-byte text, which gives no match rather than an error.
  EXPECT_FALSE(groups.find("no 12-34", 99).has_value());

  // Empty matches advance instead of looping.
  EXPECT_EQ(Regex("x*").findAll("ab").size(), 3u);
  // Positions after a character outside the BMP still point at bytes.
  auto emoji = Regex("b").find(
      "\xF0\x9F\x98\x80"
      "b");
  ASSERT_TRUE(emoji);
  // The character before "b" takes four bytes but two UTF-16 units, so an unconverted index would
  // be 2.
  EXPECT_EQ(emoji->begin, 4u);
}

TEST(Regex, ReplacesWithDollarTemplates) {
  struct Case {
    std::string pattern;
    std::string text;
    std::string replacement;
    std::string expected;
  } cases[] = {
      {".", "a.b", "-", "---"},
      {R"((\w+)@(\w+))", "ann@home bob@work", "$2:$1", "home:ann work:bob"},
      {R"((\d))", "a1b2", "[$0$1]", "a[11]b[22]"},
      {R"((\d))", "a1", "$12", "a12"},  // $1 then a literal 2: there is no group 12
      {R"((\d))", "a1", "$5", "a"},     // no such group
      {R"((\d))", "a1", R"(\$1)", "a$1"},
      {R"((\d))", "a1", "$x", "a$x"},
      {R"((?<year>\d{4})(\d\d))", "201503", "${year}/$2", "2015/03"},
      {"股", "股票股", "A", "A票A"},
      {"q", "abc", "-", "abc"},
  };
  for (const auto& c : cases) {
    // Compiled without regard to case, though no row depends on it.
    Regex re(c.pattern, Regex::kCaseInsensitive);
    ASSERT_TRUE(re.valid()) << c.pattern;
    EXPECT_EQ(re.replaceAll(c.text, c.replacement), c.expected) << c.pattern << " / " << c.replacement;
  }
  // Bytes that are not UTF-8 outside the matches are kept as they were.
  EXPECT_EQ(Regex("b").replaceAll("\xFF"
                                  "ab\xFE",
                                  "c"),
            "\xFF"
            "ac\xFE");
}

TEST(Regex, OneCompiledPatternServesManyThreads) {
  Regex re(R"(^(13[0-9]|15[0-9])\d{8}$)");
  std::vector<std::thread> threads;
  // Atomic because the four threads may all add to it.
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    // The threads hold re and wrong by reference, so both must outlive them.
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        if (!re.matchesWhole("13912345678") || re.matchesWhole("12312345678")) ++wrong;
      }
    });
  }
  // Joining first makes the count final before it is read.
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace regex_test
}  // namespace pf
