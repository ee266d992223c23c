/*
 * Checks texts against patterns and makes their MD5 digests. A pattern is built on the first call
 * that needs it and then kept for later calls. Because matchesWhole asks for the entire text, the
 * telephone pattern refuses extra characters without having anchors of its own.
 */
#include "Classes/AppEgine/Core/Other/NSStringTool.h"

#include "Classes/AppEgine/Core/Other/EncryptHelper.h"
#include "platform/foundation/Regex.h"

namespace {

const pf::Regex& mobile() {
  // "14[57]": the bracket once read "[5|7]", which also let "14|" through.
  static const pf::Regex regex("^(13[0-9]|14[57]|15[0-9]|18[0-9])\\d{8}$");
  return regex;
}

const pf::Regex& telephone() {
  // The number itself is required: with it optional the empty text and a
  // lone area code passed as telephone numbers.
  static const pf::Regex regex("(\\d{3}-|\\d{4}-)?(\\d{8}|\\d{7})");
  return regex;
}

// Without a zero byte, find gives npos and substr takes the whole text; "abc\0def" becomes "abc".
// The result points into the caller's bytes and copies nothing.
std::string_view upToZero(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

bool NSStringTool::validateMobilePhone(std::string_view text) { return mobile().matchesWhole(text); }

bool NSStringTool::validateTelePhone(std::string_view text) { return telephone().matchesWhole(text); }

bool NSStringTool::validateUnsignedInt(std::string_view text) {
  // In ICU \d takes decimal digits of other scripts and widths too, so a text that passes is not
  // necessarily ASCII.
  static const pf::Regex regex("^\\d+$");
  return regex.matchesWhole(text);
}

bool NSStringTool::validateNormalString(std::string_view text) {
  // Inside the brackets "|" is a plain member of the set, not an alternative.
  static const pf::Regex regex("^[ |0-9a-zA-Z\u4E00-\u9FA5]*$");
  return regex.matchesWhole(text);
}

bool NSStringTool::validateChineseString(std::string_view text) {
  static const pf::Regex regex("^[ |\u4E00-\u9FA5]*$");
  return regex.matchesWhole(text);
}

bool NSStringTool::validateEMail(std::string_view text) {
  static const pf::Regex regex("^[a-zA-Z0-9_\\.]*@[a-zA-Z0-9_\\.]+(\\.[[a-zA-Z0-9_\\.]{2,4}]+)+$");
  return regex.matchesWhole(text);
}

std::string NSStringTool::md5UppercaseStringUsingEncoding(std::string_view text) {
  return EncryptHelper::md5Hex(upToZero(text), true);
}

std::string NSStringTool::md5LowercaseStringUsingEncoding(std::string_view text) {
  return EncryptHelper::md5Hex(upToZero(text), false);
}
