#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// A compiled regular expression with the phone platform's semantics (ICU
// syntax and matching rules). A pattern that does not compile gives an
// invalid Regex whose error() says why; nothing throws. Compiled patterns are
// immutable: one Regex may be used from several threads at once.
//
// Texts are UTF-8; positions in results are byte offsets into the text given
// (pf::text converts them to UTF-16 indexes where a caller counts those).
// Ill-formed UTF-8 is matched as U+FFFD per bad byte and copied through
// unchanged by replaceAll().
class Regex {
 public:
  enum Flags : unsigned {
    kNone = 0,
    kCaseInsensitive = 1u << 0,
  };

  struct Group {
    size_t begin = 0;
    size_t end = 0;
    bool matched = false;  // false for a group that took no part in the match
  };

  struct Match {
    size_t begin = 0;           // byte offset of the whole match
    size_t end = 0;             // byte offset just past it
    std::string text;           // the matched text
    std::vector<Group> groups;  // groups[0] is the whole match, then $1, $2, ...
    // The text of group `n`; "" for a group that did not match or does not exist.
    std::string group(std::string_view subject, size_t n) const;
  };

  explicit Regex(std::string_view pattern, unsigned flags = kNone);
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;

  bool valid() const { return impl_ != nullptr; }
  const std::string& error() const { return error_; }
  const std::string& pattern() const { return pattern_; }
  // Number of capture groups (0 for an invalid pattern).
  size_t groupCount() const;

  // True when the pattern matches the entire text (a predicate's MATCHES).
  bool matchesWhole(std::string_view text) const;
  // The first match starting at or after byte `from`.
  std::optional<Match> find(std::string_view text, size_t from = 0) const;
  // Every non-overlapping match, in order.
  std::vector<Match> findAll(std::string_view text) const;
  // Every match replaced by `replacement`, a template in which "$n" stands
  // for group n (as many digits as name an existing group; a group beyond
  // the pattern's gives ""), "${name}" for a named group and a backslash
  // takes the next character literally. An invalid pattern returns the text.
  std::string replaceAll(std::string_view text, std::string_view replacement) const;

  // One-off whole-text test; false for an invalid pattern.
  static bool matches(std::string_view pattern, std::string_view text, unsigned flags = kNone);

 private:
  struct Impl;
  std::string pattern_;
  std::string error_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pf
