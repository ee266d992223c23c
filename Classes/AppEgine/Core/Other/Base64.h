#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Base64 decoding (RFC 4648 alphabet). Line feeds and CR LF pairs are
// skipped; anything else outside the alphabet, a blank included, makes the
// whole text invalid.
class Base64 {
 public:
  // The bytes the text encodes; empty for an invalid text and for a text
  // without characters.
  static std::string decodeString(std::string_view text);
};

inline constexpr int kBase64BufferTooSmall = -16;
inline constexpr int kBase64InvalidCharacter = -18;

// Decodes `length` characters into `output`. On entry `capacity` is the room
// in `output`; on success (0) it becomes the bytes written. When the room is
// too small the answer is kBase64BufferTooSmall with `capacity` set to the
// bytes needed (a null output with capacity 0 asks for the size). An invalid
// character gives kBase64InvalidCharacter; an input without characters gives
// 0 with nothing written. A last group of fewer than four characters
// contributes no bytes.
int base64DecodeBytes(uint8_t* output, size_t& capacity, const char* input, size_t length);
