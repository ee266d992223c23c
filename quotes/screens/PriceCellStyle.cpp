/*
 * Turns colour texts, signed values and security type texts into the colours, decimals and logo
 * names that quote rows are drawn with, and keeps no state.
 */
#include "quotes/screens/PriceCellStyle.h"

#include <algorithm>
#include <array>

#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/foundation/LeadingNumber.h"

pf::Color PriceCellStyle::color(std::string_view text) {
  return TradeCommonUtil::stringToColor(text).value_or(TradeCommonUtil::fallbackColor());
}

// NaN fails both comparisons and so comes out black, like 0.
pf::Color PriceCellStyle::riseFall(float value) {
  if (value > 0) return color("#FF0000");
  if (value < 0) return color("#2AA459");
  return pf::Color::black();
}

bool PriceCellStyle::isTwoDecimalType(std::string_view type) {
  static constexpr std::array<std::string_view, 11> kTypes = {"0",  "1",  "2",  "6",  "7", "9",
                                                              "14", "15", "17", "18", "21"};
  return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

// The && binds before the ?:, so "6" gives 3 although it is in the list, "14" gives 2 and an
// unlisted type gives 3.
int PriceCellStyle::stockPriceDecimals(std::string_view type) { return type != "6" && isTwoDecimalType(type) ? 2 : 3; }

std::string PriceCellStyle::logoImageName(std::string_view type) {
  const int64_t kind = pf::leadingInteger(type);
  if (kind == 18) return "ic_cyb.png";
  if (kind == -2) return "ic_hk.png";
  return "";
}
