/*
 * Pins the palette to its expected values, so that an accidental change of a checked colour fails
 * here. Colours are compared by their hex() text, or as whole pf::Color values where a named
 * platform colour is expected.
 */
#include "Classes/AppEgine/Core/Other/ColorHelper.h"

#include <gtest/gtest.h>

namespace color_helper_test {

TEST(ColorHelper, PaletteByIndex) {
  // The position is the index passed to getAllColors, so this list must stay in step with its
  // cases.
  const char* expected[] = {"#FFFFFF", "#1298EE", "#000000", "#DC001F", "#FC4F5B", "#FFFFFF",
                            "#0079CE", "#CCCCCC", "#555555", "#8B0000", "#666666", "#000000"};
  for (int i = 0; i < 12; ++i) {
    const pf::Color c = ColorHelper::getAllColors(i);
    EXPECT_EQ(c.hex(), expected[i]) << i;
    // The six-digit text says nothing about opacity, so that is checked on its own.
    EXPECT_EQ(c.a, 1.0f) << i;
  }
  // A third of full intensity: 255 / 3 is 85, or 0x55, matching "#555555" above.
  EXPECT_FLOAT_EQ(ColorHelper::getAllColors(8).r, 1.0f / 3.0f);
  for (int outside : {12, -1, 1000, INT32_MIN}) EXPECT_TRUE(ColorHelper::getAllColors(outside).isClear()) << outside;
}

TEST(ColorHelper, PriceAndChartColours) {
  EXPECT_EQ(ColorHelper::getStkUpperTextColor().hex(), "#FF0000");
  EXPECT_EQ(ColorHelper::getStkUpperImgColor().hex(), "#FF0000");
  EXPECT_EQ(ColorHelper::getStkLowTextColor().hex(), "#2AA459");
  EXPECT_EQ(ColorHelper::getStkLowImgColor().hex(), "#2AA459");
  EXPECT_EQ(ColorHelper::getNotifFontColor(), pf::Color::red());
  EXPECT_EQ(ColorHelper::getViewBackgroundColor(), pf::Color::blue());
  EXPECT_EQ(ColorHelper::pieColor1().hex(), "#72C600");
  EXPECT_EQ(ColorHelper::pieColor7().hex(), "#FD4444");
  EXPECT_EQ(ColorHelper::gaugeNormalColor().hex(), "#30B0F5");
  EXPECT_EQ(ColorHelper::gaugeMidColor().hex(), "#FFA642");
  EXPECT_EQ(ColorHelper::gaugeWarnColor().hex(), "#FF0000");
  auto style1 = ColorHelper::getPieColorsStyle1();
  auto style2 = ColorHelper::getPieColorsStyle2();
  // Asserted, because the reads of element 10 below need eleven entries.
  ASSERT_EQ(style1.size(), 11u);
  ASSERT_EQ(style2.size(), 11u);
  EXPECT_EQ(style1[0], pf::Color::white());
  EXPECT_EQ(style1[1].hex(), "#712D7D");
  EXPECT_EQ(style1[10].hex(), "#57BD84");
  EXPECT_EQ(style2[1].hex(), "#C96C4A");
  EXPECT_EQ(style2[10].hex(), "#595A5C");
}

}  // namespace color_helper_test
