/*
 * Wraps ICU regular expressions for callers that hold UTF-8. The constructor compiles the pattern
 * once; each search then converts its text to UTF-16, runs a fresh ICU matcher over it and maps
 * the resulting indexes back to byte offsets. Replacement builds on the list of all matches and
 * expands the template for each one. A null impl_ marks a pattern that did not compile, and the
 * members that need the pattern test it first. Matchers hold the search state, so they stay local
 * to a call and only the compiled pattern is shared.
 */
#include "platform/foundation/Regex.h"

#include <unicode/parseerr.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <algorithm>

#include "platform/foundation/Text.h"

namespace pf {

struct Regex::Impl {
  std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

// The subject in UTF-16 for ICU, with the byte offset of every UTF-16 index
// (and one past the end) so that results point back into the caller's bytes.
struct Subject {
  std::u16string units;
  // Has one entry per UTF-16 unit plus the end. For a 4-byte character followed by "b" it is {0,
  // 0, 4, 5}: both surrogates share the start of their character, and unit 2 maps to byte 4.
  std::vector<size_t> byteOf;
  icu::UnicodeString ustr;

  explicit Subject(std::string_view text) {
    units.reserve(text.size());
    byteOf.reserve(text.size() + 1);
    for (size_t pos = 0; pos < text.size();) {
      size_t start = pos;
      char32_t c = text::decodeNext(text, pos);
      if (c > 0xFFFF) {
        // Splits the character into a surrogate pair. U+1F600 leaves 0xF600, whose upper bits 0x3D
        // give 0xD83D and whose low ten bits 0x200 give 0xDE00.
        c -= 0x10000;
        units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        byteOf.push_back(start);
        byteOf.push_back(start);
      } else {
        units.push_back(static_cast<char16_t>(c));
        byteOf.push_back(start);
      }
    }
    // The end entry lets a match that ends with the text map to text.size().
    byteOf.push_back(text.size());
    // Read-only alias: the units outlive every matcher made over them.
    ustr = icu::UnicodeString(false, units.data(), static_cast<int32_t>(units.size()));
  }

  size_t byteAt(int32_t index) const {
    if (index < 0) return 0;
    return byteOf[std::min(static_cast<size_t>(index), byteOf.size() - 1)];
  }
  // An offset inside a character moves on to the next one. With byteOf {0, 3, 4}, offset 1 gives
  // index 1. Offsets up to text.size() always find an entry, because the last one equals it.
  int32_t indexOfByte(size_t offset) const {
    // First index whose character starts at or after `offset`.
    auto it = std::lower_bound(byteOf.begin(), byteOf.end(), offset);
    return static_cast<int32_t>(it - byteOf.begin());
  }
};

// Must be called while m stands on a successful match. Each group is read by number, 0 being the
// whole match.
Regex::Match makeMatch(const icu::RegexMatcher& m, const Subject& subject, std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  Regex::Match match;
  int32_t groups = m.groupCount();
  match.groups.resize(static_cast<size_t>(groups) + 1);
  for (int32_t g = 0; g <= groups; ++g) {
    int32_t s = m.start(g, status);
    int32_t e = m.end(g, status);
    if (U_FAILURE(status)) break;
    auto& group = match.groups[static_cast<size_t>(g)];
    // ICU gives -1 as the start of a group that took no part; such a group keeps its defaults,
    // with matched false.
    if (s >= 0) group = {subject.byteAt(s), subject.byteAt(e), true};
  }
  match.begin = match.groups[0].begin;
  match.end = match.groups[0].end;
  match.text = std::string(text.substr(match.begin, match.end - match.begin));
  return match;
}

// Adds nothing for a group that is absent or did not match, which is how such a reference in a
// template becomes empty.
void appendGroup(std::string& out, std::string_view text, const Regex::Match& match, size_t n) {
  if (n >= match.groups.size() || !match.groups[n].matched) return;
  const auto& g = match.groups[n];
  out.append(text.substr(g.begin, g.end - g.begin));
}

}  // namespace

// The groups hold only offsets, so subject must be the text that was searched. With a shorter one,
// substr() may throw.
std::string Regex::Match::group(std::string_view subject, size_t n) const {
  if (n >= groups.size() || !groups[n].matched) return {};
  return std::string(subject.substr(groups[n].begin, groups[n].end - groups[n].begin));
}

Regex::Regex(std::string_view pattern, unsigned flags) : pattern_(pattern) {
  uint32_t icuFlags = 0;
  if (flags & kCaseInsensitive) icuFlags |= UREGEX_CASE_INSENSITIVE;
  std::u16string units = text::toUtf16(pattern);
  icu::UnicodeString upattern(units.data(), static_cast<int32_t>(units.size()));
  UParseError parseError{};
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(upattern, icuFlags, parseError, status));
  if (U_FAILURE(status) || !compiled) {
    error_ = std::string(u_errorName(status)) + " at offset " + std::to_string(parseError.offset);
    return;
  }
  // Set only after a successful compile, since valid() tests nothing but this pointer.
  impl_ = std::make_unique<Impl>();
  impl_->pattern = std::move(compiled);
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it. A
// moved-from Regex has a null impl_ and so counts as invalid.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

size_t Regex::groupCount() const {
  if (!impl_) return 0;
  UErrorCode status = U_ZERO_ERROR;
  // In ICU the group count is asked of a matcher, so one is made without any text.
  std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(status));
  return U_SUCCESS(status) ? static_cast<size_t>(m->groupCount()) : 0;
}

