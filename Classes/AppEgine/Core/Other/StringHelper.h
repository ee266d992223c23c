#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Turns numbers, times and raw texts into the texts the screens show: short
// amounts with "万" and "亿", fixed decimals, trading-session words, relative
// times, HTML flattening, the bundle configuration and the version.
//
// Amounts are single-precision: every scaling division is made in float and
// the quotient widened to double for printf-style formatting. A ladder tests
// its thresholds from the top, each "x / threshold > 1" (strictly), so
// negative values always take the last rung.
class StringHelper {
 public:
  // ---- short forms of amounts
  static std::string formatFloatToShortStr(float x);
  static std::string formatFloatToShortWithoutStr(float x);
  static std::string formatIntToShortStr(float x);
  static std::string formatFloattoSub_two(float x);
  static std::string formatFloattoSub_three(float x);
  // "--" for 0.
  static std::string formatFloatToShortStrSub2(float x);
  static std::string formatFloatToShortStrSub3(float x);
  static std::string formatFloatToShortStrSub4(float x);
  static std::string formatFloatToShortStrGet_int(float x);
  static std::string formatFloatToShortStr1(float x);
  // Net money flows in units of ten thousand; sign-symmetric.
  static std::string flowFormatFloatToShortStr(float x);

  // ---- fixed decimals
  static std::string formatFloat(float x);
  static std::string format3DigitFloat(float x);
  static std::string formatIntToShortStrWithoutChange(float x);
  static std::string format3DigitFloatBuy1(float x, bool twoDigits);

  // ---- times and dates (device clock and time zone)
  // "yyyyMMdd..." -> "yyyy/MM/dd"; nothing for fewer than 8 characters.
  static std::optional<std::string> fomratTimeFromStr(std::string_view text);
  static std::string formatTitleStr(std::string_view text);
  // A quote time "yyyyMMddHHmmss" with its trading-session word.
  static std::string fomratTime(std::string_view quoteTime);
  static std::string formatIntToMinute(int32_t seconds);
  static std::string timeFormatted(int32_t seconds);
  // "刚刚", "%d秒前", "%d分钟前", "%d小时前" or the text itself.
  static std::string timeDescFromNow(std::string_view text);
  // The call auction: local time 09:25 to 09:30 inclusive.
  static bool is930();
  // 0 Sunday ... 6 Saturday.
  static int getCurrenWeek();

  // ---- texts
  static bool isEmpty(std::string_view text);
  // Joins the texts of a JSON array (other elements skipped); the separator
  // goes only after a non-empty start.
  static std::string stringFromArray(const nlohmann::json& array, std::string_view splitTag);
  // The first text, then the sign and each further text; "" for none.
  static std::string combinewithSign(std::string_view sign, const std::vector<std::string>& strings);
  static std::string replaceStr(std::string_view text, std::string_view from, std::string_view to);
  // The piece from the first start tag (exact) through the following end tag
  // (any letter case), tags included; nothing when either is missing. When
  // the piece is not blank, `preStr` and `afterStr` (when given) receive the
  // text before and after it.
  static std::optional<std::string> subStringfirst(std::string_view source, std::string_view tag,
                                                   std::string_view endTag, std::string* preStr,
                                                   std::string* afterStr);
  static std::string flattenHTML(std::string_view html, bool trimWhiteSpace);
  // The body of a news item: tags removed, and when the whole text is wider
  // than 290 points in the system font of `fontSize`, one "\r\n" after as
  // many characters as a 290-point line holds (only when the flattened text
  // is that long). The trim flag is not looked at. A blank text comes back
  // unchanged.
  static std::string flattenHTMLTrimWhiteSpaceAndFont(std::string_view html, bool trimWhiteSpace, int fontSize);

  // ---- application, device and configuration
  // A value of "configuration.plist"; null when absent.
  static nlohmann::json configuration(const std::string& key);
  static nlohmann::json userinfouration(const std::string& key);
  // Sets the value and writes the whole configuration to the writable copy
  // in the application's Library folder (the bundle is read-only); answers
  // whether the write succeeded. Later runs read the copy. A null value
  // removes the key (a property list holds no null).
  static bool configurationToValue(const std::string& key, const nlohmann::json& value);
  static bool userinfourationToValue(const std::string& key, const nlohmann::json& value);
  // The bundle's "CFBundleShortVersionString" ("" when it has none).
  static std::string version();
  static std::string versionDescription();
  static bool is4Inch();
  static std::string getCurrentMAC();

  // The writable configuration copy.
  static std::string writableConfigurationPath();
  // Tests start from a run whose caches are not filled yet.
  static void resetCaches();
};
