#pragma once

#include <string>
#include <string_view>

// Base64 encoding of bytes (the data category NSData_Encript).
class NSData_Encript {
 public:
  // RFC 4648 Base64 with "=" padding; one blank follows every fifteenth
  // group of four characters (every 60 characters), the last group too.
  // Empty data gives the empty text.
  static std::string base64Encoding(std::string_view bytes);
};
