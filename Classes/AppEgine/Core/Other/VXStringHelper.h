#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text utilities of the framework: emptiness of any value, trimming, random
// digits, pattern replacement, position tests, splitting, URL query parsing
// and percent-encoding.
//
// Positions and lengths count UTF-16 code units, as the phone platform did.
// Every pattern is a case-insensitive regular expression (ICU syntax); an
// invalid pattern never raises, each operation answers as described.
class VXStringHelper {
 public:
  // True when stringWithTrim of the value is empty.
  static bool isEmpty(const nlohmann::json& value);
  static bool isNotEmpty(const nlohmann::json& value);
  // "" for the null placeholder; otherwise the value's text form, trimmed.
  static std::string stringWithTrim(const nlohmann::json& value);
  // `count` decimal digits drawn uniformly.
  static std::string stringWithRandom(int count);

  // Every match replaced by `replacement` ("$1" stands for a group); an
  // invalid pattern replaces its literal occurrences instead.
  static std::string stringWithReplace(std::string_view text, std::string_view pattern,
                                       std::string_view replacement);
  // Every match replaced by the callback's text for (match, index from 0);
  // an invalid pattern gives "".
  using ReplaceBlock = std::function<std::string(const std::string& match, int index)>;
  static std::string stringWithReplaceOldStrBlock(std::string_view text, std::string_view pattern,
                                                  const ReplaceBlock& block);

  static bool stringBeginWith(std::string_view text, std::string_view prefix);
  static bool stringEndWith(std::string_view text, std::string_view suffix);
  // First exact (literal, case-sensitive) occurrence; -1 when absent.
  static int32_t stringIndexOf(std::string_view text, std::string_view part);
  // Start of the last match of the pattern; -1 when there is none, the
  // pattern is invalid or the last match is empty.
  static int32_t stringLastIndexOf(std::string_view text, std::string_view pattern);

  // Code units [from, to) and [from, from + count); a range beyond the text
  // is cut to it.
  static std::string subStringWith(std::string_view text, int32_t from, int32_t to);
  static std::string subStringWithFromIndexCount(std::string_view text, int32_t from, int32_t count);

  // The pieces between the separator's matches (empty pieces kept); split
  // at literal occurrences when the pattern is invalid or never matches.
  static std::vector<std::string> stringSplitWith(std::string_view text, std::string_view separator);
  // The elements' texts joined with nothing between them.
  static std::string stringWithArray(const nlohmann::json& array);

  // The query parameters after the last "?", as a dictionary of texts;
  // neither keys nor values are percent-decoded.
  static nlohmann::json getUrlParam(std::string_view url);

  static std::string firstSubStringWith(std::string_view text, std::string_view pattern);
  static std::string lastSubStringWith(std::string_view text, std::string_view pattern);
  // Nothing when there is no match or the pattern is invalid.
  static std::optional<std::vector<std::string>> subStringsWith(std::string_view text, std::string_view pattern);

  // Escapes what may not stand in a URL; reserved characters and existing
  // escapes stay.
  static std::string encodeURL(std::string_view text);
  // Decodes escapes except those of reserved characters
  // ("!$&'()*+,-./:;=?@_~%#[]"); nothing when the result is not UTF-8.
  static std::optional<std::string> decodeURL(std::string_view text);
};
