#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Counting and cutting UTF-8 texts by characters.
//
// Where the system counts characters it counts Unicode code points; where it
// counts positions as the phone platform did, it counts UTF-16 code units
// (a character outside the Basic Multilingual Plane is two units). Every
// function accepts invalid UTF-8: each byte that does not start a well-formed
// sequence counts as one character (U+FFFD) of one UTF-16 unit and is copied
// through unchanged by the cutting functions, so nothing is lost or misread.
namespace pf::text {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the character starting at byte `pos` and moves `pos` past it. An
// ill-formed sequence (stray continuation byte, overlong form, surrogate,
// beyond U+10FFFF, cut short) yields kReplacement and moves by one byte.
// `pos` must be below text.size().
char32_t decodeNext(std::string_view text, size_t& pos);

// Appends the UTF-8 form of `c` (kReplacement for surrogates and values
// beyond U+10FFFF).
void appendUtf8(std::string& out, char32_t c);

bool isValidUtf8(std::string_view text);

// Number of code points.
size_t length(std::string_view text);

// `count` code points starting at code point `from` (both clamped to the
// text): the bytes of those characters, copied unchanged.
std::string substr(std::string_view text, size_t from, size_t count = std::string_view::npos);

// Number of UTF-16 code units.
size_t utf16Length(std::string_view text);

// The UTF-16 index of the character that starts at or contains byte
// `byteOffset` (offsets past the end give utf16Length).
size_t utf16IndexOfByte(std::string_view text, size_t byteOffset);

// The byte offset of the character holding UTF-16 index `index`; an index
// that falls on the second half of a surrogate pair gives the pair's start,
// an index at or past the end gives text.size().
size_t byteOffsetOfUtf16Index(std::string_view text, size_t index);

// The characters between UTF-16 indexes `from` (inclusive) and `from + count`
// (exclusive), both clamped and rounded down to a character boundary.
std::string utf16Substr(std::string_view text, size_t from, size_t count = std::string_view::npos);

// Conversions for code that works in UTF-16 units; ill-formed input becomes
// U+FFFD (one unit per bad byte, the same count as above).
std::u16string toUtf16(std::string_view text);
std::string fromUtf16(std::u16string_view text);

}  // namespace pf::text
