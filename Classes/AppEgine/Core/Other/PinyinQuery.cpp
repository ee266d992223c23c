/*
 * Files a name under a letter by decoding its first character alone. The surname list is asked
 * first, then Latin letters, then the table for ideographs, and what is left gives '#'.
 */
#include "Classes/AppEgine/Core/Other/PinyinQuery.h"

#include "platform/foundation/Text.h"

namespace {

#include "Classes/AppEgine/Core/Other/PinyinTable.inc"

constexpr char32_t kFirstIdeograph = 0x4E00;
constexpr char32_t kLastIdeograph = 0x9FA5;
// One letter per code point, 20902 in all, without the literal's closing zero. This keeps the
// lookup below within the table.
static_assert(sizeof(kPinyinFirstLetters) - 1 == kLastIdeograph - kFirstIdeograph + 1);

// Surnames read differently from the character's common reading.
struct SurnameException {
  char32_t character;
  char letter;
};
constexpr SurnameException kSurnameExceptions[] = {
    {U'曾', 'z'}, {U'解', 'x'}, {U'仇', 'q'}, {U'朴', 'p'}, {U'查', 'z'}, {U'能', 'n'}, {U'乐', 'y'}, {U'单', 's'},
};

}  // namespace

char PinyinQuery::firstLetterOfName(std::string_view name) {
  if (name.empty()) return '#';
  size_t pos = 0;
  const char32_t first = pf::text::decodeNext(name, pos);
  // Has to come before the table, which would answer with the common reading.
  for (const auto& e : kSurnameExceptions) {
    if (e.character == first) return e.letter;
  }
  if (first >= U'a' && first <= U'z') return static_cast<char>(first);
  if (first >= U'A' && first <= U'Z') return static_cast<char>(first - U'A' + U'a');
  if (first >= kFirstIdeograph && first <= kLastIdeograph) return kPinyinFirstLetters[first - kFirstIdeograph];
  return '#';
}
