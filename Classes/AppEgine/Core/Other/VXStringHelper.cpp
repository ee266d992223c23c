/*
 * Searches and cuts UTF-8 text by bytes, and converts only where positions enter or leave as
 * UTF-16 units. Pattern operations build their expression through `compile`, check that it is
 * valid, and then either work on the matches or take a fall-back, which for replacing and
 * splitting is a plain text search. getUrlParam is put together from the public replace, search
 * and split methods. Nothing is kept between calls except the random engine of stringWithRandom.
 */
#include "Classes/AppEgine/Core/Other/VXStringHelper.h"

#include <random>

#include "Classes/AppEgine/Core/Other/TextTrim.h"
#include "Classes/AppEgine/Core/Other/ValueText.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"
#include "platform/net/UrlEncoding.h"

using Json = nlohmann::json;

namespace {

pf::Regex compile(std::string_view pattern) { return pf::Regex(pattern, pf::Regex::kCaseInsensitive); }

std::string replaceLiteral(std::string_view text, std::string_view from, std::string_view to) {
  // An empty `from` would be found at `pos` again and again without moving on, so the loop below
  // would never end.
  if (from.empty()) return std::string(text);
  std::string out;
  size_t pos = 0;
  // Resuming after the hit means that hits do not overlap: with "aa" as `from`, "aaa" has one hit
  // and its last "a" is copied as it is.
  for (size_t hit; (hit = text.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
    out.append(text.substr(pos, hit - pos));
    out.append(to);
  }
  out.append(text.substr(pos));
  return out;
}

std::vector<std::string> splitLiteral(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  // An empty separator would keep the loop from advancing, as in replaceLiteral; the whole text is
  // returned as one piece.
  if (separator.empty()) return {std::string(text)};
  size_t pos = 0;
  for (size_t hit; (hit = text.find(separator, pos)) != std::string_view::npos; pos = hit + separator.size()) {
    pieces.emplace_back(text.substr(pos, hit - pos));
  }
  pieces.emplace_back(text.substr(pos));
  return pieces;
}

// The -1 for a character that is no hexadecimal digit is what lets decodeURL recognise a malformed
// escape.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int32_t clampIndex(int32_t index) { return index < 0 ? 0 : index; }

}  // namespace

std::string VXStringHelper::stringWithTrim(const Json& value) {
  if (value.is_null()) return "";
  return TextTrim::trim(ValueText::description(value));
}

bool VXStringHelper::isEmpty(const Json& value) { return stringWithTrim(value).empty(); }
bool VXStringHelper::isNotEmpty(const Json& value) { return !isEmpty(value); }

std::string VXStringHelper::stringWithRandom(int count) {
  // Each thread has its own engine, seeded once at its first call, so calls on different threads
  // share no state and need no lock.
  thread_local std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<int> digit(0, 9);
  std::string out;
  for (int i = 0; i < count; ++i) out += static_cast<char>('0' + digit(engine));
  return out;
}

std::string VXStringHelper::stringWithReplace(std::string_view text, std::string_view pattern,
                                              std::string_view replacement) {
  pf::Regex regex = compile(pattern);
  // Unlike the pattern, the fall-back is case-sensitive, and it inserts `replacement` as it
  // stands, so "$1" has no special meaning there.
  if (!regex.valid()) return replaceLiteral(text, pattern, replacement);
  return regex.replaceAll(text, replacement);
}

std::string VXStringHelper::stringWithReplaceOldStrBlock(std::string_view text, std::string_view pattern,
                                                         const ReplaceBlock& block) {
  // Calling an empty std::function throws, so this is tested first; without a block even an
  // invalid pattern returns the text unchanged.
  if (!block) return std::string(text);
  pf::Regex regex = compile(pattern);
  if (!regex.valid()) return "";
  std::string out;
  size_t pos = 0;
  int index = 0;
  for (const auto& match : regex.findAll(text)) {
    // Match offsets are bytes, and `pos` is the end of the previous match, so this copies the text
    // between the two.
    out.append(text.substr(pos, match.begin - pos));
    out.append(block(match.text, index++));
    pos = match.end;
  }
  out.append(text.substr(pos));
  return out;
}

bool VXStringHelper::stringBeginWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool VXStringHelper::stringEndWith(std::string_view text, std::string_view suffix) {
  // The size test must come first: for a longer suffix the subtraction would wrap around and
  // substr would throw std::out_of_range.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

int32_t VXStringHelper::stringIndexOf(std::string_view text, std::string_view part) {
  if (part.empty()) return -1;
  size_t hit = text.find(part);
  if (hit == std::string_view::npos) return -1;
  // The hit is a byte offset, but callers get units: in "新闻a" the "a" lies at byte 6 and at unit
  // 2.
  return static_cast<int32_t>(pf::text::utf16IndexOfByte(text, hit));
}

int32_t VXStringHelper::stringLastIndexOf(std::string_view text, std::string_view pattern) {
  pf::Regex regex = compile(pattern);
  if (!regex.valid()) return -1;
  auto matches = regex.findAll(text);
  if (matches.empty() || matches.back().begin == matches.back().end) return -1;
  return static_cast<int32_t>(pf::text::utf16IndexOfByte(text, matches.back().begin));
}

std::string VXStringHelper::subStringWith(std::string_view text, int32_t from, int32_t to) {
  int32_t start = clampIndex(from);
  int32_t stop = clampIndex(to);
  // Negative bounds count as 0, so (-1, 2) gives the first two units. Returning here also keeps
  // `stop - start` from going negative and turning into a huge size_t.
  if (stop <= start) return "";
  return pf::text::utf16Substr(text, static_cast<size_t>(start), static_cast<size_t>(stop - start));
}

std::string VXStringHelper::subStringWithFromIndexCount(std::string_view text, int32_t from, int32_t count) {
  if (count <= 0) return "";
  // Clamping `from` does not shorten the count: from -1 with count 2 gives units 0 and 1.
  return pf::text::utf16Substr(text, static_cast<size_t>(clampIndex(from)), static_cast<size_t>(count));
}

std::vector<std::string> VXStringHelper::stringSplitWith(std::string_view text, std::string_view separator) {
  pf::Regex regex = compile(separator);
  if (!regex.valid()) return splitLiteral(text, separator);
  auto matches = regex.findAll(text);
  // A valid pattern can miss a text that contains it literally: "a+b" has no match in "1a+b2", yet
  // the literal split gives "1" and "2".
  if (matches.empty()) return splitLiteral(text, separator);
  std::vector<std::string> pieces;
  size_t pos = 0;
  for (const auto& match : matches) {
    pieces.emplace_back(text.substr(pos, match.begin - pos));
    pos = match.end;
  }
  pieces.emplace_back(text.substr(pos));
  return pieces;
}

std::string VXStringHelper::stringWithArray(const Json& array) {
  std::string out;
  if (!array.is_array()) return out;
  for (const auto& element : array) out += ValueText::description(element);
  return out;
}

Json VXStringHelper::getUrlParam(std::string_view url) {
  Json params = Json::object();
  // The greedy ".*" runs up to the last "?", so "x?y=1?z=2" leaves "z=2". Without a "?" the whole
  // text stays and is read as the query.
  std::string query = stringWithReplace(url, ".*\\?", "");
  // Keeps a plain address such as "page.html" from being stored as a parameter of that name.
  if (stringIndexOf(query, "=") < 0) return params;
  for (const auto& piece : stringSplitWith(query, "&")) {
    auto parts = stringSplitWith(piece, "=");
    if (parts.size() >= 2) {
      // Parts after the second are dropped, so "k=v=w" stores "v", and a repeated key overwrites
      // the earlier value.
      params[parts[0]] = parts[1];
    } else {
      params[piece] = "";
    }
  }
  return params;
}

std::string VXStringHelper::firstSubStringWith(std::string_view text, std::string_view pattern) {
  pf::Regex regex = compile(pattern);
  if (!regex.valid()) return "";
  auto match = regex.find(text);
  return match ? match->text : "";
}

std::string VXStringHelper::lastSubStringWith(std::string_view text, std::string_view pattern) {
  pf::Regex regex = compile(pattern);
  if (!regex.valid()) return "";
  auto matches = regex.findAll(text);
  return matches.empty() ? "" : matches.back().text;
}

std::optional<std::vector<std::string>> VXStringHelper::subStringsWith(std::string_view text,
                                                                       std::string_view pattern) {
  pf::Regex regex = compile(pattern);
  if (!regex.valid()) return std::nullopt;
  auto matches = regex.findAll(text);
  if (matches.empty()) return std::nullopt;
  std::vector<std::string> texts;
  for (auto& match : matches) texts.push_back(std::move(match.text));
  return texts;
}

std::string VXStringHelper::encodeURL(std::string_view text) { return pf::escapeUrl(text); }

std::optional<std::string> VXStringHelper::decodeURL(std::string_view text) {
  static constexpr std::string_view kReserved = "!$&'()*+,-./:;=?@_~%#[]";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text; a "%" that does not start a complete escape falls
    // through and is copied like an ordinary character.
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      char byte = static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      // "%" is itself in the list, so "%2541" stays as it is instead of turning into the new
      // escape "%41".
      if (kReserved.find(byte) != std::string_view::npos) {
        out.append(text.substr(i, 3));  // reserved characters stay escaped
      } else {
        out += byte;
      }
      i += 2;
      continue;
    }
    out += text[i];
  }
  // Only the finished text can be judged, because the bytes of one character come from separate
  // escapes: "%E6%96%B0" is a character only once all three are decoded.
  if (!pf::text::isValidUtf8(out)) return std::nullopt;
  return out;
}
