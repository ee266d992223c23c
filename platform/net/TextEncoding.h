#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Turning reply bytes into UTF-8 text (iconv underneath).
namespace pf {

// The bytes read in the named charset ("GBK", "utf-8", "ISO-8859-1", ...),
// as UTF-8. Nothing when the charset is unknown or the bytes are not valid
// in it. "gb2312" is read as GBK, its superset, since servers label GBK
// pages so.
std::optional<std::string> decodeText(std::string_view bytes, std::string_view charset);

// The charset parameter of a Content-Type value, lower case, quotes
// removed: "text/html; Charset=\"GBK\"" → "gbk"; "" when there is none.
std::string charsetOfContentType(std::string_view contentType);

// The readable bytes a reply text decoded from valid UTF-8 has after its
// end (its string's capacity).
inline constexpr size_t kReplyTextSlack = 64;

// A reply body as text: UTF-8 when forced, else the charset the content
// type names (an unknown name counts as none), else ISO-8859-1. Nothing
// when the bytes are not valid in the chosen charset (ISO-8859-1 always is).
std::optional<std::string> decodeReplyText(std::string_view body, std::string_view contentType, bool forceUtf8 = false);

// The same text, where every byte that is not valid in the chosen charset
// (one stray byte in a name, a GBK body read as UTF-8) is read as U+FFFD and
// the rest is kept: one bad byte does not cost the whole reply.
std::string decodeReplyTextReplacing(std::string_view body, std::string_view contentType, bool forceUtf8 = false);

}  // namespace pf
