/*
 * Supplies the application's fixed colours: by index, as single named colours and as lists for
 * charts. Values are either taken straight from pf::Color or written as "#RRGGBB" text and parsed
 * during the call, a list being parsed entry by entry. No state is kept, so the calls do not
 * depend on one another.
 */
#include "Classes/AppEgine/Core/Other/ColorHelper.h"

#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"

namespace {

// A text that cannot be parsed becomes black instead of an error, so a mistyped literal shows only
// in the colour itself.
pf::Color hex(const char* text) { return TradeCommonUtil::stringToColor(text).value_or(pf::Color::black()); }

// One colour for each text, in the same order, so positions in the result match positions in the
// list.
std::vector<pf::Color> palette(std::initializer_list<const char*> texts) {
  std::vector<pf::Color> colors;
  for (const char* text : texts) colors.push_back(hex(text));
  return colors;
}

}  // namespace

pf::Color ColorHelper::getAllColors(int32_t index) {
  // Indices 0 and 5 share white, 2 and 11 share black, so an index cannot be recovered from its
  // colour.
  switch (index) {
    case 0:
      return pf::Color::white();
    case 1:
      return hex("#1298EE");
    case 2:
      return pf::Color::black();
    case 3:
      return hex("#DC001F");
    case 4:
      return hex("#FC4F5B");
    case 5:
      return pf::Color::white();
    case 6:
      return hex("#0079CE");
    case 7:
      return hex("#CCCCCC");
    case 8:
      return pf::Color::darkGray();
    case 9:
      return hex("#8B0000");
    case 10:
      return hex("#666666");
    case 11:
      return pf::Color::black();
    default:
      return pf::Color::clear();
  }
}

// Text and image colours repeat the same value in separate literals; changing one does not change
// the other.
pf::Color ColorHelper::getStkUpperTextColor() { return hex("#FF0000"); }
pf::Color ColorHelper::getStkUpperImgColor() { return hex("#FF0000"); }
pf::Color ColorHelper::getStkLowTextColor() { return hex("#2AA459"); }
pf::Color ColorHelper::getStkLowImgColor() { return hex("#2AA459"); }
pf::Color ColorHelper::getNotifFontColor() { return pf::Color::red(); }
pf::Color ColorHelper::getViewBackgroundColor() { return pf::Color::blue(); }

pf::Color ColorHelper::pieColor1() { return hex("#72C600"); }
pf::Color ColorHelper::pieColor2() { return hex("#FF4DFF"); }
pf::Color ColorHelper::pieColor3() { return hex("#30B0F5"); }
pf::Color ColorHelper::pieColor4() { return hex("#FF9E3E"); }
pf::Color ColorHelper::pieColor5() { return hex("#ECEC00"); }
pf::Color ColorHelper::pieColor6() { return hex("#0FE1AD"); }
pf::Color ColorHelper::pieColor7() { return hex("#FD4444"); }

std::vector<pf::Color> ColorHelper::getPieColorsStyle1() {
  return palette({"#FFFFFF", "#712D7D", "#8967AC", "#E9D5DA", "#99A0D1", "#27688F", "#0F90C0", "#ADCDEC", "#8ED8F8",
                  "#557D7B", "#57BD84"});
}

std::vector<pf::Color> ColorHelper::getPieColorsStyle2() {
  return palette({"#FFFFFF", "#C96C4A", "#C5834C", "#D0A458", "#AF934E", "#8D744A", "#917F65", "#517383", "#AAC8C1",
                  "#71545D", "#595A5C"});
}

pf::Color ColorHelper::gaugeNormalColor() { return hex("#30B0F5"); }
pf::Color ColorHelper::gaugeMidColor() { return hex("#FFA642"); }
pf::Color ColorHelper::gaugeWarnColor() { return hex("#FF0000"); }
