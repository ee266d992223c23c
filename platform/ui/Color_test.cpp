/*
 * Checks hex parsing and printing, the named greys, and how alpha is set and compared on colours.
 */
#include "platform/ui/Color.h"

#include <gtest/gtest.h>

namespace pf {
namespace color_test {

TEST(Color, HexTexts) {
  // The leading # is optional, but exactly six hex digits are needed: three, eight, none or a
  // non-hex letter give nullopt.
  struct Case {
    const char* text;
    std::optional<Color> color;
  } cases[] = {
      {"#FF0000", Color::red()},
      {"#2AA459", Color::rgb255(0x2A, 0xA4, 0x59)},
      {"1199ed", Color::rgb255(0x11, 0x99, 0xED)},
      {"#FFF", std::nullopt},
      {"#GG0000", std::nullopt},
      {"", std::nullopt},
      {"#1199ED00", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Color::fromHex(c.text), c.color) << c.text;
  }
  EXPECT_EQ(Color::rgb255(0x2A, 0xA4, 0x59).hex(), "#2AA459");
}

TEST(Color, NamedGreysAndAlpha) {
  EXPECT_EQ(Color::lightGray(), Color(2.0f / 3, 2.0f / 3, 2.0f / 3));
  EXPECT_EQ(Color::darkGray(), Color(1.0f / 3, 1.0f / 3, 1.0f / 3));
  EXPECT_EQ(Color::gray(), Color(0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(Color::clear().isClear());
  EXPECT_EQ(Color::red().withAlpha(0.4f).a, 0.4f);
  // An alpha above the range is clamped, so 3 becomes 1.
  EXPECT_EQ(Color::red().withAlpha(3).a, 1.0f);
  EXPECT_NE(Color::red(), Color::red().withAlpha(0.5f));
}

}  // namespace color_test
}  // namespace pf
