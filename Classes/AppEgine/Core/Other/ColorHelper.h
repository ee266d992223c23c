#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/Color.h"

// The application palette. Every call builds its colours anew.
class ColorHelper {
 public:
  // 0 white, 1 #1298EE, 2 black, 3 #DC001F, 4 #FC4F5B, 5 white, 6 #0079CE,
  // 7 #CCCCCC, 8 dark grey, 9 #8B0000, 10 #666666, 11 black; any other
  // index the clear colour.
  static pf::Color getAllColors(int32_t index);

  // Rising prices red "#FF0000", falling prices green "#2AA459".
  static pf::Color getStkUpperTextColor();
  static pf::Color getStkUpperImgColor();
  static pf::Color getStkLowTextColor();
  static pf::Color getStkLowImgColor();
  static pf::Color getNotifFontColor();       // pure red
  static pf::Color getViewBackgroundColor();  // pure blue

  static pf::Color pieColor1();
  static pf::Color pieColor2();
  static pf::Color pieColor3();
  static pf::Color pieColor4();
  static pf::Color pieColor5();
  static pf::Color pieColor6();
  static pf::Color pieColor7();
  // Eleven colours each, white first.
  static std::vector<pf::Color> getPieColorsStyle1();
  static std::vector<pf::Color> getPieColorsStyle2();

  static pf::Color gaugeNormalColor();
  static pf::Color gaugeMidColor();
  static pf::Color gaugeWarnColor();
};
