#include "platform/foundation/LeadingNumber.h"

#include <charconv>
#include <string>

namespace pf {
namespace {

bool isLeadingBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The leading number without the blanks and without a '+' (from_chars
// takes neither); "" when no digit comes.
std::string leadingText(std::string_view text, bool floating) {
  size_t i = 0;
  while (i < text.size() && isLeadingBlank(text[i])) ++i;
  std::string out;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') out += '-';
    ++i;
  }
  size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) out += text[i++], ++digits;
  if (floating) {
    if (i < text.size() && text[i] == '.') {
      out += text[i++];
      while (i < text.size() && isDigit(text[i])) out += text[i++], ++digits;
    }
    if (digits > 0 && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
      size_t j = i + 1;
      std::string exponent = "e";
      if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
      if (j < text.size() && isDigit(text[j])) {
        while (j < text.size() && isDigit(text[j])) exponent += text[j++];
        out += exponent;
      }
    }
  }
  return digits == 0 ? std::string() : out;
}

template <class T>
T floating(std::string_view text) {
  std::string number = leadingText(text, true);
  if (number.empty()) return 0;
  T value = 0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    bool negative = number[0] == '-';
    size_t e = number.find('e');
    bool tiny = e != std::string::npos && e + 1 < number.size() && number[e + 1] == '-';
    if (tiny) return negative ? -T(0) : T(0);
    return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
  }
  return value;
}

}  // namespace

int64_t leadingInteger(std::string_view text) {
  std::string number = leadingText(text, false);
  if (number.empty()) return 0;
  int64_t value = 0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    return number[0] == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  return value;
}

double leadingDouble(std::string_view text) { return floating<double>(text); }

bool hasLeadingNumber(std::string_view text) { return !leadingText(text, true).empty(); }

float leadingFloat(std::string_view text) { return floating<float>(text); }

}  // namespace pf
