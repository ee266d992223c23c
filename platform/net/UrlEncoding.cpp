/*
 * Converts between raw bytes and %XX escapes, one byte at a time, so a UTF-8 character of three
 * bytes becomes three escapes. The encoders differ in which bytes they let through and share the
 * writing of an escape. The decoder and escapeUrl share one test for what counts as an escape.
 * Nothing here keeps state.
 */
#include "platform/net/UrlEncoding.h"

namespace pf {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Plain ASCII ranges, so the locale has no say and bytes from 0x80 up are not unreserved.
bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The byte must be unsigned for c >> 4 to stay within 0 to 15: E4 gives the digits 14 and 4,
// "%E4".
void appendEscape(std::string& out, unsigned char c) {
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 0x0F];
}

// Both digits must lie inside the text: in "100%" the '%' is at 3, and 3 + 2 is not below 4.
bool startsEscape(std::string_view text, size_t i) {
  return i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0;
}

}  // namespace

std::string pathParameterEncode(std::string_view text) {
  constexpr std::string_view kKept = "!$&'()*+,=:@";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (isUnreserved(c) || (c != 0 && kKept.find(static_cast<char>(c)) != std::string_view::npos)) {
      out += static_cast<char>(c);
    } else {
      appendEscape(out, c);
    }
  }
  return out;
}

std::string percentEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (isUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      appendEscape(out, c);
    }
  }
  return out;
}

std::string percentDecode(std::string_view text, bool plusAsSpace) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%' && startsEscape(text, i)) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      // Steps over the two digits, and the loop's own step passes the '%'. Decoded bytes are not
      // read again, so "%2541" gives "%41".
      i += 2;
    } else if (c == '+' && plusAsSpace) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::string formUrlEncode(const FormFields& fields) {
  std::string out;
  for (const auto& [key, value] : fields) {
    // After the first pair `out` holds at least its '=', so even an empty first key and value are
    // followed by '&'.
    if (!out.empty()) out += '&';
    out += percentEncode(key);
    out += '=';
    out += percentEncode(value);
  }
  return out;
}

std::string escapeUrl(std::string_view url) {
  std::string out;
  out.reserve(url.size());
  for (size_t i = 0; i < url.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    bool unsafe = c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
                  c == '{' || c == '|' || c == '}' || (c == '%' && !startsEscape(url, i));
    if (unsafe) {
      appendEscape(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace pf
