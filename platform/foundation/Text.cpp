/*
 * Walks UTF-8 text one character at a time to count, cut and convert it. Every function that reads
 * UTF-8 steps through decodeNext, so they all agree on where characters begin and how bad bytes
 * count. Each step moves at least one byte, which ends the loops. Positions are found by scanning
 * from the start, so a lookup costs time in proportion to the text before it.
 */
#include "platform/foundation/Text.h"

#include <algorithm>

namespace pf::text {
namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

size_t unitsOf(char32_t c) { return c > 0xFFFF ? 2 : 1; }

}  // namespace

char32_t decodeNext(std::string_view text, size_t& pos) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size();
  unsigned char b0 = s[pos];
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  size_t len;
  char32_t c;
  char32_t min;
  // C0 and C1 could only start overlong forms, and bytes above F4 only values beyond U+10FFFF, so
  // both fall to the last branch with stray continuation bytes.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    ++pos;
    return kReplacement;
  }
  if (pos + len > n) {
    ++pos;
    return kReplacement;
  }
  for (size_t i = 1; i < len; ++i) {
    if (!isContinuation(s[pos + i])) {
      ++pos;
      return kReplacement;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    c = (c << 6) | (s[pos + i] & 0x3F);
  }
  // `min` catches overlong forms: E0 80 80 decodes to 0, below 0x800.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += len;
  return c;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  // Each branch takes the shortest form that fits, so decodeNext accepts the result.
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool isValidUtf8(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t start = pos;
    // A real U+FFFD in the text takes three bytes, so only a one-byte step marks an ill-formed
    // one.
    if (decodeNext(text, pos) == kReplacement && pos - start == 1 && static_cast<unsigned char>(text[start]) >= 0x80) {
      return false;
    }
  }
  return true;
}

size_t length(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); ++count) decodeNext(text, pos);
  return count;
}

std::string substr(std::string_view text, size_t from, size_t count) {
  size_t pos = 0;
  for (size_t i = 0; i < from && pos < text.size(); ++i) decodeNext(text, pos);
  size_t begin = pos;
  for (size_t i = 0; i < count && pos < text.size(); ++i) decodeNext(text, pos);
  return std::string(text.substr(begin, pos - begin));
}

size_t utf16Length(std::string_view text) {
  size_t units = 0;
  for (size_t pos = 0; pos < text.size();) units += unitsOf(decodeNext(text, pos));
  return units;
}

size_t utf16IndexOfByte(std::string_view text, size_t byteOffset) {
  size_t units = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t c = decodeNext(text, pos);
    // `pos` is already past the character, so an offset inside it matches too.
    if (byteOffset < pos) return units;
    units += unitsOf(c);
  }
  return units;
}

size_t byteOffsetOfUtf16Index(std::string_view text, size_t index) {
  size_t units = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t start = pos;
    units += unitsOf(decodeNext(text, pos));
    if (index < units) return start;
  }
  return text.size();
}

std::string utf16Substr(std::string_view text, size_t from, size_t count) {
  size_t begin = byteOffsetOfUtf16Index(text, from);
  // Caps the sum, since the default count would wrap round for a nonzero `from`. With a single
  // two-unit character, (0, 1) gives nothing and (1, 1) gives all of it.
  size_t endIndex = count > std::string_view::npos - from ? std::string_view::npos : from + count;
  size_t end = std::max(begin, byteOffsetOfUtf16Index(text, endIndex));
  return std::string(text.substr(begin, end - begin));
}

std::u16string toUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    char32_t c = decodeNext(text, pos);
    if (c > 0xFFFF) {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string fromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    appendUtf8(out, c);  // a lone surrogate becomes U+FFFD
  }
  return out;
}

}  // namespace pf::text
