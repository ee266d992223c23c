/*
 * Packs up to three bytes into the top of a 24-bit number and cuts it into four 6-bit alphabet
 * indexes, with a blank after each fifteenth group.
 */
#include "Classes/AppEgine/Core/Other/NSData_Encript.h"

#include <cstdint>

std::string NSData_Encript::base64Encoding(std::string_view bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // 45 bytes fill 15 groups; the extra 1 covers a blank after a partial fifteenth group, as with
  // 44 bytes.
  out.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / 45 + 1);
  size_t groups = 0;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t remaining = bytes.size() - i;
    uint32_t bits = uint32_t{static_cast<unsigned char>(bytes[i])} << 16;
    // Missing bytes stay zero bits: the single byte "A" (0x41) gives "QQ==".
    if (remaining > 1) bits |= uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8;
    if (remaining > 2) bits |= uint32_t{static_cast<unsigned char>(bytes[i + 2])};
    out.push_back(kAlphabet[(bits >> 18) & 0x3F]);
    out.push_back(kAlphabet[(bits >> 12) & 0x3F]);
    out.push_back(remaining > 1 ? kAlphabet[(bits >> 6) & 0x3F] : '=');
    out.push_back(remaining > 2 ? kAlphabet[bits & 0x3F] : '=');
    if (++groups % 15 == 0) out.push_back(' ');
  }
  return out;
}