bool Regex::matchesWhole(std::string_view text) const {
  if (!impl_) return false;
  Subject subject(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(subject.ustr, status));
  if (U_FAILURE(status)) return false;
  // ICU's matches() has to cover the whole input, even when the pattern has no ^ or $.
  bool whole = m->matches(status);
  return U_SUCCESS(status) && whole;
}

std::optional<Regex::Match> Regex::find(std::string_view text, size_t from) const {
  // from == text.size() is allowed: an empty match can still be found at the end.
  if (!impl_ || from > text.size()) return std::nullopt;
  Subject subject(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(subject.ustr, status));
  if (U_FAILURE(status)) return std::nullopt;
  if (!m->find(subject.indexOfByte(from), status) || U_FAILURE(status)) return std::nullopt;
  return makeMatch(*m, subject, text);
}

// Each find() continues after the previous match, and ICU steps forward after an empty one, so
// "x*" on "ab" gives three matches, at 0, 1 and 2. An ICU error ends the list early, keeping what
// was found.
std::vector<Regex::Match> Regex::findAll(std::string_view text) const {
  std::vector<Match> matches;
  if (!impl_) return matches;
  Subject subject(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(subject.ustr, status));
  if (U_FAILURE(status)) return matches;
  while (m->find(status) && U_SUCCESS(status)) matches.push_back(makeMatch(*m, subject, text));
  return matches;
}

// All matches are found in the original text first, so inserted text is never searched again. last
// is the end of the part already handled; the text between matches is copied from there.
std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const {
  if (!impl_) return std::string(text);
  std::vector<Match> matches = findAll(text);
  if (matches.empty()) return std::string(text);
  size_t groups = groupCount();
  std::string out;
  size_t last = 0;
  for (const Match& match : matches) {
    out.append(text.substr(last, match.begin - last));
    for (size_t i = 0; i < replacement.size(); ++i) {
      char c = replacement[i];
      // A backslash that ends the template has nothing to escape and falls through to the plain
      // copy below.
      if (c == '\\' && i + 1 < replacement.size()) {
        out.push_back(replacement[++i]);
      } else if (c == '$' && i + 1 < replacement.size() && replacement[i + 1] == '{') {
        size_t close = replacement.find('}', i + 2);
        // Without a closing brace the "$" is kept and the rest is copied as ordinary characters.
        if (close == std::string_view::npos) {
          out.push_back(c);
          continue;
        }
        std::u16string name = text::toUtf16(replacement.substr(i + 2, close - i - 2));
        UErrorCode status = U_ZERO_ERROR;
        int32_t n = impl_->pattern->groupNumberFromName(
            icu::UnicodeString(false, name.data(), static_cast<int32_t>(name.size())), status);
        // A name the pattern does not define makes the lookup fail, and the whole "${name}" is
        // dropped.
        if (U_SUCCESS(status)) appendGroup(out, text, match, static_cast<size_t>(n));
        // The loop's own ++i then steps past the brace.
        i = close;
      } else if (c == '$' && i + 1 < replacement.size() && replacement[i + 1] >= '0' && replacement[i + 1] <= '9') {
        // As many digits as still name an existing group; at least one.
        size_t n = static_cast<size_t>(replacement[++i] - '0');
        while (i + 1 < replacement.size() && replacement[i + 1] >= '0' && replacement[i + 1] <= '9') {
          size_t next = n * 10 + static_cast<size_t>(replacement[i + 1] - '0');
          // With one group, "$12" stops here at 12 > 1, leaving n = 1 and the 2 as literal text.
          // The check also keeps n from growing without bound on a long run of digits.
          if (next > groups) break;
          n = next;
          ++i;
        }
        appendGroup(out, text, match, n);
      } else {
        out.push_back(c);
      }
    }
    last = match.end;
  }
  out.append(text.substr(last));
  return out;
}

// Compiles the pattern on each call; keep a Regex when testing many texts.
bool Regex::matches(std::string_view pattern, std::string_view text, unsigned flags) {
  return Regex(pattern, flags).matchesWhole(text);
}

}  // namespace pf
