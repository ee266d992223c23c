/*
 * Reduces a captcha key to four digits and paints digits into a grey pixel buffer that is returned
 * as a PNG. The speckles and each digit's vertical shift are derived from a seed made from the
 * digits, so neither depends on a clock or on earlier calls.
 */
#include "tools/demo_server/CaptchaImage.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <vector>

#include "tools/demo_server/DemoPng.h"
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
// The margin is wider than the largest lift of 2, so a digit stays between rows 4 and 35 of the
// 40-row picture.
constexpr int kPad = 6;

}  // namespace

std::string captchaDigits(std::string_view mobileKey) {
  std::string digits;
  for (char c : mobileKey) {
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  }
  if (digits.empty()) return "0000";
  while (digits.size() < 4) digits = "0" + digits;
  // The padding above ensures at least four characters, so the subtraction cannot wrap: "a7" gives
  // "0007".
  return digits.substr(digits.size() - 4);
}

std::string captchaPng(std::string_view digits) {
  // A digit takes five columns and a blank one, so four digits make 12 + 96 = 108 pixels.
  const int width = kPad * 2 + static_cast<int>(digits.size()) * 6 * kScale;
  const int height = kPad * 2 + 7 * kScale;
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height), 0xEE);
  uint64_t seed = rnd::tag(digits);
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (rnd::uniform(rnd::hash(seed, {i})) < 0.08) pixels[i] = 0xB0;  // speckles
  }
  for (size_t d = 0; d < digits.size(); ++d) {
    // A non-digit leaves its cell blank and never indexes the glyph table.
    if (!std::isdigit(static_cast<unsigned char>(digits[d]))) continue;
    const auto &glyph = kGlyphs[static_cast<size_t>(digits[d] - '0')];
    // Each digit sits a little higher or lower than the last.
    int lift = static_cast<int>(rnd::hash(seed, {d, 7}) % 5) - 2;
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 5; ++col) {
        // Bit 0x80 is the leftmost column, so 0x88 lights columns 0 and 4.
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
  return pngOfGrey(width, height, pixels);
}

}  // namespace demo
