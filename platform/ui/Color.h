#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

class Image;

// An RGBA colour, each component 0..1, not premultiplied. A colour may
// instead carry a pattern image that tiles the area it fills (a view
// background made from an image); its components are then ignored.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  std::shared_ptr<const Image> pattern;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}

  // Components on the 0..255 scale.
  static Color rgb255(int red, int green, int blue, float alpha = 1);
  static Color white(float white, float alpha) { return {white, white, white, alpha}; }
  // "#RRGGBB" (the "#" may be left out); nothing for anything else.
  static std::optional<Color> fromHex(std::string_view text);
  static Color patternImage(std::shared_ptr<const Image> image);

  // The named colours of the platform.
  static Color white() { return {1, 1, 1, 1}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color clear() { return {0, 0, 0, 0}; }
  static Color lightGray() { return white(2.0f / 3.0f, 1); }
  static Color gray() { return white(0.5f, 1); }
  static Color darkGray() { return white(1.0f / 3.0f, 1); }
  static Color red() { return {1, 0, 0, 1}; }
  static Color green() { return {0, 1, 0, 1}; }
  static Color blue() { return {0, 0, 1, 1}; }
  static Color yellow() { return {1, 1, 0, 1}; }
  static Color orange() { return {1, 0.5f, 0, 1}; }
  static Color purple() { return {0.5f, 0, 0.5f, 1}; }
  static Color cyan() { return {0, 1, 1, 1}; }
  static Color magenta() { return {1, 0, 1, 1}; }
  static Color brown() { return {0.6f, 0.4f, 0.2f, 1}; }

  Color withAlpha(float alpha) const;
  bool isClear() const { return !pattern && a <= 0; }
  // "#RRGGBB" of the rounded components (alpha left out).
  std::string hex() const;
  // Equal components within one step of 255 and the same pattern.
  bool operator==(const Color& o) const;
};

std::ostream& operator<<(std::ostream& os, const Color& c);

}  // namespace pf
