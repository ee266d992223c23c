/*
 * Compares the letters given for names with tables of expected ones: rows of the letter table,
 * surnames with a special reading, common names, and input that is not Chinese. A last test walks
 * through the whole ideograph range instead of picking samples, so a gap anywhere in the table
 * shows up.
 */
#include "Classes/AppEgine/Core/Other/PinyinQuery.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/foundation/Text.h"

namespace pinyin_query_test {

struct LetterCase {
  const char* name;
  char letter;
};

// Takes a pair of pointers, so one plain function serves tables of different lengths.
void expectLetters(const LetterCase* begin, const LetterCase* end) {
  for (const LetterCase* c = begin; c != end; ++c) {
    EXPECT_EQ(PinyinQuery::firstLetterOfName(c->name), c->letter) << c->name;
  }
}

TEST(PinyinQuery, TellingRowsOfTheTable) {
  // 一 and 龥 are the first and last entries, U+4E00 and U+9FA5. As 丁 directly follows 一 and has
  // another letter, a table shifted by one place would fail here.
  const LetterCase rows[] = {
      {"一", 'y'}, {"丁", 'd'}, {"七", 'q'}, {"万", 'w'}, {"不", 'b'}, {"中", 'z'}, {"人", 'r'},
      {"李", 'l'}, {"王", 'w'}, {"张", 'z'}, {"陈", 'c'}, {"黄", 'h'}, {"龥", 'y'},
  };
  expectLetters(std::begin(rows), std::end(rows));
  // 单 by itself is a surname first: the exception wins over the table's d.
  EXPECT_EQ(PinyinQuery::firstLetterOfName("单"), 's');
}

TEST(PinyinQuery, SurnameExceptions) {
  // One name for each entry of the exception list; the characters after the first have no say.
  const LetterCase names[] = {
      {"曾国藩", 'z'}, {"解缙", 'x'}, {"仇英", 'q'}, {"朴树", 'p'},
      {"查良镛", 'z'}, {"能静", 'n'}, {"乐嘉", 'y'}, {"单田芳", 's'},
  };
  expectLetters(std::begin(names), std::end(names));
}

// Common surnames and given names as an address book holds them.
TEST(PinyinQuery, CommonSurnamesAndNames) {
  // None of these names begins with a character of the exception list, so the letters all come
  // from the table. Two-character surnames such as 欧阳 go by their first character as well.
  const LetterCase names[] = {
      {"王伟", 'w'},   {"李娜", 'l'},   {"张敏", 'z'},   {"刘洋", 'l'},   {"陈静", 'c'},   {"杨磊", 'y'},
      {"赵强", 'z'},   {"黄丽", 'h'},   {"周杰", 'z'},   {"吴芳", 'w'},   {"徐明", 'x'},   {"孙丽", 's'},
      {"胡军", 'h'},   {"朱红", 'z'},   {"高峰", 'g'},   {"林涛", 'l'},   {"何平", 'h'},   {"郭靖", 'g'},
      {"马超", 'm'},   {"罗兰", 'l'},   {"梁朝伟", 'l'}, {"宋江", 's'},   {"郑和", 'z'},   {"谢霆锋", 'x'},
      {"韩梅梅", 'h'}, {"唐僧", 't'},   {"冯巩", 'f'},   {"于谦", 'y'},   {"董卿", 'd'},   {"萧峰", 'x'},
      {"程咬金", 'c'}, {"曹操", 'c'},   {"袁隆平", 'y'}, {"邓丽君", 'd'}, {"许仙", 'x'},   {"傅彪", 'f'},
      {"沈从文", 's'}, {"彭丽媛", 'p'}, {"吕布", 'l'},   {"苏轼", 's'},   {"卢俊义", 'l'}, {"蒋介石", 'j'},
      {"蔡伦", 'c'},   {"贾宝玉", 'j'}, {"丁磊", 'd'},   {"魏征", 'w'},   {"薛宝钗", 'x'}, {"叶问", 'y'},
      {"阎王", 'y'},   {"余华", 'y'},   {"潘安", 'p'},   {"杜甫", 'd'},   {"戴笠", 'd'},   {"夏雨", 'x'},
      {"钟汉良", 'z'}, {"汪峰", 'w'},   {"田亮", 't'},   {"任贤齐", 'r'}, {"姜文", 'j'},   {"范冰冰", 'f'},
      {"方文山", 'f'}, {"石破天", 's'}, {"姚明", 'y'},   {"谭咏麟", 't'}, {"廖凡", 'l'},   {"邹韬奋", 'z'},
      {"熊大", 'x'},   {"金庸", 'j'},   {"陆游", 'l'},   {"郝蕾", 'h'},   {"孔子", 'k'},   {"白居易", 'b'},
      {"崔健", 'c'},   {"康熙", 'k'},   {"毛毛", 'm'},   {"邱淑贞", 'q'}, {"秦始皇", 'q'}, {"江涛", 'j'},
      {"史湘云", 's'}, {"顾城", 'g'},   {"侯宝林", 'h'}, {"邵逸夫", 's'}, {"孟子", 'm'},   {"龙井", 'l'},
      {"万里", 'w'},   {"段誉", 'd'},   {"雷锋", 'l'},   {"钱学森", 'q'}, {"汤唯", 't'},   {"尹相杰", 'y'},
      {"黎明", 'l'},   {"易中天", 'y'}, {"常香玉", 'c'}, {"武松", 'w'},   {"乔峰", 'q'},   {"贺龙", 'h'},
      {"赖声川", 'l'}, {"龚丽", 'g'},   {"文天祥", 'w'}, {"欧阳修", 'o'}, {"安琪", 'a'},   {"鄂伦", 'e'},
  };
  expectLetters(std::begin(names), std::end(names));
}

TEST(PinyinQuery, LatinDigitsAndOtherInput) {
  // 龦 is U+9FA6, one past the range, and 〇 is U+3007, before it; 𠀀 lies beyond the 16-bit code
  // points. In "\xFF王" the bad first byte decides, and the ideograph after it is not looked at.
  const LetterCase names[] = {
      {"", '#'},      {"zhang", 'z'},  {"Zhang", 'z'}, {"ABC", 'a'}, {"3号", '#'}, {"_x", '#'},   {"　全角", '#'},
      {"Ωmega", '#'}, {"\xFF王", '#'}, {"𠀀", '#'},    {"〇", '#'},  {"龦", '#'},  {"乾隆", 'q'},
  };
  expectLetters(std::begin(names), std::end(names));
}

// Every ideograph of the range has a letter, and only the letters with
// which a pinyin syllable can begin.
TEST(PinyinQuery, TableCoversTheWholeRangeWithPinyinInitials) {
  std::set<char> seen;
  std::string text;
  for (char32_t c = 0x4E00; c <= 0x9FA5; ++c) {
    // Only the first character is read, so without this each round would test U+4E00 again.
    text.clear();
    pf::text::appendUtf8(text, c);
    const char letter = PinyinQuery::firstLetterOfName(text);
    seen.insert(letter);
    // No pinyin syllable begins with i, u or v. ASSERT stops at the first wrong character rather
    // than reporting thousands.
    ASSERT_TRUE(letter >= 'a' && letter <= 'z' && letter != 'i' && letter != 'u' && letter != 'v')
        << "U+" << std::hex << static_cast<uint32_t>(c) << " gives " << letter;
  }
  // 26 letters less those three: with the check in the loop, this count means that each remaining
  // letter occurs at least once.
  EXPECT_EQ(seen.size(), 23u);
}

}  // namespace pinyin_query_test
