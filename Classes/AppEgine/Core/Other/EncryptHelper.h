#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Text encipherment and digests of the framework: Blowfish (ECB, blank
// padding) to upper-case hexadecimal and back, single DES in CBC mode with
// PKCS#7 padding to lower-case hexadecimal, byte strings as hexadecimal and
// the salted MD5 digest that the firm's servers check.
//
// Texts are UTF-8 and enciphered byte for byte.
class EncryptHelper {
 public:
  // Default keys: the texts themselves are the key bytes (the digits are not
  // decoded).
  static constexpr std::string_view kBlowfishKey = "7E9B2D61CF48B0A5";
  static constexpr std::string_view kDESKey = "B3D71E29";
  static constexpr std::array<uint8_t, 8> kDESInitialVector = {0x0B, 0x03, 0x0E, 0x05, 0x0C, 0x01, 0x0F, 0x0A};
  // Mixed into every MD5Encode digest; the servers compute the same code.
  static constexpr std::string_view kMD5Salt = "CS3876RMR9p2jcoTN2mmGcUwMizol25S212Do8CvX8K6ixBtKAD7aTFQbMEppb";

  // Upper-case hexadecimal of the Blowfish-ECB encipherment of the text
  // padded with blanks to a multiple of 8 bytes; "" for an empty text.
  static std::string encodeWithBlowFish(std::string_view text);
  // The deciphered text, padding blanks kept; "" when the hexadecimal is of
  // odd length or not whole blocks; nothing when the bytes are not UTF-8.
  static std::optional<std::string> decodeWithBlowFish(std::string_view hex);
  // The same under a key of 1 to 56 bytes; another key gives "" (encode) or
  // nothing (decode) and a log line.
  static std::string encodeWithBlowFishWithKey(std::string_view text, std::string_view key);
  static std::optional<std::string> decodeWithBlowFishWithkey(std::string_view hex, std::string_view key);

  // Lower-case hexadecimal of the DES-CBC encipherment (default key, fixed
  // initial vector); nothing on any failure, including a key shorter than
  // 8 bytes or a padded input beyond 1024 bytes.
  static std::optional<std::string> encryptUseDES(std::string_view text);
  static std::optional<std::string> encryptUseDESKey(std::string_view text, std::string_view key);

  // Lower-case hexadecimal of a zero-terminated byte string, up to the zero;
  // "" for a null pointer.
  static std::string parseByte2HexString(const char* bytes);
  static std::string parseByteArray2HexString(const char* bytes);

  // 32 lower-case hexadecimal digits: MD5 of the text's ASCII bytes, then
  // the key's, then the salt. A text or key holding any character outside
  // ASCII adds no bytes at all (the servers' digest is made the same way).
  static std::string MD5Encode(std::string_view text, std::string_view key);

  // The plain MD5 digest of the bytes as 32 hexadecimal digits (the digest
  // under MD5Encode and the text category's md5 operations).
  static std::string md5Hex(std::string_view bytes, bool upperCase);
};
