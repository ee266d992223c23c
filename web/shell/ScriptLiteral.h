#pragma once

#include <string>
#include <string_view>

// Values that native code writes into page scripts go in as complete
// JavaScript string literals, so no value can end the literal or the
// script element it sits in.
namespace ScriptLiteral {

// The text as a double-quoted JavaScript string literal: quotes and
// backslashes escaped, line breaks (also U+2028 and U+2029) and other
// control characters as escapes, "</" written "<\/"; blanks kept. Bytes
// that are not UTF-8 come out as U+FFFD.
std::string quoted(std::string_view text);

}  // namespace ScriptLiteral
