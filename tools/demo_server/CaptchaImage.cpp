#include "tools/demo_server/CaptchaImage.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <vector>

#include "tools/demo_server/DemoRandom.h"

namespace demo {

namespace {

// 5 × 7 digit glyphs, one byte per row, the high five bits used.
constexpr std::array<std::array<uint8_t, 7>, 10> kGlyphs = {{
    {0x70, 0x88, 0x98, 0xA8, 0xC8, 0x88, 0x70},  // 0
    {0x20, 0x60, 0x20, 0x20, 0x20, 0x20, 0x70},  // 1
    {0x70, 0x88, 0x08, 0x10, 0x20, 0x40, 0xF8},  // 2
    {0xF8, 0x10, 0x20, 0x10, 0x08, 0x88, 0x70},  // 3
    {0x10, 0x30, 0x50, 0x90, 0xF8, 0x10, 0x10},  // 4
    {0xF8, 0x80, 0xF0, 0x08, 0x08, 0x88, 0x70},  // 5
    {0x30, 0x40, 0x80, 0xF0, 0x88, 0x88, 0x70},  // 6
    {0xF8, 0x08, 0x10, 0x20, 0x40, 0x40, 0x40},  // 7
    {0x70, 0x88, 0x88, 0x70, 0x88, 0x88, 0x70},  // 8
    {0x70, 0x88, 0x88, 0x78, 0x08, 0x10, 0x60},  // 9
}};
constexpr int kScale = 4;
constexpr int kPad = 6;

uint32_t crc32(const uint8_t *data, size_t size, uint32_t crc = 0xFFFFFFFFu) {
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc;
}

void put32(std::string &out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void chunk(std::string &out, const char *type, const std::string &data) {
  put32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  put32(out, crc32(reinterpret_cast<const uint8_t *>(body.data()), body.size()) ^ 0xFFFFFFFFu);
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string zlibStored(const std::string &raw) {
  std::string out = "\x78\x01";
  size_t offset = 0;
  do {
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
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put32(out, (b << 16) | a);
  return out;
}

}  // namespace

std::string captchaDigits(std::string_view mobileKey) {
  std::string digits;
  for (char c : mobileKey) {
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  }
  if (digits.empty()) return "0000";
  while (digits.size() < 4) digits = "0" + digits;
  return digits.substr(digits.size() - 4);
}

std::string captchaPng(std::string_view digits) {
  const int width = kPad * 2 + static_cast<int>(digits.size()) * 6 * kScale;
  const int height = kPad * 2 + 7 * kScale;
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height), 0xEE);
  uint64_t seed = rnd::tag(digits);
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (rnd::uniform(rnd::hash(seed, {i})) < 0.08) pixels[i] = 0xB0;  // speckles
  }
  for (size_t d = 0; d < digits.size(); ++d) {
    if (!std::isdigit(static_cast<unsigned char>(digits[d]))) continue;
    const auto &glyph = kGlyphs[static_cast<size_t>(digits[d] - '0')];
    // Each digit sits a little higher or lower than the last.
    int lift = static_cast<int>(rnd::hash(seed, {d, 7}) % 5) - 2;
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 5; ++col) {
        if (!(glyph[static_cast<size_t>(row)] & (0x80 >> col))) continue;
        for (int y = 0; y < kScale; ++y) {
          for (int x = 0; x < kScale; ++x) {
            int px = kPad + static_cast<int>(d) * 6 * kScale + col * kScale + x;
            int py = kPad + lift + row * kScale + y;
            if (py >= 0 && py < height) pixels[static_cast<size_t>(py * width + px)] = 0x20;
          }
        }
      }
    }
  }
  std::string raw;
  raw.reserve(pixels.size() + static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    raw.append(reinterpret_cast<const char *>(&pixels[static_cast<size_t>(y * width)]), static_cast<size_t>(width));
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  put32(header, static_cast<uint32_t>(width));
  put32(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit greyscale
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", zlibStored(raw));
  chunk(png, "IEND", "");
  return png;
}

}  // namespace demo
