/*
 * Walks a text one decoded character at a time, so a space of several bytes is recognised whole.
 * Trimming and the blank test share one space check and so agree on what a space is.
 */
#include "Classes/AppEgine/Core/Other/TextTrim.h"

#include "platform/foundation/Text.h"

namespace {

bool isSpace(char32_t c) {
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return true;
  switch (c) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace

std::string TextTrim::trim(std::string_view text) {
  size_t begin = 0;
  size_t end = 0;  // byte just past the last character that is not a space
  bool seen = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t start = pos;
    char32_t c = pf::text::decodeNext(text, pos);
    if (isSpace(c)) continue;
    if (!seen) {
      begin = start;
      seen = true;
    }
    // Spaces never move end, so inner ones stay: " a b " gives begin 1 and end 4, hence "a b".
    end = pos;
  }
  if (!seen) return "";
  return std::string(text.substr(begin, end - begin));
}

bool TextTrim::isBlank(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (!isSpace(pf::text::decodeNext(text, pos))) return false;
  }
  return true;
}
