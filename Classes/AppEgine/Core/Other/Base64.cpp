/*
 * Decodes Base64 in two passes over the input. The first checks and counts the characters and the
 * second writes bytes, so nothing is written for an invalid text or a buffer that is too small.
 * decodeString runs the decoder twice, once to learn the size and once to fill its string.
 */
#include "Classes/AppEgine/Core/Other/Base64.h"

#include <array>

namespace {

// Both marks lie above the 6-bit values 0 to 63, so one table entry tells a value, a pad and an
// invalid character apart.
constexpr uint8_t kInvalid = 127;
constexpr uint8_t kPad = 64;

constexpr std::array<uint8_t, 128> makeDecodeMap() {
  std::array<uint8_t, 128> map{};
  for (auto& v : map) v = kInvalid;
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (uint8_t i = 0; i < 64; ++i) map[static_cast<unsigned char>(kAlphabet[i])] = i;
  map['='] = kPad;
  return map;
}

constexpr std::array<uint8_t, 128> kDecodeMap = makeDecodeMap();

// Line feeds and the carriage return of a CR LF pair are not characters.
bool skipped(const char* input, size_t length, size_t i) {
  // The bound on i + 1 makes a CR at the very end count as a character, which the table then
  // rejects like any lone CR.
  return input[i] == '\n' || (input[i] == '\r' && i + 1 < length && input[i + 1] == '\n');
}

}  // namespace

int base64DecodeBytes(uint8_t* output, size_t& capacity, const char* input, size_t length) {
  size_t characters = 0;
  int pads = 0;
  for (size_t i = 0; i < length; ++i) {
    if (skipped(input, length, i)) continue;
    const auto c = static_cast<unsigned char>(input[i]);
    // The range test comes first because the table has only 128 entries.
    if (c > 127 || kDecodeMap[c] == kInvalid) return kBase64InvalidCharacter;
    if (kDecodeMap[c] == kPad) {
      if (++pads > 2) return kBase64InvalidCharacter;
    } else if (pads != 0) {
      return kBase64InvalidCharacter;  // only "=" may follow the first "="
    }
    ++characters;
  }
  if (characters == 0) {
    capacity = 0;
    return 0;
  }
  // Rounds the bits up to whole bytes with pads counted in, so this is an upper bound: "Zg==" asks
  // for (24 + 7) / 8 = 3 bytes but yields 1.
  const size_t needed = (characters * 6 + 7) / 8;
  if (output == nullptr || capacity < needed) {
    capacity = needed;
    return kBase64BufferTooSmall;
  }

  size_t written = 0;
  uint32_t bits = 0;
  int inGroup = 0;
  // The bytes a full group yields. Pads can stand only at the end, so earlier groups give 3, and
  // each "=" takes one away: "Zg==" leaves 1.
  int keep = 3;
  for (size_t i = 0; i < length; ++i) {
    if (skipped(input, length, i)) continue;
    const uint8_t v = kDecodeMap[static_cast<unsigned char>(input[i])];
    if (v == kPad) --keep;
    // A pad's 64 masked with 0x3F is 0, so it shifts in zero bits. The variable needs no clearing
    // between groups, as four shifts move the old group above the 24 bits that are read.
    bits = (bits << 6) | (v & 0x3F);
    if (++inGroup == 4) {
      inGroup = 0;
      if (keep > 0) output[written++] = static_cast<uint8_t>(bits >> 16);
      if (keep > 1) output[written++] = static_cast<uint8_t>(bits >> 8);
      if (keep > 2) output[written++] = static_cast<uint8_t>(bits);
    }
  }
  capacity = written;
  return 0;
}

std::string Base64::decodeString(std::string_view text) {
  size_t needed = 0;
  // Only this code means there is something to decode: an invalid text gives another code and one
  // without characters gives 0, and both end as an empty string.
  if (base64DecodeBytes(nullptr, needed, text.data(), text.size()) != kBase64BufferTooSmall) return {};
  std::string bytes(needed, '\0');
  size_t capacity = bytes.size();
  if (base64DecodeBytes(reinterpret_cast<uint8_t*>(bytes.data()), capacity, text.data(), text.size()) != 0) return {};
  // Cuts the string from the upper bound to the bytes written, which are fewer when the text has
  // pads or a last group cut short.
  bytes.resize(capacity);
  return bytes;
}
