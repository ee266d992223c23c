#pragma once

#include <string>

namespace pf::testing {

// The JPEG with an EXIF block put in front that says orientation `value`
// (1 to 8), as a phone's camera writes it.
inline std::string withExifOrientation(const std::string& jpeg, int value) {
  std::string tiff = std::string("MM\0\x2A\0\0\0\x08", 8) + std::string("\0\x01", 2) +
                     std::string("\x01\x12\0\x03\0\0\0\x01", 8) + std::string(1, '\0') +
                     std::string(1, static_cast<char>(value)) + std::string("\0\0", 2) + std::string(4, '\0');
  std::string payload = std::string("Exif\0\0", 6) + tiff;
  size_t len = payload.size() + 2;
  std::string app1 = std::string("\xFF\xE1", 2) + static_cast<char>(len >> 8) + static_cast<char>(len & 0xFF) + payload;
  return jpeg.substr(0, 2) + app1 + jpeg.substr(2);
}

}  // namespace pf::testing
