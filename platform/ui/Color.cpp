/*
 * Converts colours between float components, 0..255 integers and hex text, and compares and prints
 * them. Parsing goes through rgb255, and printing goes through hex, which rounds each component
 * with to255.
 */
#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "platform/foundation/Log.h"

namespace pf {

Color Color::rgb255(int red, int green, int blue, float alpha) {
  return {static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f, static_cast<float>(blue) / 255.0f,
          alpha};
}

std::optional<Color> Color::fromHex(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // The length is checked after the optional "#" is removed, so short forms such as "#FFF" give
  // nothing.
  if (text.size() != 6) return std::nullopt;
  int v[3];
  for (int i = 0; i < 3; ++i) {
    int n = 0;
    for (int k = 0; k < 2; ++k) {
      char ch = text[static_cast<size_t>(i * 2 + k)];
      int digit;
      if (ch >= '0' && ch <= '9') {
        digit = ch - '0';
      } else if (ch >= 'a' && ch <= 'f') {
        digit = ch - 'a' + 10;
      } else if (ch >= 'A' && ch <= 'F') {
        digit = ch - 'A' + 10;
      } else {
        return std::nullopt;
      }
      // Each pair is read as base 16, high digit first: "7F" becomes 7 * 16 + 15 = 127.
      n = n * 16 + digit;
    }
    v[i] = n;
  }
  return rgb255(v[0], v[1], v[2]);
}

Color Color::patternImage(std::shared_ptr<const Image> image) {
  Color c{1, 1, 1, 1};
  c.pattern = std::move(image);
  return c;
}

Color Color::withAlpha(float alpha) const {
  Color c = *this;
  c.a = std::clamp(alpha, 0.0f, 1.0f);
  return c;
}

// Clamping first keeps the result within two hex digits; 0.5 gives 127.5, which rounds to 128 and
// prints as 80.
static int to255(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::string Color::hex() const { return format("#%02X%02X%02X", to255(r), to255(g), to255(b)); }

// The tolerance means equality does not carry over: 0 equals 0.003 and 0.003 equals 0.006, yet 0
// does not equal 0.006. Patterns are compared by pointer, not by pixels.
bool Color::operator==(const Color& o) const {
  constexpr float eps = 1.0f / 255.0f;
  return std::fabs(r - o.r) <= eps && std::fabs(g - o.g) <= eps && std::fabs(b - o.b) <= eps &&
         std::fabs(a - o.a) <= eps && pattern == o.pattern;
}

std::ostream& operator<<(std::ostream& os, const Color& c) {
  os << c.hex();
  if (c.a < 1) os << format(" alpha %.3g", c.a);
  if (c.pattern) os << " (pattern)";
  return os;
}

}  // namespace pf
