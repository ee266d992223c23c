/*
 * Writes a PNG file in memory. png() puts a filter byte before each row, zlibStored() wraps the
 * rows without compressing them, and chunk() frames each part with its length and checksum. The
 * caller must pass width * height * channels bytes of pixels.
 */
#include "tools/demo_server/DemoPng.h"

#include <algorithm>

namespace demo {

namespace {

// Returns the running CRC-32; the final inversion is left to chunk().
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu) {
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // The bracket is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc;
}

void put32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void chunk(std::string& out, const char* type, const std::string& data) {
  // The length counts the data alone, while the checksum also covers the four type letters.
  put32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  put32(out, crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()) ^ 0xFFFFFFFFu);
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string zlibStored(const std::string& raw) {
  std::string out = "\x78\x01";
  size_t offset = 0;
  do {
    // A stored block's length has 16 bits: 70000 bytes become blocks of 65535 and 4465. Empty
    // input still gets its one final block.
    size_t n = std::min<size_t>(raw.size() - offset, 65535);
    bool last = offset + n == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(~n & 0xFF);
    out += static_cast<char>((~n >> 8) & 0xFF);
    out.append(raw, offset, n);
    offset += n;
  } while (offset < raw.size());
  // Adler-32 of the raw bytes, which ends a zlib stream.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put32(out, (b << 16) | a);
  return out;
}

std::string png(int width, int height, int channels, const std::vector<uint8_t>& pixels) {
  const size_t row = static_cast<size_t>(width * channels);
  std::string raw;
  raw.reserve(pixels.size() + static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    raw.append(reinterpret_cast<const char*>(&pixels[static_cast<size_t>(y) * row]), row);
  }
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string header;
  put32(header, static_cast<uint32_t>(width));
  put32(header, static_cast<uint32_t>(height));
  header += '\x08';                                    // 8 bits a sample
  header += static_cast<char>(channels == 3 ? 2 : 0);  // colour or grey
  // The length is given because the zero bytes would otherwise end the string.
  header += std::string("\x00\x00\x00", 3);
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", zlibStored(raw));
  chunk(out, "IEND", "");
  return out;
}

}  // namespace

std::string pngOfGrey(int width, int height, const std::vector<uint8_t>& pixels) {
  return png(width, height, 1, pixels);
}

std::string pngOfRgb(int width, int height, const std::vector<uint8_t>& pixels) {
  return png(width, height, 3, pixels);
}

}  // namespace demo
