#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Color.h"

// The looks every quote row shares: colours written as "#RRGGBB" texts,
// the colour rule of rising and falling values, and the security types
// whose prices show two decimals.
class PriceCellStyle {
 public:
  // What a stock screen's blue title says of a failure, light on the blue.
  static constexpr const char* kFailureColor = "#FFE27A";

  // The colour of the text; the fallback (black) when the text gives none.
  static pf::Color color(std::string_view text);
  // Above 0 "#FF0000" (rising), below 0 "#2AA459" (falling), 0 black.
  static pf::Color riseFall(float value);
  // "0", "1", "2", "6", "7", "9", "14", "15", "17", "18" and "21".
  static bool isTwoDecimalType(std::string_view type);
  // The decimals of the portrait quote grid's price and change: two for
  // the two-decimal types but bonds ("6"), whose prices move by the
  // thousandth, else three.
  static int stockPriceDecimals(std::string_view type);
  // The market logo of a row by its type read as an integer: "ic_cyb.png"
  // for 18 (growth board), "ic_hk.png" for -2 (Hong Kong), "" otherwise.
  static std::string logoImageName(std::string_view type);
};
