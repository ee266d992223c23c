#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/HttpRequest.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace pf {
class SegmentedControl;
class TableView;
}  // namespace pf

// Colour texts to colours, plain colour images, the looks of bars and
// segmented controls, JSON texts to values and back, fixed decimals, and
// the requests for the bundle's local web pages.
class TradeCommonUtil {
 public:
  // The colour callers draw with when a text gives none: what unreadable
  // digits read as.
  static pf::Color fallbackColor() { return pf::Color::black(); }

  // Nothing for the empty text; otherwise the opaque colour whose red,
  // green and blue are the hexadecimal pairs at characters 1-2, 3-4 and 5-6
  // ("#1199ED"; character 0 is not looked at). A pair is read as far as its
  // characters are hexadecimal digits ("1G" is 1, "G1" is 0), and a pair
  // past the end of a short text is 0.
  static std::optional<pf::Color> stringToColor(std::string_view text);
  // A new image of that size in points (scale 1) filled with the colour.
  static pf::ImagePtr imageWithColor(const pf::Color& color, pf::Size size);

  // Styles every navigation bar made from now on: a background of the colour
  // (44 points high below system version "7.0", else 50) and white titles in
  // the bold system font of `fontSize`; and every bar button made from now
  // on: no background on item buttons, the colour behind back buttons with
  // their titles 5 points to the right, titles in the system font of 17.
  static void setUINavigationBarAppearance(const pf::Color& color, float fontSize);
  // Below system version "7.0" only (compared as text): styles every
  // segmented control made from now on with plain backgrounds of the two
  // colours (the selected colour also divides a normal segment from a
  // selected one on its right) and titles in the system font of 14 in the
  // two text colours. From "7.0" on nothing changes.
  static void setUISegmentControlAppearance(const pf::Color& selectedColor, const pf::Color& normalColor,
                                            const pf::Color& selectedTextColor, const pf::Color& normalTextColor);
  // The same for the one control given (below "7.0" only).
  static void setUISegmentControlAppearance(pf::SegmentedControl& control, const pf::Color& selectedColor,
                                            const pf::Color& normalColor, const pf::Color& selectedTextColor,
                                            const pf::Color& normalTextColor);
  // Segmented controls made from now on have none of the looks above again.
  static void resetUISegmentControlAppearance();
  // Gives the table an empty, clear footer view, so no separator lines are
  // drawn for the empty rows below its last row.
  static void setExtraCellLineHidden(pf::TableView& table);

  // Pretty-printed JSON of a dictionary or list; "" for null, for "" and
  // (with a log line) for any other value.
  static std::string stringify(const nlohmann::json& value);
  // The value the UTF-8 text encodes; null for a text that is not JSON.
  static nlohmann::json parseJson(std::string_view text);

  // x with n decimals ("%0.nf"); a negative n counts as 0.
  static std::string newFloat(float x, int32_t decimals);

  // The request for the bundle page `folder`/`page`.html: its file URL, then
  // "?key=", a random number of 10 digits (getRndNumWithCount) and the
  // suffix (a route such as "#!/account/userCenter.html"); time-out 10 s.
  // The page is expected to exist.
  static pf::HttpRequest getWebViewLoadUrl(std::string_view folder, std::string_view page, std::string_view suffix);
  // n random decimal digits accumulated in 32-bit arithmetic that wraps, read
  // as a signed number: with n = 10 it may come out negative or shorter.
  static int32_t getRndNumWithCount(int32_t count);
};
